// The guidance screen and the help pages, as pictures of the body window.
#include <gtest/gtest.h>

#include "host/machine/vpc.h"
#include "pc/keys.h"
#include "screen/screen.h"
#include "screen/text.h"
#include "support/expected_text.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "update/guidance.h"
#include "update/program.h"

#include <string>
#include <vector>

using picture::shows;

namespace {

// The tests draw the guidance screen and the help pages into the body window, then compare them
// with expected pictures, one string of 80 columns per row. The helpers build those pictures: one
// set of strings for the characters and, where a test checks them, a second set with one letter
// per column for the attributes. The fixture opens the screen frame before each test, so the body
// window starts at screen row 4 and is 19 rows high. Help tests queue their keys before calling
// show_help, because the call comes back when it reads Esc, which is also what an empty key queue
// gives.
std::string row_of(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// A line of text padded to the body window's 80 columns.
std::string line(const std::string& text) {
    // The text may be at most 80 characters long. With a longer one the count turns negative on
    // its way through row_of's int, and the string constructor throws.
    return text + row_of(' ', 80 - text.size());
}

// The attribute picture of a line: `marks` gives one letter per column from
// column 0; the rest is normal.
std::string attrs(std::string marks) {
    // Blanks may stand for normal columns in the marks, so a row of marks can be lined up by eye
    // under the text it describes.
    for (char& c : marks)
        if (c == ' ') c = '.';
    return marks + row_of('.', 80 - marks.size());
}

std::vector<std::string> lines(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(line(t));
    return out;
}

class Guidance : public UpdateTest {
  protected:
    // What open_screen_frame returned for the body window; the help tests hand it to show_help.
    std::int16_t body = 0;
    void SetUp() override {
        UpdateTest::SetUp();
        body = open_screen_frame();
    }
};

// Where the user must type: the example row marks "LOFTEX ", the arguments and
// "(path)" bright.
std::vector<std::string> guidance_attrs(std::size_t description_length,
                                        std::size_t example_length) {
    // Twelve rows, one for each row of the guidance text. Two of them depend on the call: the
    // first is reversed over 16 fixed columns plus the description, so 38 columns for a
    // description of 22, and the example row is bright after an indent of 9.
    return {
        attrs(row_of('R', 16 + description_length)),
        attrs(""),
        attrs(""),
        attrs(row_of('.', 9) + row_of('B', example_length)),
        attrs(""),
        attrs(""),
        attrs(""),
        attrs(""),
        attrs(""),
        attrs("      BBBBBBBB"),
        attrs(""),
        attrs("       BB  BBBBBBB           BBBBBBBBBBB"),
    };
}

std::vector<std::string> guidance_text(const std::string& description, const std::string& example) {
    std::vector<std::string> rows = expected::guidance_rows(description, example);
    rows[0] += " "; // the reverse-video piece ends in a blank
    return lines(rows);
}

} // namespace

TEST_F(Guidance, WithoutArgumentsTheExampleIsTheProgramAndPath) {
    char program[] = "LOFTEX";
    char* argv[] = {program, nullptr};
    show_cannot_locate(1, argv, "KAVORN directory path.");
    EXPECT_TRUE(shows(4, 0, guidance_text("KAVORN directory path.", "LOFTEX (path)"),
                      guidance_attrs(22, 13)));
    EXPECT_TRUE(shows(16, 0, lines({""})));
    // Twelve rows from row 4 end at row 15, so the cursor waits at the start of row 16.
    EXPECT_EQ(scr_cursor_row(), 16);
    EXPECT_EQ(scr_cursor_col(), 0);
    // After the reverse and bright pieces the attribute must be back at 7, or text printed later
    // would take on the last piece's look.
    EXPECT_EQ(screen_state.text_attr, 7);
}

TEST_F(Guidance, TheArgumentsAreEchoedEachWithASpace) {
    char program[] = "LOFTEX", first[] = "B:", second[] = "C:\\KAVORN";
    char* argv[] = {program, first, second, nullptr};
    // The example grows with the arguments: "LOFTEX B: C:\KAVORN (path)" is 26 characters, which
    // is the bright length expected below.
    show_cannot_locate(3, argv, "Print Driver Install program BRASKO.EXE");
    EXPECT_TRUE(shows(
        4, 0,
        guidance_text("Print Driver Install program BRASKO.EXE", "LOFTEX B: C:\\KAVORN (path)"),
        guidance_attrs(39, 26)));
}

TEST_F(Guidance, ContinuesBelowEarlierLinesAndScrolls) {
    for (int i = 0; i < 15; ++i) txt_printf("trace %d\n", i);
    char program[] = "LOFTEX";
    char* argv[] = {program, nullptr};
    show_cannot_locate(1, argv, "KAVORN directory path.");
    // 15 trace rows, 12 guidance rows and the cursor's empty row in a window
    // of 19: the window has scrolled up by 9 rows.
    EXPECT_TRUE(shows(
        4, 0, lines({"trace 9", "trace 10", "trace 11", "trace 12", "trace 13", "trace 14"})));
    // The guidance would begin 15 rows down, at row 19; scrolling by 9 brings it to row 10. It
    // ends at row 21 and leaves row 22, the last of the window, to the cursor.
    EXPECT_TRUE(shows(10, 0, guidance_text("KAVORN directory path.", "LOFTEX (path)")));
    EXPECT_TRUE(shows(22, 0, lines({""})));
    EXPECT_EQ(scr_cursor_row(), 22);
}

namespace {

// The seven rows that both help pages begin with. Each page adds twelve of its own, which fills
// the 19 rows of the window exactly.
const std::vector<std::string> file_list = {
    "In order to update your Print Driver library, this program needs to know",
    "where to find the following files:",
    "   LOFTEX  .EXE - This program",
    "   BRASKO  .EXE - The Library/Driver Install program",
    "   DRVLnnn .KVL - Your installed Print driver library (nnn is the version)",
    "   DRVLnnnU.UPK - The Print Driver UPDATE library",
    "",
};

// The page closes with an empty row, so its key line is row 17 of the window, screen row 21.
std::vector<std::string> hard_disk_page() {
    std::vector<std::string> page = file_list;
    for (const char* row : {
             "HARD DISK USERS:  (floppy disk users on next page)",
             "If a file cannot be found, you will be asked to add the pathname of where the",
             "file is located to the command line. - Just press your F3 key to re-display",
             "the last command entered, press the space bar, type in the path where the",
             "file asked for is located, and press [ENTER] or [RETURN]",
             "",
             "If the files are in different subdirectories or drives, the above procedure",
             "may need to be repeated several times.",
             "",
             "",
             "Press [PGDN] for next page, [ESC] to exit.",
             "",
         })
        page.push_back(row);
    return lines(page);
}

// No empty row follows the key line here, so it sits one row lower than on the hard disk page: row
// 18 of the window, screen row 22.
std::vector<std::string> floppy_disk_page() {
    std::vector<std::string> page = file_list;
    for (const char* row : {
             "FLOPPY DISK USERS:  (hard disk users on previous page)",
             "If you have a floppy-disk-only system, you will need to copy the needed files",
             "to a single disk (or two disks, if you have two drives). - All files must be",
             "available when the program is run. BRASKO.EXE and LOFTEX.EXE (this program)",
             "are both on your PRINT DISK, (PRINT DISK 'A' if more than one in your version)",
             "",
             "If you have two disks, it is suggested that you copy the UPDATE library and",
             "the two .EXE files to the A: disk, and your installed library to the B: disk.",
             "You would then perform the update by typing (from A:) LOFTEX B:",
             "",
             "",
             "Press [PGUP] for previous page, [ESC] to exit.",
         })
        page.push_back(row);
    return lines(page);
}

// Rows are normal except key_row, counted from the top of the window, where the key names are
// marked.
std::vector<std::string> page_attrs(int rows, int key_row, const std::string& key_marks) {
    std::vector<std::string> out(static_cast<std::size_t>(rows), attrs(""));
    out[static_cast<std::size_t>(key_row)] = attrs(key_marks);
    return out;
}

constexpr std::uint16_t key_x = 0x2D78;

} // namespace

TEST_F(Guidance, HelpShowsTheHardDiskPageAtOnce) {
    // Start the hardware cursor somewhere else, so that finding it on row 22 proves show_help
    // moved it.
    host::vpc().hw_row = 9;
    show_help(body); // no key: the keyboard reads Esc
    EXPECT_TRUE(
        shows(4, 0, hard_disk_page(), page_attrs(19, 17, "      RRRRRR                RRRRR")));
    // Two cursors are checked. The hardware one goes to the start of the row below the key line,
    // while the screen's own stays behind the text: the line is 42 characters long, hence column
    // 42 of row 21.
    EXPECT_EQ(host::vpc().hw_row, 22);
    EXPECT_EQ(host::vpc().hw_col, 0);
    EXPECT_EQ(scr_cursor_row(), 21);
    EXPECT_EQ(scr_cursor_col(), 42);
    EXPECT_EQ(host::vpc().tone_count, 0);
}

TEST_F(Guidance, PgDnShowsTheFloppyPageAndLeavesTheCursorBelowTheWindow) {
    host::feed_key(pc::key_pgdn);
    show_help(body);
    EXPECT_TRUE(shows(4, 0, floppy_disk_page(),
                      page_attrs(19, 18, "      RRRRRR                    RRRRR")));
    // The key line is on the window's last row, 22, so the hardware cursor goes to row 23, outside
    // the window. The screen's own cursor stays after the 46 characters of the line, and nothing
    // scrolls.
    EXPECT_EQ(host::vpc().hw_row, 23);
    EXPECT_EQ(scr_cursor_row(), 22);
    EXPECT_EQ(scr_cursor_col(), 46);
}

TEST_F(Guidance, EachPageKeyRedrawsItsPage) {
    // The second PgUp arrives when the hard disk page is already up. It counts as a page key all
    // the same, so no tone is expected.
    for (std::uint16_t key : {pc::key_pgdn, pc::key_pgup, pc::key_pgup}) host::feed_key(key);
    show_help(body);
    EXPECT_TRUE(shows(4, 0, hard_disk_page()));
    EXPECT_EQ(host::vpc().tone_count, 0);
}

TEST_F(Guidance, OtherKeysSoundTheToneAndChangeNothing) {
    // Move to the second page first, so that a wrong key falling back to the first page would
    // show.
    host::feed_key(pc::key_pgdn);
    // The last key differs from PgDn by 0x30 and must still be taken for another key, so the whole
    // code has to be compared.
    for (std::uint16_t key : {key_x, pc::key_enter, std::uint16_t{pc::key_pgdn + 0x30}})
        host::feed_key(key);
    show_help(body);
    EXPECT_TRUE(shows(4, 0, floppy_disk_page()));
    // Stop here if the count is wrong, since the loop reads the first three recorded tones.
    ASSERT_EQ(host::vpc().tone_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host::vpc().tones[i].divisor, 15000);
        EXPECT_EQ(host::vpc().tones[i].ticks, 3u);
    }
    EXPECT_EQ(host::vpc().hw_row, 23);
}
