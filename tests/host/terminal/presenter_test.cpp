// Tests of the presenter, which mirrors a text page to a terminal in its top left corner.
#include <gtest/gtest.h>

#include "host/terminal/cp437.h"
#include "host/terminal/presenter.h"

#include "support/picture.h"
#include "support/vt.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::Rendition;
using testing_support::rendition_after;
using testing_support::Vt;
using testing_support::VtCell;

using host::screen_cols;
using host::screen_rows;
// A terminal of the page's own size.
constexpr host::TermSize page_size{screen_rows, screen_cols};

Rendition rendition_of(std::uint8_t attr, host::Colours colours = host::Colours::full) {
    Rendition r = rendition_after(host::sgr_for(attr, colours));
    EXPECT_NE(r.fg, -2) << "attribute " << int(attr);
    return r;
}

using picture::Screen;

// Characters of text from (r, c) on in one attribute.
void put_text(Screen& s, int r, int c, const char* text, std::uint8_t attr) {
    for (; *text; ++text) s.set(r, c++, static_cast<std::uint8_t>(*text), attr);
}

std::string sync(const Screen& s, host::TermSize size, host::Shown& shown) {
    std::string out;
    host::present(s.video.data(), s.cursor_row, s.cursor_col, size, shown, out);
    return out;
}

// Compares what the terminal shows with the PC screen, cell by cell, and
// checks that the part of the terminal outside the PC's screen is blank and
// that the terminal is in its ordinary state, as between syncs it must be.
// What a cell shows: its code page 437 glyph on a UTF-8 terminal, else the
// byte the glyph set sends, in DEC's line drawing where it says so.
std::uint32_t expected_glyph(std::uint8_t ch, const host::GlyphSet* glyphs) {
    if (!glyphs) return host::cp437_code_point(ch);
    char sent = glyphs->byte[ch];
    return glyphs->in_lines[ch] ? testing_support::dec_line_glyph(sent)
                                : static_cast<unsigned char>(sent);
}

::testing::AssertionResult shows(Vt& vt, const Screen& s,
                                 host::Colours colours = host::Colours::full,
                                 const host::GlyphSet* glyphs = nullptr) {
    if (!vt.errors.empty())
        return ::testing::AssertionFailure() << "terminal error: " << vt.errors[0];
    int rows = std::min(screen_rows, vt.rows), cols = std::min(screen_cols, vt.cols);
    for (int r = 0; r < vt.rows; ++r)
        for (int c = 0; c < vt.cols; ++c) {
            VtCell& got = vt.at(r, c);
            if (r >= rows || c >= cols) {
                if (got.cp != ' ' || got.r.bg != -1)
                    return ::testing::AssertionFailure()
                           << "not erased outside at " << r << "," << c;
                continue;
            }
            std::uint8_t ch = s.ch(r, c);
            std::uint8_t attr = s.attr(r, c);
            Rendition want = rendition_of(attr, colours);
            std::uint32_t cp = expected_glyph(ch, glyphs);
            // A blank shows only its background, reverse and underline.
            bool same = got.cp == cp && got.r.bg == want.bg && got.r.reverse == want.reverse &&
                        got.r.underline == want.underline && (cp == ' ' || got.r == want);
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
    if (!vt.cursor_visible || !vt.autowrap || !(vt.cur == Rendition{}) || vt.lines)
        return ::testing::AssertionFailure() << "terminal not left in its ordinary state";
    return ::testing::AssertionSuccess();
}

std::string spaces(int n) {
    return std::string(n, ' ');
}

// A frame like the program's first: a reverse title row, a line of text,
// the rest blank, cursor below the text.
Screen startup_frame() {
    Screen s;
    put_text(s, 0, 0, "Title", 0x70);
    for (int c = 5; c < screen_cols; ++c) s.set(0, c, ' ', 0x70);
    put_text(s, 2, 0, "Hello", 7);
    s.cursor_row = 3;
    return s;
}

std::string new_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\x1b"
             "E";
    return s;
}

