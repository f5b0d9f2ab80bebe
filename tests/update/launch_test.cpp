// Composing the install program's command line and running it.
#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/directories.h"
#include "support/loftex_run.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "update/launch.h"
#include "update/state.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using testing_support::FixtureTree;

namespace {

class Launch : public UpdateTest {
  protected:
    FixtureTree tree;
    void SetUp() override {
        UpdateTest::SetUp();
        tree.recording_install_program("C/KAVORN/BRASKO.EXE");
        setenv("BRASKO_RECORD", tree.path("received").c_str(), 1);
        std::string drives = "C=" + tree.path("C");
        ASSERT_EQ(drive_test::configure(drives.c_str(), tree.path("C/KAVORN")), "");
        std::strcpy(install_prog_dir, "C:\\KAVORN\\");
        std::strcpy(install_dir, "C:\\KAVORN\\");
        std::strcpy(update_lib_dir, "A:\\");
    }
    std::vector<std::string> received() {
        return testing_support::lines_of(testing_support::read_file(tree.path("received")));
    }
};

// A directory string of the given length: drive C: and folders of at most
// eight characters.
std::string directory_of_length(std::size_t length) {
    // The two characters of "C:" count towards the length, so 67 asks directory_of for 65.
    return "C:" + testing_support::directory_of(static_cast<int>(length) - 2);
}

} // namespace

TEST_F(Launch, ComposesThePathAndTheTail) {
    run_install_program();
    EXPECT_STREQ(install_prog_path, "C:\\KAVORN\\BRASKO.EXE");
    EXPECT_STREQ(command_tail, "!DRV300 DRVL300 DRVL300 A:\\ C:\\KAVORN\\ NULL !DRV300U DRVL300U");
    // The directories here take 3 and 10 of the 61 characters, so the fixed words, blanks and
    // version digits take 48.
    EXPECT_EQ(std::strlen(command_tail), 61u);
    EXPECT_EQ(received(),
              (std::vector<std::string>{"!DRV300", "DRVL300", "DRVL300", "A:\\", "C:\\KAVORN\\",
                                        "NULL", "!DRV300U", "DRVL300U"}));
    EXPECT_EQ(exit_status, 0);
}

TEST_F(Launch, ShowsTheSameWordsItRuns) {
    show_command_line();
    EXPECT_EQ(
        picture::trimmed_row(0),
        "C:\\KAVORN\\BRASKO !DRV300 DRVL300 DRVL300 A:\\ C:\\KAVORN\\ NULL !DRV300U DRVL300U");
    // The line is 78 characters long and ends in a newline, which leaves the cursor at the start
    // of the next row.
    EXPECT_EQ(screen_state.cursor_row, 1);
    EXPECT_EQ(screen_state.cursor_col, 0);
}

TEST_F(Launch, TheLongestTailReachesTheProgramWhole) {
    // 48 + 67 + 10 = 125, exactly the longest tail that is let through.
    std::string update = directory_of_length(67);
    std::string installed = directory_of_length(10);
    ASSERT_EQ(update.size(), 67u);
    std::strcpy(update_lib_dir, update.c_str());
    std::strcpy(install_dir, installed.c_str());
    run_install_program();
    EXPECT_EQ(std::strlen(command_tail), 125u);
    std::vector<std::string> words = received();
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[3], update);
    EXPECT_EQ(words[7], "DRVL300U");
    EXPECT_EQ(exit_status, 0);
}

TEST_F(Launch, RefusesWhatDosCannotPass) {
    struct Case {
        std::size_t update_length, install_length, program_dir_length;
        const char* reason;
    };
    // Each row is one character over one limit: 48 + 67 + 11 = 126 for the tail, and 70 + 10 for
    // BRASKO.EXE = 80 for the path.
    const Case cases[] = {
        {67, 11, 10, "its command line would be 126 characters long; DOS passes at most 125."},
        {10, 10, 70, "its path is longer than the 79 characters DOS allows."},
    };
    for (const Case& c : cases) {
        // Puts install_prog_dir back to C:\KAVORN\, which the check for 10 below relies on.
        SetUp();
        std::strcpy(update_lib_dir, directory_of_length(c.update_length).c_str());
        std::strcpy(install_dir, directory_of_length(c.install_length).c_str());
        if (c.program_dir_length != 10)
            std::strcpy(install_prog_dir, directory_of_length(c.program_dir_length).c_str());
        run_install_program();
        EXPECT_EQ(exit_status, 1) << c.reason;
        EXPECT_TRUE(received().empty()) << c.reason;
        std::string shown;
        // With the 70-character directory the first line of the message is 112 characters long, so
        // the reason has no fixed row and several rows are searched.
        for (int r = 0; r < 4; ++r) shown += picture::trimmed_row(r) + "\n";
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    }
}

TEST_F(Launch, AProgramThatCannotStartIsReported) {
    // Path and tail are both within their limits, so the refusal can come only from the failed
    // start.
    std::strcpy(install_prog_dir, "C:\\GONE\\");
    run_install_program();
    EXPECT_EQ(exit_status, 1);
    EXPECT_EQ(picture::trimmed_row(0), "Cannot run the install program C:\\GONE\\BRASKO.EXE:");
    EXPECT_EQ(picture::trimmed_row(1), "the program could not be started.");
}
