// Text output over the virtual PC: the character writer's wrapping,
// scrolling and control characters, the formatted print and the string
// writer with their escapes and fill bytes, centring and positioned writes.
#include "host/machine/vpc.h"
#include "screen/screen.h"
#include "screen/text.h"
#include "support/picture.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picture::shows;

std::string blanks(int n) {
    // The count must not be negative, as the cast would turn it into a huge length.
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Row and column in one vector, so that a failed comparison prints both.
std::vector<int> cursor() {
    return {screen_state.cursor_row, screen_state.cursor_col};
}

void put_chars(const std::string& text) {
    // The cast keeps bytes from 0x80 up positive where char is signed. This way past the string
    // writers means that 0xF8 and 0xFF are plain characters here.
    for (char ch : text) txt_put_char(static_cast<std::uint8_t>(ch));
}

// A small box of bounds, rows 2-4 and columns 10-14, with the text cursor at
// its first cell.
class Text : public ScreenTest {
  protected:
    void SetUp() override {
        // The base set-up goes first, so that nothing it does can undo the box.
        ScreenTest::SetUp();
        scr_set_bounds(2, 10, 4, 14);
        scr_set_cursor(2, 10);
    }
    // The box and one cell around it.
    testing::AssertionResult box_shows(const std::vector<std::string>& rows,
                                       const std::vector<std::string>& attrs = {}) {
        // The picture starts at row 1, column 9, so a full one has five rows of seven columns. Its
        // margin shows writes that leave the box; a shorter list leaves the lower rows unchecked.
        return shows(1, 9, rows, attrs);
    }
};

TEST_F(Text, CharactersWrapAtTheRightEdge) {
    put_chars("abcde");
    // The wrap happens with the fifth character itself, not when a sixth arrives.
    EXPECT_EQ(cursor(), std::vector<int>({3, 10}));
    put_chars("fg");
    EXPECT_TRUE(box_shows({blanks(7), " abcde ", " fg    ", blanks(7), blanks(7)}));
}

TEST_F(Text, TheBottomRightCellScrollsAtOnce) {
    scr_set_attr(0x70);
    // Fourteen characters fill the box up to its last cell. The fifteenth is written there and
    // scrolls at once, which pushes "abcde" out. The row that comes in has attribute 7, not the
    // current 0x70.
    put_chars("abcdefghijklmn");
    EXPECT_EQ(cursor(), std::vector<int>({4, 14}));
    put_chars("o");
    EXPECT_EQ(cursor(), std::vector<int>({4, 10}));
    EXPECT_TRUE(box_shows({blanks(7), " fghij ", " klmno ", "       ", blanks(7)},
                          {".......", ".RRRRR.", ".RRRRR.", ".......", "......."}));
}

TEST_F(Text, AFullWidthLineThenANewlineLeavesOneEmptyRow) {
    scr_full_screen();
    for (int i = 0; i < 80; ++i) txt_put_char('=');
    // The eightieth character has already moved the cursor to row 1, so the newline goes on to row
    // 2 and row 1 stays empty.
    txt_put_char('\n');
    txt_put_char('x');
    EXPECT_TRUE(shows(0, 0, {std::string(80, '='), blanks(80), "x" + blanks(79)}));
}

TEST_F(Text, WithoutWrapTheLastCharacterStaysInTheRightColumn) {
    screen_state.wrap_on = 0;
    // The letters f, g and h land one after the other on column 14, and the last one remains.
    put_chars("abcdefgh");
    EXPECT_EQ(cursor(), std::vector<int>({2, 14}));
    EXPECT_TRUE(box_shows({blanks(7), " abcdh ", blanks(7)}));
}

// A carriage return acts as a full new line, so "\r\n" moves down two rows, from 2 to 4.
TEST_F(Text, NewlinesAndCarriageReturns) {
    struct Case {
        const char* text;
        std::vector<int> cursor;
    } cases[] = {{"ab\n", {3, 10}}, {"ab\r", {3, 10}}, {"ab\r\n", {4, 10}}, {"\n\n\n", {4, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        reset_screen_library();
        scr_set_bounds(2, 10, 4, 14);
        scr_set_cursor(2, 10);
        put_chars(c.text);
        EXPECT_EQ(cursor(), c.cursor);
    }
    // A new line from the bottom row scrolls.
    put_chars("abc");
    // The last case, three newlines from row 2, left the cursor at the start of row 4 with the box
    // empty, and that is where the letters appear.
    EXPECT_TRUE(box_shows({blanks(7), blanks(7), blanks(7), " abc   ", blanks(7)}));
}

TEST_F(Text, BackspaceBlanksTheCellBeforeTheCursor) {
    // At the left edge the cursor steps back to the end of the row above, whether wrap is on or
    // not. At the first cell of the bounds nothing moves and nothing is blanked.
    struct Case {
        const char* name;
        std::vector<int> from;
        std::int16_t wrap;
        std::vector<int> to;
        std::string row2, row3;
    } cases[] = {
        {"inside a row", {3, 12}, 1, {3, 11}, "abcde", "f hij"},
        {"at the left edge", {3, 10}, 1, {2, 14}, "abcd ", "fghij"},
        {"at the left edge, no wrap", {3, 10}, 0, {2, 14}, "abcd ", "fghij"},
        {"at the top-left corner", {2, 10}, 1, {2, 10}, "abcde", "fghij"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scr_set_cursor(2, 10);
        // Ten letters fill rows 2 and 3 again, repairing the cell blanked by the case before. They
        // need wrap to reach row 3, which is why it is switched back on at the end of the loop.
        put_chars("abcdefghij");
        screen_state.wrap_on = c.wrap;
        scr_set_cursor(static_cast<std::int16_t>(c.from[0]), static_cast<std::int16_t>(c.from[1]));
        scr_set_attr(0x70);
        txt_put_char('\b');
        scr_set_attr(7);
        screen_state.wrap_on = 1;
        EXPECT_EQ(cursor(), c.to);
        EXPECT_TRUE(shows(2, 10, {c.row2, c.row3}));
    }
}

TEST_F(Text, TabGoesToTheNextMultipleOf8OfTheScreen) {
    // Stops count from column 0 of the screen, not from the left bound: with bounds from 1, a tab
    // at column 1 goes to 8. From column 17 the next stop is 24, past the right bound 20, so the
    // cursor wraps to row 6, or stays at column 20 without wrap.
    struct Case {
        std::int16_t left, right, from_col;
        std::int16_t wrap;
        std::vector<int> to;
    } cases[] = {{0, 79, 0, 1, {5, 8}},  {0, 79, 7, 1, {5, 8}},  {0, 79, 8, 1, {5, 16}},
                 {1, 78, 1, 1, {5, 8}},  {0, 79, 72, 1, {6, 0}}, // past the edge: wraps at once
                 {4, 20, 17, 1, {6, 4}}, {4, 20, 17, 0, {5, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bounds " << c.left << "-" << c.right << " from "
                                          << c.from_col << (c.wrap ? "" : " without wrap"));
        reset_screen_library();
        scr_set_bounds(0, c.left, 10, c.right);
        screen_state.wrap_on = c.wrap;
        scr_set_cursor(5, c.from_col);
        txt_put_char('\t');
        EXPECT_EQ(cursor(), c.to);
        EXPECT_EQ(picture::text_row(5, 0, 79), blanks(80)); // nothing written
    }
}

TEST_F(Text, TabPastTheBottomRightScrolls) {
    put_chars("abcdefghijkl");
    txt_put_char('\t'); // from column 12 to 16, past column 14
    EXPECT_EQ(cursor(), std::vector<int>({4, 10}));
    EXPECT_TRUE(box_shows({blanks(7), " fghij ", " kl    ", "       ", blanks(7)}));
}

TEST_F(Text, BellSoundsAndTheCursorStays) {
    put_chars("ab\a");
    EXPECT_EQ(host::vpc().bells, 1);
    EXPECT_EQ(cursor(), std::vector<int>({2, 12}));
    EXPECT_TRUE(box_shows({blanks(7), " ab    "}));
}

TEST_F(Text, OtherBytesAreGlyphs) {
    // Bytes other than BEL, BS, TAB, LF and CR are drawn. Five fill row 2 and the sixth, 0xFF,
    // wraps to row 3 as a blank glyph.
    for (std::uint8_t b : {0x00, 0x01, 0x0C, 0x1B, 0xF8, 0xFF}) txt_put_char(b);
    EXPECT_TRUE(shows(2, 10, {"␀☺♀←°", "␣    "}));
}

TEST_F(Text, WithoutScrollTheCursorLeavesTheBoundsAndWritesStillLand) {
    screen_state.scroll_on = 0;
    put_chars("abcdefghijklmno");
    // Row 5 lies below the bounds: without scrolling the bottom edge holds back neither the cursor
    // nor the writes.
    EXPECT_EQ(cursor(), std::vector<int>({5, 10}));
    put_chars("pq");
    EXPECT_TRUE(box_shows({blanks(7), " abcde ", " fghij ", " klmno ", " pq    "}));

    // Rows below the page are dropped, and nothing wraps into other memory.
    scr_full_screen();
    scr_set_cursor(24, 78);
    // The x and y take the last two cells and the cursor moves to row 25. The z is dropped there,
    // yet the cursor still advances to column 1.
    put_chars("xyz");
    EXPECT_EQ(cursor(), std::vector<int>({25, 1}));
    EXPECT_EQ(picture::text_row(24, 76, 79), "  xy");
    EXPECT_EQ(picture::text_row(0, 0, 3), "    ");
}

TEST_F(Text, PositionedWriteKeepsTheCursorButNotAScrollUndone) {
    scr_set_cursor(3, 11);
    txt_put_char_at(2, 12, 'q');
    EXPECT_EQ(cursor(), std::vector<int>({3, 11}));
    // Writing the last cell scrolls the box as usual: the q leaves at the top and the z ends up in
    // row 3. Just the cursor is put back, not the picture.
    txt_put_char_at(4, 14, 'z'); // the bottom-right cell
    EXPECT_EQ(cursor(), std::vector<int>({3, 11}));
    EXPECT_TRUE(box_shows({blanks(7), "       ", "     z ", "       ", blanks(7)}));
}

TEST_F(Text, PrintfActsOnEscapesFromFormatAndArguments) {
    scr_full_screen();
    // Byte 248, 0xF8, is the escape: the byte after it becomes the current attribute, and neither
    // takes up a column.
    txt_printf("Example: %c%cLOFTEX ", 248, 15);
    EXPECT_EQ(screen_state.text_attr, 15);
    txt_printf("(path)%c%c\n", 248, 7);
    // The escape works inside a %s argument too. An attribute of 0 must not end the text, although
    // it is a zero byte: "null" is still written, with attribute 0.
    txt_printf("%s|%c%cnull", "x\xF8\x70rev", 248, 0);
    EXPECT_TRUE(shows(0, 0, {"Example: LOFTEX (path)", "xrev|null             "},
                      {".........BBBBBBBBBBBBB", ".RRRR0000............."}));
    EXPECT_EQ(screen_state.text_attr, 0);
    EXPECT_EQ(cursor(), std::vector<int>({1, 9}));
}

TEST_F(Text, PrintfFillLeavesTheRightColumnUnwritten) {
    txt_put_char_at(2, 14, '|');
    scr_set_attr(0x70);
    // The fill blanks from the cursor up to, but not including, the right column, so the mark at
    // column 14 survives with its old attribute and the cursor stops on it.
    txt_printf("ab%c", 0xFF);
    EXPECT_TRUE(box_shows({blanks(7), " ab  | "}, {".......", ".RRRR.."}));
    EXPECT_EQ(cursor(), std::vector<int>({2, 14}));
    txt_printf("c"); // the next character takes the right column
    EXPECT_TRUE(box_shows({blanks(7), " ab  c ", "       "}, {".......", ".RRRRR.", "......."}));

    // A fill on a row already at its right column writes nothing.
    scr_set_cursor(4, 14);
    txt_printf("%c", 0xFF);
    EXPECT_EQ(cursor(), std::vector<int>({4, 14}));
}

TEST_F(Text, PrintfCutsTextLongerThanItsBuffer) {
    scr_full_screen();
    std::string long_text(2500, 'x');
    txt_printf("%s", long_text.c_str());
    // The text is cut to 1999 characters, and 24 * 80 + 79 = 1999 puts the cursor on the last
    // cell. One more character would fill that cell and scroll the page.
    EXPECT_EQ(cursor(), std::vector<int>({24, 79})); // 1999 cells, no scroll
    EXPECT_EQ(picture::text_row(24, 77, 79), "xx ");
    EXPECT_EQ(picture::text_row(0, 0, 2), "xxx");
}

TEST_F(Text, ALoneEscapeAtTheEndStopsTheWalk) {
    scr_full_screen();
    txt_printf("XXXXXXXX\n");
    // The escape has no attribute byte behind it, just the terminator. Taking that as the
    // attribute would set 0 and carry the walk on into the old text.
    txt_printf("ab%c", 248); // the buffer still holds "XXXX" after the end
    EXPECT_EQ(screen_state.text_attr, 7);
    EXPECT_EQ(cursor(), std::vector<int>({1, 2}));

    txt_put_string("cd\xF8");
    EXPECT_EQ(screen_state.text_attr, 7);
    EXPECT_EQ(cursor(), std::vector<int>({1, 4}));

    char lone[] = "ab\xF8";
    scr_set_cursor(2, 0);
    txt_put_centered(lone);
    // The lone escape is not counted: (80 - 2) / 2 = 39 is the first column, so the cursor ends at
    // 41. Counted as a third column it would move the text to 38.
    EXPECT_EQ(cursor(), std::vector<int>({2, 41})); // centred as two columns
    EXPECT_TRUE(shows(0, 0, {"XXXXXXXX", "abcd    "}));
    EXPECT_EQ(picture::text_row(2, 38, 42), " ab  ");
}

TEST_F(Text, StringWriterCutsEachRowAtTheRightEdge) {
    screen_state.wrap_on = 1;
    // The string writer cuts rows even though wrap is on: f, g and the closing opq are dropped. It
    // must hand wrap_on back as it found it, which is checked for 1 here and for 0 below.
    txt_put_string("abcdefg\nhi\rjklmnopq");
    EXPECT_TRUE(box_shows({blanks(7), " abcde ", " hi    ", " jklmn ", blanks(7)}));
    EXPECT_EQ(cursor(), std::vector<int>({4, 14})); // the bottom-right cell never scrolls
    EXPECT_EQ(screen_state.wrap_on, 1);

    screen_state.wrap_on = 0;
    // Unlike a character in the last cell, a newline on the bottom row does scroll.
    txt_put_string("\n");
    EXPECT_EQ(screen_state.wrap_on, 0);
    EXPECT_TRUE(box_shows({blanks(7), " hi    ", " jklmn ", "       ", blanks(7)}));
}

TEST_F(Text, StringWriterFillBlanksTheRightColumnAndEndsTheRow) {
    put_chars("0123456789");
    scr_set_cursor(2, 10);
    scr_set_attr(0x70);
    // Here 0xFF blanks the right column too, in the current attribute, and drops what follows up
    // to the newline. The literal is split because d and e are hex digits and would otherwise be
    // read as part of the escapes before them.
    txt_put_string("ab\xFF"
                   "dropped\ncd\xF8\x07"
                   "e");
    EXPECT_TRUE(box_shows({blanks(7), " ab    ", " cde89 ", blanks(7)},
                          {".......", ".RRRRR.", ".RR....", "......."}));
    EXPECT_EQ(cursor(), std::vector<int>({3, 13}));
    EXPECT_EQ(screen_state.text_attr, 7);
}

TEST_F(Text, StringWriterPassesControlCharactersToTheCharacterWriter) {
    // From column 12 the next stop would be 16, so the cursor is held at column 14.
    txt_put_string("ab\bc\td\a");
    // BS blanks b and c takes its place; the tab goes to column 16, which
    // without wrap means column 14, where d lands.
    EXPECT_TRUE(box_shows({blanks(7), " ac  d "}));
    EXPECT_EQ(host::vpc().bells, 0); // the row was already cut: BEL dropped
}

TEST_F(Text, CentredText) {
    // In a width of 10, "abc" starts (10 - 3) / 2 = 3 columns in, and the odd blank goes to the
    // right. Escape pairs and the closing newline do not count as width. In "\xF8\nabcd" the
    // newline byte is the attribute, so it does not move the cursor.
    struct Case {
        const char* text;
        std::int16_t left, right;
        std::string row; // columns left-1 to right+1
    } cases[] = {
        {"abcd", 10, 19,
         " "
         "   abcd   "
         " "},
        {"abc", 10, 19,
         " "
         "   abc    "
         " "},
        {"abcdefghijkl", 10, 19,
         " "
         "abcdefghij"
         " "},
        {"a\xF8\x70"
         "bc\xF8\x07\n",
         10, 19,
         " "
         "   abc    "
         " "},
        {"\xF8\nabcd", 10, 19,
         " "
         "   abcd   "
         " "},
        {"abcdefghij", 10, 19,
         " "
         "abcdefghij"
         " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        reset_screen_library();
        scr_set_bounds(3, c.left, 4, c.right);
        // Just the row of the cursor matters; column 0 lies outside the bounds and has no effect
        // on where the text starts.
        scr_set_cursor(3, 0);
        std::string copy = c.text;
        txt_put_centered(copy.data());
        EXPECT_EQ(picture::text_row(3, c.left - 1, c.right + 1), c.row);
    }
}

TEST_F(Text, CentringTurnsTabsIntoSpacesInTheCallersText) {
    scr_set_bounds(3, 0, 3, 9);
    scr_set_cursor(3, 5);
    // The text is changed in place, so it has to be a writable array and not a literal. The tab
    // counts as one column: (10 - 3) / 2 = 3 blanks come first.
    char text[] = "a\tb";
    txt_put_centered(text);
    EXPECT_STREQ(text, "a b");
    EXPECT_EQ(picture::text_row(3, 0, 9), "   a b    ");
}

TEST_F(Text, TextGoesThroughTheBiosInGraphicsModes) {
    reset_screen_library(19);
    scr_set_hw_cursor(20, 5);
    // The reset for mode 19 comes after the fixture's set-up, so the box and the cursor are set
    // again.
    scr_set_bounds(2, 10, 4, 14);
    scr_set_cursor(2, 10);
    txt_printf("abcdef%c%cg", 248, 0x70);
    EXPECT_TRUE(box_shows({blanks(7), " abcde ", " fg    "}, {".......", ".......", "..R...."}));
    EXPECT_EQ(host::vpc().hw_row, 20);
    EXPECT_EQ(host::vpc().hw_col, 5);
}

TEST_F(Text, WritingDetectsTheAdapterFirst) {
    reset_screen_library(7);
    // Nothing is printed, so the segment has to come from detection before the first character.
    txt_printf("%s", "");
    EXPECT_EQ(screen_state.screen_segment, 0xB000);
}

} // namespace