TEST(Presenter, StartupFrameSendsOnlyWhatIsNeeded) {
    Screen s = startup_frame();
    host::Shown shown;
    std::string out = sync(s, page_size, shown);
    // The scrolling region is reset (which homes the cursor); then each row
    // is drawn on the bottom line as a new line (NEL) scrolls what the
    // terminal showed up into its scrollback, the blank ones too, so that
    // the last new line brings the screen into place. Autowrap goes off
    // only for the last column; the new lines come in the default colours.
    EXPECT_EQ(out, "\x1b[r\x1b[m\x1b[25H"
                   "\x1b"
                   "E\x1b[7mTitle" +
                       spaces(74) + "\x1b[?7l \x1b[m" + new_lines(2) + "Hello" + new_lines(22) +
                       "\x1b[4H\x1b[?7h");
    Vt vt(screen_rows, screen_cols);
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
    EXPECT_EQ(vt.history, std::vector<std::string>(25, std::string(80, '#')));
}

// What a terminal showed before the first paint is in its scrollback
// afterwards, in order, and stays there: later paints, a full one after a
// resize included, scroll nothing more.
TEST(Presenter, TheFirstPaintKeepsWhatWasShownInTheScrollback) {
    for (host::TermSize size :
         {host::TermSize{25, 80}, host::TermSize{24, 80}, host::TermSize{40, 100}}) {
        SCOPED_TRACE(std::to_string(size.rows) + " rows");
        Vt vt(size.rows, size.cols);
        std::vector<std::string> before = vt.earlier_output("$ loftex A:");
        std::vector<std::string> earlier = vt.history;
        std::vector<std::string> visible;
        for (int r = 0; r < vt.rows; ++r) visible.push_back(vt.text(r));

        Screen s = startup_frame();
        host::Shown shown;
        vt.feed(sync(s, size, shown));
        ASSERT_TRUE(shows(vt, s));
        std::vector<std::string> kept = earlier;
        kept.insert(kept.end(), visible.begin(), visible.end());
        EXPECT_EQ(vt.history, kept) << "every line shown before, in order";
        ASSERT_GE(vt.history.size(), before.size());
        EXPECT_EQ(vt.history[before.size() - 1], "$ loftex A:");

        s.set(10, 10, 'X', 7);
        vt.feed(sync(s, size, shown));
        host::forget_contents(shown); // a resize or a return from a stop
        vt.feed(sync(s, size, shown));
        EXPECT_TRUE(shows(vt, s));
        EXPECT_EQ(vt.history, kept) << "a later paint scrolled";
    }
}

TEST(Presenter, LaterSyncsSendOnlyChanges) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(screen_rows, screen_cols);
    vt.feed(sync(s, page_size, shown));

    EXPECT_EQ(sync(s, page_size, shown), "") << "nothing changed";

    s.set(10, 40, 'X', 7);
    std::string out = sync(s, page_size, shown);
    EXPECT_EQ(out, "\x1b[11;41HX\x1b[4H");
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));

    s.cursor_row = 5;
    s.cursor_col = 10;
    out = sync(s, page_size, shown);
    EXPECT_EQ(out, "\x1b[6;11H") << "only the cursor moved";
    vt.feed(out);

    // Two nearby cells: the blank between them is written again rather than
    // moved over, and the rendition is sent only where it changes, as a
    // change from the one in effect.
    s.set(5, 10, 'a', 0x0F);
    s.set(5, 12, 'b', 0x0F);
    out = sync(s, page_size, shown);
    EXPECT_EQ(out, "\x1b[1ma b\x1b[11G\x1b[m");
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
}

