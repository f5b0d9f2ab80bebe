// Start-up of a .COM program. DOS enters at offset 0x100 with CS = DS = ES =
// SS = the PSP segment, SP near the top of the segment and the upper half of
// ESP undefined; the 16-bit code GCC makes addresses the stack through ESP.
#include "dos/start.h"

#include "dos/intr.h"
#include "os/args.h"
#include "pc/machine.h"

#include <cstddef>

extern "C" {
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
[[noreturn]] void dos_start();
}

// The processor is checked first, in 8086 instructions only: everything
// after the check is 386 code, which an 8086 or a 286 would run as
// something else. FLAGS bits 12-15 tell them apart: an 8086 or 8088 keeps
// them all set, a 286 in real mode keeps them all clear, and a 386 lets a
// program set some (IOPL and NT). The flags are then put back as they were.
//
// Then, before anything touches the stack: the memory DOS gave the program
// must reach the end of the stack (PSP offset 2 holds the first segment
// past it). The memory block is then cut to what the program uses, so a
// child started with EXEC gets the rest. .bss is zeroed: DOS does not clear
// it. Every jump of the check stays short, as the 8086 has no near
// conditional jumps, so the messages come after the code.
asm(R"(
    .section .text.start,"ax",@progbits
    .code16
    .globl _start
_start:
    pushfw
    popw %bx
    movw %bx, %ax
    andw $0x0FFF, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je 2f
    movw %bx, %ax
    orw $0xF000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %bx
    popfw
    testw $0xF000, %ax
    jnz cpu_checked
2:  movw $old_cpu_text, %dx
    movw $0x4C01, %cx
3:  movb $0x09, %ah
    int $0x21
    movw %cx, %ax
    int $0x21
cpu_checked:
    movw 2, %ax
    movw %cs, %bx
    subw %bx, %ax
    cmpw $__memory_paragraphs, %ax
    jae 1f
    movw $no_memory_text, %dx
    movw $0x4C08, %cx
    jmp 3b
1:  movl $__stack_top, %esp
    movw $0x4A00, %ax
    movw $__memory_paragraphs, %bx
    int $0x21
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_start
old_cpu_text:
    .ascii "LOFTEX needs a 386 or later.\r\n$"
no_memory_text:
    .ascii "Not enough memory.\r\n$"
    .code16gcc
    .text
)");

namespace {

constexpr std::uint16_t psp_environment = 0x2C;
constexpr std::uint16_t psp_tail = 0x80;
constexpr int max_arguments = 64;
constexpr std::size_t program_path_size = 128;

dos::CommandTail tail;
char tail_line[sizeof tail.text + 1];
char argument_storage[sizeof tail_line];
char program_path[program_path_size];
char* arguments[max_arguments + 2];

std::uint8_t psp_byte(std::uint16_t offset) {
    return pc::peek8(dos::own_segment(), offset);
}

void copy_tail() {
    std::uint8_t length = psp_byte(psp_tail);
    if (length > sizeof tail.text) length = sizeof tail.text;
    tail.length = length;
    for (std::uint8_t i = 0; i < length; ++i)
        tail.text[i] = static_cast<char>(psp_byte(static_cast<std::uint16_t>(psp_tail + 1 + i)));
    // The line the arguments come from ends at the CR, as DOS ends it.
    std::uint8_t used = 0;
    while (used < length && tail.text[used] != '\r') {
        tail_line[used] = tail.text[used];
        ++used;
    }
    tail_line[used] = '\0';
}

// DOS 3 and later put the program's path after the environment's double
// NUL and a count word; without it argument 0 stays empty.
void copy_program_path() {
    std::uint16_t env = dos::environment_segment();
    std::uint16_t at = 0;
    while (at < 0x7FFF && (pc::peek8(env, at) != 0 || pc::peek8(env, at + 1u) != 0)) ++at;
    if (at >= 0x7FFF || pc::peek16(env, static_cast<std::uint16_t>(at + 2)) == 0) return;
    at = static_cast<std::uint16_t>(at + 4);
    for (std::size_t i = 0; i + 1 < program_path_size; ++i, ++at) {
        char c = static_cast<char>(pc::peek8(env, at));
        if (c == '\0') break;
        program_path[i] = c;
    }
}

} // namespace

namespace dos {

std::uint16_t own_segment() {
    std::uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

std::uint16_t environment_segment() {
    return pc::peek16(own_segment(), psp_environment);
}

const CommandTail& command_tail() {
    return tail;
}

} // namespace dos

void dos_start() {
    for (void (**init)() = __init_array_start; init != __init_array_end; ++init) (*init)();
    copy_tail();
    copy_program_path();
    arguments[0] = program_path;
    int count = os_split_args(tail_line, argument_storage, sizeof argument_storage, arguments + 1,
                              max_arguments);
    arguments[count + 1] = nullptr;
    pc::terminate(static_cast<std::uint8_t>(main(count + 1, arguments)));
}
