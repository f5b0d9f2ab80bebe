// The whole program, run as a user runs it, on fixture trees of folders.
#include <gtest/gtest.h>

#include "support/expected_text.h"
#include "support/loftex_run.h"

#include <sys/stat.h>

using testing_support::FixtureTree;
using testing_support::Installation;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::rows_are;
using testing_support::run_loftex;

namespace {

// These are compared by position. The fourth word is the folder of the update library and the
// fifth that of the installed library, both ending in a backslash. The debug summary prints the
// same words after BRASKO, so a change here belongs in that test's row too.
const char* const eight_words[] = {"!DRV300",      "DRVL300", "DRVL300",  "B:\\",
                                   "C:\\KAVORN\\", "NULL",    "!DRV300U", "DRVL300U"};

// The example arguments must bring their own trailing space, because "(path)" is joined straight
// on: "B: " gives "LOFTEX B: (path)".
std::vector<std::string> guidance_rows(const std::string& description,
                                       const std::string& example_args) {
    return expected::guidance_rows(description, "LOFTEX " + example_args + "(path)");
}

// The assertion leaves only this helper when there is no screen, which keeps the row reads below
// from using one; the calling test goes on after it.
void expect_frame(const Outcome& o) {
    ASSERT_TRUE(o.screen.has_value()) << o.err;
    // The title is 40 characters long, so starting at column 20 leaves 20 columns on either side
    // of an 80-column row.
    EXPECT_EQ(o.row(1).substr(20, 40), "KAVORN Print Driver Update Utility v1.05");
    // Rows hold code page 437 bytes. Where char is signed, 0xB3 reads as -77 and would not equal
    // 179, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(o.row(1)[79]), 0xB3);
    EXPECT_EQ(static_cast<unsigned char>(o.row(0)[0]), 0xDA);
    EXPECT_EQ(static_cast<unsigned char>(o.row(2)[79]), 0xD9);
    EXPECT_EQ(o.row(3), "");
}

} // namespace

TEST(Program, TypicalRunGivesTheInstallProgramItsEightWords) {
    Installation inst;
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_TRUE(o.install_program_ran);
    // This must stop the test on a wrong count, since the loop indexes eight words without
    // checking.
    ASSERT_EQ(o.received.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(o.received[i], eight_words[i]) << "word " << i + 1;
    expect_frame(o);
    // A successful launch leaves the rest of the 25-row screen blank, with the cursor on the first
    // row below the frame and its blank line.
    for (int r = 4; r < 25; ++r) EXPECT_EQ(o.row(r), "") << "row " << r;
    EXPECT_EQ(o.cursor_row(), 4);
    EXPECT_EQ(o.cursor_col(), 0);
}

TEST(Program, InstallProgramExitCodeDoesNotChangeTheStatus) {
    Installation inst;
    Invocation run = inst.typical();
    run.env["BRASKO_STATUS"] = "3";
    Outcome o = run_loftex(inst.tree, run);
    // Without this check, a status of 0 would not show that the install program had been reached
    // at all.
    EXPECT_TRUE(o.install_program_ran);
    EXPECT_EQ(o.status, 0);
}

TEST(Program, MissingProductShowsGuidanceWithTheArgumentsUpperCased) {
    Installation inst;
    std::remove(inst.tree.path("C/KAVORN/KAVORN.EXE").c_str());
    Outcome o = run_loftex(inst.tree, inst.typical({"b:", "c:\\elsewhere"}));
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.install_program_ran);
    expect_frame(o);
    EXPECT_TRUE(rows_are(o, 4, guidance_rows("KAVORN directory path.", "B: C:\\ELSEWHERE ")));
    EXPECT_EQ(o.attr(4, 0), 0x70);
    // "Example: " takes columns 0 to 8, so LOFTEX starts at column 9. Its attribute 0x0F is bright
    // white on black, while the space before it has the normal 0x07; 0x70 above is reverse video.
    EXPECT_EQ(o.attr(7, 9), 0x0F); // "LOFTEX" typed by the user
    EXPECT_EQ(o.attr(7, 8), 0x07);
    EXPECT_EQ(o.cursor_row(), 16);
    EXPECT_EQ(o.cursor_col(), 0);
}