// Each step changes the screen a little; the bytes show which move won.
TEST(Presenter, MovesAreTheCheapest) {
    struct Step {
        const char* what;
        int row, col;
        const char* text;
        std::uint8_t attr;
        int cursor_row, cursor_col;
        const char* sent;
    } steps[] = {
        {"same row, over a known blank", 3, 1, "Q", 7, 3, 0, " Q\r"},
        {"next row, first column", 4, 0, "R", 7, 3, 0,
         "\x1b"
         "ER\x1b[4H"},
        {"a row up", 2, 7, "W", 7, 3, 0,
         "\x1b[3;8HW\x1b"
         "E"},
        {"straight down", 5, 0, "S", 7, 3, 0, "\x1b[6HS\x1b[4H"},
        {"over text in another look", 2, 9, "Z", 0x0F, 2, 10, "\x1b[3;10H\x1b[1mZ\x1b[m"},
        {"a far column", 2, 60, "F", 7, 2, 61, "\x1b[61GF"},
        {"back to the start of the row", 2, 0, "h", 7, 2, 1, "\rh"},
        {"reverse text, then a blank in it", 7, 0, "ab", 0x70, 7, 3,
         "\x1b[8H\x1b[7mab\x1b[C\x1b[m"},
        {"two rows down, same column", 9, 3, "a", 7, 9, 4, "\x1b[2Ba"},
        // Column 10 takes two digits: forward five is a byte shorter.
        {"forward to the tenth column", 9, 9, "b", 7, 9, 10, "\x1b[5Cb"},
    };
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(screen_rows, screen_cols);
    vt.feed(sync(s, page_size, shown));
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        put_text(s, st.row, st.col, st.text, st.attr);
        s.cursor_row = st.cursor_row;
        s.cursor_col = st.cursor_col;
        std::string out = sync(s, page_size, shown);
        EXPECT_EQ(out, st.sent);
        vt.feed(out);
        EXPECT_TRUE(shows(vt, s));
    }
}

TEST(Presenter, ControlBytesInCellsShowAsGlyphs) {
    Screen s;
    const std::uint8_t specials[] = {0x1B, 0x07, 0x0A, 0x0D, 0x00, 0x08, 0x7F, 0x9B, 0x9C, 0xFF};
    for (int i = 0; i < 10; ++i) s.set(1, i, specials[i], 7);
    for (int c = 0; c < screen_cols; ++c) s.set(24, c, 0x1B, 0x70); // up to the last cell
    put_text(s, 5, 0, "\x1b[2J\x1b]0;title\x07", 0x0F);
    host::Shown shown;
    std::string out = sync(s, page_size, shown);
    Vt vt(screen_rows, screen_cols);
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s));
    EXPECT_EQ(vt.at(1, 0).cp, 0x2190u); // ←
    // Every ESC in the output begins a sequence the presenter meant (the
    // terminal above accepts nothing else), and the only other control
    // byte is the carriage return of its own moves.
    for (unsigned char b : out)
        EXPECT_FALSE(b < 0x20 && b != 0x1B && b != '\r') << "byte " << int(b);
    std::size_t escapes = 0;
    for (unsigned char b : out) escapes += b == 0x1B;
    EXPECT_EQ(escapes, vt.sequences);
}

// The reset forms of the attributes the program and a monochrome terminal
// lean on.
TEST(Presenter, SgrOfAttributes) {
    using host::Colours;
    struct Row {
        std::uint8_t attr;
        Colours colours;
        const char* sgr;
    } rows[] = {
        {0x07, Colours::full, "\x1b[m"},          // the terminal's own colours
        {0x0F, Colours::full, "\x1b[0;1m"},       // bright white: the default in bold
        {0x70, Colours::full, "\x1b[0;7m"},       // black on light grey: the default reversed
        {0x8F, Colours::full, "\x1b[0;1;5m"},     // ... and blinking
        {0xF0, Colours::full, "\x1b[0;5;7m"},     //
        {0x7F, Colours::full, "\x1b[0;97;47m"},   // other pairs keep their ANSI colours
        {0x0E, Colours::full, "\x1b[0;93m"},      //
        {0x00, Colours::full, "\x1b[0;30m"},      // black on black
        {0x08, Colours::full, "\x1b[0;90m"},      // dark grey
        {0x1E, Colours::full, "\x1b[0;93;44m"},   // yellow on blue: red and blue swap places
        {0x4F, Colours::full, "\x1b[0;97;41m"},   // bright white on red
        {0x61, Colours::full, "\x1b[0;34;43m"},   // blue on brown
        {0x87, Colours::full, "\x1b[0;5m"},       // blink
        {0xF8, Colours::full, "\x1b[0;5;90;47m"}, //
        {0x07, Colours::mono, "\x1b[m"},          // normal
        {0x0F, Colours::mono, "\x1b[0;1m"},       // bright
        {0x70, Colours::mono, "\x1b[0;7m"},       // reverse
        {0x78, Colours::mono, "\x1b[0;1;7m"},     //
        {0x01, Colours::mono, "\x1b[0;4m"},       // underline, as blue shows on a mono adapter
        {0x09, Colours::mono, "\x1b[0;1;4m"},     //
        {0x00, Colours::mono, "\x1b[0;8m"},       // black on black shows nothing
        {0x1E, Colours::mono, "\x1b[0;1m"},       // colours are dropped
        {0xF0, Colours::mono, "\x1b[0;5;7m"},     //
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::sgr_for(r.attr, r.colours), r.sgr)
            << "attribute 0x" << std::hex << int(r.attr)
            << (r.colours == Colours::mono ? " mono" : "");
}

