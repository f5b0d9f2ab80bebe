// The host's virtual PC: the memory, ports, BIOS video and keyboard services
// and tick clock that pc/machine.h promises, kept in one record so that a test
// can read every cell and both cursors, set the video mode, feed keys and run
// the clock.
#pragma once

#include "pc/machine.h"

#include <cstddef>
#include <cstdint>

namespace host {

using pc::screen_cols;
using pc::screen_rows;
// The visible page in video memory: a character byte and an attribute
// byte for each cell.
inline constexpr std::size_t screen_bytes = screen_rows * screen_cols * 2;
// The largest text page of a DOS program shown from its line: 80 columns of
// 50 rows (mode 3 with the 8x8 font).
inline constexpr int page_cols_max = 80, page_rows_max = 50;
inline constexpr std::size_t page_bytes_max = page_cols_max * page_rows_max * 2;

// Where the virtual PC takes its keys, its time and its speaker from, and
// where it shows its screen. The terminal front end fills these in; a
// headless PC has none and serves tests instead.
struct Devices {
    // Called at every sync point (before blocking for a key, before a tone,
    // before a child runs, at exit); a tone calls tone_on instead, when
    // there is one.
    void (*sync)() = nullptr;
    // Shows what changed on the screen, as a wait for a key is a sync point,
    // then waits a short while for a key: its key word, 0 for none.
    std::uint16_t (*sync_and_poll_key)() = nullptr;
    // The steady clock in BIOS ticks.
    std::uint32_t (*ticks)() = nullptr;
    // The speaker was switched on with the divisor in the timer: sync the
    // screen and sound the tone.
    void (*tone_on)(std::uint16_t divisor) = nullptr;
    // The terminal goes back to the user before a child runs, and comes
    // back after; suspend shows the screen first, as a sync would.
    void (*suspend)() = nullptr;
    void (*resume)() = nullptr;
    // A child is about to run and LOFTEX to wait for it: what a wait needs
    // (the handlers of the signals that end the process) stands from here.
    void (*child_starts)() = nullptr;
    // The process ends: show the last screen and put the terminal back.
    void (*finish)() = nullptr;
    // While a DOS program's screen is shown from the serial line (on the
    // terminal, or as text where nothing is drawn), written
    // into video memory and the hardware cursor as it comes. mirror_begin
    // shows the screen with the terminal's cursor at the text cursor, where
    // the program's output starts, gives that cursor back and hands every
    // key to the program, the terminal's signal keys too; mirror_key takes
    // a key that has come, without waiting, and says what it means for the
    // program (mirror_* below), reading the terminal only as far as its
    // keys can be held; blocked: the program waits in a key read and no
    // key is on its way to it; mirror_wait says whether the terminal is worth
    // waiting on and for how long at most (-1: no limit), as a key sequence
    // under way ends when its time is up; mirror_sync shows what changed
    // on the screen; mirror_end shows the
    // program's last screen and leaves it standing, the shell's prompt to
    // follow its cursor. The terminal's cursor stands at the hardware
    // cursor meanwhile.
    void (*mirror_begin)(int& row, int& col) = nullptr;
    std::uint32_t (*mirror_key)(bool blocked) = nullptr;
    bool (*mirror_wait)(int& timeout_ms) = nullptr;
    void (*mirror_sync)() = nullptr;
    void (*mirror_end)() = nullptr;
};

// What mirror_key gives: 0 for no key, mirror_typed with a key word in the
// low 16 bits (0 for Ctrl+Break), mirror_end_all: end DOSBox and LOFTEX (the
// user typed Ctrl+] .), or mirror_input_ended: the same, as the program
// waits for a key and standard input has ended.
inline constexpr std::uint32_t mirror_typed = 0x10000;
inline constexpr std::uint32_t mirror_end_all = 0x20000;
inline constexpr std::uint32_t mirror_input_ended = 0x40000;

// One tone as the speaker sounded it, measured in ticks of the PC's clock.
struct Tone {
    std::uint16_t divisor;
    std::uint32_t ticks;
};

enum class CursorShape : std::uint8_t { underline, block };

// A DOS program's screen as its launcher reports it over the serial line:
// its page is in video memory, as on a PC, laid out as the mode has it
// (row after row of cols cells, up to 80x50); LOFTEX's own screens use the
// first 80x25 of it. This is how to read it.
struct Mirror {
    std::uint8_t mode; // the BIOS video mode, its columns and rows
    int mode_cols, mode_rows;
    bool text;      // a text mode that fits the page (mode_text); else page keeps the last
    int cols, rows; // the page's size: the last text mode's that fits
    int cursor_row, cursor_col; // the BIOS cursor; a row at or below rows is off
    bool cursor_hidden;         // hidden by its shape (start line bit 5)
    CursorShape shape;
    bool bright_backgrounds; // attribute bit 7 is a bright background, not blink
};

// Whether a video mode is text that the page can hold: the BIOS's text modes
// (0 and 1 of 40 columns, 2, 3 and 7 of 80) with their rows and columns.
bool mode_text(unsigned mode, int cols, int rows);

// The mirror as a program starts on it: LOFTEX's 80x25 screen with the
// cursor at (row, col), in mode 3 as LOFTEX leaves it, blinking on, the
// cursor an underline.
void start_mirror(Mirror& mirror, int row, int col);

struct VirtualPC {
    std::uint8_t bios_data[256]; // segment 0x0040
    std::uint8_t video[0x8000];  // 0xB800; 0xB000 and 0xA000 alias it
    std::uint8_t hw_row, hw_col; // the BIOS cursor of page 0
    bool retrace;                // port 0x3DA bit 0, toggled on every read
    std::uint8_t port61;         // speaker gate and data
    std::uint8_t timer_mode;     // last write to port 0x43
    std::uint16_t timer_divisor; // channel 2, as loaded through port 0x42
    bool timer_low_next;         // port 0x42 takes the low byte next
    bool interrupts_on;

    // Headless keys: fed by a test, read in order; when they run out the
    // keyboard reads as Esc, so that no test can wait forever.
    static constexpr int key_capacity = 64;
    std::uint16_t keys[key_capacity];
    int key_count, key_next;

    // Headless clock: each read of the tick counter moves it on by
    // ticks_per_read, so a tick wait always ends.
    std::uint32_t headless_ticks;
    std::uint32_t ticks_per_read;

    // What the speaker sounded, oldest first.
    static constexpr int tone_capacity = 32;
    Tone tones[tone_capacity];
    int tone_count;
    std::uint32_t tone_start;

    // Bell characters written to standard error.
    int bells;

    std::uint16_t pending_key; // read by AH=01h, not yet taken by AH=00h
    bool has_pending_key;

    Devices devices;
    Mirror mirror; // while a DOS program's screen is shown from its line
};

static_assert(page_bytes_max <= sizeof VirtualPC::video, "video memory holds the largest page");

VirtualPC& vpc();

// A fresh PC in the given video mode: blank screen in attribute 7, cursor at
// (0, 0), no keys, no devices.
void reset(std::uint8_t video_mode = 3);

// The same for a PC nothing has touched yet in this process, as at the
// program's start: its memory is still the zeros the process began with,
// so only what is not zero is written, and the pages of video memory no
// screen uses are left alone.
void power_on(std::uint8_t video_mode = 3);

void set_video_mode(std::uint8_t mode);

// The visible page.
std::uint8_t cell_char(int row, int col);
std::uint8_t cell_attr(int row, int col);

void feed_key(std::uint16_t key_word);

// The 4000 bytes of the visible page and the hardware cursor.
void dump_screen(std::uint8_t out[screen_bytes + 2]);

} // namespace host
