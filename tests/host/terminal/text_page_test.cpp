// Text pages of every size a DOS program's mode has, on terminals of every
// size: shown in the top left, clipped, a change of size painted whole, and
// attribute bit 7 as blink or as a bright background.
#include <gtest/gtest.h>

#include "host/io/exit_notes.h"
#include "host/terminal/cp437.h"
#include "host/terminal/mirror_view.h"
#include "host/terminal/presenter.h"
#include "host/terminal/terminfo.h"

#include "support/loftex_run.h"
#include "support/vt.h"

#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::Rendition;
using testing_support::rendition_after;
using testing_support::Vt;

struct Page {
    int cols, rows;
    std::vector<std::uint8_t> cells;
    host::Blink blink = host::Blink::on;
    bool monochrome = false;
    Page(int c, int r) : cols(c), rows(r), cells(static_cast<std::size_t>(c * r * 2)) {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void set(int r, int c, std::uint8_t ch, std::uint8_t attr) {
        cells[static_cast<std::size_t>((r * cols + c) * 2)] = ch;
        cells[static_cast<std::size_t>((r * cols + c) * 2 + 1)] = attr;
    }
    void text(int r, int c, const std::string& t, std::uint8_t attr) {
        for (char ch : t) set(r, c++, static_cast<std::uint8_t>(ch), attr);
    }
    host::TextPage view() const { return {cells.data(), cols, rows, blink, monochrome}; }
};

std::string sync(const Page& p, int row, int col, host::TermSize size, host::Shown& shown) {
    std::string out;
    host::present(p.view(), row, col, size, shown, out);
    return out;
}

// The terminal shows the page in its top left, clipped, blank beyond it,
// every cell in its attribute's look; the failing cell is named.
testing::AssertionResult shows(const Vt& vt, const Page& p) {
    if (!vt.errors.empty()) return testing::AssertionFailure() << "terminal: " << vt.errors[0];
    for (int r = 0; r < vt.rows; ++r)
        for (int c = 0; c < vt.cols; ++c) {
            const testing_support::VtCell& got = vt.grid[static_cast<std::size_t>(r * vt.cols + c)];
            if (r >= p.rows || c >= p.cols) {
                if (got.cp != ' ' || got.r.bg != -1)
                    return testing::AssertionFailure()
                           << "not blank beyond the page at " << r << "," << c;
                continue;
            }
            std::uint8_t ch = p.cells[static_cast<std::size_t>((r * p.cols + c) * 2)];
            std::uint8_t attr = p.cells[static_cast<std::size_t>((r * p.cols + c) * 2 + 1)];
            host::Colours colours = p.monochrome ? host::Colours::mono : host::Colours::full;
            Rendition want = rendition_after(host::sgr_for(attr, colours, p.blink));
            std::uint32_t cp = host::cp437_code_point(ch);
            bool same = got.cp == cp && got.r.bg == want.bg && got.r.reverse == want.reverse &&
                        (cp == ' ' || got.r == want);
            if (!same)
                return testing::AssertionFailure()
                       << "cell " << r << "," << c << " shows " << got.cp << " bg " << got.r.bg
                       << " blink " << got.r.blink << "; the page has byte " << int(ch)
                       << " attribute " << int(attr);
        }
    return testing::AssertionSuccess();
}

Page random_page(int cols, int rows, std::mt19937& rng) {
    Page p(cols, rows);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (pick(rng) == 0)
                p.set(r, c, static_cast<std::uint8_t>(byte(rng)),
                      static_cast<std::uint8_t>(byte(rng)));
    return p;
}

// Each mode's page on terminals larger, the same and smaller, then the
// mode changes under the same terminal: each step shows exactly its page.
TEST(TextPage, EveryModesPageOnEveryTerminal) {
    const std::pair<int, int> modes[] = {{40, 25}, {80, 25}, {80, 43}, {80, 50}, {80, 28}};
    const host::TermSize terminals[] = {{50, 80}, {25, 40}, {60, 132}, {24, 80}, {30, 45}};
    for (host::TermSize size : terminals) {
        SCOPED_TRACE("terminal " + std::to_string(size.cols) + "x" + std::to_string(size.rows));
        std::mt19937 rng(static_cast<unsigned>(size.rows * 7 + size.cols));
        Vt vt(size.rows, size.cols);
        host::Shown shown;
        // Blinking on, off, and a monochrome adapter's attributes.
        for (int pass = 0; pass < 3; ++pass)
            for (auto [cols, rows] : modes) {
                SCOPED_TRACE("page " + std::to_string(cols) + "x" + std::to_string(rows) +
                             " pass " + std::to_string(pass));
                Page p = random_page(cols, rows, rng);
                p.blink = pass == 1 ? host::Blink::off : host::Blink::on;
                p.monochrome = pass == 2;
                vt.feed(sync(p, rows - 1, cols - 1, size, shown));
                ASSERT_TRUE(shows(vt, p));
                EXPECT_EQ(vt.row, std::min(rows, size.rows) - 1);
                EXPECT_EQ(vt.col, std::min(cols, size.cols) - 1);
                // A change in the page's last cell that the terminal shows.
                int r = std::min(rows, size.rows) - 1, c = std::min(cols, size.cols) - 1;
                p.set(r, c, 'Q', 0x1E);
                vt.feed(sync(p, 0, 0, size, shown));
                ASSERT_TRUE(shows(vt, p)) << "after a change";
            }
    }
}

// A 40-column page: its own rows, not 80-column rows cut in half.
TEST(TextPage, FortyColumnsShowTheirOwnRows) {
    Page p(40, 25);
    p.text(0, 0, "FORTY COLUMNS", 0x1F);
    p.text(1, 0, "second row", 7);
    p.text(24, 30, "last row", 0x70);
    host::Shown shown;
    Vt vt(25, 80);
    vt.feed(sync(p, 24, 39, {25, 80}, shown));
    EXPECT_TRUE(shows(vt, p));
    EXPECT_EQ(vt.text(0), "FORTY COLUMNS");
    EXPECT_EQ(vt.text(1), "second row");
    EXPECT_EQ(vt.text(24), std::string(30, ' ') + "last row");
}

// The looks of bit 7: blink on the background's colour, or that background
// made bright (ANSI 100-107), the foreground as it was.
TEST(TextPage, BitSevenIsBlinkOrABrightBackground) {
    using host::Blink;
    struct Case {
        std::uint8_t attr;
        Blink blink;
        const char* sgr;
    } cases[] = {
        {0x87, Blink::on, "\x1b[0;5m"},       {0x87, Blink::off, "\x1b[0;100m"},
        {0xF0, Blink::on, "\x1b[0;5;7m"},     {0xF0, Blink::off, "\x1b[0;30;107m"},
        {0x8F, Blink::off, "\x1b[0;97;100m"}, {0x9E, Blink::off, "\x1b[0;93;104m"},
        {0xC1, Blink::off, "\x1b[0;34;101m"}, {0x70, Blink::off, "\x1b[0;7m"},
        {0x1E, Blink::off, "\x1b[0;93;44m"},  {0xF8, Blink::off, "\x1b[0;90;107m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::sgr_for(c.attr, host::Colours::full, c.blink), c.sgr)
            << std::hex << int(c.attr) << (c.blink == Blink::off ? " bright" : " blink");
    // Every attribute, and every change between two: the background of each
    // with bit 7 is the bright one of its colour, and none blinks.
    const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int a = 0x80; a < 0x100; ++a) {
        host::Look look =
            host::look_of(static_cast<std::uint8_t>(a), host::Colours::full, Blink::off);
        EXPECT_EQ(look.bg, ansi[a >> 4 & 7] + 8) << a;
        EXPECT_FALSE(look.blink) << a;
        for (int from = 0; from < 256; ++from) {
            host::Look before =
                host::look_of(static_cast<std::uint8_t>(from), host::Colours::full, Blink::off);
            std::string bytes =
                host::sgr_for(static_cast<std::uint8_t>(from), host::Colours::full, Blink::off);
            host::append_sgr_change(bytes, &before, look);
            ASSERT_EQ(rendition_after(bytes),
                      rendition_after(host::sgr_for(static_cast<std::uint8_t>(a),
                                                    host::Colours::full, Blink::off)))
                << from << " to " << a;
        }
    }
    EXPECT_FALSE(host::look_of(0x87, host::Colours::mono, Blink::off).blink);
}

// The same page bytes after blinking is turned off look different: the
// terminal is painted again.
TEST(TextPage, TurningBlinkingOffRepaintsTheBlinkingCells) {
    Page p(80, 25);
    p.text(3, 0, "BLINK", 0xC7);
    host::Shown shown;
    Vt vt(25, 80);
    vt.feed(sync(p, 0, 0, {25, 80}, shown));
    ASSERT_TRUE(shows(vt, p));
    EXPECT_TRUE(vt.at(3, 0).r.blink);
    p.blink = host::Blink::off;
    vt.feed(sync(p, 0, 0, {25, 80}, shown));
    ASSERT_TRUE(shows(vt, p));
    EXPECT_FALSE(vt.at(3, 0).r.blink);
    EXPECT_EQ(vt.at(3, 0).r.bg, 9); // bright red
}

// What the terminal shows of the program's screen in each mode.
TEST(MirrorView, EachModeItsPageItsNeedAndItsCursor) {
    struct Case {
        const char* what;
        std::uint8_t mode;
        int cols, rows, cursor_row, cursor_col;
        bool hidden_by_shape, bright;
        int page_cols, page_rows, need_rows, need_cols;
        bool cursor_hidden;
        host::Blink blink;
    } cases[] = {
        {"80x25", 3, 80, 25, 5, 10, false, false, 80, 25, 25, 80, false, host::Blink::on},
        {"40x25", 1, 40, 25, 24, 39, false, false, 40, 25, 25, 40, false, host::Blink::on},
        {"80x50", 3, 80, 50, 49, 0, false, true, 80, 50, 50, 80, false, host::Blink::off},
        {"mono", 7, 80, 25, 0, 0, false, false, 80, 25, 25, 80, false, host::Blink::on},
        {"parked below", 3, 80, 25, 25, 0, false, false, 80, 25, 25, 80, true, host::Blink::on},
        {"parked below 43", 3, 80, 43, 43, 0, false, false, 80, 43, 43, 80, true, host::Blink::on},
        {"row 25 of 50 shows", 3, 80, 50, 25, 0, false, false, 80, 50, 50, 80, false,
         host::Blink::on},
        {"hidden by shape", 3, 80, 25, 3, 3, true, false, 80, 25, 25, 80, true, host::Blink::on},
        {"graphics", 0x13, 40, 25, 3, 3, false, false, 80, 25, 1, 1, true, host::Blink::on},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Mirror m{};
        m.mode = c.mode;
        m.mode_cols = c.cols;
        m.mode_rows = c.rows;
        m.text = host::mode_text(c.mode, c.cols, c.rows);
        m.cols = m.text ? c.cols : 80;
        m.rows = m.text ? c.rows : 25;
        m.cursor_row = c.cursor_row;
        m.cursor_col = c.cursor_col;
        m.cursor_hidden = c.hidden_by_shape;
        m.bright_backgrounds = c.bright;
        std::uint8_t video[host::page_bytes_max] = {}, scratch[host::screen_bytes];
        host::MirrorView v = host::mirror_view(m, video, scratch);
        EXPECT_EQ(v.page.cols, c.page_cols);
        EXPECT_EQ(v.page.rows, c.page_rows);
        EXPECT_EQ(v.need.rows, c.need_rows);
        EXPECT_EQ(v.need.cols, c.need_cols);
        EXPECT_EQ(v.cursor_hidden, c.cursor_hidden);
        EXPECT_EQ(v.page.blink, c.blink);
        EXPECT_EQ(v.page.monochrome, c.mode == 7) << "mode 7's attributes are monochrome";
        EXPECT_EQ(v.page.cells, m.text ? video : scratch);
    }
}

TEST(MirrorView, AGraphicsModeShowsANoticeThatSaysSo) {
    host::Mirror m{};
    m.mode = 0x13;
    m.mode_cols = 40;
    m.mode_rows = 25;
    m.cols = 80;
    m.rows = 25;
    std::uint8_t video[host::page_bytes_max] = {'X', 7}; // the last text, no longer shown
    std::uint8_t scratch[host::screen_bytes];
    host::MirrorView v = host::mirror_view(m, video, scratch);
    auto row = [&](int r) {
        std::string text;
        for (int c = 0; c < 80; ++c) text += static_cast<char>(v.page.cells[(r * 80 + c) * 2]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(0), "Video mode 13h is a graphics mode, which the terminal cannot show.");
    EXPECT_EQ(row(1), "LOFTEX_DOSBOX_WINDOW=1 shows it in DOSBox's own window.");
    EXPECT_EQ(row(2), "");
    int end_row = 0, end_col = 0;
    host::mirror_end_cursor(v, end_row, end_col);
    EXPECT_EQ(end_row, 2) << "the prompt goes below the notice";
    EXPECT_EQ(host::mirror_mode_notice(3, 132, 60)[0],
              "Text mode 132x60 is larger than the terminal shows.");
}

TEST(MirrorView, AtTheEndTheCursorIsWhereThePromptFollows) {
    struct Case {
        int rows, cursor_row, cursor_col, end_row, end_col;
    } cases[] = {
        {25, 5, 10, 5, 10},  // where the program left it
        {25, 25, 0, 24, 79}, // parked below: the end of the last row, the prompt below it
        {50, 50, 3, 49, 79}, //
        {50, 30, 0, 30, 0},  //
    };
    for (const Case& c : cases) {
        host::MirrorView v{};
        v.page = host::TextPage{nullptr, 80, c.rows};
        v.cursor_row = c.cursor_row;
        v.cursor_col = c.cursor_col;
        int row = 0, col = 0;
        host::mirror_end_cursor(v, row, col);
        EXPECT_EQ(row, c.end_row) << c.cursor_row;
        EXPECT_EQ(col, c.end_col) << c.cursor_row;
    }
}

// On a terminal that still shows a screen, each note erases what stood on
// its lines: no note ends in the screen's leftovers.
TEST(ExitNotes, OnAScreenEachNoteIsOnLinesOfItsOwn) {
    std::vector<std::string> notes = {"C:\\KAVORN\\BRASKO.EXE ended with exit code 2.",
                                      std::string(72, 'w')};
    EXPECT_EQ(host::exit_notes_text(notes, false, 0),
              "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 2.\nloftex: " +
                  std::string(72, 'w') + "\n");
    // The second note is 80 columns: it ends at the edge, where an erase
    // would take its last character.
    EXPECT_EQ(host::exit_notes_text(notes, false, 80),
              "\x1b[Kloftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 2.\x1b[K\n\x1b[Kloftex: " +
                  std::string(72, 'w') + "\n\x1b[K");
    EXPECT_EQ(host::exit_notes_text({}, false, 80), "");
    EXPECT_EQ(host::exit_notes_text(notes, false, 40).substr(0, 3), "\x1b[K");
    // Through a terminal: the screen's leftovers on the note's rows are gone.
    for (int width : {80, 40, 33}) {
        SCOPED_TRACE(width);
        Vt vt(6, width);
        vt.strict = false;
        vt.feed(std::string(static_cast<std::size_t>(width * 6), 'Q'));
        vt.feed("\x1b[H");
        std::string text = host::exit_notes_text({notes[0]}, false, width);
        // As the terminal's output processing sends a new line.
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
            text.insert(at, "\r");
        vt.feed(text);
        std::string all;
        int rows = (static_cast<int>(notes[0].size()) + 8 + width - 1) / width;
        for (int r = 0; r < rows; ++r) {
            std::string line = vt.text(r);
            if (r + 1 < rows) line.resize(static_cast<std::size_t>(width), ' ');
            all += line;
        }
        EXPECT_EQ(all, "loftex: " + notes[0]);
        EXPECT_EQ(vt.text(rows), "") << "the prompt's line";
        EXPECT_EQ(vt.text(rows + 1), std::string(static_cast<std::size_t>(width), 'Q'));
    }
}

// An entry compiled with tic -x from "loftextest|a terminal with cursor
// shapes, cup=\E[%i%p1%d;%p2%dH, Ss=\E[%p1%d q, Se=\E[2 q, XT,": an
// extended boolean before the strings, so that the numbers start after a pad
// byte and the names count the boolean's first.
TEST(Terminfo, CursorShapesFromAnEntryOfItsOwn) {
    const std::string entry(
        "\x1A\x01\x29\x00\x00\x00\x00\x00\x0B\x00\x11\x00\x6C\x6F\x66\x74\x65\x78"
        "\x74\x65\x73\x74\x7C\x61\x20\x74\x65\x72\x6D\x69\x6E\x61\x6C\x20\x77\x69"
        "\x74\x68\x20\x63\x75\x72\x73\x6F\x72\x20\x73\x68\x61\x70\x65\x73\x00\x00"
        "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
        "\xFF\xFF\x00\x00\x1B\x5B\x25\x69\x25\x70\x31\x25\x64\x3B\x25\x70\x32\x25"
        "\x64\x48\x00\x00\x01\x00\x00\x00\x02\x00\x05\x00\x19\x00\x01\x00\x00\x00"
        "\x06\x00\x00\x00\x03\x00\x06\x00\x1B\x5B\x32\x20\x71\x00\x1B\x5B\x25\x70"
        "\x31\x25\x64\x20\x71\x00\x58\x54\x00\x53\x65\x00\x53\x73\x00",
        141);
    host::CursorShapes s = host::entry_cursor_shapes(entry);
    EXPECT_EQ(s.block, "\x1b[1 q");
    EXPECT_EQ(s.underline, "\x1b[3 q");
    EXPECT_EQ(s.reset, "\x1b[2 q");
    std::string value;
    EXPECT_FALSE(host::entry_extended_string(entry, "XT", value)) << "a boolean, not a string";
    EXPECT_FALSE(host::entry_extended_string(entry, "Sx", value));
}

// The cursor's shape as the system's terminfo entries give it.
TEST(Terminfo, CursorShapesFromTheSystemsEntries) {
    struct Case {
        const char* term;
        bool shapes;
    } cases[] = {{"xterm", true},   {"xterm-256color", true}, {"tmux-256color", true},
                 {"screen", false}, {"vt100", false},         {"linux", false}};
    int found = 0;
    for (const Case& c : cases) {
        for (const std::string& f : host::terminfo_files(c.term, nullptr, nullptr, nullptr)) {
            std::string bytes = testing_support::read_file(f);
            if (bytes.empty()) continue;
            ++found;
            SCOPED_TRACE(f);
            host::CursorShapes s = host::entry_cursor_shapes(bytes);
            if (c.shapes) {
                EXPECT_EQ(s.block, "\x1b[1 q");
                EXPECT_EQ(s.underline, "\x1b[3 q");
                EXPECT_EQ(s.reset, "\x1b[2 q");
            } else {
                EXPECT_EQ(s.reset, "");
            }
            // Cut short anywhere, the entry gives the shapes whole or not at all.
            for (std::size_t n = 0; n < bytes.size(); n += 7) {
                host::CursorShapes cut = host::entry_cursor_shapes(bytes.substr(0, n));
                if (!cut.reset.empty()) {
                    EXPECT_EQ(cut.block, s.block) << n;
                }
            }
            break;
        }
    }
    if (found == 0) GTEST_SKIP() << "no terminfo entries installed";
}

} // namespace
