// A DOS install program's video modes on the user's terminal: the stand-in
// assembled from tests/dos/modes_stand_in.s sets each mode, fills its page
// and saves its own view of it (video memory, cursor, mode); what tmux shows
// is held against that view, cell by cell and attribute by attribute.
#include <gtest/gtest.h>

#include "host/terminal/cp437.h"
#include "host/terminal/rendition.h"

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/terminal_run.h"
#include "support/tmux.h"
#include "support/vt.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace testing_support;

namespace {

struct StandIn : Installation {
    explicit StandIn(const std::string& variant) {
        std::string code = read_file(std::string(LOFTEX_STAND_IN_DIR) + "/" + variant + ".COM");
        std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
        tree.file("C/KAVORN/BRASKO.EXE", dos_exe(code));
        tree.folder(".home");
    }
    Invocation run() const {
        Invocation inv = typical();
        allow_dosbox(inv, tree.path(".home"));
        inv.env.erase("SDL_VIDEODRIVER");
        return inv;
    }
};

class DosboxModesOnTheTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
        std::string why = dosbox_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        unsetenv("DISPLAY");
    }
};

// What the program saved of itself: the BIOS's view of its mode and cursor,
// and its page.
struct View {
    int mode = 0, cols = 0, rows = 0, cursor_col = 0, cursor_row = 0;
    int shape_end = 0, shape_start = 0, mode_control = 0;
    std::string page;
    bool text() const { return mode <= 3 || mode == 7; }
    bool blink() const { return (mode_control & 0x20) != 0; }
    bool cursor_shown() const { return cursor_row < rows && (shape_start & 0x20) == 0; }
};

// The view once the program has written it whole; none while it has not.
std::optional<View> view_of(const std::string& path) {
    std::string bytes = read_file(path);
    if (bytes.size() < 8) return std::nullopt;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    View v;
    v.mode = b(0);
    v.cols = b(1);
    v.rows = b(2) + 1;
    v.cursor_col = b(3);
    v.cursor_row = b(4);
    v.shape_end = b(5);
    v.shape_start = b(6);
    v.mode_control = b(7);
    v.page = bytes.substr(8);
    std::size_t want = v.text() ? static_cast<std::size_t>(v.cols * v.rows * 2) : 0;
    if (v.page.size() != want) return std::nullopt;
    return v;
}

// Where what tmux shows differs from the view's page: its first cell, with
// what each has there; "" when every cell of the page is as the program has
// it, in the look its attribute has with bit 7 as the program has it.
std::string difference(const Tmux& tmux, const View& v, int term_rows, int term_cols) {
    Vt vt(term_rows, term_cols);
    vt.strict = false;
    std::vector<std::string> rows = tmux.screen(true);
    vt.feed("\x1b[m");
    for (std::size_t r = 0; r < rows.size() && static_cast<int>(r) < term_rows; ++r)
        vt.feed("\x1b[" + std::to_string(r + 1) + "H" + rows[r]);
    host::Blink blink = v.blink() ? host::Blink::on : host::Blink::off;
    for (int r = 0; r < v.rows; ++r)
        for (int c = 0; c < v.cols; ++c) {
            auto ch =
                static_cast<std::uint8_t>(v.page[static_cast<std::size_t>((r * v.cols + c) * 2)]);
            auto attr = static_cast<std::uint8_t>(
                v.page[static_cast<std::size_t>((r * v.cols + c) * 2 + 1)]);
            // Mode 7's attributes are a monochrome adapter's.
            host::Colours colours = v.mode == 7 ? host::Colours::mono : host::Colours::full;
            Rendition want = rendition_after(host::sgr_for(attr, colours, blink));
            const VtCell& got = vt.at(r, c);
            if (got.cp != host::cp437_code_point(ch) || !(got.r == want))
                return "cell " + std::to_string(r) + "," + std::to_string(c) +
                       ": the program has " + std::to_string(ch) + " in attribute " +
                       std::to_string(attr) + ", the terminal shows code point " +
                       std::to_string(got.cp) + " fg " + std::to_string(got.r.fg) + " bg " +
                       std::to_string(got.r.bg) + " blink " + std::to_string(got.r.blink) +
                       "; row: " + rows[static_cast<std::size_t>(r)];
        }
    return "";
}

bool cursor_shown(const Tmux& tmux) {
    return tmux.query({"display-message", "-p", "#{cursor_flag}"}) == "1";
}

