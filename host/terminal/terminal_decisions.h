// The decisions of the terminal front end, kept apart from the system calls
// that carry them out: the raw mode, what puts the terminal back, the clock,
// and the final screen as text.
#pragma once

#include "host/terminal/presenter.h"

#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

namespace host {

// What the process does with its standard streams. Whatever is not drawn
// live is printed as text lines: each screen that waits for a key, the
// screen as it stands when the install program starts, and at the end what
// changed since.
struct FrontPlan {
    bool draw;      // standard output is a terminal that can place its cursor
    int termios_fd; // the terminal put in raw mode, -1 for none
    // Standard output is a terminal that cannot place its cursor: no escape
    // sequence at all, and the tone is its bell.
    bool plain_terminal;
};

// Keys are read raw from standard input whenever it is a terminal, whatever
// standard output is: a terminal in canonical mode would hold Esc until
// Enter. With standard input not a terminal, a terminal on standard output
// is put in raw mode instead, as it is the one the user types on.
FrontPlan plan_front(bool stdin_is_tty, bool stdout_is_tty, bool plain_terminal);

// A DOS program that waits in a key read while no key is on its way
// (blocked) once standard input has ended can never go on. One that polls
// for keys says nothing of waiting: it is taken to wait in vain once its
// screen and cursor have stood still for still_limit_ms, long enough that
// a program that works a while behind a still screen (copying files) is
// not cut short.
inline constexpr std::uint64_t still_limit_ms = 30000;
bool no_key_can_come(bool input_ended, bool blocked, std::uint64_t still_ms);

// The user's settings with input raw: every key arrives at once and as it
// is (CR not turned into LF), nothing echoed, reads never block. The
// terminal's signal keys stay on, so Ctrl+C, Ctrl+\ and Ctrl+Z interrupt,
// quit and stop as in every terminal program; output processing stays as
// the user had it.
termios raw_mode(const termios& saved);

// Raw mode with the signal keys off too, so that Ctrl+C, Ctrl+\ and Ctrl+Z
// reach a DOS program as keys.
termios all_keys_mode(const termios& raw);

// Rendition reset, autowrap on, cursor shown: the terminal's ordinary state,
// in which the presenter leaves it after every sync. Written once more when a
// signal ends the process, in case it came while the terminal was not.
inline constexpr char restore_modes[] = "\x1b[0m\x1b[?7h\x1b[?25h";

// While a DOS program's screen is shown, a paste comes marked, so that its
// text is typed as keys and an Esc in it is never the start of a sequence;
// off again on every way out.
inline constexpr char bracketed_paste_on[] = "\x1b[?2004h";
inline constexpr char bracketed_paste_off[] = "\x1b[?2004l";

// The modes a child may turn on and leave so, put back once it has ended:
// the normal screen (the cursor saved first, so that leaving a screen the
// child never switched to does not move it), the cursor shown, mouse
// reporting and bracketed paste off, the normal keypad and cursor keys,
// autowrap on, rendition reset. The modes go in two lists (DEC's reset and
// set take several at once, applied in order), the normal screen first.
inline constexpr char after_child_modes[] = "\x1b"
                                            "7\x1b[?1049;1000;1002;1003;1006;2004;1l"
                                            "\x1b[?25;7h\x1b>\x1b[m";

// What puts the shell's prompt at the start of a line of its own at exit:
// nothing when the cursor is already at the start of one (or its column is
// not known), otherwise a carriage return and a line feed, which scrolls
// when the cursor is on the last row.
std::string prompt_line(int cursor_col);

// What a signal that ends the program writes after restore_modes, so that
// the shell's prompt follows the program's text as after an ordinary end:
// the cursor to the text cursor (row, col), clipped to the terminal, then
// prompt_line.
std::string leave_at(int row, int col, TermSize size);

// Asks the terminal where its cursor is (device status report 6).
inline constexpr char cursor_query[] = "\x1b[6n";

// The column (from 0) in the terminal's answer to cursor_query among the
// bytes read, -1 while it has not come.
int reported_cursor_col(const std::string& input);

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

// The screen as text: its lines up to the last that is not blank, each
// without its trailing blanks and ended by a line feed; in UTF-8, or with
// every glyph outside ASCII shown by its stand-in.
std::string screen_text(const std::uint8_t* video, bool ascii = false);

// What a reader of the text printed for screen before needs to see screen
// after: its lines from the first that differs up to its last that is not
// blank; nothing when no line up to there differs.
std::string changed_text(const std::uint8_t* before, const std::uint8_t* after, bool ascii = false);

// What a reader of the text printed for screen before has not seen of
// screen after: its rows that are not blank and differ from before's, each
// without its trailing blanks and ended by a line feed. When after is before
// scrolled up (by the fewest rows that keep a line of text in view), each
// row is compared with the one it scrolled from, so that a program writing
// line after line has each printed once.
std::string new_rows_text(const std::uint8_t* before, const std::uint8_t* after,
                          bool ascii = false);

// The same over pages of any size, given as their rows' text
// (page_lines); a row of after beyond before's compares with a blank one.
std::string new_lines_text(const std::vector<std::string>& before,
                           const std::vector<std::string>& after);

// Each row of the page as text, without its trailing blanks, in UTF-8 or
// with the ASCII stand-ins.
std::vector<std::string> page_lines(const TextPage& page, bool ascii = false);

// What a terminal too small for a screen that needs `need` shows instead:
// the line "enlarge the terminal to 80x24" (the size needed, with a
// multiplication sign in UTF-8), then tail, at its top, cut to its width,
// the rest cleared.
std::string too_small_notice(TermSize size, TermSize need, bool ascii,
                             const std::string& tail = "");

} // namespace host
