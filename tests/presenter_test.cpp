#include <gtest/gtest.h>

#include "host/cp437.h"
#include "host/presenter.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using host::screen_bytes;
using host::screen_cols;
using host::screen_rows;

// A small terminal that understands exactly what the presenter may send and
// records anything else as an error: control bytes, unknown sequences,
// moves or writes off the screen, drawing with autowrap on.
struct Rendition {
    int fg = -1, bg = -1; // -1: the terminal's default colour
    bool blink = false;
    bool operator==(const Rendition&) const = default;
};

struct VtCell {
    std::uint32_t cp;
    Rendition r;
};

struct Vt {
    int rows, cols;
    std::vector<VtCell> grid;
    int row = 0, col = 0;
    Rendition cur;
    bool autowrap = true, cursor_visible = true;
    std::vector<std::string> errors;
    std::size_t sequences = 0;
    bool strict = true; // false while another program writes

    // The screen starts full of old text, which a first paint must cover.
    Vt(int r, int c) : rows(r), cols(c), grid(r * c, VtCell{'#', Rendition{1, 2, false}}) {}

    // The terminal keeps its modes on a resize but reflows its text.
    void resize(int r, int c) {
        rows = r;
        cols = c;
        grid.assign(r * c, VtCell{'#', Rendition{1, 2, false}});
        row = std::min(row, r - 1);
        col = std::min(col, c - 1);
    }

    VtCell& at(int r, int c) { return grid[r * cols + c]; }

    void error(const std::string& what) { errors.push_back(what); }

    void put(std::uint32_t cp) {
        if (autowrap && strict) error("drew with autowrap on");
        if (col >= cols) {
            error("wrote beyond the right edge at row " + std::to_string(row));
            return;
        }
        at(row, col++) = {cp, cur};
    }

    void erase_line_from(int r, int c) {
        for (; c < cols; ++c) at(r, c) = {' ', Rendition{-1, cur.bg, false}};
    }