TEST(Program, OutcomesOfTheSequence) {
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas that capture nothing, so a case can work
        // only on the tree it is handed.
        void (*prepare)(const FixtureTree&);
        const char* first_row;
        int status;
    };
    // The version cases remove QMD300.KVL before adding another module, so that a single one is
    // left to give the version. The last case leaves none, and the program then takes the version
    // as 300 and launches with row 4 blank.
    const Case cases[] = {
        {"version 299",
         [](const FixtureTree& t) {
             std::remove(t.path("C/KAVORN/QMD300.KVL").c_str());
             t.file("C/KAVORN/QMD299.KVL");
         },
         "The 299 version of KAVORN residing in C:\\KAVORN\\ is not a version", 1},
        {"version ABC",
         [](const FixtureTree& t) {
             std::remove(t.path("C/KAVORN/QMD300.KVL").c_str());
             t.file("C/KAVORN/QMDABC.KVL");
         },
         "The ABC version of KAVORN residing in C:\\KAVORN\\ is not a version", 1},
        {"install program missing",
         [](const FixtureTree& t) { std::remove(t.path("C/KAVORN/BRASKO.EXE").c_str()); },
         expected::program_missing, 1},
        {"update library missing",
         [](const FixtureTree& t) { std::remove(t.path("B/DRVL300U.UPK").c_str()); },
         expected::update_missing, 1},
        {"no module file: version 300",
         [](const FixtureTree& t) { std::remove(t.path("C/KAVORN/QMD300.KVL").c_str()); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new installation for each case keeps files removed by one from being missing in the
        // next.
        Installation inst;
        c.prepare(inst.tree);
        Outcome o = run_loftex(inst.tree, inst.typical());
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.row(4), c.first_row);
        EXPECT_EQ(o.install_program_ran, c.status == 0);
    }
}

TEST(Program, VersionMessageHasTwoLines) {
    Installation inst;
    std::remove(inst.tree.path("C/KAVORN/QMD300.KVL").c_str());
    // The prefix differs from that of QMD299.KVL in the table above, yet the digits give the same
    // version 299.
    inst.tree.file("C/KAVORN/ZRT299.KVL");
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_TRUE(rows_are(o, 4,
                         {"The 299 version of KAVORN residing in C:\\KAVORN\\ is not a version",
                          " which uses print driver libraries.", ""}));
    EXPECT_EQ(o.cursor_row(), 6);
}

TEST(Program, MissingInstalledLibraryAddsTheNote) {
    Installation inst;
    std::remove(inst.tree.path("C/KAVORN/DRVL300.KVL").c_str());
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(
        rows_are(o, 4, guidance_rows("Installed Print Driver library file DRVL300.KVL", "B: ")));
    // The note starts on row 16, where the cursor rests after plain guidance. Its five rows end
    // with a blank one at row 20, which is where the cursor is left.
    EXPECT_TRUE(rows_are(o, 16,
                         {"", "  NOTE: You must have an installed print driver library in order to",
                          "  use this UPDATE. - If you have not installed any KAVORN print drivers",
                          "  please do so, then return to this update program", ""}));
    EXPECT_EQ(o.cursor_row(), 20);
}

TEST(Program, InstalledLibraryElsewhereNamesItsDirectory) {
    Installation inst;
    std::remove(inst.tree.path("C/KAVORN/DRVL300.KVL").c_str());
    inst.tree.file("C/LIB/DRVL300.KVL");
    Outcome o = run_loftex(inst.tree, inst.typical({"B:", "C:\\LIB"}));
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.received.size(), 8u);
    // The argument was given without a final backslash; the program adds one before passing it on.
    EXPECT_EQ(o.received[4], "C:\\LIB\\");
}

TEST(Program, InstallProgramFoundAlongPath) {
    Installation inst;
    // With the copy beside the product gone, the one in C/BIN can be found only through the search
    // path set below.
    std::remove(inst.tree.path("C/KAVORN/BRASKO.EXE").c_str());
    inst.tree.recording_install_program("C/BIN/BRASKO.EXE");
    Invocation run = inst.typical();
    run.path = inst.tree.path("C/BIN") + ":/usr/bin:/bin";
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.install_program_ran);
}

TEST(Program, DebugModeAsksBeforeTheLaunch) {
    struct Case {
        const char* input;
        bool runs;
    };
    // Only a G in either case launches. An escape byte followed by g is not a G, nor is a function
    // key's sequence or the end of input. In "\x1bg" the hex escape stops at g because g is no hex
    // digit; a letter from a to f there would be swallowed into the number.
    const Case cases[] = {{"g", true},      {"G", true},         {"x", false}, {"\x07", false},
                          {"\x1bg", false}, {"\x1b[15~", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        Installation inst;
        Invocation run = inst.typical();
        run.debug = true;
        run.input = c.input;
        Outcome o = run_loftex(inst.tree, run);
        // Declining the launch counts as a normal end, so the status is 0 for every key.
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.install_program_ran, c.runs);
        // The rows are the same whatever the answer, so the key pressed must leave no echo. Eight
        // rows from row 4 put the prompt on row 10 and the cursor on row 11.
        EXPECT_TRUE(rows_are(
            o, 4,
            {"KAVORN version 300 located at C:\\KAVORN\\", "BRASKO.EXE located at: C:\\KAVORN\\",
             "Update library DRVL300U.UPK located at B:\\", "Command line to exec update is:",
             "C:\\KAVORN\\BRASKO !DRV300 DRVL300 DRVL300 B:\\ C:\\KAVORN\\ NULL !DRV300U "
             "DRVL300U",
             "", "Press \"G\" to GO, any other key to exit.", ""}));
        EXPECT_EQ(o.cursor_row(), 11);
        EXPECT_EQ(o.cursor_col(), 0);
    }
}

