// Screen state and primitives over the virtual PC: adapter detection, the
// graphics-mode test, bounds, clearing and scrolling, attribute painting,
// both cursors, and the direct and BIOS paths for cells and rectangles.
#include "host/machine/vpc.h"
#include "screen/screen.h"
#include "support/picture.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using picture::shows;
using picture::shows_attrs;

// A segment at which the virtual PC has no memory: a direct access there
// changes nothing and reads 0, so whatever reaches the screen went through
// the BIOS.
constexpr std::uint16_t nowhere = 0x5000;

// Rows of letters, so that a moved or blanked cell shows.
void fill_rows(int top, int bottom) {
    // Row r holds the letter 'A' + r, so rows 0 to 4 read A to E, and the attribute 0x0F is what
    // the attribute pictures below show as B.
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < 80; ++c)
            scr_put_cell(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c),
                         static_cast<std::uint8_t>('A' + r), 0x0F);
}

class ScreenState_ : public ScreenTest {};

TEST_F(ScreenState_, AdapterSegmentFollowsTheVideoMode) {
    // Of these modes just 7 and 16 have a segment of their own. 15 and 0x11 stand on either side
    // of 16 and give 0xB800, so 16 has to be matched exactly and not as the start of a range.
    struct Case {
        std::uint8_t mode;
        std::uint16_t segment;
    } cases[] = {{3, 0xB800},  {7, 0xB000}, {16, 0xA000}, {15, 0xB800},
                 {19, 0xB800}, {1, 0xB800}, {6, 0xB800},  {0x11, 0xB800}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        reset_screen_library(c.mode);
        scr_detect_adapter();
        EXPECT_EQ(scr_screen_segment(), c.segment);
    }
}

// Nothing here calls scr_detect_adapter: the first write in mode 7 and the first read in mode 16
// must each find the segment by themselves.
TEST_F(ScreenState_, DirectAccessDetectsTheAdapterFirst) {
    reset_screen_library(7);
    scr_put_cell(0, 0, 'x', 7);
    EXPECT_EQ(screen_state.screen_segment, 0xB000);
    // The second reset makes the read below the first access in its mode, so that it can't lean on
    // the segment the write found.
    reset_screen_library(16);
    (void)scr_read_char(0, 0);
    EXPECT_EQ(screen_state.screen_segment, 0xA000);
}

