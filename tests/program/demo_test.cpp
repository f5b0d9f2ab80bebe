// The demo as README gives it: demo/run on the bundled installation, and
// with --dos on the build's second one, whose DOS install program runs
// under DOSBox on the terminal and is answered there.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/drive_fixture.h"
#include "support/loftex_run.h"
#include "support/needs.h"
#include "support/tmux.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace testing_support;

namespace {

const std::string source_dir = LOFTEX_SOURCE_DIR;

// The build folder the test binary belongs to: the one that holds loftex.
std::string build_dir() {
    std::string binary = LOFTEX_BINARY;
    return binary.substr(0, binary.rfind('/'));
}

// Whether some row of the screen holds text.
bool shows(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

// The demo's DOS installation run without a terminal: DOSBox only.
class DosboxDemoUnattended : public testing::Test {
  protected:
    void SetUp() override {
        std::string why = dosbox_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        unsetenv("DISPLAY"); // DOSBox must do without one
        home_.folder(".home");
    }

    drive_test::Tree home_;
};

class DosboxDemo : public DosboxDemoUnattended {
  protected:
    void SetUp() override {
        if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
        DosboxDemoUnattended::SetUp();
    }

    // Types demo/run --dos at the shell with DOSBox's home in a scratch
    // folder, and the exit status written after it.
    void start(const Tmux& tmux) const {
        std::string command =
            "cd " + shell_quote(source_dir) + " && HOME=" + shell_quote(home_.at(".home")) +
            " PATH=" + shell_quote(dosbox_folder() + ":/usr/bin:/bin") +
            " LOFTEX_BUILD=" + shell_quote(build_dir()) + " demo/run --dos; echo \"status $?\"";
        tmux.type(command);
    }
};

TEST_F(DosboxDemo, TheInstallProgramShowsItsTailAsksAndEndsWithItsCode) {
    struct Case {
        const char* keys; // tmux key names, pressed one after the other
        bool merges;
        const char* title;
        const char* note;
    };
    const Case cases[] = {
        {"x Y", true, "Update complete", "BRASKO.EXE ended with exit code 0."},
        {"n", false, "Update cancelled", "BRASKO.EXE ended with exit code 1."},
        {"Escape", false, "Update cancelled", "BRASKO.EXE ended with exit code 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Tmux tmux;
        start(tmux);
        ASSERT_TRUE(tmux.wait_until([&] { return shows(tmux.screen(), "(Y/N)"); }))
            << testing::PrintToString(tmux.screen());
        std::vector<std::string> dialog = tmux.screen();
        EXPECT_TRUE(shows(dialog, "Print Driver Update"));
        EXPECT_TRUE(shows(dialog, "!DRV300 DRVL300 DRVL300 B:\\ C:\\KAVORN\\ NULL !DRV300U"));
        EXPECT_TRUE(shows(dialog, "Installed library:  C:\\KAVORN\\DRVL300.KVL"));
        EXPECT_TRUE(shows(dialog, "Update library:     B:\\DRVL300U.UPK"));
        std::string keys = c.keys;
        for (std::size_t at = 0; at != std::string::npos;) {
            std::size_t blank = keys.find(' ', at);
            tmux.press(keys.substr(at, blank == std::string::npos ? blank : blank - at));
            at = blank == std::string::npos ? blank : blank + 1;
        }
        if (c.merges) {
            EXPECT_TRUE(tmux.wait_until([&] { return shows(tmux.screen(), "%"); }))
                << "the progress bar: " << testing::PrintToString(tmux.screen());
        }
        ASSERT_TRUE(tmux.wait_until([&] { return shows(tmux.screen(), "status 0"); }))
            << testing::PrintToString(tmux.screen());
        std::vector<std::string> last = tmux.screen();
        EXPECT_TRUE(shows(last, c.title)) << testing::PrintToString(last);
        EXPECT_TRUE(shows(last, "loftex: C:\\KAVORN\\" + std::string(c.note)))
            << testing::PrintToString(last);
    }
}

// Unattended, as README gives it: the answer comes from standard input, and
// the last screen, printed as text, goes to the log with the note.
TEST_F(DosboxDemoUnattended, TheAnswerComesFromStandardInput) {
    std::string log = home_.at("update.log");
    std::string command = "cd " + shell_quote(source_dir) +
                          " && HOME=" + shell_quote(home_.at(".home")) +
                          " PATH=" + shell_quote(dosbox_folder() + ":/usr/bin:/bin") +
                          " LOFTEX_BUILD=" + shell_quote(build_dir()) +
                          " sh -c 'printf y | demo/run --dos' > " + shell_quote(log) + " 2>&1";
    int status = std::system(command.c_str());
    std::string said = read_file(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << said;
    EXPECT_NE(said.find("Update complete"), std::string::npos) << said;
    EXPECT_NE(said.find("loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 0."),
              std::string::npos)
        << said;
}

// Before a build the demo says what to do rather than failing on a path.
TEST(Demo, RunBeforeABuildSaysBuildFirst) {
    test_needs(Need::program);
    for (const char* option : {"", " --dos"}) {
        SCOPED_TRACE(option);
        drive_test::Tree empty;
        std::string command = "LOFTEX_BUILD=" + shell_quote(empty.root()) + " " +
                              shell_quote(source_dir + "/demo/run") + option + " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string said;
        char buffer[256];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, out)) said.append(buffer, n);
        int status = pclose(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(said.find("build first"), std::string::npos) << said;
        EXPECT_NE(said.find("--target demo"), std::string::npos) << said;
    }
}

} // namespace
