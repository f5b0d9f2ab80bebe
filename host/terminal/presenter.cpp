// Mirrors a text page to a terminal, in its top left corner.
#include "host/terminal/presenter.h"

#include "host/terminal/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// CSI n X, with n left out when it is 1, the default.
std::string csi_count(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    return s + final;
}

// Cursor position: CSI row;col H, with the defaults left out.
std::string position(int r, int c) {
    std::string s = "\x1b[";
    if (r > 0 || c > 0) s += std::to_string(r + 1);
    if (c > 0) {
        s += ';';
        s += std::to_string(c + 1);
    }
    return s + 'H';
}

constexpr char next_line[] = {0x1B, 'E', 0}; // NEL

struct Painter {
    const std::uint8_t* video;
    int page_cols; // the page's width, which lays out video and shown.cells
    int page_rows;
    int rows, cols; // the part of the page the terminal can show
    TermSize size;
    Shown& shown;
    std::string& out;
    int row, col;              // the terminal's cursor, -1 when not known
    int attr;                  // the look in effect, as a PC attribute; -1 when not known
    bool autowrap_off = false; // turned off in this sync, to be put back at its end
    bool lines_on = false;     // the line-drawing set is on, to be turned off at its end
    bool scrolling = false;    // row is the one being drawn on the bottom line (scroll_all)

    const Look* looks = look_table(shown.monochrome ? Colours::mono : shown.colours, shown.blink);
    const GlyphSet* glyphs = shown.glyphs;

    template <typename Byte> Byte* cell_at(Byte* cells, int r, int c) const {
        return cells + (r * page_cols + c) * 2;
    }

    std::string_view text_of(std::uint8_t byte) const {
        return glyphs ? std::string_view(&glyphs->byte[byte], 1) : cp437_utf8(byte);
    }

    bool needs_lines(std::uint8_t byte) const { return glyphs && glyphs->in_lines[byte]; }

    void set_lines(bool on) {
        if (on == lines_on) return;
        out += on ? glyphs->lines.enter : glyphs->lines.leave;
        lines_on = on;
    }

    const Look& look(int a) const { return looks[a & 0xFF]; }

    // A cell that shows nothing but the default background: what an erase
    // leaves behind.
    bool looks_blank(const std::uint8_t* cell) const {
        return (cell[0] == ' ' || cell[0] == 0) && blank_is_plain(look(cell[1]));
    }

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

    void sgr_change(std::string& s, int from, int to) const {
        if (from >= 0) {
            Look f = look(from);
            append_sgr_change(s, &f, look(to));
        } else {
            append_sgr_change(s, nullptr, look(to));
        }
    }

    void set_attr(int a) {
        sgr_change(out, attr, a);
        attr = a;
    }

    // The cheapest way found so far to put the cursor somewhere, counting
    // the rendition change the next cell will need after it.
    struct Best {
        const Painter& p;
        int next_attr; // the look the next cell needs, -1 for none
        std::string text;
        int attr_after = -1;
        std::size_t cost = SIZE_MAX;
        // A move leaves either the look in effect or the next cell's, which
        // needs no change; the change from the other is sized once.
        int sized_from = -2;
        std::size_t sized = 0;

        std::size_t sgr_size(int from) {
            if (from == next_attr) return 0;
            if (from != sized_from) {
                std::string sgr;
                p.sgr_change(sgr, from, next_attr);
                sized = sgr.size();
                sized_from = from;
            }
            return sized;
        }

        void consider(const std::string& move, int attr_after_move) {
            std::size_t c = move.size();
            if (next_attr >= 0) c += sgr_size(attr_after_move);
            if (c >= cost) return;
            cost = c;
            text = move;
            attr_after = attr_after_move;
        }
    };

    // Cursor forward over cells the terminal already shows, by writing them
    // again in the look a, when each looks the same in it.
    bool gap_text(int r, int from, int to, int a, std::string& text) const {
        Look wanted = look(a);
        for (int g = from; g < to; ++g) {
            const std::uint8_t* cell = cell_at(video, r, g);
            bool alike = look(cell[1]) == wanted || (looks_blank(cell) && blank_is_plain(wanted));
            if (!same(r, g) || !alike || needs_lines(cell[0]) != lines_on) return false;
            text += text_of(cell[0]);
        }
        return true;
    }

