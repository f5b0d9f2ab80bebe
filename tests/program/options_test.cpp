// The host program's own options, -h or --help and --version, answered on
// standard output before anything is drawn; two dashes and no option are
// refused; any other command line is the DOS program's.
#include <gtest/gtest.h>

#include "support/loftex_run.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <algorithm>

using testing_support::Installation;
using testing_support::Invocation;
using testing_support::lines_of;
using testing_support::Outcome;
using testing_support::run_loftex;
using testing_support::TerminalRun;
using testing_support::Tmux;

namespace {

TEST(Options, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        const char* first_line_starts;
    };
    const char* usage = "Usage: loftex [PLACE]...";
    const char* version = "loftex 1.05 (build ";
    const Case cases[] = {
        {{"--help"}, usage},          {{"-h"}, usage},          {{"--version"}, version},
        {{"--help", "B:"}, usage},    {{"B:", "-h"}, usage},    {{"B:", "--version"}, version},
        {{"--version", "-h"}, usage}, {{"?", "--help"}, usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Installation inst;
        Outcome o = run_loftex(inst.tree, inst.typical(c.args));
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_FALSE(o.install_program_ran);
        EXPECT_FALSE(o.dump_written) << "a screen was written to LOFTEX_DUMP";
        EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
        std::vector<std::string> lines = lines_of(o.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.first_line_starts, 0), 0u) << lines[0];
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    }
}

// What --help says it gives: its own spellings, the places, the settings,
// the exit statuses.
TEST(Options, HelpNamesThePlacesTheSettingsAndTheStatuses) {
    Installation inst;
    Outcome o = run_loftex(inst.tree, inst.typical({"--help"}));
    for (const char* word :
         {"-h, --help", "--version", "unknown option", "PLACE", "loftex '?'", "DEBUG", "PATH",
          "LOFTEX_DRIVES", "LOFTEX_DUMP", "NO_COLOR", "TERM", "Exit status:", "  0 ", "  1 ",
          "  130 ", "declined", "C:\\KAVORN\\--help"})
        EXPECT_NE(o.out.find(word), std::string::npos) << word;
}

// Two dashes and no option: refused before anything is looked at, the word
// shown harmless, whatever else the command line holds.
TEST(Options, AnUnknownOptionIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* shown;
    };
    const Case cases[] = {
        {{"--x"}, "--x"},
        {{"--HELP"}, "--HELP"},
        {{"--help=x"}, "--help=x"},
        {{"--"}, "--"},
        {{"B:", "--verbose"}, "--verbose"},
        {{"--help", "--x"}, "--x"},
        {{"--vers", "--version"}, "--vers"},
        {{"--\x1b]0;owned\x07"}, "--\\x1B]0;owned\\x07"},
        {{"--'quoted'"}, "--'quoted'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Installation inst;
        Outcome o = run_loftex(inst.tree, inst.typical(c.args));
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err,
                  std::string("loftex: unknown option '") + c.shown + "'; try 'loftex --help'\n");
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(o.install_program_ran);
        EXPECT_FALSE(o.dump_written) << "a screen was written to LOFTEX_DUMP";
    }
}

// Any other word is a place as before: one dash is no option, and a folder
// named --HELP is reached by its path.
TEST(Options, EveryOtherCommandLineKeepsItsMeaning) {
    struct Case {
        std::vector<std::string> args;
        bool runs;
    };
    const Case cases[] = {
        {{"-H"}, false},
        {{"-x"}, false},
        {{"-"}, false},
        {{"C:\\KAVORN\\--help"}, true},
        {{"\\KAVORN\\--HELP"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Installation inst;
        inst.tree.file("C/KAVORN/--HELP/DRVL300U.UPK");
        Outcome o = run_loftex(inst.tree, inst.typical(c.args));
        EXPECT_EQ(o.install_program_ran, c.runs) << o.out;
        EXPECT_EQ(o.status, c.runs ? 0 : 1);
        EXPECT_EQ(o.row(1).substr(20, 40), "KAVORN Print Driver Update Utility v1.05");
    }
}

// In a terminal: the answer follows the command, and no screen is drawn.
TEST(Options, HelpAndRefusalInATerminalDrawNothing) {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* option;
        int status;
        const char* first_line;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: loftex [PLACE]..."},
        {"-h", 0, "Usage: loftex [PLACE]..."},
        {"--hepl", 1, "loftex: unknown option '--hepl'; try 'loftex --help'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Tmux tmux(80, 60); // tall enough for all of the text
        Installation inst;
        Invocation inv = inst.typical({c.option});
        TerminalRun run(tmux, inst, inv);
        EXPECT_EQ(run.status(), c.status);
        std::vector<std::string> rows = tmux.screen();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0].rfind("$ sh ", 0), 0u) << rows[0]; // the command, as typed
        EXPECT_EQ(rows[1], c.first_line);
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const std::string& r) {
            return r.find("KAVORN Print Driver Update Utility") != std::string::npos;
        }));
        EXPECT_TRUE(run.settings_kept());
    }
}

} // namespace
