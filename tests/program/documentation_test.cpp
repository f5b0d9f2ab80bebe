// The manual page, the README and --help tell the same: the settings, the
// exit statuses, the quoted question mark.
#include <gtest/gtest.h>

#include "support/loftex_run.h"
#include "support/needs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using testing_support::Installation;
using testing_support::lines_of;
using testing_support::read_file;
using testing_support::run_loftex;

namespace {

std::string source(const char* relative) {
    return read_file(std::string(LOFTEX_SOURCE_DIR) + "/" + relative);
}

// The part of a text from the line that starts with heading to the next
// line that starts with next_heading.
std::string section(const std::string& text, const std::string& heading,
                    const std::string& next_heading) {
    std::size_t start = text.find("\n" + heading);
    if (start == std::string::npos) return "";
    std::size_t end = text.find("\n" + next_heading, start + 1);
    return text.substr(start, end == std::string::npos ? end : end - start);
}

// The first word of each line of --help's block under heading, indented by
// two blanks.
std::vector<std::string> listed(const std::string& help, const std::string& heading) {
    std::vector<std::string> words;
    bool in = false;
    for (const std::string& line : lines_of(help)) {
        if (line == heading) {
            in = true;
        } else if (in && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
            words.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (in && line.empty()) {
            break;
        }
    }
    return words;
}

TEST(Documentation, ManualPageReadmeAndHelpAgree) {
    Installation inst;
    std::string help = run_loftex(inst.tree, inst.typical({"--help"})).out;
    std::string man = source("man/loftex.1"), readme = source("README.md");
    ASSERT_FALSE(help.empty());
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(readme.empty());

    std::vector<std::string> settings = listed(help, "Environment:");
    EXPECT_GE(settings.size(), 6u);
    std::string man_environment = section(man, ".SH ENVIRONMENT", ".SH ");
    for (const std::string& name : settings) {
        EXPECT_NE(man_environment.find("\n.B " + name + "\n"), std::string::npos)
            << name << " in the manual page";
        EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " in README";
    }
    // ... and every variable of the manual page is in --help.
    for (const std::string& line : lines_of(man_environment)) {
        bool variable = line.rfind(".B ", 0) == 0 && line.find(' ', 3) == std::string::npos &&
                        man_environment.find(".TP\n" + line + "\n") != std::string::npos;
        if (!variable) continue;
        EXPECT_NE(std::find(settings.begin(), settings.end(), line.substr(3)), settings.end())
            << line.substr(3) << " in --help";
    }

    std::vector<std::string> statuses = listed(help, "Exit status:");
    EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "130"}));
    std::string man_statuses = section(man, ".SH EXIT STATUS", ".SH ");
    for (const std::string& status : statuses) {
        EXPECT_NE(man_statuses.find("\n" + status + "\t"), std::string::npos)
            << status << " in the manual page's table";
        EXPECT_NE(readme.find("\n| " + status + " |"), std::string::npos)
            << status << " in README's table";
    }

    // A debug launch declined with another key ends with 0.
    EXPECT_NE(help.find("  0    the install program was run (whatever it returned), or the launch\n"
                        "       was declined in debug mode"),
              std::string::npos);
    EXPECT_NE(man_statuses.find("declined the launch"), std::string::npos);
    EXPECT_NE(readme.find("| 0 | the install program was run, whatever it returned; in debug mode "
                          "a key other than G declined the launch"),
              std::string::npos);

    // The manual page is found before it is installed too.
    EXPECT_NE(help.find("man -l man/loftex.1"), std::string::npos);
    EXPECT_NE(help.find("loftex '?'"), std::string::npos);
    EXPECT_NE(readme.find("`loftex '?'`"), std::string::npos);
    EXPECT_NE(man.find("loftex \\(aq?\\(aq"), std::string::npos);
}

TEST(Documentation, ManualPageHasItsDateAndNamesDosbox) {
    std::string man = source("man/loftex.1");
    std::string th =
        man.substr(man.find(".TH "), man.find('\n', man.find(".TH ")) - man.find(".TH "));
    EXPECT_NE(th.find(" 1 20"), std::string::npos) << th; // a date, year first
    EXPECT_EQ(th.find("\"\""), std::string::npos) << th;
    EXPECT_NE(section(man, ".SH SEE ALSO", ".SH ").find(".BR dosbox (1)"), std::string::npos);
}

// The manual page as man shows it on a terminal that many columns wide;
// empty when man cannot be run.
std::string shown_by_man(int width) {
    testing_support::test_needs(testing_support::Need::tools);
    std::string command = "MANWIDTH=" + std::to_string(width) +
                          " LC_ALL=C.UTF-8 man -l " LOFTEX_SOURCE_DIR "/man/loftex.1 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "";
}

// A word broken at the end of a line is broken at a hyphen of its own
// ("print-driver"), never at one man put in: LOFTEX_DRIVES or imgmount
// split in two cannot be found by searching or copied.
TEST(Documentation, ManualPageBreaksNoWordWithinItself) {
    if (shown_by_man(80).empty()) GTEST_SKIP() << "man is not installed";
    std::string man = source("man/loftex.1");
    const std::string hyphen = "\xE2\x80\x90"; // U+2010, as man shows a hyphen
    for (int width : {50, 64, 80, 100, 132}) {
        SCOPED_TRACE(width);
        for (const std::string& line : lines_of(shown_by_man(width))) {
            if (line.size() < hyphen.size() ||
                line.compare(line.size() - hyphen.size(), hyphen.size(), hyphen) != 0)
                continue;
            std::string start = line.substr(0, line.size() - hyphen.size());
            start = start.substr(start.find_last_of(" (") + 1);
            EXPECT_NE(man.find(start + "-"), std::string::npos) << line;
        }
    }
}

} // namespace