    // Candidates for reaching column `to` of row r from column `from` on
    // that row, after the bytes of prefix have brought the cursor there.
    void horizontal(Best& best, const std::string& prefix, int r, int from, int to) const {
        if (from == to) {
            best.consider(prefix, attr);
            return;
        }
        best.consider(prefix + (to == 0 ? std::string("\r") : csi_count(to + 1, 'G')), attr);
        if (to < from) return;
        best.consider(prefix + csi_count(to - from, 'C'), attr);
        // Writing the cells again takes a byte a cell at least.
        if (prefix.size() + static_cast<std::size_t>(to - from) >= best.cost) return;
        std::string text = prefix;
        if (attr >= 0 && gap_text(r, from, to, attr, text)) best.consider(text, attr);
        if (best.next_attr >= 0 && best.next_attr != attr) {
            text = prefix;
            sgr_change(text, attr, best.next_attr);
            if (gap_text(r, from, to, best.next_attr, text)) best.consider(text, best.next_attr);
        }
    }

    void move_to(int r, int c, int next_attr) {
        if (row == r && col == c) return;
        Best best{*this, next_attr, {}, -1, SIZE_MAX};
        // While rows are drawn on the bottom line, only moves within it.
        if (!scrolling) best.consider(position(r, c), attr);
        if (row == r) {
            if (col >= 0) horizontal(best, "", r, col, c);
            horizontal(best, "\r", r, 0, c);
        } else if (row >= 0 && shown.margins) {
            // Next line (NEL, carriage return and line feed in one) would
            // scroll at the bottom margin, and cursor up and down stop at
            // the margins, so these are used only when the margins are the
            // whole screen; the target row lies above its bottom.
            if (r > row && r - row <= 3) {
                std::string lines;
                for (int k = row; k < r; ++k) lines += next_line;
                horizontal(best, lines, r, 0, c);
            }
            if (col >= 0)
                horizontal(best, csi_count(std::abs(r - row), r > row ? 'B' : 'A'), r, col, c);
        }
        if (col >= 0 && row != r) {
            std::string line = "\x1b[";
            if (r > 0) line += std::to_string(r + 1);
            horizontal(best, line + 'd', r, col, c);
        }
        out += best.text;
        attr = best.attr_after;
        row = r;
        col = c;
    }

    void put(int r, int c) {
        const std::uint8_t* cell = cell_at(video, r, c);
        bool last_column = c == size.cols - 1;
        if (last_column && !autowrap_off) {
            out += "\x1b[?7l";
            autowrap_off = true;
        }
        move_to(r, c, cell[1]);
        set_attr(cell[1]);
        if (glyphs) set_lines(needs_lines(cell[0]));
        out += text_of(cell[0]);
        std::memcpy(cell_at(shown.cells, r, c), cell, 2);
        // With autowrap off the cursor stays on the last column; not every
        // terminal agrees on how it stands there, so its column counts as
        // unknown.
        col = last_column ? -1 : c + 1;
    }

    // The look an erase needs: one whose background is the default.
    int plain_attr() const { return attr >= 0 && blank_is_plain(look(attr)) ? attr : 7; }

    // Erase from (r, c) to the end of the line, or of the screen, in the
    // default background.
    void erase(int r, int c, bool to_screen_end) {
        int a = plain_attr();
        move_to(r, c, a);
        set_attr(a);
        out += to_screen_end ? "\x1b[J" : "\x1b[K";
        int last_row = to_screen_end ? rows : std::min(r + 1, rows);
        for (int rr = r; rr < last_row; ++rr)
            for (int cc = rr == r ? c : 0; cc < cols; ++cc)
                std::memcpy(cell_at(shown.cells, rr, cc), cell_at(video, rr, cc), 2);
    }

    // A full paint after the first (a resize, a return from a stop, a new
    // page size) sets the scrolling region to the whole screen, which also
    // homes the cursor, clears the whole terminal, beyond the page's rows
    // and columns too, and then draws what is not blank.
    void clear_all() {
        start_full();
        out += "\x1b[J";
    }

