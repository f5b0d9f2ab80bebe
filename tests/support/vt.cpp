// A small terminal that understands exactly what the presenter may send and records anything else
// as an error.
#include "support/vt.h"

#include <algorithm>

namespace testing_support {

// The filler differs from a default blank in its character and both colours, so a cell that a
// paint missed shows in text() as well as in the grid.
Vt::Vt(int r, int c) : rows(r), cols(c), grid(r * c, VtCell{'#', Rendition{1, 2}}), bottom(r - 1) {}

// The old contents are replaced by filler rather than reflowed, so a repaint has to cover every
// cell again. The cursor is clamped to the new size: from row 24, column 79, a change to 10 x 40
// puts it at 9,39. The scrolling region becomes the whole screen, while the rendition, autowrap
// and character set stay.
void Vt::resize(int r, int c) {
    rows = r;
    cols = c;
    grid.assign(r * c, VtCell{'#', Rendition{1, 2}});
    row = std::min(row, r - 1);
    col = std::min(col, c - 1);
    top = 0;
    bottom = r - 1;
    wrap_pending = false;
}

std::vector<std::string> Vt::earlier_output(const std::string& command) {
    bool was_strict = strict;
    strict = false;
    feed("\x1b[H\x1b[J");
    std::vector<std::string> shell_lines;
    for (int i = 1; i <= 60; ++i) shell_lines.push_back("line " + std::to_string(i));
    shell_lines.push_back(command);
    for (const std::string& line : shell_lines) feed(line + "\r\n");
    strict = was_strict;
    return shell_lines;
}

void Vt::line_feed() {
    // Only a region covering the whole screen scrolls. With a region of rows 0 to 23 on a 25-row
    // screen, a line feed at row 23 is recorded as an error and the cursor stays. The column is
    // left to the caller.
    if (row == bottom && top == 0 && bottom == rows - 1) {
        scroll_up();
        return;
    }
    if (row == bottom || row == rows - 1) {
        error("scrolled at row " + std::to_string(row) + " inside a region");
        return;
    }
    row = std::min(row + 1, rows - 1);
}

void Vt::scroll_up() {
    // The top row is saved before the copy overwrites it. The row that opens at the bottom takes
    // the current background but the default foreground.
    history.push_back(text(0));
    std::copy(grid.begin() + cols, grid.end(), grid.begin());
    for (int c = 0; c < cols; ++c) at(rows - 1, c) = {' ', Rendition{-1, cur.bg}};
}

void Vt::put(std::uint32_t cp) {
    // The wrap is put off until the next character: on 80 columns, one written in column 79 leaves
    // the cursor there, and only a further one moves down. So the last cell of the bottom row can
    // be filled without scrolling. With autowrap off, further characters overwrite that last cell.
    if (wrap_pending) {
        if (strict) error("wrapped at row " + std::to_string(row));
        col = 0;
        line_feed();
        wrap_pending = false;
    }
    if (lines && cp < 0x80) cp = dec_line_glyph(static_cast<char>(cp));
    at(row, col) = {cp, cur};
    if (col < cols - 1)
        ++col;
    else if (autowrap)
        wrap_pending = true;
}

void Vt::erase_line_from(int r, int c) {
    for (; c < cols; ++c) at(r, c) = {' ', Rendition{-1, cur.bg}};
}

void Vt::sgr(const std::vector<int>& ps) {
    // Parameters act from left to right, so "0;1;94" resets, turns bold on and then sets
    // foreground 94 - 90 + 8 = 12. Extended colours are not understood: "38;5;9" gives an error
    // for 38, sets blink for 5 and gives another error for 9.
    for (int p : ps) {
        if (p == 0)
            cur = Rendition{};
        else if (p >= 30 && p <= 37)
            cur.fg = p - 30;
        else if (p >= 90 && p <= 97)
            cur.fg = p - 90 + 8;
        else if (p == 39)
            cur.fg = -1;
        else if (p >= 40 && p <= 47)
            cur.bg = p - 40;
        else if (p == 49)
            cur.bg = -1;
        else if (p >= 100 && p <= 107)
            cur.bg = p - 100 + 8;
        else if (p == 1 || p == 22)
            cur.bold = p == 1;
        else if (p == 4 || p == 24)
            cur.underline = p == 4;
        else if (p == 5 || p == 25)
            cur.blink = p == 5;
        else if (p == 7 || p == 27)
            cur.reverse = p == 7;
        else if (p == 8 || p == 28)
            cur.hidden = p == 8;
        else
            error("unknown SGR " + std::to_string(p));
    }
}

void Vt::move(int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= cols)
        error("move off the screen to " + std::to_string(r) + "," + std::to_string(c));
    // An illegal target is still clamped after being recorded, as the grid is indexed by row and
    // col without a check of its own.
    row = std::clamp(r, 0, rows - 1);
    col = std::clamp(c, 0, cols - 1);
    wrap_pending = false;
}