// All 256 attributes, in both kinds of terminal: the reset form gives the
// look, and the change from any other attribute's look gives the same.
TEST(Presenter, EveryAttributeAndEveryChange) {
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7}; // PC colour -> ANSI colour
    for (host::Colours colours : {host::Colours::full, host::Colours::mono}) {
        for (int a = 0; a < 256; ++a) {
            SCOPED_TRACE("attribute " + std::to_string(a));
            Rendition want;
            int fg = a & 15, bg = a >> 4 & 7;
            want.blink = a & 0x80;
            if (colours == host::Colours::full) {
                int pair = a & 0x7F;
                want.bold = pair == 0x0F;
                want.reverse = pair == 0x70;
                bool own = pair == 0x07 || want.bold || want.reverse; // the terminal's own pair
                want.fg = own || fg == 7 ? -1 : ansi[fg & 7] + (fg & 8);
                want.bg = own || bg == 0 ? -1 : ansi[bg];
            } else {
                want.hidden = (fg & 7) == 0 && bg == 0;
                want.reverse = (fg & 7) == 0 && bg == 7;
                want.underline = (fg & 7) == 1 && !want.reverse;
                want.bold = !want.hidden && (fg & 8);
            }
            ASSERT_EQ(rendition_of(static_cast<std::uint8_t>(a), colours), want);
            host::Look to = host::look_of(static_cast<std::uint8_t>(a), colours);
            for (int from = 0; from < 256; ++from) {
                host::Look before = host::look_of(static_cast<std::uint8_t>(from), colours);
                std::string bytes = host::sgr_for(static_cast<std::uint8_t>(from), colours);
                host::append_sgr_change(bytes, &before, to);
                ASSERT_EQ(rendition_after(bytes), want) << "from attribute " << from;
            }
        }
    }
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
        s = Screen{};
        break;
    }
    s.cursor_row = row(rng);
    s.cursor_col = col(rng);
}

// Any sequence of screens, on terminals of any size, in colour or not, ends
// up shown exactly.
TEST(Presenter, TerminalAlwaysShowsTheScreen) {
    const host::TermSize sizes[] = {{25, 80}, {20, 60}, {30, 100}, {24, 80},
                                    {25, 81}, {1, 1},   {40, 20}};
    for (host::Colours colours : {host::Colours::full, host::Colours::mono})
        for (host::TermSize size : sizes) {
            SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols) +
                         (colours == host::Colours::mono ? " mono" : ""));
            std::mt19937 rng(size.rows * 1000 + size.cols);
            Screen s = random_screen(rng);
            host::Shown shown;
            shown.colours = colours;
            Vt vt(size.rows, size.cols);
            vt.feed(sync(s, size, shown));
            ASSERT_TRUE(shows(vt, s, colours));
            std::size_t scrolled = vt.history.size();
            EXPECT_EQ(scrolled, static_cast<std::size_t>(size.rows));
            for (int step = 0; step < 30; ++step) {
                change(s, rng);
                vt.feed(sync(s, size, shown));
                ASSERT_TRUE(shows(vt, s, colours)) << "after change " << step;
                ASSERT_EQ(vt.history.size(), scrolled) << "scrolled after change " << step;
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
// sends only later changes, from a rendition and a cursor it cannot know,
// and without relying on the scrolling region the child may have left.
TEST(Presenter, AfterChildOnlyLaterChangesAreSent) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(screen_rows, screen_cols);
    vt.feed(sync(s, page_size, shown));
    vt.strict = false;
    vt.feed("\x1b[4H\x1b[0;31mchild output\x1b[5;10r\x1b[9;2H");
    vt.strict = true;
    host::forget_terminal_state(shown);

    s.set(0, 1, 'i', 0x70); // same as before: nothing to send
    s.set(9, 0, 'Y', 7);    // the last row of the child's scrolling region
    s.set(10, 0, 'Z', 7);
    std::string out = sync(s, page_size, shown);
    EXPECT_EQ(out, "\x1b[10H\x1b[mY\x1b[11HZ\x1b[4H");
    vt.feed(out);
    EXPECT_TRUE(vt.errors.empty()) << vt.errors[0];
    EXPECT_EQ(vt.at(3, 0).cp, static_cast<std::uint32_t>('c')); // the child's text stays
    EXPECT_EQ(vt.at(9, 0).cp, static_cast<std::uint32_t>('Y'));
    EXPECT_EQ(vt.at(10, 0).cp, static_cast<std::uint32_t>('Z'));
    EXPECT_EQ(vt.at(9, 0).r, Rendition{});
}