// Scene after scene, the terminal shows the program's page at its mode's
// size in its top left, the cursor where the BIOS has it, shown only where
// a PC shows it, in its shape; a graphics mode shows a notice.
TEST_F(DosboxModesOnTheTerminal, EachModeAsTheProgramSeesItself) {
    struct Scene {
        const char* what;
        int mode, cols, rows;
        bool blink, cursor_shown;
    } scenes[] = {
        {"mode 1, 40x25", 1, 40, 25, true, true},
        {"mode 0, 40x25, a block cursor", 0, 40, 25, true, true},
        {"mode 3 with the 8x8 font, 80x50", 3, 80, 50, true, true},
        {"mode 3 with the 8x14 font, 80x28", 3, 80, 28, true, true},
        {"mode 7, monochrome", 7, 80, 25, true, true},
        {"bright backgrounds, a block cursor", 3, 80, 25, false, true},
        {"the cursor parked below the page", 3, 80, 25, true, false},
        {"graphics mode 13h", 0x13, 0, 0, true, false},
    };
    const int term_rows = 52, term_cols = 100;
    Tmux tmux(term_cols, term_rows);
    StandIn inst("MODES");
    std::string sent = inst.tree.path("sent");
    tmux.query({"pipe-pane", "-O", "cat >" + shell_quote(sent)});
    Invocation inv = inst.run();
    inv.env["TERM"] = "xterm-256color"; // whose entry has the cursor's shapes
    TerminalRun run(tmux, inst, inv);
    int n = 0;
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.what);
        std::string file = inst.tree.path("C/KAVORN/VIEW" + std::to_string(++n) + ".DAT");
        std::optional<View> view;
        ASSERT_TRUE(tmux.wait_until([&] { return (view = view_of(file)).has_value(); }))
            << "the program saved no view whole ("
            << testing::PrintToString(read_file(file).substr(0, 8)) << "); "
            << testing::PrintToString(tmux.screen());
        EXPECT_EQ(view->mode, s.mode);
        if (view->text()) {
            EXPECT_EQ(view->cols, s.cols);
            EXPECT_EQ(view->rows, s.rows);
            EXPECT_EQ(view->blink(), s.blink);
            // The page in the top left, nothing beside or below it.
            std::string diff;
            EXPECT_TRUE(tmux.wait_until([&] {
                diff = difference(tmux, *view, term_rows, term_cols);
                std::vector<std::string> rows = tmux.screen();
                for (std::size_t r = 0; diff.empty() && r < rows.size(); ++r)
                    if (rows[r].size() > (static_cast<int>(r) < view->rows
                                              ? static_cast<std::size_t>(view->cols)
                                              : 0))
                        diff = "row " + std::to_string(r) + " reaches beyond the page: " + rows[r];
                return diff.empty();
            })) << diff;
        } else {
            EXPECT_TRUE(tmux.wait_for_row(
                0, "Video mode 13h is a graphics mode, which the terminal cannot show."))
                << testing::PrintToString(tmux.screen());
        }
        // In a graphics mode the terminal has no cursor to show.
        if (view->text()) {
            EXPECT_EQ(view->cursor_shown(), s.cursor_shown);
        }
        EXPECT_TRUE(tmux.wait_until([&] {
            return cursor_shown(tmux) == s.cursor_shown &&
                   (!s.cursor_shown || (tmux.cursor_row() == view->cursor_row &&
                                        tmux.cursor_col() == view->cursor_col));
        })) << "the cursor at "
            << tmux.cursor_row() << "," << tmux.cursor_col()
            << (cursor_shown(tmux) ? " shown" : " hidden") << ", the program's at "
            << view->cursor_row << "," << view->cursor_col;
        tmux.type(" ", false);
    }
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(cursor_shown(tmux)) << "shown again at the end";
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    // The shapes went out as the scenes asked, and the terminal's own came
    // back at the end.
    tmux.query({"pipe-pane"});
    std::string bytes = read_file(sent);
    std::size_t block = bytes.find("\x1b[1 q"), underline = bytes.find("\x1b[3 q");
    EXPECT_NE(block, std::string::npos);
    EXPECT_NE(underline, std::string::npos);
    EXPECT_LT(underline, block) << "mode 1's underline comes before mode 0's block";
    std::size_t reset = bytes.rfind("\x1b[2 q");
    ASSERT_NE(reset, std::string::npos) << "the terminal's own shape was never put back";
    EXPECT_GT(reset, bytes.rfind("\x1b[3 q"));
    EXPECT_GT(reset, bytes.rfind("\x1b[1 q"));
}

