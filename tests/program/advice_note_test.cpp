// After the guidance screen, the same advice as shell command lines on
// standard error: the command as typed, quoted for the shell, which typed at
// a shell does what the screen asks.
#include <gtest/gtest.h>

#include "host/terminal/shell_advice.h"
#include "support/loftex_run.h"
#include "support/tmux.h"

#include <algorithm>

using testing_support::Installation;
using testing_support::lines_of;
using testing_support::Outcome;
using testing_support::read_file;
using testing_support::run_loftex;
using testing_support::shell_quote;
using testing_support::Tmux;

namespace {

// The notes follow the screen on standard error, the arguments as they were
// given (not upper-cased), hostile bytes quoted so that they show nothing.
TEST(AdviceNote, FollowsEachGuidanceScreenOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string first_note;
        std::size_t drive_notes; // before it, for a place on a drive that is not mapped
    };
    const std::string prog = host::shell_word(LOFTEX_BINARY);
    const std::string add = "loftex: in a shell, type the command again with the path added in "
                            "quotes: " +
                            prog;
    const Case cases[] = {
        {{"C:\\KAVORN", "a:"}, add + " 'C:\\KAVORN' a: 'drive:\\path'", 2},
        {{}, add + " 'drive:\\path'", 0},
        {{"b:\\\x1b[2J\n"}, add + " $'b:\\\\\\x1B[2J\\n' 'drive:\\path'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Installation inst;
        Outcome o = run_loftex(inst.tree, inst.typical(c.args));
        EXPECT_EQ(o.status, 1);
        std::vector<std::string> notes = lines_of(o.err);
        ASSERT_EQ(notes.size(), c.drive_notes + 2) << o.err;
        if (c.drive_notes > 0) {
            EXPECT_EQ(notes[0].rfind("loftex: A: is not a drive here: LOFTEX_DRIVES maps only ", 0),
                      0u)
                << notes[0];
        }
        notes.erase(notes.begin(), notes.begin() + static_cast<long>(c.drive_notes));
        EXPECT_EQ(notes[0], c.first_note);
        EXPECT_EQ(notes[1],
                  "loftex: the Up arrow brings back the last command; for help: " + prog + " '?'");
    }
    // A run that finds everything, and the help pages, have no guidance to
    // follow.
    Installation inst;
    EXPECT_EQ(run_loftex(inst.tree, inst.typical()).err, "");
    testing_support::Invocation help = inst.typical({"?"});
    help.input = "\x1b";
    EXPECT_EQ(run_loftex(inst.tree, help).err, "");
}

// With LOFTEX_DRIVES unset only C: is a drive: a search through B: says so
// before the advice, and how to map it.
TEST(AdviceNote, APlaceOnADriveThatIsNotMappedSaysSoAndHowToMapIt) {
    Installation inst;
    testing_support::Invocation run = inst.typical();
    run.drives = "";
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    std::vector<std::string> notes = lines_of(o.err);
    ASSERT_EQ(notes.size(), 4u) << o.err;
    EXPECT_EQ(
        notes[0],
        "loftex: B: is not a drive here: LOFTEX_DRIVES is unset, so the only drive is C: (/)");
    EXPECT_EQ(notes[1], "loftex: to map B: to a folder, set "
                        "LOFTEX_DRIVES='C=/;B=/path/of/its/folder' (see man loftex)");
}

// The row of the screen that starts with prefix, without it; empty when none
// does.
std::string row_after(const Tmux& tmux, const std::string& prefix) {
    for (const std::string& row : tmux.screen())
        if (row.rfind(prefix, 0) == 0) return row.substr(prefix.size());
    return "";
}

// As a user meets it in a terminal: the advice stands below the screen, and
// typed as it says, with the path put in, it runs the update; its help
// command shows the help pages.
TEST(AdviceNote, TheAdviceTypedAtTheShellWorks) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(200, 40); // wide enough for the notes on one row each
    Installation inst;
    testing_support::Invocation inv = inst.typical();
    std::string record = inst.tree.path("received");
    tmux.type("cd " + shell_quote(inv.cwd) + " && export LOFTEX_DRIVES=" + shell_quote(inv.drives) +
              " BRASKO_RECORD=" + shell_quote(record) + " && clear");
    tmux.type(shell_quote(LOFTEX_BINARY) + " 'C:\\KAVORN'; echo status=$?");
    const std::string add = "loftex: in a shell, type the command again with the path added in "
                            "quotes: ";
    const std::string help = "loftex: the Up arrow brings back the last command; for help: ";
    ASSERT_TRUE(tmux.wait_until([&] { return !row_after(tmux, "status=").empty(); }));
    EXPECT_EQ(row_after(tmux, "status="), "1");
    std::string again = row_after(tmux, add);
    std::string prog = host::shell_word(LOFTEX_BINARY);
    EXPECT_EQ(again, prog + " 'C:\\KAVORN' 'drive:\\path'");
    EXPECT_EQ(row_after(tmux, help), prog + " '?'");

    std::string placeholder = "'drive:\\path'";
    ASSERT_NE(again.find(placeholder), std::string::npos);
    again.replace(again.find(placeholder), placeholder.size(), "'B:\\'");
    std::string help_command = row_after(tmux, help);
    tmux.type("clear; " + again + "; echo ran=$?");
    ASSERT_TRUE(tmux.wait_until([&] { return !row_after(tmux, "ran=").empty(); }));
    EXPECT_EQ(row_after(tmux, "ran="), "0");
    std::vector<std::string> received = lines_of(read_file(record));
    EXPECT_NE(std::find(received.begin(), received.end(), "B:\\"), received.end())
        << read_file(record);

    tmux.type("clear; " + help_command + "; echo helped=$?");
    ASSERT_TRUE(tmux.wait_until([&] {
        std::vector<std::string> rows = tmux.screen();
        return std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
            return r.rfind("HARD DISK USERS:", 0) == 0;
        });
    }));
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_until([&] { return !row_after(tmux, "helped=").empty(); }));
    EXPECT_EQ(row_after(tmux, "helped="), "1");
}

} // namespace
