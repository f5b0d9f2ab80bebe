// Mirrors a text page to a terminal, in its top left corner.
#include "host/terminal/presenter.h"

#include "host/terminal/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

void append_number(std::string& s, int n) {
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) s += digits[--k];
}

std::size_t number_size(int n) {
    std::size_t k = 1;
    for (; n >= 10; n /= 10) ++k;
    return k;
}

// CSI n X, with n left out when it is 1, the default.
void append_csi_count(std::string& s, int n, char final) {
    s += "\x1b[";
    if (n != 1) append_number(s, n);
    s += final;
}

std::size_t csi_count_size(int n) {
    return 3 + (n != 1 ? number_size(n) : 0);
}

// Cursor position: CSI row;col H, with the defaults left out.
std::string position(int r, int c) {
    std::string s = "\x1b[";
    if (r > 0 || c > 0) append_number(s, r + 1);
    if (c > 0) {
        s += ';';
        append_number(s, c + 1);
    }
    s += 'H';
    return s;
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
        return same_cell(cell_at(video, r, c), cell_at(shown.cells, r, c));
    }

    bool same_cell(const std::uint8_t* want, const std::uint8_t* have) const {
        return (want[0] == have[0] && want[1] == have[1]) ||
               (looks_blank(want) && looks_blank(have));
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
        if (a == attr) return;
        sgr_change(out, attr, a);
        attr = a;
    }

    // How the cursor goes along its row once the lead (bytes that bring it
    // to column `from` of the row) is sent: not at all, a carriage return,
    // to an absolute column, forward, or by writing the cells in between
    // again, in the look in effect or after a change to the next cell's.
    enum class Along { stay, carriage_return, column, forward, rewrite, rewrite_after_sgr };

    struct Way {
        std::string lead;
        Along along = Along::stay;
        int from = 0, to = 0;
        int attr_after = -1; // the look in effect after the move
    };

    // The cheapest way found so far to put the cursor somewhere, counting
    // the rendition change the next cell will need after it. Ways are
    // weighed by their size; only the one taken is written out.
    struct Best {
        const Painter& p;
        int next_attr; // the look the next cell needs, -1 for none
        Way way{};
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

        void consider(std::size_t size, const std::string& lead, Along along, int from, int to,
                      int attr_after_move) {
            std::size_t c = size;
            if (next_attr >= 0) c += sgr_size(attr_after_move);
            if (c >= cost) return;
            cost = c;
            way.lead = lead;
            way.along = along;
            way.from = from;
            way.to = to;
            way.attr_after = attr_after_move;
        }
    };

    // Whether the cursor can go forward over cells the terminal already
    // shows by writing them again in the look a, each looking the same in
    // it; bytes is then the size of their text.
    bool gap_fits(int r, int from, int to, int a, std::size_t& bytes) const {
        Look wanted = look(a);
        bool wanted_plain = blank_is_plain(wanted);
        bytes = 0;
        for (int g = from; g < to; ++g) {
            const std::uint8_t* cell = cell_at(video, r, g);
            bool alike = look(cell[1]) == wanted || (wanted_plain && looks_blank(cell));
            if (!same(r, g) || !alike || needs_lines(cell[0]) != lines_on) return false;
            bytes += text_of(cell[0]).size();
        }
        return true;
    }

    // Candidates for reaching column `to` of row r from column `from` on
    // that row, after the bytes of lead have brought the cursor there.
    void horizontal(Best& best, const std::string& lead, int r, int from, int to) const {
        std::size_t base = lead.size();
        if (from == to) {
            best.consider(base, lead, Along::stay, from, to, attr);
            return;
        }
        if (to == 0)
            best.consider(base + 1, lead, Along::carriage_return, from, to, attr);
        else
            best.consider(base + csi_count_size(to + 1), lead, Along::column, from, to, attr);
        if (to < from) return;
        best.consider(base + csi_count_size(to - from), lead, Along::forward, from, to, attr);
        // Writing the cells again takes a byte a cell at least.
        std::size_t cells = static_cast<std::size_t>(to - from);
        if (base + cells >= best.cost) return;
        std::size_t bytes = 0;
        if (attr >= 0 && gap_fits(r, from, to, attr, bytes))
            best.consider(base + bytes, lead, Along::rewrite, from, to, attr);
        if (best.next_attr >= 0 && best.next_attr != attr) {
            std::size_t sgr = best.sgr_size(attr);
            if (base + sgr + cells >= best.cost) return;
            if (gap_fits(r, from, to, best.next_attr, bytes))
                best.consider(base + sgr + bytes, lead, Along::rewrite_after_sgr, from, to,
                              best.next_attr);
        }
    }

    // The bytes of the way taken, onto out.
    void write_way(const Way& w, int r) {
        out += w.lead;
        switch (w.along) {
        case Along::stay:
            break;
        case Along::carriage_return:
            out += '\r';
            break;
        case Along::column:
            append_csi_count(out, w.to + 1, 'G');
            break;
        case Along::forward:
            append_csi_count(out, w.to - w.from, 'C');
            break;
        case Along::rewrite_after_sgr:
            sgr_change(out, attr, w.attr_after);
            [[fallthrough]];
        case Along::rewrite:
            for (int g = w.from; g < w.to; ++g) out += text_of(cell_at(video, r, g)[0]);
            break;
        }
    }

    void move_to(int r, int c, int next_attr) {
        if (row == r && col == c) return;
        Best best{*this, next_attr};
        // While rows are drawn on the bottom line, only moves within it.
        if (!scrolling) {
            std::string home = position(r, c);
            best.consider(home.size(), home, Along::stay, c, c, attr);
        }
        if (row == r) {
            if (col >= 0) horizontal(best, std::string(), r, col, c);
            horizontal(best, std::string("\r"), r, 0, c);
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
            if (col >= 0) {
                std::string vertical;
                append_csi_count(vertical, std::abs(r - row), r > row ? 'B' : 'A');
                horizontal(best, vertical, r, col, c);
            }
        }
        if (col >= 0 && row != r) {
            std::string line = "\x1b[";
            if (r > 0) append_number(line, r + 1);
            line += 'd';
            horizontal(best, line, r, col, c);
        }
        write_way(best.way, r);
        attr = best.way.attr_after;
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
        // Blanks in attribute 7: one cell, then copies of what is filled.
        std::size_t bytes = static_cast<std::size_t>(page_rows * page_cols * 2);
        shown.cells[0] = ' ';
        shown.cells[1] = 7;
        for (std::size_t filled = 2; filled < bytes; filled *= 2)
            std::memcpy(shown.cells + filled, shown.cells, std::min(filled, bytes - filled));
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
        const std::uint8_t* want = cell_at(video, r, 0);
        const std::uint8_t* have = cell_at(shown.cells, r, 0);
        for (int c = 0; c < cols; ++c) {
            if (same_cell(want + 2 * c, have + 2 * c)) continue;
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
