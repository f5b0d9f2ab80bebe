// The decisions of the terminal front end, kept apart from the system calls
// that carry them out: the raw mode, what puts the terminal back, the clock,
// and the final screen as text.
#pragma once

#include "host/terminal/presenter.h"

#include <cstdint>
#include <string>
#include <termios.h>

namespace host {

// What the process does with its standard streams.
struct FrontPlan {
    bool draw;      // standard output is a terminal: the screen is shown live
    int termios_fd; // the terminal put in raw mode, -1 for none
};

FrontPlan plan_front(bool stdin_is_tty, bool stdout_is_tty);

// The user's settings with input raw: every key arrives at once and as it
// is (Ctrl+C and Ctrl+Z included, CR not turned into LF), nothing echoed,
// reads never block. Output processing stays as the user had it.
termios raw_mode(const termios& saved);

// Rendition reset, autowrap on, cursor shown: the terminal's ordinary state,
// in which the presenter leaves it after every sync. Written once more when a
// signal ends the process, in case it came while the terminal was not.
inline constexpr char restore_modes[] = "\x1b[0m\x1b[?7h\x1b[?25h";

// Whether the terminal shows colour: not when TERM is "dumb", nor when
// NO_COLOR is set to anything but the empty string (either may be null).
Colours colours_for(const char* term, const char* no_color);

// The size to draw for, as the terminal reports it (0 when it does not).
TermSize usable_size(int rows, int cols);

// The screen needs 80 columns and 24 rows (the 25th never holds more than
// the cursor); a terminal that reports no size is taken to be large enough.
// Empty when it fits, otherwise the reason it does not.
std::string size_problem(int rows, int cols);

// The BIOS tick count at a time of the steady clock: 1,193,182 / 65536 ticks
// a second.
std::uint32_t ticks_at(std::int64_t seconds, std::int64_t nanoseconds);

// The screen as UTF-8 text: 25 lines, each without its trailing blanks and
// ended by a line feed.
std::string screen_text(const std::uint8_t* video);

} // namespace host
