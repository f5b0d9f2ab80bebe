#include "host/presenter.h"

#include "host/cp437.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// ANSI colour order has red in bit 0 and blue in bit 2, the PC the reverse.
int ansi_colour(int pc_colour) {
    return (pc_colour & 2) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2;
}

void append_int(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) out += digits[--count];
}

const std::uint8_t* cell_at(const std::uint8_t* cells, int row, int col) {
    return cells + (row * screen_cols + col) * 2;
}

// A cell that shows nothing but the default background: what an erase
// leaves behind.
bool looks_blank(const std::uint8_t* cell) {
    return (cell[0] == ' ' || cell[0] == 0) && (cell[1] & 0xF0) == 0;
}

struct Painter {
    const std::uint8_t* video;
    int rows, cols; // the part of the PC's screen the terminal can show
    TermSize size;
    Shown& shown;
    std::string& out;
    int row, col; // the terminal's cursor, -1 when not known
    int attr;     // the rendition in effect, -1 when not known

    std::uint8_t* shown_cell(int r, int c) { return shown.cells + (r * screen_cols + c) * 2; }

    // Whether the terminal already shows the cell as the PC has it; blanks
    // that look alike count as the same.
    bool same(int r, int c) const {
        const std::uint8_t* want = cell_at(video, r, c);
        const std::uint8_t* have = cell_at(shown.cells, r, c);
        return std::memcmp(want, have, 2) == 0 || (looks_blank(want) && looks_blank(have));
    }

    // First column from which row r is blank up to the right edge.
    int blank_tail(int r) const {
        int c = cols;
        while (c > 0 && looks_blank(cell_at(video, r, c - 1))) --c;
        return c;
    }

    bool rows_blank(int from) const {
        for (int r = from; r < rows; ++r)
            if (blank_tail(r) != 0) return false;
        return true;
    }

    int changes(int r, int from_col) const {
        int n = 0;
        for (int c = from_col; c < cols; ++c) n += same(r, c) ? 0 : 1;
        return n;
    }

    bool changes_below(int from) const {
        for (int r = from; r < rows; ++r)
            if (changes(r, 0) != 0) return true;
        return false;
    }

    void set_attr(std::uint8_t a) {
        if (attr == a) return;
        out += sgr_for(a);
        attr = a;
    }

    // Cursor forward over a gap by writing the cells that are already there,
    // when they are known, in the current rendition, and cheaper than a move.
    bool gap_text(int r, int c, std::size_t limit, std::string& text) const {
        for (int g = col; g < c; ++g) {
            if (!same(r, g) || cell_at(video, r, g)[1] != attr) return false;
            text += cp437_utf8(cell_at(video, r, g)[0]);
            if (text.size() >= limit) return false;
        }
        return true;
    }

    void move_to(int r, int c) {
        if (row == r && col == c) return;
        std::string best = "\x1b[";
        if (r > 0 || c > 0) append_int(best, r + 1);
        if (c > 0) {
            best += ';';
            append_int(best, c + 1);
        }
        best += 'H';
        if (row == r && col >= 0) {
            std::string column = "\x1b[";
            if (c > 0) append_int(column, c + 1);
            column += 'G';
            if (column.size() < best.size()) best = column;
            if (c > col) {
                std::string forward = "\x1b[";
                if (c - col > 1) append_int(forward, c - col);
                forward += 'C';
                if (forward.size() < best.size()) best = forward;
                std::string text;
                if (gap_text(r, c, best.size(), text)) best = text;
            }
        }
        out += best;
        row = r;
        col = c;
    }

    void put(int r, int c) {
        move_to(r, c);
        const std::uint8_t* cell = cell_at(video, r, c);
        set_attr(cell[1]);
        out += cp437_utf8(cell[0]);
        std::memcpy(shown_cell(r, c), cell, 2);
        // With autowrap off the cursor stays on the last column; not every
        // terminal agrees on where, so it counts as unknown there.
        if (++col >= size.cols) row = col = -1;
    }

    // Erase from (r, c) to the end of the line, or of the screen, in the
    // default background.
    void erase(int r, int c, bool to_screen_end) {
        move_to(r, c);
        if (attr < 0 || (attr & 0x70) != 0) set_attr(7);
        out += to_screen_end ? "\x1b[J" : "\x1b[K";
        int last_row = to_screen_end ? rows : std::min(r + 1, rows);
        for (int rr = r; rr < last_row; ++rr)
            for (int cc = rr == r ? c : 0; cc < cols; ++cc)
                std::memcpy(shown_cell(rr, cc), cell_at(video, rr, cc), 2);
    }

    // A first paint clears the whole terminal, beyond the PC's 25 rows and
    // 80 columns too, and then draws what is not blank.
    void clear_all() {
        move_to(0, 0);
        if (attr < 0 || (attr & 0x70) != 0) set_attr(7);
        out += "\x1b[J";
        for (std::size_t i = 0; i < screen_bytes; i += 2) {
            shown.cells[i] = ' ';
            shown.cells[i + 1] = 7;
        }
    }

    void paint() {
        for (int r = 0; r < rows; ++r) {
            int tail = blank_tail(r);
            for (int c = 0; c < cols; ++c) {
                if (same(r, c)) continue;
                if (c >= tail) {
                    if (rows_blank(r + 1) && changes_below(r + 1)) {
                        erase(r, c, true);
                        return;
                    }
                    if (changes(r, c) >= 3) {
                        erase(r, c, false);
                        break;
                    }
                }
                put(r, c);
            }
        }
    }
};

} // namespace

std::string sgr_for(std::uint8_t attr) {
    std::string s = "\x1b[0";
    int fg = attr & 0x0F;
    int bg = attr >> 4 & 7;
    if (fg != 7) {
        s += ';';
        append_int(s, (fg & 8 ? 90 : 30) + ansi_colour(fg & 7));
    }
    if (bg != 0) {
        s += ';';
        append_int(s, 40 + ansi_colour(bg));
    }
    if (attr & 0x80) s += ";5";
    s += 'm';
    return s;
}

void present(const std::uint8_t* video, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out) {
    if (size.rows < 1 || size.cols < 1) return;
    bool full = !shown.known;
    bool set_modes = !shown.modes_known;
    Painter p{
        video, std::min(screen_rows, size.rows), std::min(screen_cols, size.cols), size,      shown,
        out,   full ? -1 : shown.cursor_row,     full ? -1 : shown.cursor_col,     shown.attr};
    // The cursor is hidden while the whole screen is painted, so that it does
    // not run across it; autowrap stays off from the first sync on, so that
    // writing the last column can never wrap or scroll the terminal.
    if (full) out += "\x1b[?25l";
    if (set_modes) out += "\x1b[?7l";
    if (full) p.clear_all();
    p.paint();

    int row = std::clamp(cursor_row, 0, p.rows - 1);
    int col = std::clamp(cursor_col, 0, p.cols - 1);
    p.move_to(row, col);
    if (full || set_modes) out += "\x1b[?25h";
    shown.known = true;
    shown.modes_known = true;
    shown.attr = p.attr;
    shown.cursor_row = row;
    shown.cursor_col = col;
}

void forget_terminal_state(Shown& shown) {
    shown.modes_known = false;
    shown.attr = -1;
    shown.cursor_row = shown.cursor_col = -1;
}

} // namespace host