void Vt::csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?') {
        // A private mode is matched whole, with its final byte: "?25" and 'l' give "25l". Two
        // modes in one sequence, such as "?7;25l", are therefore an error.
        std::string mode = params.substr(1) + final;
        if (mode == "7l" || mode == "7h") {
            autowrap = mode == "7h";
            wrap_pending = false;
        } else if (mode == "25l" || mode == "25h") {
            cursor_visible = mode == "25h";
        } else {
            error("unknown mode " + mode);
        }
        return;
    }
    std::vector<int> ps;
    std::vector<bool> given;
    std::size_t start = 0;
    while (true) {
        std::size_t end = params.find(';', start);
        std::string p = params.substr(start, end == std::string::npos ? end : end - start);
        given.push_back(!p.empty());
        // An omitted parameter is stored as 0 but marked as not given, so sgr() sees ESC [m as a
        // reset while arg() can supply another default.
        ps.push_back(p.empty() ? 0 : std::stoi(p));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // For ";5H" this gives row 1 and column 5, hence move(0, 4). An explicit 0 is kept, so "0H"
    // asks for row -1 and is recorded as an error.
    auto arg = [&](std::size_t i, int def) { return i < ps.size() && given[i] ? ps[i] : def; };
    switch (final) {
    case 'H':
        move(arg(0, 1) - 1, arg(1, 1) - 1);
        break;
    case 'G':
        move(row, arg(0, 1) - 1);
        break;
    case 'd':
        move(arg(0, 1) - 1, col);
        break;
    case 'C':
        move(row, col + arg(0, 1));
        break;
    case 'A': // stops at the top margin
        // The margin holds only a cursor that starts at or below it: with top at 2, going up 9
        // from row 5 ends at row 2. From above the margin, the move can leave the screen and be an
        // error.
        move(row >= top ? std::max(row - arg(0, 1), top) : row - arg(0, 1), col);
        break;
    case 'B': // stops at the bottom margin
        move(row <= bottom ? std::min(row + arg(0, 1), bottom) : row + arg(0, 1), col);
        break;
    case 'K':
        // Only erasing to the end is understood; any other argument is recorded, and the erase
        // still goes to the end.
        if (arg(0, 0) != 0) error("EL " + params);
        erase_line_from(row, col);
        break;
    case 'J':
        if (arg(0, 0) != 0) error("ED " + params);
        erase_line_from(row, col);
        for (int r = row + 1; r < rows; ++r) erase_line_from(r, 0);
        break;
    case 'm':
        sgr(ps);
        break;
    case 'r': // the scrolling region; the cursor goes home
        // The sequence counts rows from 1 and includes both ends: "1;24r" gives rows 0 to 23.
        // Without parameters the region is the whole screen again.
        top = arg(0, 1) - 1;
        bottom = arg(1, rows) - 1;
        move(0, 0);
        break;
    default:
        error(std::string("unknown sequence CSI ") + params + final);
    }
}

std::string Vt::text(int r) const {
    std::string out;
    for (int c = 0; c < cols; ++c) {
        std::uint32_t cp = grid[r * cols + c].cp;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are the most that feed() decodes. For example, 0x2500 becomes E2 94 80.
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole string is erased.
    return out.erase(out.find_last_not_of(' ') + 1);
}

void Vt::feed(const std::string& s) {
    // No partial input is kept between calls: a sequence or character cut off at the end of s is
    // an error, and the rest is dropped. Callers must pass whole ones.
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == 0x1B) {
            if (i + 1 < s.size() && s[i + 1] == 'E') { // next line
                ++sequences;
                wrap_pending = false;
                col = 0;
                line_feed();
                i += 2;
                continue;
            }
            if (i + 2 < s.size() && s[i + 1] == '(' && (s[i + 2] == '0' || s[i + 2] == 'B')) {
                ++sequences;
                lines = s[i + 2] == '0';
                i += 3;
                continue;
            }
            if (i + 1 >= s.size() || s[i + 1] != '[') {
                error("ESC not starting a known sequence");
                return;
            }
            std::size_t j = i + 2;
            while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
            // Parameter bytes must be followed directly by a final byte. In "ESC [12;5H", j stops
            // at the H, and csi() gets "12;5" and 'H'.
            if (j >= s.size() || s[j] < 0x40 || s[j] > 0x7E) {
                error("unterminated sequence");
                return;
            }
            csi(s.substr(i + 2, j - i - 2), s[j]);
            ++sequences;
            i = j + 1;
        } else if (b == '\n' && !strict) {
            line_feed();
            ++i;
        } else if (b == '\r') {
            col = 0;
            wrap_pending = false;
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            // While strict is on, a bare line feed ends up here too.
            error("raw control byte " + std::to_string(b));
            ++i;
        } else if (!utf8) {
            if (b >= 0x80) error("8-bit byte " + std::to_string(b));
            put(b);
            ++i;
        } else {
            // The lead byte tells how many continuation bytes follow. Four-byte characters and a
            // continuation byte in first place give -1 and are refused.
            int need = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : -1;
            if (need < 0 || i + need >= s.size() + (need == 0 ? 1 : 0)) {
                error("bad UTF-8");
                return;
            }
            // The mask keeps the lead byte's payload: 0x1F for one continuation byte, 0x0F for
            // two. E2 94 80 goes 0x2, 0x94, 0x2500.
            std::uint32_t cp = need == 0 ? b : b & (0x3F >> need);
            for (int k = 1; k <= need; ++k) {
                unsigned char c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) error("bad UTF-8 continuation");
                cp = cp << 6 | (c & 0x3F);
            }
            put(cp);
            i += need + 1;
        }
    }
}

std::uint32_t dec_line_glyph(char c) {
    // The two tables are matched by position, so an entry added to one needs its partner at the
    // same place in the other. 'q' is at index 5, which gives 0x2500.
    const char* from = "jklmnqtuvwx";
    const std::uint32_t to[] = {0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x2500,
                                0x251C, 0x2524, 0x2534, 0x252C, 0x2502};
    for (int i = 0; from[i]; ++i)
        if (from[i] == c) return to[i];
    return static_cast<unsigned char>(c);
}

Rendition rendition_after(const std::string& sgr) {
    Vt v(1, 1);
    v.feed(sgr);
    // sgr() never sets a colour of -2, so a sequence with an error compares unequal to any
    // rendition a valid one can give.
    return v.errors.empty() ? v.cur : Rendition{-2, -2};
}

} // namespace testing_support