TEST(Program, DebugTraceStaysWhenASearchFails) {
    Installation inst;
    std::remove(inst.tree.path("C/KAVORN/BRASKO.EXE").c_str());
    Invocation run = inst.typical();
    run.debug = true;
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    // When all searches succeed, the summary occupies these rows instead. Here the trace remains
    // and the error follows it on row 7, not row 4.
    EXPECT_TRUE(rows_are(o, 4,
                         {"CHECKING: C:\\KAVORN\\KAVORN.EXE", "KAVORN VERSION 300",
                          "CHECKING: C:\\KAVORN\\BRASKO.EXE", expected::program_missing}));
}

TEST(Program, HelpShowsTheHardDiskPageUntilEsc) {
    Installation inst;
    Outcome o = run_loftex(inst.tree, inst.typical({"?anything"}));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.row(4), "In order to update your Print Driver library, this program needs to know");
    EXPECT_EQ(o.row(11), "HARD DISK USERS:  (floppy disk users on next page)");
    EXPECT_EQ(o.row(21), "Press [PGDN] for next page, [ESC] to exit.");
    // "Press " fills columns 0 to 5, so column 6 is the opening bracket of the highlighted key
    // name. The cursor stops at column 42, the length of the whole line.
    EXPECT_EQ(o.attr(21, 6), 0x70);
    EXPECT_EQ(o.cursor_row(), 21);
    EXPECT_EQ(o.cursor_col(), 42);
}

TEST(Program, HelpPagesFollowTheKeys) {
    struct Case {
        const char* input;
        const char* last_row;
        int cursor_row, cursor_col;
    };
    // The sequences are Page Down (6~) and Page Up (5~). In the last case a second Page Up on the
    // first page, an x and a carriage return all change nothing. "previous" is four letters longer
    // than "next", which moves the cursor from column 42 to 46.
    const Case cases[] = {
        {"\x1b[6~", "Press [PGUP] for previous page, [ESC] to exit.", 22, 46},
        {"\x1b[6~\x1b[5~", "Press [PGDN] for next page, [ESC] to exit.", 21, 42},
        {"\x1b[6~\x1b[5~\x1b[5~x\r", "Press [PGDN] for next page, [ESC] to exit.", 21, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        Installation inst;
        Invocation run = inst.typical({"?"});
        run.input = c.input;
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.row(c.cursor_row), c.last_row);
        EXPECT_EQ(o.cursor_row(), c.cursor_row);
        EXPECT_EQ(o.cursor_col(), c.cursor_col);
    }
}

TEST(Program, QuestionMarkWithASecondArgumentIsAPlace) {
    Installation inst;
    // A question mark asks for help only as the sole argument; followed by another, it is searched
    // as a place and the run goes on to B:.
    Outcome o = run_loftex(inst.tree, inst.typical({"?", "B:"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.install_program_ran);
}

TEST(Program, RefusesATailDosCannotPass) {
    // Two directory strings of 58 and 35 characters make a tail of 141.
    Installation inst;
    // Each folder is built in two spellings, the host path that creates the file and the DOS path
    // given as an argument, and both must grow together.
    std::string update_dir = "C/KAVORN", update_dos = "C:\\KAVORN";
    std::string lib_dir = "C/LIBRARY", lib_dos = "C:\\LIBRARY";
    for (int i = 0; i < 6; ++i) {
        update_dir += "/SUBDIR" + std::to_string(i);
        update_dos += "\\SUBDIR" + std::to_string(i);
        if (i < 3) {
            lib_dir += "/SUBDIR" + std::to_string(i);
            lib_dos += "\\SUBDIR" + std::to_string(i);
        }
    }
    inst.tree.file(update_dir + "/DRVL300U.UPK");
    inst.tree.file(lib_dir + "/DRVL300.KVL");
    std::remove(inst.tree.path("B/DRVL300U.UPK").c_str());
    std::remove(inst.tree.path("C/KAVORN/DRVL300.KVL").c_str());
    Outcome o = run_loftex(inst.tree, inst.typical({update_dos, lib_dos}));
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_FALSE(o.install_program_ran);
    EXPECT_EQ(o.row(4), "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:");
    // The words come to 7+7+7+58+35+4+8+8 = 134 characters, and the seven spaces between them make
    // 141.
    EXPECT_EQ(o.row(5), "its command line would be 141 characters long; DOS passes at most 125.");
}

TEST(Program, InstallProgramThatCannotStartIsReported) {
    Installation inst;
    // Without execute permission the file is still found but cannot be started, so the message
    // differs from the one for a missing program.
    chmod(inst.tree.path("C/KAVORN/BRASKO.EXE").c_str(), 0644);
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.row(4), "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:");
    EXPECT_EQ(o.row(5), "the program could not be started.");
}

TEST(Program, BadDriveTableStopsBeforeTheScreen) {
    Installation inst;
    Invocation run = inst.typical();
    run.drives = "C=" + inst.tree.path("missing");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_NE(o.err.find("LOFTEX_DRIVES"), std::string::npos) << o.err;
    // The first line feed must be the last character, which means exactly one line. Empty text
    // would also satisfy this, as both sides would wrap to the same value, but the search for
    // LOFTEX_DRIVES above rules that out.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
}
