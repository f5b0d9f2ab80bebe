// The decisions of the terminal front end, kept apart from the system calls that carry them out.
#include "host/terminal/terminal_decisions.h"

#include "host/terminal/cp437.h"
#include "host/terminal/glyph_set.h"

#include <algorithm>
#include <cstring>

namespace host {

// Standard input is preferred for the settings, standard output stands in when input is
// redirected, and -1 means neither is a terminal. Output redirected with a terminal on input still
// yields descriptor 0. draw and plain are never both true, and both are false when output is no
// terminal.
FrontPlan plan_front(bool stdin_is_tty, bool stdout_is_tty, bool plain_terminal) {
    int termios_fd = stdin_is_tty ? 0 : stdout_is_tty ? 1 : -1;
    bool plain = stdout_is_tty && plain_terminal;
    return {stdout_is_tty && !plain, termios_fd, plain};
}

termios raw_mode(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // With both at zero a read returns at once, with zero bytes when no key is waiting, so a count
    // of 0 does not by itself mean the input has ended.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// Differs from raw in ISIG alone, so switching between the two changes only whether the signal
// keys arrive as bytes.
termios all_keys_mode(const termios& raw) {
    termios t = raw;
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    return t;
}

std::string prompt_line(int cursor_col) {
    return cursor_col > 0 ? "\r\n" : "";
}

// Takes a row and column from 0 and writes them from 1. Row 24, column 5 on a 24x80 terminal is
// clamped to row 23 and gives ESC [24;6H, then CR LF since the column is not 0. The inner max
// keeps the clamp's range valid for a size of 0.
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
        // An answer cut off at the end of the input does not count, nor does column 0, as reports
        // count from 1: ESC [12;40R gives 39. A key's sequence ahead of the answer fails here and
        // the search goes on behind it.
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
    // The 25th row never holds more than the cursor.
    constexpr int need_rows = screen_rows - 1, need_cols = screen_cols;
    if (rows <= 0 || cols <= 0 || (rows >= need_rows && cols >= need_cols)) return {};
    return "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) + "; at least " +
           std::to_string(need_cols) + " columns and " + std::to_string(need_rows) +
           " rows are needed";
}

std::uint32_t ticks_at(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr std::uint64_t pit_hz = 1193182;
    std::uint64_t pit_counts = static_cast<std::uint64_t>(seconds) * pit_hz +
                               static_cast<std::uint64_t>(nanoseconds) * pit_hz / 1000000000u;
    return static_cast<std::uint32_t>(pit_counts / 65536);
}

namespace {

const std::uint8_t* row_cells(const std::uint8_t* video, int r) {
    return video + r * screen_cols * 2;
}

// The columns of a row up to its last character that is not blank.
int row_length(const std::uint8_t* row) {
    // A cell is two bytes, character then attribute. The attribute is ignored, so a coloured blank
    // is still blank, and a row of nothing else has length 0.
    int end = screen_cols;
    while (end > 0 && (row[(end - 1) * 2] == ' ' || row[(end - 1) * 2] == 0)) --end;
    return end;
}

// The rows up to the last that is not blank.
int text_rows(const std::uint8_t* video) {
    int rows = screen_rows;
    while (rows > 0 && row_length(row_cells(video, rows - 1)) == 0) --rows;
    return rows;
}

bool same_text(const std::uint8_t* a, const std::uint8_t* b) {
    int length = row_length(a);
    if (length != row_length(b)) return false;
    for (int c = 0; c < length; ++c)
        if (cp437_code_point(a[c * 2]) != cp437_code_point(b[c * 2])) return false;
    return true;
}

std::string lines_text(const std::uint8_t* video, int from, int to, bool ascii) {
    std::string text;
    for (int r = from; r < to; ++r) {
        const std::uint8_t* row = row_cells(video, r);
        for (int c = 0, end = row_length(row); c < end; ++c) {
            if (ascii)
                text += ascii_stand_in(row[c * 2]);
            else
                text += cp437_utf8(row[c * 2]);
        }
        text += '\n';
    }
    return text;
}

} // namespace

std::string screen_text(const std::uint8_t* video, bool ascii) {
    return lines_text(video, 0, text_rows(video), ascii);
}

// Gives everything from the first row that differs down to the last with text, unchanged rows in
// between included. With 10 rows of text and the first 6 the same, rows 6 to 9 come out; when only
// rows below the text were cleared, nothing does.
std::string changed_text(const std::uint8_t* before, const std::uint8_t* after, bool ascii) {
    int rows = text_rows(after);
    int first = 0;
    while (first < rows && same_text(row_cells(before, first), row_cells(after, first))) ++first;
    return lines_text(after, first, rows, ascii);
}

namespace {

// Whether after's rows from 0 are before's rows from by, and at least one of
// them holds text.
bool scrolled_by(const std::vector<std::string>& before, const std::vector<std::string>& after,
                 std::size_t by) {
    // Rows of after past the overlap are not compared, since a scroll brings new ones there.
    // Without the need for text, a blank overlap would pass for a scroll.
    bool text = false;
    for (std::size_t r = 0; r + by < before.size() && r < after.size(); ++r) {
        if (before[r + by] != after[r]) return false;
        text = text || !after[r].empty();
    }
    return text;
}

} // namespace

std::string new_lines_text(const std::vector<std::string>& before,
                           const std::vector<std::string>& after) {
    std::size_t by = 0;
    bool changed = before.size() != after.size() || !scrolled_by(before, after, 0);
    // The smallest shift that fits wins. From A, B, C to B, C, D it is 1, so B and C meet their
    // old selves and only D is returned. When none fits, by stays 0 and rows are compared in
    // place.
    for (std::size_t k = 1; changed && k < before.size() && by == 0; ++k)
        if (scrolled_by(before, after, k)) by = k;
    std::string text;
    for (std::size_t r = 0; r < after.size(); ++r) {
        const std::string& was = r + by < before.size() ? before[r + by] : std::string();
        if (!after[r].empty() && after[r] != was) text += after[r] + "\n";
    }
    return text;
}

// Blank rows become empty strings rather than being left out, so an index is a row number, which
// the shifts in new_lines_text rely on.
std::vector<std::string> page_lines(const TextPage& page, bool ascii) {
    std::vector<std::string> lines;
    for (int r = 0; r < page.rows; ++r) {
        const std::uint8_t* row = page.cells + r * page.cols * 2;
        int end = page.cols;
        while (end > 0 && (row[(end - 1) * 2] == ' ' || row[(end - 1) * 2] == 0)) --end;
        std::string line;
        for (int c = 0; c < end; ++c) {
            if (ascii)
                line += ascii_stand_in(row[c * 2]);
            else
                line += cp437_utf8(row[c * 2]);
        }
        lines.push_back(line);
    }
    return lines;
}

std::string new_rows_text(const std::uint8_t* before, const std::uint8_t* after, bool ascii) {
    return new_lines_text(page_lines(TextPage{before}, ascii), page_lines(TextPage{after}, ascii));
}

std::string too_small_notice(TermSize size, TermSize need, bool ascii, const std::string& tail) {
    std::string text = "enlarge the terminal to " + std::to_string(need.cols) +
                       (ascii ? "x" : "\u00D7") + std::to_string(need.rows) + tail;
    // Short of the last column, where a character would leave the cursor
    // waiting to wrap; the multiplication sign is one column of two bytes.
    int columns = std::max(size.cols - 1, 0);
    std::size_t end = 0;
    for (int glyphs = 0; end < text.size(); ++end) {
        // UTF-8 continuation bytes have 10 as their top bits, so only a glyph's first byte is
        // counted and the cut never splits one. With 11 columns, 10 glyphs remain: "enlarge th".
        bool starts_glyph = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts_glyph && glyphs++ == columns) break;
    }
    return "\x1b[H\x1b[J" + text.substr(0, end);
}

// Ended input alone is not enough: unless blocked is set, still_ms must also have reached the
// limit.
bool no_key_can_come(bool input_ended, bool blocked, std::uint64_t still_ms) {
    return input_ended && (blocked || still_ms >= still_limit_ms);
}

} // namespace host