TEST_F(ScreenState_, GraphicsModeTestSetsUseBiosOnlyForGraphicsModes) {
    // The cases sit on the edges: 6 counts as graphics but 5 and 7 do not, 14 does but 13 does
    // not, 127 does but 128 does not. Modes 4 and 5 are treated as text. Mode 16 has to stay last,
    // because the checks after the loop need use_bios left at 1.
    struct Case {
        std::uint8_t mode;
        std::int16_t graphics;
    } cases[] = {{6, 1}, {14, 1}, {19, 1}, {127, 1}, {3, 0}, {4, 0},
                 {5, 0}, {7, 0},  {13, 0}, {128, 0}, {0, 0}, {16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // use_bios stays set once a graphics mode has been seen, so without this reset mode 3,
        // which follows 127, would still find it at 1.
        reset_screen_library(c.mode);
        EXPECT_EQ(scr_graphics_mode(), c.graphics);
        EXPECT_EQ(screen_state.use_bios, c.graphics);
    }
    // Once set, a later text mode does not clear it.
    host::set_video_mode(3);
    // The mode was changed through the host and not by a reset, which would have put use_bios back
    // to 0. The function's answer follows the mode, while the flag remembers.
    EXPECT_EQ(scr_graphics_mode(), 0);
    EXPECT_EQ(screen_state.use_bios, 1);
}

TEST_F(ScreenState_, BoundsAreTakenOnlyWhenValid) {
    // Bounds may be a single row, as (5, 10, 5, 11) is, but need at least two columns: (5, 10, 5,
    // 10) is refused. The last row and column that pass are 24 and 79.
    struct Case {
        std::int16_t top, left, bottom, right;
        bool taken;
    } cases[] = {
        {5, 10, 5, 11, true},   {0, 0, 24, 79, true},  {5, 10, 5, 10, false}, {0, 0, 25, 79, false},
        {-1, 0, 10, 79, false}, {10, 0, 9, 79, false}, {3, 40, 8, 39, false}, {24, 0, 24, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.top << ", " << c.left << ", " << c.bottom
                                          << ", " << c.right << ")");
        // Known bounds go in first, so that a refused call shows as 2, 3, 20, 70 with none of the
        // four values changed, and a taken one can't be mistaken for what was there before.
        scr_set_bounds(2, 3, 20, 70);
        scr_set_bounds(c.top, c.left, c.bottom, c.right);
        std::vector<std::int16_t> now = {screen_state.top, screen_state.left, screen_state.bottom,
                                         screen_state.right};
        std::vector<std::int16_t> want = {c.top, c.left, c.bottom, c.right};
        if (!c.taken) want = {2, 3, 20, 70};
        EXPECT_EQ(now, want);
    }
}

TEST_F(ScreenState_, ClearAndScrollWorkOnTheBoundsWithAttribute7) {
    fill_rows(0, 4);
    // The current attribute is set to something other than 7 on purpose: the blanked cells must
    // still come out as '.', attribute 7, and not as R.
    scr_set_attr(attr_reverse);
    scr_set_bounds(1, 2, 3, 5);
    // Within rows 1 to 3 and columns 2 to 5 the Cs and Ds move up one row and row 3 is blanked.
    // The Es of row 4 are not drawn in, and columns 0, 1, 6 and 7 stay as they were.
    scr_scroll_up();
    EXPECT_TRUE(shows(0, 0, {"AAAAAAAA", "BBCCCCBB", "CCDDDDCC", "DD    DD", "EEEEEEEE"},
                      {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BB....BB", "BBBBBBBB"}));

    // Scrolling back brings the Cs and Ds home to rows 2 and 3, but the Bs that left at the top
    // are lost, so row 1 is blank inside the bounds.
    scr_scroll_down();
    EXPECT_TRUE(shows(0, 0, {"AAAAAAAA", "BB    BB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE"},
                      {"BBBBBBBB", "BB....BB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"}));

    scr_clear_bounds();
    EXPECT_TRUE(shows(0, 0, {"AAAAAAAA", "BB    BB", "CC    CC", "DD    DD", "EEEEEEEE"},
                      {"BBBBBBBB", "BB....BB", "BB....BB", "BB....BB", "BBBBBBBB"}));
}

TEST_F(ScreenState_, PaintingAttributesLeavesCharacters) {
    fill_rows(0, 4);
    // The result is the number of cells painted, here the full width of 80, as no narrower bounds
    // have been set yet.
    EXPECT_EQ(scr_paint_row_attr(0, attr_normal), 80);
    EXPECT_EQ(picture::text_row(0, 0, 79), std::string(80, 'A'));
    EXPECT_EQ(picture::attr_row(0, 0, 79), std::string(80, '.'));

    scr_set_bounds(1, 2, 4, 6);
    // The row is painted between the left and right bounds only, columns 2 to 6, which makes 6 - 2
    // + 1 = 5 cells.
    EXPECT_EQ(scr_paint_row_attr(1, attr_reverse), 5);
    // The ring covers rows 2 to 4 and columns 1 to 4, and its inside, (3, 2) and (3, 3), keeps its
    // attribute. Column 1 lies left of the bounds and is painted all the same, so the ring takes
    // no notice of them.
    scr_paint_ring_attr(2, 1, 4, 4, 0);
    EXPECT_TRUE(shows(1, 0, {"BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE"},
                      {"BBRRRRRB", "B0000BBB", "B0BB0BBB", "B0000BBB"}));
}

TEST_F(ScreenState_, TextCursorAndHardwareCursorAreIndependent) {
    // The two cursors get different places, and each is then moved while the other is checked, so
    // that a shared variable or a hidden update would show.
    scr_set_hw_cursor(7, 9);
    scr_set_cursor(3, 4);
    EXPECT_EQ(host::vpc().hw_row, 7);
    EXPECT_EQ(host::vpc().hw_col, 9);
    EXPECT_EQ(scr_hw_cursor_row(), 7);
    EXPECT_EQ(scr_hw_cursor_col(), 9);

    scr_set_hw_cursor(20, 70);
    EXPECT_EQ(scr_cursor_row(), 3);
    EXPECT_EQ(scr_cursor_col(), 4);

    // Narrow bounds give scr_full_screen something to widen. It also sends the text cursor to (0,
    // 0), but the hardware cursor must stay at (20, 70).
    scr_set_bounds(5, 5, 10, 10);
    scr_full_screen();
    EXPECT_EQ(scr_cursor_row(), 0);
    EXPECT_EQ(scr_cursor_col(), 0);
    EXPECT_EQ(screen_state.bottom, 24);
    EXPECT_EQ(screen_state.right, 79);
    EXPECT_EQ(host::vpc().hw_row, 20);
    EXPECT_EQ(host::vpc().hw_col, 70);
}

TEST_F(ScreenState_, CellsGoStraightIntoVideoMemoryInTextModes) {
    scr_put_cell(2, 3, 0xDA, 0x1E);
    // The host's view of memory is checked before the library's own reads, which would agree with
    // a write that used the same wrong offset.
    EXPECT_EQ(host::cell_char(2, 3), 0xDA);
    EXPECT_EQ(host::cell_attr(2, 3), 0x1E);
    EXPECT_EQ(scr_read_char(2, 3), 0xDA);
    EXPECT_EQ(scr_read_attr(2, 3), 0x1E);

    // Proof that no BIOS write happens: at a segment without memory the
    // cell is lost.
    screen_state.screen_segment = nowhere;
    // This also relies on the library keeping a segment that is already set: if it detected the
    // adapter again, the x would land on the page.
    scr_put_cell(2, 4, 'x', 7);
    EXPECT_EQ(host::cell_char(2, 4), ' ');
}

TEST_F(ScreenState_, CellsGoThroughTheBiosOnceAGraphicsModeIsSeen) {
    for (std::uint8_t mode : {19, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reset_screen_library(mode);
        // Detection has to come before the segment is replaced, since it would otherwise put the
        // adapter's real segment back and a direct write could pass unnoticed.
        scr_detect_adapter();
        screen_state.screen_segment = nowhere;
        // The BIOS writes a character at the hardware cursor, so the library has to move it to (5,
        // 6). Parking it elsewhere first shows that it is put back.
        scr_set_hw_cursor(11, 12);
        scr_put_cell(5, 6, 'g', 0x70);
        EXPECT_EQ(host::cell_char(5, 6), 'g');
        EXPECT_EQ(host::cell_attr(5, 6), 0x70);
        EXPECT_EQ(host::vpc().hw_row, 11);
        EXPECT_EQ(host::vpc().hw_col, 12);

        // The BIOS stays in use after the mode reads as text again.
        host::set_video_mode(3);
        // The segment is still the one without memory, so the t can only arrive through the BIOS,
        // by way of the use_bios flag that the graphics mode left set.
        scr_put_cell(5, 7, 't', 7);
        EXPECT_EQ(host::cell_char(5, 7), 't');
    }
}

TEST_F(ScreenState_, CellsOffThePageAreNeitherWrittenNorRead) {
    std::vector<std::uint8_t> before(host::vpc().video,
                                     host::vpc().video + sizeof host::vpc().video);
    // There is a cell just past each edge and a few far out. The column needs its own check: (0,
    // 80) would otherwise give the offset (0 * 80 + 80) * 2 = 160, which is the cell (1, 0).
    struct Cell {
        std::int16_t row, col;
    } cells[] = {{-1, 0}, {25, 0}, {30, 10}, {0, -1}, {0, 80}, {24, 200}, {-300, -5}};
    // Mode 3 takes the direct path and mode 19 the BIOS path, so both have to refuse these cells.
    for (std::uint8_t mode : {3, 19}) {
        reset_screen_library(mode);
        // The copy is taken again after the reset, so that a difference can only come from the
        // calls below. It spans the whole video memory and so catches a stray write beyond the
        // page too.
        before.assign(host::vpc().video, host::vpc().video + sizeof host::vpc().video);
        for (const Cell& c : cells) {
            SCOPED_TRACE(::testing::Message()
                         << "mode " << int(mode) << " (" << c.row << ", " << c.col << ")");
            scr_put_cell(c.row, c.col, 'X', 0x4F);
            // A single read off the page gives 0, whereas a saved rectangle holds a space with
            // attribute 7 for such a cell.
            EXPECT_EQ(scr_read_char(c.row, c.col), 0);
            EXPECT_EQ(0, std::memcmp(before.data(), host::vpc().video, before.size()));
        }
    }
}

TEST_F(ScreenState_, RectanglesRoundTripOnTheDirectPathByteForByte) {
    fill_rows(0, 3);
    // A cell of two zeros must survive the direct path unchanged. On the BIOS path the same cell
    // comes back as a blank, as the graphics-mode test below expects.
    scr_put_cell(1, 2, 0, 0);
    std::uint8_t buffer[3 * 4 * 2];
    // The arguments are top, bottom, left, right, unlike scr_set_bounds, which takes top, left,
    // bottom, right. Rows 0 to 2 and columns 1 to 4 are stored row by row, character before
    // attribute, so the cell (1, 2) starts at byte (1 * 4 + 1) * 2 = 10.
    scr_save_rect(buffer, 0, 2, 1, 4);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[1], 0x0F);
    EXPECT_EQ(buffer[(1 * 4 + 1) * 2], 0); // the cell (1, 2) as it is
    EXPECT_EQ(buffer[(1 * 4 + 1) * 2 + 1], 0);
    EXPECT_EQ(buffer[(2 * 4 + 3) * 2], 'C');

    scr_set_bounds(0, 0, 3, 79);
    scr_clear_bounds();
    scr_restore_rect(buffer, 1, 3, 5, 8); // put back elsewhere
    EXPECT_TRUE(shows(0, 4, {"      ", " AAAA ", " B␀BB ", " CCCC ", "      "},
                      {"......", ".BBBB.", ".B0BB.", ".BBBB.", "......"}));
}

// A rectangle may reach past any edge of the page: its cells there are
// saved as blanks and never written back, while those on the page keep
// their place in the buffer, row by row.
TEST_F(ScreenState_, RectanglesPastThePageEdgesKeepTheirCellsInPlace) {
    struct Case {
        std::int16_t top, bottom, left, right;
    } cases[] = {{0, 1, -3, 2},    {23, 27, 76, 84}, {-2, 1, 78, 79}, {-1, 25, -1, 80},
                 {10, 10, 79, 81}, {30, 31, 0, 5},   {3, 4, 80, 82},  {5, 6, -4, -1}};
    for (std::uint8_t mode : {3, 7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " rows " << c.top << ".."
                                              << c.bottom << " cols " << c.left << ".." << c.right);
            reset_screen_library(mode);
            // The low byte of r * 80 + col differs between the cells of a row, and the attribute r
            // + 1 tells the rows apart, so no two cells hold the same pair and a cell taken from
            // the wrong place shows.
            for (int r = 0; r < 25; ++r)
                for (int col = 0; col < 80; ++col)
                    scr_put_cell(static_cast<std::int16_t>(r), static_cast<std::int16_t>(col),
                                 static_cast<std::uint8_t>(r * 80 + col),
                                 static_cast<std::uint8_t>(r + 1));
            int width = c.right - c.left + 1;
            // The filler 0xEE is neither a blank's attribute nor one of those written above, so a
            // cell that the save skips fails the check.
            std::vector<std::uint8_t> buffer(
                static_cast<std::size_t>((c.bottom - c.top + 1) * width * 2), 0xEE);
            scr_save_rect(buffer.data(), c.top, c.bottom, c.left, c.right);
            auto on_page = [](int r, int col) { return r >= 0 && r < 25 && col >= 0 && col < 80; };
            for (int r = c.top; r <= c.bottom; ++r)
                for (int col = c.left; col <= c.right; ++col) {
                    // In the case of rows 23 to 27 and columns 76 to 84 the width is 9, so the
                    // cell (24, 79) is at (1 * 9 + 3) * 2 = 24 and holds 1999 & 0xFF = 207 with
                    // attribute 25.
                    std::size_t i =
                        static_cast<std::size_t>(((r - c.top) * width + col - c.left) * 2);
                    bool on = on_page(r, col);
                    EXPECT_EQ(buffer[i], on ? static_cast<std::uint8_t>(r * 80 + col) : ' ')
                        << "(" << r << ", " << col << ")";
                    EXPECT_EQ(buffer[i + 1], on ? r + 1 : 7) << "(" << r << ", " << col << ")";
                }

            // The exclusive or changes every byte, so a cell on the page that is not written back
            // still shows its old value, and an off-page cell written by mistake can't pass for a
            // blank.
            for (std::uint8_t& b : buffer) b = static_cast<std::uint8_t>(b ^ 0x55);
            std::vector<std::uint8_t> before(host::vpc().video,
                                             host::vpc().video + sizeof host::vpc().video);
            scr_restore_rect(buffer.data(), c.top, c.bottom, c.left, c.right);
            for (int r = 0; r < 25; ++r)
                for (int col = 0; col < 80; ++col) {
                    std::size_t v = static_cast<std::size_t>((r * 80 + col) * 2);
                    bool inside = r >= c.top && r <= c.bottom && col >= c.left && col <= c.right;
                    // Outside the rectangle this index can be negative before the cast or point
                    // past the buffer, so it is used only where inside holds.
                    std::size_t i =
                        static_cast<std::size_t>(((r - c.top) * width + col - c.left) * 2);
                    std::uint8_t ch = inside ? buffer[i] : before[v];
                    std::uint8_t attr = inside ? buffer[i + 1] : before[v + 1];
                    EXPECT_EQ(
                        scr_read_char(static_cast<std::int16_t>(r), static_cast<std::int16_t>(col)),
                        ch)
                        << "(" << r << ", " << col << ")";
                    EXPECT_EQ(
                        scr_read_attr(static_cast<std::int16_t>(r), static_cast<std::int16_t>(col)),
                        attr)
                        << "(" << r << ", " << col << ")";
                }
            // Nothing beyond the page's cells is written.
            EXPECT_EQ(0, std::memcmp(before.data() + 4000, host::vpc().video + 4000,
                                     before.size() - 4000));
        }
    }
}

TEST_F(ScreenState_, RectanglesGoThroughTheBiosInGraphicsModes) {
    reset_screen_library(19);
    fill_rows(0, 2);
    scr_put_cell(1, 2, 0, 0);
    scr_detect_adapter();
    // With no memory behind the segment, both the save and the restore below have to go through
    // the BIOS to give the expected cells.
    screen_state.screen_segment = nowhere;
    scr_set_hw_cursor(20, 30);

    std::uint8_t buffer[2 * 3 * 2];
    scr_save_rect(buffer, 0, 1, 1, 3);
    // The cell (1, 2), put as two zeros, is the fifth pair and comes back as a space with
    // attribute 7.
    const std::uint8_t saved[] = {'A', 0x0F, 'A', 0x0F, 'A', 0x0F, 'B', 0x0F, ' ', 7, 'B', 0x0F};
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 12),
              std::vector<std::uint8_t>(saved, saved + 12));
    EXPECT_EQ(host::vpc().hw_row, 20);
    EXPECT_EQ(host::vpc().hw_col, 30);

    scr_restore_rect(buffer, 3, 4, 0, 2);
    EXPECT_TRUE(shows(3, 0, {"AAA", "B B"}, {"BBB", "B.B"}));
    EXPECT_EQ(host::vpc().hw_row, 20);
    EXPECT_EQ(host::vpc().hw_col, 30);
}

TEST_F(ScreenState_, RectanglePathFollowsTheModeNotUseBios) {
    // use_bios is set, but the mode is text again: the rectangle is read
    // straight from memory, here from a segment that holds nothing.
    screen_state.use_bios = 1;
    screen_state.screen_segment = nowhere;
    // The filler shows that the zeros were really stored by the save. A BIOS read would have found
    // the space that stands at (0, 0).
    std::uint8_t buffer[2] = {0xEE, 0xEE};
    scr_save_rect(buffer, 0, 0, 0, 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
}

TEST_F(ScreenState_, RetraceIsAwaitedOnlyOnTheColourAdapter) {
    host::vpc().retrace = false;
    scr_put_cell(0, 0, 'x', 7); // the wait ends as the retrace begins
    EXPECT_TRUE(host::vpc().retrace);

    for (std::uint8_t mode : {7, 16}) {
        reset_screen_library(mode);
        host::vpc().retrace = false;
        scr_put_cell(0, 0, 'x', 7);
        (void)scr_read_char(0, 0);
        scr_paint_row_attr(0, 7);
        // The virtual PC's flag turns true in the course of a wait, so a flag that is still false
        // shows that neither the write, the read nor the painting waited.
        EXPECT_FALSE(host::vpc().retrace) << "mode " << int(mode);
    }
}

TEST_F(ScreenState_, BellGoesToStandardError) {
    scr_bell();
    scr_bell();
    EXPECT_EQ(host::vpc().bells, 2);
}

} // namespace
