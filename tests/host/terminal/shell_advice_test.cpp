// The guidance screen's advice as command lines a shell takes as they stand:
// each word quoted so that the shell gives the program the very bytes.
#include <gtest/gtest.h>

#include "host/terminal/shell_advice.h"
#include "support/tmux.h"

#include <cstdio>
#include <sys/wait.h>

using testing_support::shell_quote;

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

} // namespace
