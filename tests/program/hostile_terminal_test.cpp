// Hostile runs in a real terminal: whatever the command line, the streams
// or the install program, the terminal shows the screen and gets its
// settings and modes back.
#include <gtest/gtest.h>

#include "support/hostile.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

using namespace testing_support;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* redirect = ""; // shell redirections after the command
    int status = fails;
    int row = 0; // a terminal row and what it shows
    const char* text = "";
    int rows = 25; // the terminal's
};

} // namespace

TEST(HostileTerminal, TheTerminalComesBackWhateverTheRun) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
    std::vector<std::string> every_byte;
    for (int b = 1; b <= 0xFF; b += 17) {
        std::string arg;
        for (int i = b; i < b + 17 && i <= 0xFF; ++i) arg += static_cast<char>(i);
        every_byte.push_back(arg);
    }
    const Case cases[] = {
        {.name = "every byte value in the arguments",
         .args = every_byte,
         .row = 4,
         .text = " Cannot locate Print Driver Update library file DRVL300U.UPK",
         // Room for the shell's advice, the arguments quoted, below it.
         .rows = 50},
        {.name = "no standard input",
         .args = {"?"},
         .redirect = "<&-",
         .row = 11,
         .text = "HARD DISK USERS:  (floppy disk users on next page)"},
        {.name = "standard input at its end",
         .args = {"?"},
         .redirect = "</dev/null",
         .row = 11,
         .text = "HARD DISK USERS:  (floppy disk users on next page)"},
        {.name = "the install program killed",
         .args = {"B:"},
         .status = 0,
         .row = 1,
         .text =
             "│                   KAVORN Print Driver Update Utility v1.05                   │"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux(80, c.rows);
        FencedInstallation inst;
        if (c.status == 0)
            inst.tree.file("C/KAVORN/BRASKO.EXE", "#!/bin/sh\nkill -KILL $$\n", 0755);
        Invocation inv = inst.typical();
        inv.args = c.args;
        TerminalRun run(tmux, inst, inv, c.redirect);
        EXPECT_EQ(run.status(), c.status);
        EXPECT_TRUE(run.settings_kept()) << "terminal settings changed\n" << run.settings_diff();
        EXPECT_TRUE(tmux.wait_for_row(c.row, c.text));
        EXPECT_EQ(tmux.query({"display-message", "-p", "#{cursor_flag}#{wrap_flag}"}), "11");
    }
}
