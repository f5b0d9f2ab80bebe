// The PC as the portable layers see it: memory by segment and offset, I/O
// ports, and the BIOS services the library needs, each named after the
// service it stands for. The build links one target's implementation: the
// virtual PC of host/ or the real machine of dos/.
//
// Where each build implements it: every function in host/machine/vpc.cpp
// (the virtual PC, whose devices the terminal front end supplies), and in
// dos/real_pc.cpp (inline assembly), whose format_v hands the work to the
// DOS build's own formatter, dos/formatter.cpp.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace pc {

// The text page the program draws on: 25 rows of 80 cells.
inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

// Memory, addressed the real-mode way.
std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset);
std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset);
void poke8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// A run of count cells of video memory, two bytes a cell as memory holds
// them, copied out of segment:offset into cells, or back. With
// wait_retrace, each cell's access first waits for the start of a retrace
// where the display needs it (the colour adapter's snow); the virtual PC's
// display shows none, so it copies the run at once. The run stays within
// the segment; bytes where nothing is read as 0 and take no writes, as with
// peek8 and poke8.
void video_read_cells(std::uint16_t segment, std::uint16_t offset, std::uint8_t* cells, int count,
                      bool wait_retrace);
void video_write_cells(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* cells,
                       int count, bool wait_retrace);

// I/O ports.
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

// STI: the tick counter only advances while hardware interrupts are on.
void enable_interrupts();

// int 10h on display page 0.
void video_set_cursor(std::uint8_t row, std::uint8_t col);    // AH=02h
void video_read_cursor(std::uint8_t& row, std::uint8_t& col); // AH=03h
void video_scroll_up(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right); // AH=06h
void video_scroll_down(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                       std::uint8_t bottom, std::uint8_t right); // AH=07h
std::uint16_t video_read_cell();                                 // AH=08h: attr*256 + char
void video_write_cell(std::uint8_t ch, std::uint8_t attr);       // AH=09h, count 1

// int 16h.
bool keyboard_key_waiting();       // AH=01h: ZF clear when a key waits
std::uint16_t keyboard_read_key(); // AH=00h

// The standard error stream (unbuffered).
void stderr_write(const char* bytes, std::size_t count);

// The one formatter: printf conversions into a bounded buffer, always
// terminated; returns the length the full text would have had.
int format_v(char* buffer, std::size_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));

// Ends the process with the given exit code once the portable exit actions
// have run.
[[noreturn]] void terminate(std::uint8_t code);

// Well-known places of the BIOS data area.
inline constexpr std::uint16_t bios_data_segment = 0x0040;
inline constexpr std::uint16_t video_mode_offset = 0x0049;
inline constexpr std::uint16_t tick_counter_offset = 0x006C;

} // namespace pc
