// The program's last screen on the terminal, held against the program's own
// view of it: stand-ins (tests/dos/last_screen_stand_in.s) that end right
// after drawing, write to COM1 themselves or turn COM1's interrupt off save
// their video memory and cursor, and tmux must show the same.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr int drawn_rows = 20;

struct LastScreenStandIn : StandInInstallation {
    explicit LastScreenStandIn(const std::string& variant)
        : StandInInstallation(variant + ".COM") {}
    // What the program saved of itself: 4000 bytes of page, cursor column, row.
    std::string view() const { return read_file(tree.path("C/KAVORN/VIEW.DAT")); }
};

class DosboxLastScreen : public DosboxTerminalTest {};

// A row of the saved page as tmux shows it: the stand-in draws letters only.
std::string row_of(const std::string& view, int row) {
    std::string text;
    for (int col = 0; col < 80; ++col) text += view[static_cast<std::size_t>((row * 80 + col) * 2)];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(DosboxLastScreen, TheTerminalEndsOnTheScreenTheProgramSaved) {
    struct Case {
        const char* variant;
        const char* what;
        std::string keys;         // typed once the first screen is shown
        bool upper_memory = true; // DOSBox's default; without it the copy is in low memory
    };
    const Case cases[] = {
        {"QUICK", "ends right after drawing", ""},
        {"QUICK", "ends right after drawing, under a DOSBox without upper memory", "", false},
        {"RUNS", "draws a help page of runs of one attribute and of cells alike", ""},
        {"TAILS", "draws lines of text whose blank tails go with them, or not", ""},
        {"COM1WRITE", "sets COM1 to 1200 baud and writes bytes of its own there", ""},
        {"MASKPIC", "masks IRQ 4 and reads keys", "xyz"},
        {"MASKIER", "clears COM1's interrupt enable and reads keys", "k}~"},
        {"NOOUT2", "clears OUT2 and reads keys", "q7Q"},
        {"ESCAPES", "moves the cursor and changes one cell, with FLAG and ESC in the messages", ""},
    };
    // One case: a failed assertion ends it and the next one runs.
    auto check = [](const Case& c) {
        SCOPED_TRACE(std::string(c.variant) + ": a program that " + c.what);
        Tmux tmux;
        LastScreenStandIn inst(c.variant);
        Invocation inv = inst.run();
        if (!c.upper_memory) {
            inst.tree.file("dosbox.conf", "[dos]\numb=false\n[autoexec]\nmount c " +
                                              inst.tree.path("C") + "\nmount b " +
                                              inst.tree.path("B") + "\n");
            inv.drives = "";
            inv.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path("dosbox.conf");
        }
        TerminalRun run(tmux, inst, inv);
        if (!c.keys.empty()) {
            // The first screen: letters from A along row 0.
            ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen()[0].rfind("ABCD", 0) == 0; }))
                << testing::PrintToString(tmux.screen());
            // One at a time: what comes while the program has the
            // receiver's interrupt off waits in its FIFO until the next
            // tick, and a key's frame fits there (a burst of more is the
            // key flow's to pace).
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                tmux.type(c.keys.substr(i, 1), false);
                ASSERT_TRUE(tmux.wait_until([&] {
                    return tmux.screen()[drawn_rows].rfind(c.keys.substr(0, i + 1), 0) == 0;
                })) << "key "
                    << i << ": " << testing::PrintToString(tmux.screen());
            }
        }
        ASSERT_EQ(run.status(), 0);
        std::string view = inst.view();
        ASSERT_EQ(view.size(), 4002u);
        std::vector<std::string> rows = tmux.screen();
        for (int row = 0; row < drawn_rows; ++row)
            EXPECT_EQ(rows[static_cast<std::size_t>(row)], row_of(view, row)) << "row " << row;
        EXPECT_EQ(view[4001], drawn_rows) << "the cursor's row";
        EXPECT_EQ(rows[drawn_rows].substr(0, c.keys.size()), c.keys);
        std::string text;
        for (const std::string& row : rows) text += row + "\n";
        EXPECT_NE(text.find("ended with exit code 0."), std::string::npos) << text;
        EXPECT_EQ(text.find("may not show"), std::string::npos) << text;
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    };
    for (const Case& c : cases) check(c);
}

} // namespace