    void sgr(const std::vector<int>& ps) {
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
            else if (p == 5)
                cur.blink = true;
            else if (p == 25)
                cur.blink = false;
            else
                error("unknown SGR " + std::to_string(p));
        }
    }

    void move(int r, int c) {
        if (r < 0 || r >= rows || c < 0 || c >= cols)
            error("move off the screen to " + std::to_string(r) + "," + std::to_string(c));
        row = std::clamp(r, 0, rows - 1);
        col = std::clamp(c, 0, cols - 1);
    }

    void csi(const std::string& params, char final) {
        if (!params.empty() && params[0] == '?') {
            std::string mode = params.substr(1) + final;
            if (mode == "7l")
                autowrap = false;
            else if (mode == "7h")
                autowrap = true;
            else if (mode == "25l")
                cursor_visible = false;
            else if (mode == "25h")
                cursor_visible = true;
            else
                error("unknown mode " + mode);
            return;
        }
        std::vector<int> ps;
        std::vector<bool> given;
        std::size_t start = 0;
        while (true) {
            std::size_t end = params.find(';', start);
            std::string p = params.substr(start, end == std::string::npos ? end : end - start);
            given.push_back(!p.empty());
            ps.push_back(p.empty() ? 0 : std::stoi(p));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        auto arg = [&](std::size_t i, int def) { return i < ps.size() && given[i] ? ps[i] : def; };
        switch (final) {
        case 'H':
            move(arg(0, 1) - 1, arg(1, 1) - 1);
            break;
        case 'G':
            move(row, arg(0, 1) - 1);
            break;
        case 'C':
            move(row, col + arg(0, 1));
            break;
        case 'K':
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
        default:
            error(std::string("unknown sequence CSI ") + params + final);
        }
    }

    void feed(const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1B) {
                if (i + 1 >= s.size() || s[i + 1] != '[') {
                    error("ESC not starting a CSI sequence");
                    return;
                }
                std::size_t j = i + 2;
                while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
                if (j >= s.size() || s[j] < 0x40 || s[j] > 0x7E) {
                    error("unterminated sequence");
                    return;
                }
                csi(s.substr(i + 2, j - i - 2), s[j]);
                ++sequences;
                i = j + 1;
            } else if (b < 0x20 || b == 0x7F) {
                error("raw control byte " + std::to_string(b));
                ++i;
            } else {
                int need = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : -1;
                if (need < 0 || i + need >= s.size() + (need == 0 ? 1 : 0)) {
                    error("bad UTF-8");
                    return;
                }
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
};

Rendition rendition_of(std::uint8_t attr) {
    Vt v(1, 1);
    v.feed(host::sgr_for(attr));
    EXPECT_TRUE(v.errors.empty()) << "attribute " << int(attr);
    return v.cur;
}

// The PC screen as a test builds it.
struct Screen {
    std::uint8_t cells[screen_bytes];
    int cursor_row = 0, cursor_col = 0;

    Screen() { clear(); }
    void clear() {
        for (std::size_t i = 0; i < screen_bytes; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void set(int r, int c, std::uint8_t ch, std::uint8_t attr) {
        cells[(r * screen_cols + c) * 2] = ch;
        cells[(r * screen_cols + c) * 2 + 1] = attr;
    }
    void text(int r, int c, const char* s, std::uint8_t attr) {
        for (; *s; ++s) set(r, c++, static_cast<std::uint8_t>(*s), attr);
    }
};

std::string sync(const Screen& s, host::TermSize size, host::Shown& shown) {
    std::string out;
    host::present(s.cells, s.cursor_row, s.cursor_col, size, shown, out);
    return out;
}

// Compares what the terminal shows with the PC screen, cell by cell, and
// checks that the part of the terminal outside the PC's screen is blank.
::testing::AssertionResult shows(Vt& vt, const Screen& s, bool check_outside = true) {
    if (!vt.errors.empty())
        return ::testing::AssertionFailure() << "terminal error: " << vt.errors[0];
    int rows = std::min(screen_rows, vt.rows), cols = std::min(screen_cols, vt.cols);
    for (int r = 0; r < vt.rows; ++r)
        for (int c = 0; c < vt.cols; ++c) {
            VtCell& got = vt.at(r, c);
            if (r >= rows || c >= cols) {
                if (check_outside && (got.cp != ' ' || got.r.bg != -1))
                    return ::testing::AssertionFailure()
                           << "not erased outside at " << r << "," << c;
                continue;
            }
            std::uint8_t ch = s.cells[(r * screen_cols + c) * 2];
            std::uint8_t attr = s.cells[(r * screen_cols + c) * 2 + 1];
            Rendition want = rendition_of(attr);
            std::uint32_t cp = host::cp437_code_point(ch);
            bool same = got.cp == cp && got.r.bg == want.bg &&
                        (cp == ' ' || (got.r.fg == want.fg && got.r.blink == want.blink));
            if (!same)
                return ::testing::AssertionFailure()
                       << "cell " << r << "," << c << ": shows code point " << got.cp << " fg "
                       << got.r.fg << " bg " << got.r.bg << ", PC has byte " << int(ch) << " attr "
                       << int(attr);
        }
    int want_row = std::min(s.cursor_row, rows - 1), want_col = std::min(s.cursor_col, cols - 1);
    if (vt.row != want_row || vt.col != want_col)
        return ::testing::AssertionFailure() << "cursor at " << vt.row << "," << vt.col
                                             << ", wanted " << want_row << "," << want_col;
    if (!vt.cursor_visible) return ::testing::AssertionFailure() << "cursor hidden";
    return ::testing::AssertionSuccess();
}

std::string spaces(int n) {
    return std::string(n, ' ');
}

// A frame like the program's first: a reverse title row, a line of text,
// the rest blank, cursor below the text.
Screen startup_frame() {
    Screen s;
    s.text(0, 0, "Title", 0x70);
    for (int c = 5; c < screen_cols; ++c) s.set(0, c, ' ', 0x70);
    s.text(2, 0, "Hello", 7);
    s.cursor_row = 3;
    return s;
}

TEST(Presenter, StartupFrameSendsOnlyWhatIsNeeded) {
    Screen s = startup_frame();
    host::Shown shown;
    std::string out = sync(s, {25, 80}, shown);
    EXPECT_EQ(out, "\x1b[?25l\x1b[?7l"
                   "\x1b[H\x1b[0m\x1b[J"
                   "\x1b[0;30;47mTitle" +
                       spaces(75) +
                       "\x1b[3H\x1b[0mHello"
                       "\x1b[4H\x1b[?25h");
    Vt vt(25, 80);
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
}

TEST(Presenter, LaterSyncsSendOnlyChanges) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(25, 80);
    vt.feed(sync(s, {25, 80}, shown));

    EXPECT_EQ(sync(s, {25, 80}, shown), "") << "nothing changed";

    s.set(10, 40, 'X', 7);
    std::string out = sync(s, {25, 80}, shown);
    EXPECT_EQ(out, "\x1b[11;41HX\x1b[4H");
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));

    s.cursor_row = 5;
    s.cursor_col = 10;
    out = sync(s, {25, 80}, shown);
    EXPECT_EQ(out, "\x1b[6;11H") << "only the cursor moved";
    vt.feed(out);

    // Two nearby cells: the gap between them is crossed without a full move,
    // and the rendition is sent only where it changes.
    s.set(5, 10, 'a', 0x0F);
    s.set(5, 12, 'b', 0x0F);
    out = sync(s, {25, 80}, shown);
    EXPECT_EQ(out, "\x1b[0;97ma\x1b[Cb\x1b[11G");
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
}

