// The machine interface on the real PC: far memory through FS, the I/O
// ports, and the BIOS video and keyboard services.
#include "pc/machine.h"

#include "dos/formatter.h"
#include "dos/intr.h"

namespace pc {

// GCC never uses FS in 16-bit code, so it is free for far addresses; the
// offset goes through a 32-bit register whose upper half is zero.
std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t value;
    // Loading FS and reading through it share one statement, so no other use of FS can come
    // between them. The volatile and the memory clobber keep the compiler from merging repeated
    // reads or moving them across other memory accesses.
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(std::uint32_t{offset})
                 : "memory");
    return value;
}

std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset) {
    std::uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(std::uint32_t{offset})
                 : "memory");
    return value;
}

void poke8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    // The q constraint limits value to a register that has a low byte to store from.
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(std::uint32_t{offset}), "q"(value)
                 : "memory");
}

void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(std::uint32_t{offset}), "r"(value)
                 : "memory");
}

std::uint8_t port_in(std::uint16_t port) {
    std::uint8_t value;
    // The port number goes in DX unless it is a constant that fits the instruction's 8-bit form.
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void port_out(std::uint16_t port, std::uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

namespace {

// The colour adapter shows snow when its memory is touched outside a
// retrace: wait for the start of the next one (status port bit 0).
void await_retrace() {
    constexpr std::uint16_t status_port = 0x3DA;
    // Leaves a retrace already under way, since too little of it may remain for an access.
    while (port_in(status_port) & 1) {
    }
    while (!(port_in(status_port) & 1)) {
    }
}

} // namespace

void video_read_cells(std::uint16_t segment, std::uint16_t offset, std::uint8_t* cells, int count,
                      bool wait_retrace) {
    for (int i = 0; i < count; ++i, offset = static_cast<std::uint16_t>(offset + 2)) {
        // The wait is repeated for each cell, because one retrace is counted on for a single word
        // only.
        if (wait_retrace) await_retrace();
        std::uint16_t word = peek16(segment, offset);
        // A cell is a character in the low byte and its attribute in the high one: 0x0741 is
        // stored as 0x41, then 0x07.
        cells[2 * i] = static_cast<std::uint8_t>(word);
        cells[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
}

void video_write_cells(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* cells,
                       int count, bool wait_retrace) {
    for (int i = 0; i < count; ++i, offset = static_cast<std::uint16_t>(offset + 2)) {
        if (wait_retrace) await_retrace();
        // Character and attribute go out in one word, so a cell takes one access after the wait.
        poke16(segment, offset, static_cast<std::uint16_t>(cells[2 * i + 1] << 8 | cells[2 * i]));
    }
}

void enable_interrupts() {
    asm volatile("sti");
}

namespace {

void video(dos::Regs& r) {
    dos::call_int<0x10>(r);
}

// Builds a register pair such as AH and AL: 0x06 and 0x01 give 0x0601.
std::uint32_t pack(std::uint8_t high, std::uint8_t low) {
    return std::uint32_t{high} << 8 | low;
}

// Both directions share this register layout and differ only in the function number. The corners
// are inclusive, attr colours the blank rows, and 0 lines clears the whole window.
void scroll(std::uint8_t function, std::uint8_t lines, std::uint8_t attr, std::uint8_t top,
            std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    dos::Regs r;
    r.ax = pack(function, lines);
    r.bx = pack(attr, 0);
    r.cx = pack(top, left);
    r.dx = pack(bottom, right);
    video(r);
}

} // namespace

void video_set_cursor(std::uint8_t row, std::uint8_t col) {
    dos::Regs r;
    // BH keeps its default of 0 from Regs, which selects display page 0.
    r.ax = 0x0200;
    r.dx = pack(row, col);
    video(r);
}

void video_read_cursor(std::uint8_t& row, std::uint8_t& col) {
    dos::Regs r;
    r.ax = 0x0300;
    video(r);
    row = static_cast<std::uint8_t>(r.dx >> 8);
    col = static_cast<std::uint8_t>(r.dx);
}

void video_scroll_up(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right) {
    scroll(0x06, lines, attr, top, left, bottom, right);
}

void video_scroll_down(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                       std::uint8_t bottom, std::uint8_t right) {
    scroll(0x07, lines, attr, top, left, bottom, right);
}

// Reads at the cursor, so the caller positions it first. The attribute is in the high byte and the
// character in the low one.
std::uint16_t video_read_cell() {
    dos::Regs r;
    r.ax = 0x0800;
    video(r);
    return dos::low16(r.ax);
}

void video_write_cell(std::uint8_t ch, std::uint8_t attr) {
    dos::Regs r;
    r.ax = pack(0x09, ch);
    r.bx = attr;
    // One copy is written, and this service leaves the cursor where it was.
    r.cx = 1;
    video(r);
}

bool keyboard_key_waiting() {
    dos::Regs r;
    // This service only looks: a waiting key stays in the buffer for keyboard_read_key, and the
    // zero flag means there is none.
    r.ax = 0x0100;
    dos::call_int<0x16>(r);
    return !r.zero;
}

std::uint16_t keyboard_read_key() {
    dos::Regs r;
    // Waits until a key arrives, then removes it from the buffer. The scan code is in the high
    // byte, the character in the low one.
    r.ax = 0x0000;
    dos::call_int<0x16>(r);
    return dos::low16(r.ax);
}

void stderr_write(const char* bytes, std::size_t count) {
    dos::Regs r;
    r.ax = 0x4000;
    // Handle 2 is standard error, so the text does not follow a redirection of standard output.
    r.bx = 2;
    r.cx = static_cast<std::uint32_t>(count);
    r.dx = dos::near_ptr(bytes);
    dos::call_dos(r);
}

int format_v(char* buffer, std::size_t size, const char* format, std::va_list args) {
    return dos::format_v(buffer, size, format, args);
}

void terminate(std::uint8_t code) {
    dos::Regs r;
    r.ax = 0x4C00u | code;
    dos::call_dos(r);
    // DOS does not return from this call, so the compiler need not produce a way back to the
    // caller.
    __builtin_unreachable();
}

} // namespace pc
