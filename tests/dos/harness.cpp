// HARNESS.COM: runs a DOS program the way the differential tests need it.
//
//   HARNESS program keys tail record
//
// keys holds key words (two bytes each, low byte first) that the keyboard
// delivers one by one: whenever the program asks the BIOS for a key and the
// buffer is empty, the next one is put there; after the last, Esc is
// delivered for ever, so no run waits without end. tail holds the command
// tail to start program with. When program has ended, record receives the
// text page at B800h, the hardware cursor's row and column and the
// program's exit code and how it ended, laid out as support/screen_layout.h
// says.
#include "dos/intr.h"
#include "dos/services.h"
#include "dos/start.h"
#include "file_io.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "support/screen_layout.h"

#include <cstdint>

extern "C" {
std::uint16_t harness_keys[64];
std::uint16_t harness_key_count;
std::uint16_t harness_key_next;
std::uint32_t harness_old_int16;              // offset, then segment
std::uint16_t harness_last_key = pc::key_esc; // delivered once the keys are used up
void harness_int16();
}

// The keyboard hook: on a read (00h, 10h) or a test (01h, 11h) with the BIOS
// buffer empty (head at 40:1Ah equal to tail at 40:1Ch) it stores the next
// key with function 05h, then lets the BIOS answer as usual.
asm(R"(
    .text
    .code16
    .globl harness_int16
harness_int16:
    cmpb $0x01, %ah
    je 1f
    cmpb $0x11, %ah
    je 1f
    cmpb $0x00, %ah
    je 1f
    cmpb $0x10, %ah
    jne 9f
1:  pushw %ax
    pushw %bx
    pushw %cx
    pushw %ds
    movw $0x40, %bx
    movw %bx, %ds
    movw 0x1A, %bx
    cmpw 0x1C, %bx
    jne 8f
    movw %cs:harness_last_key, %cx
    movw %cs:harness_key_next, %bx
    cmpw %cs:harness_key_count, %bx
    jae 2f
    incw %cs:harness_key_next
    shlw $1, %bx
    movw %cs:harness_keys(%bx), %cx
2:  movb $0x05, %ah
    pushfw
    lcall *%cs:harness_old_int16
8:  popw %ds
    popw %cx
    popw %bx
    popw %ax
9:  ljmp *%cs:harness_old_int16
    .code16gcc
)");

namespace {

using namespace screen_layout;

constexpr std::uint16_t int16_vector = 0x16 * 4;
constexpr std::uint16_t text_page_segment = 0xB800;

std::uint8_t record[harness_record_bytes];
char tail[127];

void hook_keyboard() {
    asm volatile("cli");
    harness_old_int16 =
        std::uint32_t{pc::peek16(0, int16_vector + 2)} << 16 | pc::peek16(0, int16_vector);
    pc::poke16(0, int16_vector, static_cast<std::uint16_t>(dos::near_ptr(harness_int16)));
    pc::poke16(0, int16_vector + 2, dos::own_segment());
    asm volatile("sti");
}

void unhook_keyboard() {
    asm volatile("cli");
    pc::poke16(0, int16_vector, static_cast<std::uint16_t>(harness_old_int16));
    pc::poke16(0, int16_vector + 2, static_cast<std::uint16_t>(harness_old_int16 >> 16));
    asm volatile("sti");
}

int fail(const char* why, const char* path) {
    char text[160];
    std::size_t n = 0;
    for (const char* p = why; *p && n < 80; ++p) text[n++] = *p;
    for (const char* p = path; *p && n < 156; ++p) text[n++] = *p;
    text[n++] = '\r';
    text[n++] = '\n';
    pc::stderr_write(text, n);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: HARNESS program keys tail record", "");
    int keys = dos::read_whole_file(argv[2], harness_keys, sizeof harness_keys);
    if (keys < 0) return fail("cannot read the keys in ", argv[2]);
    harness_key_count = static_cast<std::uint16_t>(keys / 2);
    int tail_length = dos::read_whole_file(argv[3], tail, sizeof tail);
    if (tail_length < 0 || tail_length > 126) return fail("cannot read the tail in ", argv[3]);

    hook_keyboard();
    bool started = dos::exec(argv[1], tail, static_cast<std::size_t>(tail_length));
    unhook_keyboard();
    if (!started) return fail("cannot start ", argv[1]);

    for (std::uint16_t i = 0; i < page_bytes; ++i) record[i] = pc::peek8(text_page_segment, i);
    pc::video_read_cursor(record[cursor_row_at], record[cursor_col_at]);
    std::uint16_t result = dos::child_result();
    record[exit_code_at] = static_cast<std::uint8_t>(result);
    record[ended_how_at] = static_cast<std::uint8_t>(result >> 8);
    if (!dos::write_whole_file(argv[4], record, sizeof record))
        return fail("cannot write ", argv[4]);
    return 0;
}
