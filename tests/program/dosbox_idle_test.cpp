// A program that waits with DOS's idle call (INT 28h) is shown as it draws:
// the stand-in assembled from tests/dos/idle_stand_in.s keeps the timer to
// itself, so that no tick of the launcher's comes, and takes its keys
// straight from the BIOS keyboard buffer, never asking INT 16h; what it
// draws can reach the terminal only through the round the launcher runs at
// its idle calls.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace {

class DosboxIdle : public DosboxTerminalTest {};

TEST_F(DosboxIdle, WhatAProgramDrawsBetweenIdleCallsReachesTheTerminal) {
    Tmux tmux;
    StandInInstallation inst("IDLE.COM");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen()[0] == "IDLE"; }))
        << testing::PrintToString(tmux.screen());
    // Each key is typed once the last one is shown: it comes in through
    // COM1's interrupt, and goes out again as the program draws it.
    const std::string keys = "ab}7";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        tmux.type(keys.substr(i, 1), false);
        ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen()[2] == keys.substr(0, i + 1); }))
            << "key " << i << ": " << testing::PrintToString(tmux.screen());
    }
    tmux.type("q", false);
    ASSERT_EQ(run.status(), 0);
    std::string text;
    for (const std::string& row : tmux.screen()) text += row + "\n";
    EXPECT_NE(text.find("ended with exit code 0."), std::string::npos) << text;
}

} // namespace
