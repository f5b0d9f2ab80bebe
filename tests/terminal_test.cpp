// The program in a real terminal: tmux runs a shell, the test types the
// command and keys a user would, and reads the terminal back.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/tmux.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

using testing_support::Installation;
using testing_support::Invocation;
using testing_support::shell_quote;
using testing_support::Tmux;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of the program from the shell in the terminal. A script around
// it notes the terminal settings before and after, the program's process
// id, and its exit status, in files of the fixture tree.
class TerminalRun {
  public:
    TerminalRun(const Tmux& tmux, const Installation& inst, const Invocation& run)
        : tmux_(tmux), inst_(inst) {
        std::string command = "cd " + shell_quote(run.cwd) + " || exit\n" + "stty -a > " +
                              file("before") + "\n" + "ulimit -c 0\n" +
                              "LOFTEX_DRIVES=" + shell_quote(run.drives) +
                              " BRASKO_RECORD=" + file("received") + " sh -c 'echo $$ > " +
                              file("pid") + "; exec \"$0\" \"$@\"' " + shell_quote(LOFTEX_BINARY);
        for (const std::string& a : run.args) command += " " + shell_quote(a);
        command += "\nstatus=$?\nstty -a > " + file("after") + "\n" + "echo $status > " +
                   file("status.new") + " && mv " + file("status.new") + " " + file("status") +
                   "\n";
        inst_.tree.file(".run.sh", command);
        tmux_.type("sh " + inst_.tree.path(".run.sh"));
    }

    // The exit status, once the run has ended; -1 if it never does.
    int status() const {
        if (!tmux_.wait_until([&] { return access(file("status").c_str(), F_OK) == 0; })) return -1;
        return std::stoi(contents(file("status")));
    }
    pid_t pid() const {
        tmux_.wait_until([&] { return !contents(file("pid")).empty(); });
        return static_cast<pid_t>(std::stol(contents(file("pid"))));
    }
    bool settings_kept() const {
        std::string before = contents(file("before"));
        return !before.empty() && before == contents(file("after"));
    }
    std::string received() const { return contents(file("received")); }

  private:
    std::string file(const std::string& name) const { return inst_.tree.path("." + name); }
    const Tmux& tmux_;
    const Installation& inst_;
};

// The frame of the title window as the terminal shows it.
const std::string top = "┌" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "─";
    return s;
}() + "┐";
const std::string title =
    "│                   KAVORN Print Driver Update Utility v1.05                   │";

const std::string hard_disk_last = "Press [PGDN] for next page, [ESC] to exit.";
const std::string floppy_last = "Press [PGUP] for previous page, [ESC] to exit.";

// "LOFTEX ?" in the product's directory: the help pages, waiting for keys.
Invocation help_run(const Installation& inst) {
    Invocation run = inst.typical();
    run.args = {"?"};
    return run;
}

#define REQUIRE_TMUX()                                                                             \
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed"

TEST(Terminal, TypicalRunLeavesThePromptBelowTheFrame) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    TerminalRun run(tmux, inst, inst.typical());
    ASSERT_EQ(run.status(), 0);
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() == 4; }));
    std::vector<std::string> rows = tmux.screen();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], top);
    EXPECT_EQ(rows[1], title);
    EXPECT_EQ(rows[2].substr(0, 3), "└");
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "$"); // the shell's prompt, where the program left the cursor
    EXPECT_EQ(tmux.cursor_col(), 2);
    EXPECT_TRUE(run.settings_kept());
    EXPECT_EQ(run.received(), "!DRV300\nDRVL300\nDRVL300\nB:\\\nC:\\KAVORN\\\nNULL\n"
                              "!DRV300U\nDRVL300U\n");
}

TEST(Terminal, HelpPagesFollowTheKeysAndEscEndsWithStatusOne) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    TerminalRun run(tmux, inst, help_run(inst));
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    EXPECT_EQ(tmux.screen()[11], "HARD DISK USERS:  (floppy disk users on next page)");
    // While a page waits for a key, the cursor blinks below its last row.
    EXPECT_EQ(tmux.cursor_row(), 22);
    EXPECT_EQ(tmux.cursor_col(), 0);
    // The key names stand out in reverse video.
    EXPECT_NE(tmux.screen(true)[21].find("\x1b[30m\x1b[47m[PGDN]"), std::string::npos)
        << tmux.screen(true)[21];

    struct Step {
        const char* key;
        int last_row;
        const std::string& last_text;
    };
    const Step steps[] = {
        {"PageDown", 22, floppy_last},
        {"PageUp", 21, hard_disk_last},
        {"PageUp", 21, hard_disk_last},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        tmux.press(s.key);
        EXPECT_TRUE(tmux.wait_for_row(s.last_row, s.last_text));
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() == s.last_row + 1; }));
        EXPECT_EQ(tmux.cursor_col(), 0);
    }

    // Any other key sounds the tone and changes nothing.
    std::vector<std::string> before = tmux.screen(true);
    tmux.rang_bell();
    tmux.type("x", false);
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.rang_bell(); }));
    EXPECT_EQ(tmux.screen(true), before);

    // Esc ends the run; the prompt follows the last text of the page.
    tmux.press("Escape");
    EXPECT_EQ(run.status(), 1);
    EXPECT_TRUE(tmux.wait_for_row(21, hard_disk_last + "$"));
    EXPECT_EQ(tmux.cursor_col(), 44);
    EXPECT_TRUE(run.settings_kept());
}

TEST(Terminal, SignalsWhileWaitingLeaveTheTerminalAsItWas) {
    REQUIRE_TMUX();
    struct Case {
        int signal;
        int status;
        bool modes_put_back; // on a hang-up the terminal is gone: nothing is written
    };
    const Case cases[] = {
        {SIGTERM, 128 + SIGTERM, true},
        {SIGINT, 128 + SIGINT, true},
        {SIGQUIT, 128 + SIGQUIT, true},
        {SIGHUP, 128 + SIGHUP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        Tmux tmux;
        Installation inst;
        TerminalRun run(tmux, inst, help_run(inst));
        ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
        kill(run.pid(), c.signal);
        EXPECT_EQ(run.status(), c.status);
        EXPECT_TRUE(run.settings_kept());
        if (c.modes_put_back) {
            EXPECT_EQ(tmux.query({"display-message", "-p", "#{cursor_flag}#{wrap_flag}"}), "11");
        }
    }
}

} // namespace