// However LOFTEX ends while the program's block cursor is shown, the
// terminal's own shape comes back, and nothing is sent where the terminal's
// entry has no shapes (TERM=screen).
TEST_F(DosboxModesOnTheTerminal, TheTerminalsOwnCursorShapeComesBackOnEveryWayOut) {
    struct Case {
        const char* what;
        const char* term;
        bool by_signal;
    } cases[] = {
        {"SIGTERM", "xterm-256color", true},
        {"Ctrl+] .", "xterm-256color", false},
        {"a terminal without shapes", "screen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tmux tmux;
        StandIn inst("MODES");
        std::string sent = inst.tree.path("sent");
        tmux.query({"pipe-pane", "-O", "cat >" + shell_quote(sent)});
        Invocation inv = inst.run();
        inv.env["TERM"] = c.term;
        TerminalRun run(tmux, inst, inv);
        std::string first = inst.tree.path("C/KAVORN/VIEW1.DAT");
        ASSERT_TRUE(tmux.wait_until([&] { return view_of(first).has_value(); }));
        tmux.type(" ", false); // to mode 0, whose cursor is a block
        std::string second = inst.tree.path("C/KAVORN/VIEW2.DAT");
        ASSERT_TRUE(tmux.wait_until([&] { return view_of(second).has_value(); }));
        bool shapes = std::string(c.term) != "screen";
        if (shapes) {
            ASSERT_TRUE(tmux.wait_until(
                [&] { return read_file(sent).find("\x1b[1 q") != std::string::npos; }));
        }
        if (c.by_signal) {
            kill(run.pid(), SIGTERM);
            EXPECT_EQ(run.status(), 128 + SIGTERM);
        } else {
            tmux.press("C-]");
            tmux.type(".", false);
            EXPECT_EQ(run.status(), 130);
        }
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        tmux.query({"pipe-pane"});
        std::string bytes = read_file(sent);
        if (shapes) {
            std::size_t reset = bytes.rfind("\x1b[2 q");
            ASSERT_NE(reset, std::string::npos)
                << "the terminal's own shape was never put back: "
                << testing::PrintToString(
                       bytes.substr(bytes.size() > 300 ? bytes.size() - 300 : 0));
            EXPECT_GT(reset, bytes.rfind("\x1b[1 q"));
        } else {
            EXPECT_EQ(bytes.find(" q"), std::string::npos) << testing::PrintToString(bytes);
        }
    }
}

// The program ends on an 80x50 page in a terminal of 25 rows: the notice
// names the size; a resize then shows the last screen, or a key goes on
// without it; either way the note that tells how it ended stands on a line
// of its own.
TEST_F(DosboxModesOnTheTerminal, ATerminalTooSmallAtTheEndShowsTheLastScreenOnceLargeEnough) {
    const std::string note = "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 2.";
    for (bool resize : {true, false}) {
        SCOPED_TRACE(resize ? "resized" : "a key instead");
        Tmux tmux(80, 25);
        StandIn inst("ENDING");
        TerminalRun run(tmux, inst, inst.run());
        std::optional<View> view;
        std::string file = inst.tree.path("C/KAVORN/VIEW1.DAT");
        ASSERT_TRUE(tmux.wait_until([&] { return (view = view_of(file)).has_value(); }));
        ASSERT_TRUE(tmux.wait_for_row(0, "enlarge the terminal to 80\u00D750"))
            << testing::PrintToString(tmux.screen());
        // Large enough for a while, so that the whole page is seen to come.
        tmux.resize(80, 52);
        std::string diff;
        EXPECT_TRUE(tmux.wait_until([&] {
            return (diff = difference(tmux, *view, 52, 80)).empty();
        })) << diff;
        tmux.resize(80, 25);
        ASSERT_TRUE(tmux.wait_for_row(0, "enlarge the terminal to 80\u00D750"))
            << testing::PrintToString(tmux.screen());
        tmux.type(" ", false); // the program ends
        ASSERT_TRUE(tmux.wait_for_row(
            0, "enlarge the terminal to 80\u00D750 for the program's last screen, or press a key"))
            << testing::PrintToString(tmux.screen());
        if (resize) {
            tmux.resize(80, 52);
            EXPECT_EQ(run.status(), 0);
            view->page.resize(40 * 80 * 2); // the rows above the cursor's, which the note leaves
            view->rows = 40;
            EXPECT_TRUE(tmux.wait_until([&] {
                return (diff = difference(tmux, *view, 52, 80)).empty();
            })) << diff;
            ASSERT_TRUE(tmux.wait_for_row(40, note)) << testing::PrintToString(tmux.screen());
            EXPECT_TRUE(tmux.wait_for_row(41, "$")) << "the prompt on a line of its own";
        } else {
            tmux.type("x", false);
            EXPECT_EQ(run.status(), 0);
            ASSERT_TRUE(tmux.wait_for_row(1, note)) << testing::PrintToString(tmux.screen());
            EXPECT_TRUE(tmux.wait_for_row(2, "$"));
        }
        // The settings name the terminal's size, which the resize changed.
        if (!resize) {
            EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        }
    }
}

} // namespace

namespace {

// Ended from outside while the terminal is too small for the page, LOFTEX
// does not wait to show the last screen: it goes at once.
TEST_F(DosboxModesOnTheTerminal, EndedFromOutsideItDoesNotWaitForALargerTerminal) {
    for (bool by_signal : {true, false}) {
        SCOPED_TRACE(by_signal ? "SIGTERM" : "Ctrl+] .");
        Tmux tmux(80, 25);
        StandIn inst("ENDING");
        TerminalRun run(tmux, inst, inst.run());
        std::string file = inst.tree.path("C/KAVORN/VIEW1.DAT");
        ASSERT_TRUE(tmux.wait_until([&] { return view_of(file).has_value(); }));
        ASSERT_TRUE(tmux.wait_for_row(0, "enlarge the terminal to 80\u00D750"));
        if (by_signal) {
            kill(run.pid(), SIGTERM);
        } else {
            tmux.press("C-]");
            tmux.type(".", false);
        }
        EXPECT_EQ(run.status(), by_signal ? 128 + SIGTERM : 130);
        for (const std::string& row : tmux.screen())
            EXPECT_EQ(row.find("last screen"), std::string::npos) << row;
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

} // namespace
