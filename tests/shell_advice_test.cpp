// The advice after a guidance screen, as command lines a shell takes as
// they stand: each word quoted so that the shell gives the program the very
// bytes, and the notes on standard error once the screen is done.
#include <gtest/gtest.h>

#include "host/terminal/shell_advice.h"
#include "support/program.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <cstdio>
#include <sys/wait.h>

using testing_support::Installation;
using testing_support::lines_of;
using testing_support::Outcome;
using testing_support::read_file;
using testing_support::run_loftex;
using testing_support::shell_quote;
using testing_support::Tmux;

namespace {

// What the shell gives a program for the word (printf %s prints its
// argument's bytes); "<failed>" when the shell refused it.
std::string through_shell(const std::string& shell, const std::string& word) {
    std::string command = shell + " -c " + shell_quote("printf %s " + word) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<failed>";
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "<failed>";
}

bool one_printable_line(const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

TEST(ShellAdvice, EachWordComesBackFromTheShellByteForByte) {
    struct Case {
        std::string word;
        std::string quoted;
    };
    const Case cases[] = {
        {"B:", "B:"},
        {"/usr/local/bin/loftex", "/usr/local/bin/loftex"},
        {"C:\\KAVORN", "'C:\\KAVORN'"},
        {"b:\\", "'b:\\'"}, // a trailing backslash would join the next line
        {"?", "'?'"},
        {"*.KVL", "'*.KVL'"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$HOME `id` $(id)", "'$HOME `id` $(id)'"},
        {"~", "'~'"},
        {"a=b", "'a=b'"},
        {"!!", "'!!'"},
        {"a;b|c&d>e<f", "'a;b|c&d>e<f'"},
        {"\"x\"", "'\"x\"'"},
        {"a\nb", "$'a\\nb'"},
        {"\tx", "$'\\tx'"},
        {"\x1b[2J", "$'\\x1B[2J'"},
        {"\x7f", "$'\\x7F'"},
        {"\x01"
         "a",
         "$'\\x01'$'a'"}, // a hex digit after \xNN is kept apart
        {"\x01g", "$'\\x01g'"},
        {"it's\n!", "$'it\\'s\\n\\x21'"},
        {"C:\\\x1b", "$'C:\\\\\\x1B'"},
        {"caf\xC3\xA9", "$'caf\\xC3\\xA9'"},
        {"\xC2\x9B"
         "2J",
         "$'\\xC2\\x9B'$'2J'"},
        {"\x9b\xff", "$'\\x9B\\xFF'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.word));
        std::string quoted = host::shell_word(c.word);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_TRUE(one_printable_line(quoted)) << quoted;
        EXPECT_EQ(through_shell("bash", quoted), c.word) << quoted;
        // The POSIX sh of old has no $'...'; every other form is its too.
        if (quoted.rfind("$'", 0) != 0) {
            EXPECT_EQ(through_shell("sh", quoted), c.word) << quoted;
        }
    }
}

TEST(ShellAdvice, TheLinesGiveTheCommandAsTypedAndTheHelp) {
    EXPECT_EQ(host::shell_advice({"loftex", "C:\\KAVORN", "b:"}),
              (std::vector<std::string>{
                  "in a shell, type the command again with the path added in quotes: "
                  "loftex 'C:\\KAVORN' b: 'drive:\\path'",
                  "the Up arrow brings back the last command; for help: loftex '?'"}));
    EXPECT_EQ(host::shell_advice({"./my loftex"}),
              (std::vector<std::string>{
                  "in a shell, type the command again with the path added in quotes: "
                  "'./my loftex' 'drive:\\path'",
                  "the Up arrow brings back the last command; for help: './my loftex' '?'"}));
    // A program started with no name at all is still named.
    EXPECT_EQ(host::shell_advice({}),
              (std::vector<std::string>{
                  "in a shell, type the command again with the path added in quotes: "
                  "loftex 'drive:\\path'",
                  "the Up arrow brings back the last command; for help: loftex '?'"}));
}

// The notes follow the screen on standard error, the arguments as they were
// given (not upper-cased), hostile bytes quoted so that they show nothing.
TEST(ShellAdvice, FollowsEachGuidanceScreenOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string first_note;
    };
    const std::string prog = host::shell_word(LOFTEX_BINARY);
    const std::string add = "loftex: in a shell, type the command again with the path added in "
                            "quotes: " +
                            prog;
    const Case cases[] = {
        {{"C:\\KAVORN", "a:"}, add + " 'C:\\KAVORN' a: 'drive:\\path'"},
        {{}, add + " 'drive:\\path'"},
        {{"b:\\\x1b[2J\n"}, add + " $'b:\\\\\\x1B[2J\\n' 'drive:\\path'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Installation inst;
        Outcome o = run_loftex(inst.tree, inst.typical(c.args));
        EXPECT_EQ(o.status, 1);
        std::vector<std::string> notes = lines_of(o.err);
        ASSERT_EQ(notes.size(), 2u) << o.err;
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
TEST(ShellAdvice, TheAdviceTypedAtTheShellWorks) {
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
