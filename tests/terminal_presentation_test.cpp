// What a user reads on a real terminal around the program's screen: notes
// kept for after it, what was on the terminal before, where the cursor
// waits, and terminals that are piped, too small or not UTF-8.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <algorithm>
#include <string>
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
// the first draw cannot wipe them: below the program's last text, above the
// shell's prompt, with the file and line first.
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
    EXPECT_EQ(rows[at + 1], "$");
}

} // namespace