TEST(Presenter, ControlBytesInCellsShowAsGlyphs) {
    Screen s;
    const std::uint8_t specials[] = {0x1B, 0x07, 0x0A, 0x0D, 0x00, 0x08, 0x7F, 0x9B, 0x9C, 0xFF};
    for (int i = 0; i < 10; ++i) s.set(1, i, specials[i], 7);
    for (int c = 0; c < screen_cols; ++c) s.set(24, c, 0x1B, 0x70); // up to the last cell
    host::Shown shown;
    std::string out = sync(s, {25, 80}, shown);
    Vt vt(25, 80);
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
    EXPECT_EQ(vt.at(1, 0).cp, 0x2190u); // ←
    // Every ESC in the output begins a sequence the presenter meant: the
    // terminal above accepts nothing else, and no other byte below 0x20.
    for (unsigned char b : out) EXPECT_FALSE(b < 0x20 && b != 0x1B) << "byte " << int(b);
    std::size_t escapes = 0;
    for (unsigned char b : out) escapes += b == 0x1B;
    EXPECT_EQ(escapes, vt.sequences);
}

TEST(Presenter, SgrOfAttributes) {
    struct Row {
        std::uint8_t attr;
        const char* sgr;
    } rows[] = {
        {0x07, "\x1b[0m"},         // the terminal's own colours
        {0x0F, "\x1b[0;97m"},      // bright white
        {0x70, "\x1b[0;30;47m"},   // reverse: black on light grey
        {0x00, "\x1b[0;30m"},      // black on black
        {0x08, "\x1b[0;90m"},      // dark grey
        {0x1E, "\x1b[0;93;44m"},   // yellow on blue: red and blue swap places
        {0x4F, "\x1b[0;97;41m"},   // bright white on red
        {0x61, "\x1b[0;34;43m"},   // blue on brown
        {0x87, "\x1b[0;5m"},       // blink
        {0xF8, "\x1b[0;90;47;5m"}, //
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::sgr_for(r.attr), r.sgr) << "attribute 0x" << std::hex << int(r.attr);
}

Screen random_screen(std::mt19937& rng) {
    Screen s;
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
    const std::uint8_t attrs[] = {0x07, 0x0F, 0x70, 0x1E, 0x87, 0x00};
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) {
            int k = pick(rng);
            if (k < 5) continue; // plenty of blanks, so erases get used
            s.set(r, c, static_cast<std::uint8_t>(byte(rng)), attrs[k % 6]);
        }
    s.cursor_row = std::uniform_int_distribution<int>(0, 24)(rng);
    s.cursor_col = std::uniform_int_distribution<int>(0, 79)(rng);
    return s;
}