    // What every full paint begins with.
    void start_full() {
        out += "\x1b[r";
        if (glyphs) out += glyphs->lines.enable;
        shown.margins = true;
        row = col = 0;
        set_attr(plain_attr());
        std::size_t bytes = static_cast<std::size_t>(page_rows * page_cols * 2);
        for (std::size_t i = 0; i < bytes; i += 2) {
            shown.cells[i] = ' ';
            shown.cells[i + 1] = 7;
        }
    }

    // A new line at the bottom row, in the default background (which the
    // new line takes on): the top line goes up into the scrollback.
    void new_line() {
        if (attr < 0 || !blank_is_plain(look(attr))) set_attr(plain_attr());
        out += next_line;
    }

    // The first paint in a terminal that shows what came before: a new line
    // for each of its rows pushes that up into its scrollback, where it
    // stays, and leaves the terminal blank. Where the PC's rows fill the
    // terminal, each row is drawn on the bottom line as it comes in, and
    // the last new line brings the screen into place; a taller terminal
    // gets its new lines first and the screen from its top.
    void scroll_all() {
        start_full();
        int bottom = size.rows - 1;
        out += position(bottom, 0);
        row = bottom;
        if (rows < size.rows) {
            for (int k = 0; k < size.rows; ++k) new_line();
            paint();
            return;
        }
        scrolling = true;
        for (int r = 0; r < rows; ++r) {
            new_line();
            row = r; // the row being drawn, on the bottom line
            col = 0;
            paint_row(r);
        }
        scrolling = false;
    }

    void paint() {
        for (int r = 0; r < rows; ++r)
            if (!paint_row(r)) return;
    }

    // False once the rest of the screen has been erased.
    bool paint_row(int r) {
        int tail = blank_tail(r);
        for (int c = 0; c < cols; ++c) {
            if (same(r, c)) continue;
            if (c >= tail) {
                if (rows_blank(r + 1) && changes_below(r + 1)) {
                    erase(r, c, true);
                    return false;
                }
                if (changes(r, c) >= 3) {
                    erase(r, c, false);
                    break;
                }
            }
            put(r, c);
        }
        return true;
    }

    // Back to the ordinary state between syncs.
    void finish() {
        if (lines_on) set_lines(false);
        if (autowrap_off) out += "\x1b[?7h";
        if (attr >= 0 && !(look(attr) == Look{})) set_attr(7);
    }
};

} // namespace

void present(const TextPage& page, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out) {
    if (size.rows < 1 || size.cols < 1) return;
    int page_cols = std::clamp(page.cols, 1, page_cols_max);
    int page_rows = std::clamp(page.rows, 1, page_rows_max);
    if (page_cols != shown.cols || page_rows != shown.rows || page.blink != shown.blink ||
        page.monochrome != shown.monochrome) {
        forget_contents(shown);
        shown.cols = page_cols;
        shown.rows = page_rows;
        shown.blink = page.blink;
        shown.monochrome = page.monochrome;
    }
    bool full = !shown.known;
    Painter p{page.cells,
              page_cols,
              page_rows,
              std::min(page_rows, size.rows),
              std::min(page_cols, size.cols),
              size,
              shown,
              out,
              full ? -1 : shown.cursor_row,
              full ? -1 : shown.cursor_col,
              shown.attr};
    if (full && shown.fresh) {
        p.scroll_all();
    } else {
        if (full) p.clear_all();
        p.paint();
    }
    shown.fresh = false;
    p.move_to(std::clamp(cursor_row, 0, p.rows - 1), std::clamp(cursor_col, 0, p.cols - 1), -1);
    p.finish();
    shown.known = true;
    shown.attr = p.attr;
    shown.cursor_row = p.row;
    shown.cursor_col = p.col;
}

void present(const std::uint8_t* video, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out) {
    present(TextPage{video}, cursor_row, cursor_col, size, shown, out);
}

void forget_terminal_state(Shown& shown) {
    shown.attr = -1;
    shown.cursor_row = shown.cursor_col = -1;
    shown.margins = false;
}

void forget_contents(Shown& shown) {
    forget_terminal_state(shown);
    shown.known = false;
}

} // namespace host