TEST(Presenter, ResizeRepaintsEverything) {
    Screen s = startup_frame();
    host::Shown shown;
    Vt vt(20, 60);
    vt.feed(sync(s, {20, 60}, shown));
    vt.resize(25, 80);
    host::forget_contents(shown); // what the front end does on a resize
    vt.feed(sync(s, page_size, shown));
    EXPECT_TRUE(shows(vt, s));
}

} // namespace

namespace {

// A terminal that is not UTF-8 gets the frame in DEC's line drawing and
// every other glyph outside ASCII as a stand-in: never a byte of 0x80 or
// above, so none that an 8-bit terminal could take for a control (0x9B is
// CSI there, and the UTF-8 of ╛ ends in it).
TEST(Presenter, ATerminalThatIsNotUtf8GetsLineDrawingAndStandIns) {
    const host::GlyphSet glyphs = host::glyph_set(host::dec_line_drawing());
    Screen s;
    // A single frame, a double one, and glyphs of every other kind.
    const std::uint8_t frame[][6] = {{0xDA, 0xC4, 0xC4, 0xBF, 0xC9, 0xBB},
                                     {0xB3, ' ', ' ', 0xB3, 0xBA, 0xBA},
                                     {0xC0, 0xC4, 0xC4, 0xD9, 0xC8, 0xBC}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) s.set(r, c, frame[r][c], 7);
    const std::uint8_t others[] = {0x82, 0x9B, 0xBE, 0x1B, 0x07, 0xE1, 0xB1, 0xFF, 0x7F, 'A'};
    for (int c = 0; c < 10; ++c) s.set(5, c, others[c], 0x70);
    for (int c = 0; c < screen_cols; ++c) s.set(24, c, 0xCD, 0x0F); // to the last cell
    host::Shown shown;
    shown.glyphs = &glyphs;
    std::string out = sync(s, page_size, shown);
    Vt vt(screen_rows, screen_cols);
    vt.utf8 = false;
    vt.feed(out);
    EXPECT_TRUE(shows(vt, s, host::Colours::full, &glyphs));
    EXPECT_EQ(vt.text(0), "┌──┐┌┐");
    EXPECT_EQ(vt.text(1), "│  │││");
    EXPECT_EQ(vt.text(2), "└──┘└┘");
    EXPECT_EQ(vt.text(5), "ec┘<*s# ^A") << "é ¢ ╛ ← • ß ▒ nbsp ⌂ A";
    for (unsigned char b : out) ASSERT_LT(b, 0x80) << testing::PrintToString(out);

    // Later changes keep the set in step: a line cell among text cells.
    std::mt19937 rng(21);
    for (int step = 0; step < 30; ++step) {
        change(s, rng);
        std::string more = sync(s, page_size, shown);
        vt.feed(more);
        ASSERT_TRUE(shows(vt, s, host::Colours::full, &glyphs)) << "after change " << step;
        for (unsigned char b : more) ASSERT_LT(b, 0x80);
    }
}

} // namespace