// Changes of the kinds a text-window program makes: single cells, cleared
// rectangles, rows of text, and a moved cursor.
void change(Screen& s, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 3), row(0, 24), col(0, 79), byte(0, 255);
    switch (kind(rng)) {
    case 0:
        for (int i = 0; i < 5; ++i)
            s.set(row(rng), col(rng), static_cast<std::uint8_t>(byte(rng)), 0x0F);
        break;
    case 1: {
        int top = row(rng), left = col(rng);
        for (int r = top; r < screen_rows; ++r)
            for (int c = left; c < screen_cols; ++c) s.set(r, c, ' ', 7);
        break;
    }
    case 2: {
        int r = row(rng);
        for (int c = col(rng); c < screen_cols; ++c)
            s.set(r, c, static_cast<std::uint8_t>('A' + c % 26), 0x70);
        break;
    }
    default:
        s.clear();
        break;
    }
    s.cursor_row = row(rng);
    s.cursor_col = col(rng);
}

// Any sequence of screens, on terminals of any size, ends up shown exactly.
TEST(Presenter, TerminalAlwaysShowsTheScreen) {
    const host::TermSize sizes[] = {{25, 80}, {20, 60}, {30, 100}, {24, 80},
                                    {25, 81}, {1, 1},   {40, 20}};
    for (host::TermSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols));
        std::mt19937 rng(size.rows * 1000 + size.cols);
        Screen s = random_screen(rng);
        host::Shown shown;
        Vt vt(size.rows, size.cols);
        vt.feed(sync(s, size, shown));
        ASSERT_TRUE(shows(vt, s));
        for (int step = 0; step < 30; ++step) {
            change(s, rng);
            vt.feed(sync(s, size, shown));
            ASSERT_TRUE(shows(vt, s)) << "after change " << step;
        }
    }
}

TEST(Presenter, ClipsToSmallerTerminal) {
    std::mt19937 rng(7);
    Screen s = random_screen(rng);
    for (int c = 0; c < screen_cols; ++c) s.set(19, c, 'Z', 0x70); // row runs past the edge
    s.cursor_row = 22;
    s.cursor_col = 70;
    host::Shown shown;
    Vt vt(20, 60);
    vt.feed(sync(s, {20, 60}, shown));
    EXPECT_TRUE(shows(vt, s));
    EXPECT_EQ(vt.row, 19);
    EXPECT_EQ(vt.col, 59);
    // Clipped cells that change send nothing.
    s.set(21, 10, 'Q', 7);
    s.set(3, 70, 'Q', 7);
    EXPECT_EQ(sync(s, {20, 60}, shown), "");
}

TEST(Presenter, FirstPaintCoversTallerAndWiderTerminal) {
    Screen s = startup_frame();
    for (int c = 0; c < screen_cols; ++c) s.set(5, c, '=', 7); // reaches column 79
    host::Shown shown;
    Vt vt(30, 100);
    vt.feed(sync(s, {30, 100}, shown));
    EXPECT_TRUE(shows(vt, s)); // checks rows 25-29 and columns 80-99 are blank
}

// After a child has used the terminal, what it drew stays; the next sync
// sends only later changes, puts the modes back and moves the cursor.
TEST(Presenter, AfterChildOnlyLaterChangesAreSent) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(25, 80);
    vt.feed(sync(s, {25, 80}, shown));
    vt.strict = false;
    vt.feed("\x1b[4H\x1b[?7h\x1b[0;31mchild output\x1b[?25l");
    vt.strict = true;
    host::forget_terminal_state(shown);

    s.set(0, 1, 'i', 0x70); // same as before: nothing to send
    s.set(10, 0, 'Y', 7);
    std::string out = sync(s, {25, 80}, shown);
    EXPECT_EQ(out, "\x1b[?7l\x1b[11H\x1b[0mY\x1b[4H\x1b[?25h");
    vt.feed(out);
    EXPECT_TRUE(vt.errors.empty()) << vt.errors[0];
    EXPECT_EQ(vt.at(3, 0).cp, static_cast<std::uint32_t>('c')); // the child's text stays
    EXPECT_EQ(vt.at(10, 0).cp, static_cast<std::uint32_t>('Y'));
    EXPECT_TRUE(vt.cursor_visible);
    EXPECT_FALSE(vt.autowrap);
}

TEST(Presenter, ResizeRepaintsEverything) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(20, 60);
    vt.feed(sync(s, {20, 60}, shown));
    vt.resize(25, 80);
    shown.known = false; // what the front end does on a resize
    vt.feed(sync(s, {25, 80}, shown));
    EXPECT_TRUE(shows(vt, s));
}

} // namespace
