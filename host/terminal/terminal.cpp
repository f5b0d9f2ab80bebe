/*
 * Computes what the front end needs to know about the terminal, without system calls and without
 * state kept between calls: the caller gathers settings, sizes and times, passes them in and
 * carries out what comes back. The settings form a chain, the user's going into raw_mode and its
 * result into all_keys_mode. Strings meant for the terminal are returned, not written, and
 * screen_text reads video memory as pairs of character and attribute, using only the character.
 */
#include "host/terminal/terminal.h"

#include "host/terminal/cp437.h"

#include <algorithm>
#include <cstring>

namespace host {

FrontPlan plan_front(bool stdin_is_tty, bool stdout_is_tty, bool plain_terminal) {
    if (!stdout_is_tty) return {false, -1, false};
    return {!plain_terminal, stdin_is_tty ? 0 : 1, plain_terminal};
}

// Works on a copy, so the user's settings stay intact for putting back. ISIG is not touched here:
// keys such as Ctrl+C still raise signals if the user's settings let them, until all_keys_mode
// clears it.
termios raw_mode(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

termios all_keys_mode(const termios& raw) {
    termios t = raw;
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    return t;
}

std::string prompt_line(int cursor_col) {
    return cursor_col > 0 ? "\r\n" : "";
}

std::string leave_at(int row, int col, TermSize size) {
    row = std::clamp(row, 0, std::max(size.rows, 1) - 1);
    col = std::clamp(col, 0, std::max(size.cols, 1) - 1);
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H" +
           prompt_line(col);
}

int reported_cursor_col(const std::string& input) {
    // ESC [ row ; col R, the answer; anything else around it is keys.
    for (std::size_t at = input.find("\x1b["); at != std::string::npos;
         at = input.find("\x1b[", at + 1)) {
        std::size_t i = at + 2;
        int numbers[2] = {0, 0};
        int count = 0;
        bool digits = false;
        for (; i < input.size(); ++i) {
            char c = input[i];
            // The bound is tested before a digit is added, so a number reaches 99999 at most and
            // cannot overflow; one more digit ends the parse without a match.
            if (c >= '0' && c <= '9' && numbers[count] < 10000) {
                numbers[count] = numbers[count] * 10 + (c - '0');
                digits = true;
            } else if (c == ';' && count == 0 && digits) {
                ++count;
                digits = false;
            } else {
                break;
            }
        }
        if (count == 1 && digits && i < input.size() && input[i] == 'R' && numbers[1] > 0)
            return numbers[1] - 1;
    }
    return -1;
}

Colours colours_for(const char* term, const char* no_color) {
    bool dumb = term && std::strcmp(term, "dumb") == 0;
    bool no_colour = no_color && *no_color;
    return dumb || no_colour ? Colours::mono : Colours::full;
}

TermSize usable_size(int rows, int cols) {
    if (rows <= 0 || cols <= 0) return {screen_rows, screen_cols};
    return {rows, cols};
}

std::string size_problem(int rows, int cols) {
    constexpr int need_rows = 24, need_cols = 80;
    if (rows <= 0 || cols <= 0 || (rows >= need_rows && cols >= need_cols)) return {};
    return "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
           "; at least 80 columns and 24 rows are needed";
}

// Counts are summed before the division, so no fraction is lost per second: 10 seconds give
// 11931820 / 65536 = 182 ticks, not 10 times 18. The narrowing wraps at 32 bits.
std::uint32_t ticks_at(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr std::uint64_t pit_hz = 1193182;
    std::uint64_t pit_counts = static_cast<std::uint64_t>(seconds) * pit_hz +
                               static_cast<std::uint64_t>(nanoseconds) * pit_hz / 1000000000u;
    return static_cast<std::uint32_t>(pit_counts / 65536);
}

std::string screen_text(const std::uint8_t* video) {
    std::string text;
    for (int r = 0; r < screen_rows; ++r) {
        const std::uint8_t* row = video + r * screen_cols * 2;
        int end = screen_cols;
        while (end > 0 && (row[(end - 1) * 2] == ' ' || row[(end - 1) * 2] == 0)) --end;
        for (int c = 0; c < end; ++c) text += cp437_utf8(row[c * 2]);
        text += '\n';
    }
    return text;
}

} // namespace host
