// What a user reads on a real terminal around the program's screen: notes
// kept for after it, what was on the terminal before, where the cursor
// waits, and terminals that are piped, too small or not UTF-8.
#include <gtest/gtest.h>

#include "support/loftex_run.h"
#include "support/terminal_run.h"
#include "support/tmux.h"
#include "support/vt.h"

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <utility>
#include <vector>

using testing_support::Installation;
using testing_support::Invocation;
using testing_support::TerminalRun;
using testing_support::Tmux;

namespace {

#define REQUIRE_TMUX()                                                                             \
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed"

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string top = "┌" + repeated("─", 78) + "┐";

// The row that holds text, -1 when none does.
int row_of(const std::vector<std::string>& rows, const std::string& text) {
    auto at = std::find(rows.begin(), rows.end(), text);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

// The notes about a DOSBox configuration's lines come after the screen, where
// the first draw cannot wipe them: below the program's last text, with the
// other notes above the shell's prompt, with the file and line first.
TEST(TerminalPresentation, ConfigurationNotesFollowTheScreen) {
    REQUIRE_TMUX();
    Tmux tmux(160, 40); // the note on one row
    Installation inst;
    std::string conf = inst.tree.path("dosbox.conf");
    inst.tree.file("dosbox.conf", "[autoexec]\nmount c " + inst.tree.path("C") + "\nmount b " +
                                      inst.tree.path("B") + "\nimgmount d cd.iso -t iso\n");
    Invocation inv = inst.typical({"A:"}); // a guidance screen, then the end
    inv.drives.clear();
    inv.env["LOFTEX_DOSBOX_CONF"] = conf;
    TerminalRun run(tmux, inst, inv);
    ASSERT_EQ(run.status(), 1);
    std::string note = "loftex: " + conf +
                       ":4: imgmount is not supported (disk images cannot be drives); line skipped";
    ASSERT_TRUE(tmux.wait_until([&] { return row_of(tmux.screen(), note) >= 0; }))
        << testing::PrintToString(tmux.screen());
    std::vector<std::string> rows = tmux.screen();
    int at = row_of(rows, note);
    EXPECT_EQ(rows[0], top) << "the screen was drawn over the note";
    EXPECT_GT(at, row_of(rows, " Type LOFTEX ? then press [ENTER] or [RETURN] for HELP"));
    EXPECT_LT(at, row_of(rows, "$")) << "the note comes before the shell's prompt";
}

// While the program waits for a key, the terminal's cursor stands at the
// text cursor, where the program's next words would go: below the debug
// prompt (which ends its line) rather than on the frame's corner where the
// PC's own cursor stays, and behind a help page's last words rather than
// below the page. The end keeps its place.
TEST(TerminalPresentation, AtAWaitTheCursorStandsAtTheTextCursor) {
    REQUIRE_TMUX();
    const std::string help_last = "Press [PGDN] for next page, [ESC] to exit.";
    struct Case {
        const char* name;
        bool debug;
        std::vector<std::string> args;
        int row; // of the prompt
        std::string prompt;
        int cursor_row, cursor_col;
        const char* key;
        int shell_row; // where the shell's prompt comes after the key
    };
    const Case cases[] = {
        {"the debug prompt",
         true,
         {"B:"},
         10,
         "Press \"G\" to GO, any other key to exit.",
         11,
         0,
         "x",
         11},
        {"a help page",
         false,
         {"?"},
         21,
         help_last,
         21,
         static_cast<int>(help_last.size()),
         "Escape",
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        Invocation inv = inst.typical(c.args);
        if (c.debug) inv.env["DEBUG"] = "1";
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(c.row, c.prompt));
        EXPECT_TRUE(tmux.wait_until([&] {
            return tmux.cursor_row() == c.cursor_row && tmux.cursor_col() == c.cursor_col;
        })) << "cursor at "
            << tmux.cursor_row() << "," << tmux.cursor_col();
        tmux.press(c.key);
        run.status();
        EXPECT_TRUE(tmux.wait_for_row(c.shell_row, "$"));
        EXPECT_EQ(tmux.cursor_row(), c.shell_row);
    }
}

const std::string title =
    "│                   KAVORN Print Driver Update Utility v1.05                   │";
const std::string bottom = "└" + repeated("─", 78) + "┘";

// Where nothing is drawn, what is printed comes in the order it happened:
// the screen as it stood before the install program, then what that
// program wrote, and after it only what changed; never blank rows at the
// end.
TEST(TerminalPresentation, TextOutputKeepsTheOrderOfEvents) {
    REQUIRE_TMUX();
    struct Case {
        const char* name;
        bool dumb;       // else standard output goes to a file
        bool debug;      // the summary waits for G first
        std::string out; // all that standard output gets
    };
    const std::string frame = top + "\n" + title + "\n" + bottom + "\n";
    const std::string summary_end = "Press \"G\" to GO, any other key to exit.\n";
    const Case cases[] = {
        {"TERM=dumb", true, false, frame + "ONE\nTWO\n"},
        {"standard output to a file", false, false, frame + "ONE\nTWO\n"},
        {"standard output to a file, after the debug prompt", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux(80, 60);
        Installation inst;
        inst.tree.file("C/KAVORN/BRASKO.EXE", "#!/bin/sh\nprintf 'ONE\\nTWO\\n'\n", 0755);
        Invocation inv = inst.typical();
        if (c.dumb) inv.env["TERM"] = "dumb";
        if (c.debug) inv.env["DEBUG"] = "1";
        std::string out_file = inst.tree.path(".stdout");
        std::string bytes_file = inst.tree.path(".bytes");
        tmux.query({"pipe-pane", "-o", "cat > " + testing_support::shell_quote(bytes_file)});
        TerminalRun run(tmux, inst, inv,
                        c.dumb ? "" : "> " + testing_support::shell_quote(out_file));
        if (c.debug) {
            ASSERT_TRUE(tmux.wait_until([&] {
                return testing_support::read_file(out_file).find(summary_end) != std::string::npos;
            }));
            tmux.type("g", false);
        }
        ASSERT_EQ(run.status(), 0);
        if (c.dumb) {
            // What the terminal got after the command the shell echoed.
            std::string sent = testing_support::read_file(bytes_file);
            std::size_t start = sent.find(top);
            ASSERT_NE(start, std::string::npos) << testing::PrintToString(sent);
            std::string want = c.out;
            for (std::size_t at = 0; (at = want.find('\n', at)) != std::string::npos; at += 2)
                want.replace(at, 1, "\r\n");
            EXPECT_TRUE(tmux.wait_until([&] {
                return testing_support::read_file(bytes_file).substr(start) == want + "$ ";
            })) << testing::PrintToString(testing_support::read_file(bytes_file).substr(start));
        } else {
            std::string got = testing_support::read_file(out_file);
            if (c.debug) {
                // The summary as it waited, the program's output, nothing after.
                std::size_t end = got.find(summary_end);
                ASSERT_NE(end, std::string::npos) << got;
                EXPECT_EQ(got.substr(0, frame.size()), frame);
                EXPECT_EQ(got.substr(end + summary_end.size()), "ONE\nTWO\n") << got;
            } else {
                EXPECT_EQ(got, c.out);
            }
        }
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// With standard output piped or in a file and standard input the terminal,
// keys are read raw from it: Esc acts at once, without Enter, and every way
// out puts the terminal's settings back.
TEST(TerminalPresentation, KeysFromTheTerminalWhileOutputIsPiped) {
    REQUIRE_TMUX();
    const std::string hard_disk_last = "Press [PGDN] for next page, [ESC] to exit.";
    const std::string floppy_last = "Press [PGUP] for previous page, [ESC] to exit.";
    struct Case {
        const char* name;
        const char* redirect;
        const char* last_key; // or, when null, the signal sent
        int signal;
        int status;
    };
    const Case cases[] = {
        {"to a file, left with Esc", "> {out}", "Escape", 0, 1},
        {"to a file, ended by Ctrl+C", "> {out}", "C-c", 0, 130},
        {"to a file, killed", "> {out}", nullptr, SIGTERM, 128 + SIGTERM},
        {"to a file, crashed", "> {out}", nullptr, SIGSEGV, 128 + SIGSEGV},
        {"through cat, left with Esc", "| cat", "Escape", 0, 0}, // the pipeline's status is cat's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        std::string out_file = inst.tree.path(".stdout");
        std::string redirect = c.redirect;
        if (redirect.find("{out}") != std::string::npos)
            redirect.replace(redirect.find("{out}"), 5, testing_support::shell_quote(out_file));
        bool to_file = redirect[0] == '>';
        TerminalRun run(tmux, inst, inst.typical({"?"}), redirect);
        auto printed = [&](const std::string& text) {
            return tmux.wait_until([&] {
                if (to_file)
                    return testing_support::read_file(out_file).find(text) != std::string::npos;
                return row_of(tmux.screen(), text) >= 0;
            });
        };
        ASSERT_TRUE(printed(hard_disk_last));
        tmux.press("PageDown");
        EXPECT_TRUE(printed(floppy_last));
        if (c.last_key)
            tmux.press(c.last_key);
        else
            kill(run.pid(), c.signal);
        EXPECT_EQ(run.status(), c.status);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// A terminal made smaller than 80x24 while a page waits shows one line that
// says so rather than a clipped page; once large enough again, the screen
// is drawn whole, as it now stands, and keys act throughout.
TEST(TerminalPresentation, TooSmallAtAWaitSaysSoAndDrawsAgainWhenLarger) {
    REQUIRE_TMUX();
    const std::string floppy_last = "Press [PGUP] for previous page, [ESC] to exit.";
    struct Case {
        const char* lang;
        std::string notice;
    } cases[] = {{"C.UTF-8", "enlarge the terminal to 80×24"},
                 {"C", "enlarge the terminal to 80x24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        Tmux tmux;
        Installation inst;
        Invocation inv = inst.typical({"?"});
        inv.env["LANG"] = c.lang;
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(21, "Press [PGDN] for next page, [ESC] to exit."));
        for (auto [cols, rows] : {std::pair{70, 30}, std::pair{90, 20}}) {
            SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
            tmux.resize(cols, rows);
            EXPECT_TRUE(tmux.wait_until([&] {
                std::vector<std::string> now = tmux.screen();
                return now.size() > 1 && now[0] == c.notice &&
                       std::all_of(now.begin() + 1, now.end(),
                                   [](const std::string& row) { return row.empty(); });
            })) << testing::PrintToString(tmux.screen());
        }
        tmux.press("PageDown"); // the page turns while it cannot be seen
        tmux.resize(80, 25);
        EXPECT_TRUE(tmux.wait_for_row(22, floppy_last));
        std::string side = c.notice.find("×") != std::string::npos ? "│" : "x";
        EXPECT_EQ(tmux.screen()[1].rfind(side, 0), 0u) << "the frame drawn again";
        tmux.press("Escape");
        EXPECT_EQ(run.status(), 1);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// In a locale whose character set is not UTF-8, the frame comes in the
// terminal's line-drawing set and every other glyph as an ASCII stand-in;
// not one byte of 0x80 or above reaches the terminal, not even from an
// argument whose UTF-8 (that of ╛ ends in 0x9B, CSI to an 8-bit terminal)
// the guidance screen echoes.
TEST(TerminalPresentation, ATerminalThatIsNotUtf8GetsLineDrawingAndPlainBytes) {
    REQUIRE_TMUX();
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
    } cases[] = {
        {"LANG=C", {{"LANG", "C"}}},
        {"LC_CTYPE=POSIX over a UTF-8 LANG", {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "POSIX"}}},
        {"LC_ALL=C", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        Invocation inv = inst.typical({"\xE2\x95\x9B:"}); // ╛: a place that is not there
        inv.env = c.env;
        std::string bytes_file = inst.tree.path(".bytes");
        tmux.query({"pipe-pane", "-o", "cat > " + testing_support::shell_quote(bytes_file)});
        TerminalRun run(tmux, inst, inv);
        EXPECT_EQ(run.status(), 1);
        std::vector<std::string> rows = tmux.screen(true);
        ASSERT_GE(rows.size(), 8u);
        // tmux shows cells of the line-drawing set between SO and SI.
        EXPECT_EQ(rows[0].substr(0, 3), "\x0elq") << testing::PrintToString(rows[0]);
        EXPECT_EQ(tmux.screen()[0], "l" + std::string(78, 'q') + "k");
        EXPECT_NE(tmux.screen()[7].find("Example: LOFTEX "), std::string::npos);
        std::string sent = testing_support::read_file(bytes_file);
        std::size_t start = sent.find("\x1b[r"); // after the command the shell echoed
        ASSERT_NE(start, std::string::npos);
        for (std::size_t i = start; i < sent.size(); ++i)
            ASSERT_LT(static_cast<unsigned char>(sent[i]), 0x80)
                << "at " << i << ": " << testing::PrintToString(sent.substr(start));
    }
}

// The bytes the program sends a terminal that holds 60 lines of earlier
// output and the command: every line the terminal showed is in its
// scrollback afterwards, in order, and the screen stands at the top.
TEST(TerminalPresentation, TheFirstDrawKeepsTheEarlierLinesInTheScrollback) {
    Installation inst;
    Invocation inv = inst.typical({"?"});
    inv.waiting_shows = "Press [PGDN] for next page, [ESC] to exit.";
    inv.while_waiting = [](int) {};
    inv.input = "\x1b";
    testing_support::Outcome o = testing_support::run_loftex(inst.tree, inv);
    ASSERT_EQ(o.status, 1) << o.err;

    testing_support::Vt vt(25, 80);
    std::vector<std::string> earlier = vt.earlier_output("$ loftex '?'");
    // The program's last line feed, which puts the shell's prompt on a line
    // of its own, is the only one it sends.
    std::string sent = o.out;
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n");
    vt.feed(sent.substr(0, sent.size() - 2));
    EXPECT_TRUE(vt.errors.empty()) << vt.errors[0];
    EXPECT_EQ(vt.text(0), top);
    // The terminal showed lines 38 to 60, the command and the cursor's
    // empty line; they, and the lines above them, are in the scrollback.
    ASSERT_GE(vt.history.size(), earlier.size());
    std::vector<std::string> first(vt.history.begin(), vt.history.begin() + earlier.size());
    EXPECT_EQ(first, earlier);
}

// What goes to standard error follows the locale too: for a terminal that
// is not UTF-8 no byte from 0x80 to 0x9F, even inside a UTF-8 folder name.
TEST(TerminalPresentation, MessagesForATerminalThatIsNotUtf8HoldNoEightBitControl) {
    Installation inst;
    const std::string c = inst.tree.path("C");
    struct Case {
        const char* lang;
        std::string shown;
    } cases[] = {{"C", "/\xE2\\x95\\x9B: not found"}, {"C.UTF-8", "/\xE2\x95\x9B: not found"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lang);
        Invocation run = inst.typical();
        run.drives = "C=" + c + "/\xE2\x95\x9B"; // ╛, a folder that is not there
        run.env["LANG"] = k.lang;
        testing_support::Outcome o = testing_support::run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(k.shown), std::string::npos) << testing::PrintToString(o.err);
    }
}

} // namespace
