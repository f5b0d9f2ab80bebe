// Text windows over the virtual PC: handles, first and later openings,
// switching with saved images, frame rings, clearing, titles and box styles,
// and what happens when memory runs out.
#include "host/machine/vpc.h"
#include "screen/screen.h"
#include "screen/text.h"
#include "screen/window.h"
#include "support/alloc_fail.h"
#include "support/picture.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using picture::shows;
using picture::shows_attrs;

// Glyphs such as "─" take several bytes in UTF-8, so the string is appended whole n times; the
// std::string(n, char) form could repeat only one byte. A count of zero or less gives an empty
// string.
std::string rep(const std::string& glyph, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
}

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The whole page, to tell that an operation left it alone; the cursor does
// not count.
picture::Screen page() {
    // The cursor is zeroed in the snapshot alone, so two pages compare equal when their cells
    // match, and the library's own cursor stays where it is.
    picture::Screen s = picture::Screen::of_virtual_pc();
    s.cursor_row = s.cursor_col = 0;
    return s;
}

// Fills the page with a pattern in attribute 0x1E, so that saved and blanked
// cells show.
void pattern_page() {
    // The letter depends on row plus column, so an image saved one row or one column off does not
    // match. Cell (1,2) holds 'a' + 3 = 'd' and cell (4,7) holds 'a' + 11 = 'l'.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            scr_put_cell(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c),
                         static_cast<std::uint8_t>('a' + (r + c) % 26), 0x1E);
}

// One letter stands for each attribute in the expected rows. The 'p' entry makes a pattern cell
// that should have been overwritten show up as itself.
const picture::Legend legend_with_pattern{{{0x07, '.'}, {0x70, 'R'}, {0x0F, 'B'}, {0x1E, 'p'}}};

class Windows : public ScreenTest {};

TEST_F(Windows, HandlesAreHandedOutLowestFirstUpTo255) {
    EXPECT_EQ(win_create(1, 1, 1, 78, 1, 7, nullptr), 1);
    EXPECT_EQ(win_create(4, 0, 22, 79, 0, 7, nullptr), 2);
    // Handles 1 and 2 are taken above, so the count goes on from 3. ASSERT stops at the first
    // wrong handle instead of reporting every later one as well.
    for (int expected = 3; expected <= 255; ++expected)
        ASSERT_EQ(win_create(10, 10, 12, 20, 0, 7, nullptr), expected);
    // With all 255 handles in use, the search for a slot and win_create both answer -1. A failed
    // allocation is told apart by -2.
    EXPECT_EQ(win_free_slot(), -1);
    EXPECT_EQ(win_create(10, 10, 12, 20, 0, 7, nullptr), -1);
    // Slot 0 stays empty even when the table is full, which leaves 0 free to mean "no window" in
    // current_window and "the current window" in win_clear.
    EXPECT_EQ(window_table[0], nullptr);
}

TEST_F(Windows, RecordsDescribeInteriorAndOuterRectangle) {
    static const char title[] = "Files";
    std::int16_t framed = win_create(1, 1, 1, 78, 1, 7, title);
    std::int16_t plain = win_create(4, 0, 22, 79, 0, 0x70, nullptr);
    // These are references to the live records, so the sizes that win_open fills in further down
    // are seen through the same names.
    const Window& f = *window_table[framed];
    const Window& p = *window_table[plain];
    EXPECT_EQ(f.id, framed);
    EXPECT_EQ(f.state, 0);
    // Both sides are character pointers, so this compares addresses and not text. The caller's
    // string must therefore outlive the window.
    EXPECT_EQ(f.title, title); // kept by reference
    // A frame adds one cell on each side: interior rows 1 to 1 and columns 1 to 78 become rows 0
    // to 2 and columns 0 to 79. The frameless window keeps its interior as its outer rectangle.
    EXPECT_EQ(std::vector<int>({f.outer_top, f.outer_left, f.outer_bottom, f.outer_right}),
              std::vector<int>({0, 0, 2, 79}));
    EXPECT_EQ(std::vector<int>({f.saved_row, f.saved_col}), std::vector<int>({1, 1}));
    EXPECT_EQ(std::vector<int>({p.outer_top, p.outer_left, p.outer_bottom, p.outer_right}),
              std::vector<int>({4, 0, 22, 79}));
    EXPECT_EQ(f.buffer_size, 0);

    ASSERT_EQ(win_open(framed), 0);
    ASSERT_EQ(win_open(plain), 0);
    // The size counts the outer rectangle at two bytes a cell, character and attribute: 3 rows *
    // 80 columns * 2 = 480, and for the frameless window 19 * 80 * 2 = 3040. It is 0 until the
    // first opening.
    EXPECT_EQ(f.buffer_size, 480);
    EXPECT_EQ(p.buffer_size, 3040);
    // The arguments run top, bottom, left, right, unlike the top, left, bottom, right order of
    // win_create.
    EXPECT_EQ(win_image_size(0, 2, 0, 79), 480);
}

// The two windows the program opens at start, on a screen blanked first.
TEST_F(Windows, StartupFrame) {
    // The pattern covers every cell first, so anything the clearing or the two openings miss shows
    // up in the comparison of the full page.
    pattern_page();
    scr_detect_adapter();
    scr_full_screen();
    scr_clear_bounds();
    std::int16_t title_window = win_create(1, 1, 1, 78, 1, 7, nullptr);
    ASSERT_EQ(title_window, 1);
    ASSERT_EQ(win_open(title_window), 0);
    char title[] = "KAVORN Print Driver Update Utility v1.05";
    txt_put_centered(title);
    std::int16_t body = win_create(4, 0, 22, 79, 0, 7, nullptr);
    ASSERT_EQ(body, 2);
    ASSERT_EQ(win_open(body), 0);

    std::vector<std::string> text = {
        "┌" + rep("─", 78) + "┐",
        "│" + blanks(19) + title + blanks(19) + "│",
        "└" + rep("─", 78) + "┘",
    };
    // Row 3, between the two windows, and the body's rows 4 to 22 are expected blank, as are rows
    // 23 and 24 below it.
    text.resize(25, blanks(80));
    EXPECT_TRUE(shows(0, 0, text, std::vector<std::string>(25, rep(".", 80))));
    // The title has 40 characters in an interior of 78, which leaves 19 blanks on each side. The
    // interior starts at column 1, so the text runs from column 20 to column 59.
    EXPECT_EQ(host::cell_char(1, 20), 'K');
    EXPECT_EQ(host::cell_char(1, 59), '5');

    EXPECT_EQ(current_window, body);
    EXPECT_EQ(window_table[title_window]->state, 1);
    EXPECT_EQ(
        std::vector<int>({screen_state.top, screen_state.left, screen_state.bottom,
                          screen_state.right, screen_state.cursor_row, screen_state.cursor_col}),
        std::vector<int>({4, 0, 22, 79, 4, 0}));
    // The title window was framed in style 1, yet style 2 is reported: opening a window puts back
    // the set that was in force before.
    EXPECT_EQ(win_box_style(), 2);
    // The library keeps its own cursor, now at (4,0), and the hardware cursor has not followed it.
    EXPECT_EQ(host::vpc().hw_row, 0);
    EXPECT_EQ(host::vpc().hw_col, 0);
}

TEST_F(Windows, FirstOpeningSavesWhatLiesUnderAndBlanksTheInteriorIn7) {
    pattern_page();
    // An attribute other than 7 separates the two steps of the opening: the frame comes out in the
    // text attribute 0x70, while the interior is blanked in 7 whatever the text attribute is.
    scr_set_attr(0x70);
    std::int16_t w = win_create(2, 3, 3, 6, 1, 7, nullptr);
    ASSERT_EQ(win_open(w), 0);
    EXPECT_TRUE(shows(1, 2, {"┌────┐", "│    │", "│    │", "└────┘"},
                      {"RRRRRR", "R....R", "R....R", "RRRRRR"}, legend_with_pattern));
    // `under` holds the pattern that was there, byte for byte.
    const Window& rec = *window_table[w];
    // Saved cells are pairs of character and attribute, row by row from the outer corner (1,2).
    // The buffer has 4 * 6 * 2 = 48 bytes, so the last character is at index 46 and belongs to
    // cell (4,7).
    EXPECT_EQ(rec.under[0], 'a' + (1 + 2) % 26);
    EXPECT_EQ(rec.under[1], 0x1E);
    EXPECT_EQ(rec.under[rec.buffer_size - 2], 'a' + (4 + 7) % 26);
    EXPECT_EQ(current_window, w);
    // State 2 means open and current, 1 open but not current, and 0 not yet opened with success.
    EXPECT_EQ(rec.state, 2);
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({2, 3}));
}

TEST_F(Windows, SwitchingWindowsPutsBackImagesAndCursors) {
    // The outer rectangles overlap: a covers rows 0 to 4 and columns 0 to 11, b covers rows 1 to 6
    // and columns 4 to 15. Each window therefore hides part of the other and has to come back from
    // its saved image.
    std::int16_t a = win_create(1, 1, 3, 10, 1, 7, nullptr);
    std::int16_t b = win_create(2, 5, 5, 14, 2, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    txt_printf("first\nAA");
    ASSERT_EQ(win_open(b), 0);
    txt_printf("second");
    const std::vector<std::string> b_on_top = {
        "┌──────────┐    ", //
        "│fir╔══════════╗", //
        "│AA ║second    ║", //
        "│   ║          ║", //
        "└───║          ║", //
        "    ║          ║", //
        "    ╚══════════╝", //
    };
    EXPECT_TRUE(shows(0, 0, b_on_top));

    // The hidden "st" of "first" can return only because a's image was taken before b was drawn
    // over it. Likewise b's image has to be taken here, before a covers it, or the switch back
    // below would lose "second".
    EXPECT_EQ(win_activate(a), a);
    EXPECT_TRUE(shows(0, 0,
                      {
                          "┌──────────┐    ", //
                          "│first     │═══╗", //
                          "│AA        │   ║", //
                          "│          │   ║", //
                          "└──────────┘   ║", //
                          "    ║          ║", //
                          "    ╚══════════╝", //
                      }));
    // Activation brings back the bounds together with the cursor as a left it: after "first", a
    // new line and "AA", that is row 2, column 3.
    EXPECT_EQ(
        std::vector<int>({screen_state.top, screen_state.left, screen_state.bottom,
                          screen_state.right, screen_state.cursor_row, screen_state.cursor_col}),
        std::vector<int>({1, 1, 3, 10, 2, 3}));
    EXPECT_EQ(window_table[b]->state, 1);

    EXPECT_EQ(win_activate(b), b);
    EXPECT_TRUE(shows(0, 0, b_on_top));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({2, 11}));
}

TEST_F(Windows, OpeningAgain) {
    std::int16_t a = win_create(1, 1, 3, 10, 1, 7, nullptr);
    std::int16_t b = win_create(2, 5, 5, 14, 2, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    txt_printf("first\nAA");

    // The current window: nothing visible changes, the cursor stays.
    auto before = page();
    // For the window that is already current, opening again is harmless to its text and cursor;
    // the first-opening work of saving and blanking must not run twice.
    EXPECT_EQ(win_open(a), 0);
    EXPECT_TRUE(picture::same(before, page(), "before", "after"));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({2, 3}));
    EXPECT_EQ(current_window, a);

    // Open but not current: its image comes back, the cursor goes to the
    // interior's top-left corner.
    ASSERT_EQ(win_open(b), 0);
    // This is where win_open differs from win_activate: both put the image back, but win_activate
    // would return the cursor to (2,3), where the text ended.
    EXPECT_EQ(win_open(a), 0);
    EXPECT_TRUE(shows(1, 0, {"│first     │═══╗", "│AA        │   ║"}));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({1, 1}));
}

TEST_F(Windows, RingShowsItsAttributeOnlyWhileCurrent) {
    std::int16_t hot = win_create(1, 1, 2, 4, 1, 0x70, nullptr);
    std::int16_t other = win_create(10, 10, 11, 20, 0, 7, nullptr);
    ASSERT_EQ(win_open(hot), 0);
    const std::vector<std::string> frame = {"┌────┐", "│    │", "│    │", "└────┘"};
    EXPECT_TRUE(shows(0, 0, frame, {"RRRRRR", "R....R", "R....R", "RRRRRR"}));

    ASSERT_EQ(win_open(other), 0);
    EXPECT_TRUE(shows(0, 0, frame, {"......", "......", "......", "......"}));

    // The image was taken before the ring went back to 7.
    EXPECT_EQ(window_table[hot]->image[1], 0x70);
    EXPECT_EQ(win_activate(hot), hot);
    EXPECT_TRUE(shows(0, 0, frame, {"RRRRRR", "R....R", "R....R", "RRRRRR"}));
}

TEST_F(Windows, ActivateAndDeactivateRefusals) {
    EXPECT_EQ(win_deactivate(), -1);
    std::int16_t w = win_create(5, 5, 6, 10, 0, 7, nullptr);
    auto before = page();
    // 0 is no window, 2 and 255 lie in the table but are unused, and the rest fall outside it at
    // both ends, down to the lowest 16-bit value. None may be used as an index without a check.
    for (std::int16_t handle : {0, 2, 255, 256, -1, 300, -32768}) {
        SCOPED_TRACE("handle " + std::to_string(handle));
        EXPECT_EQ(win_activate(handle), -1);
        EXPECT_EQ(win_open(handle), -1);
    }
    // A window that exists but has no image yet gets its own code, -2, so a caller can tell it
    // from a bad handle.
    EXPECT_EQ(win_activate(w), -2); // never opened
    EXPECT_EQ(current_window, 0);
    EXPECT_TRUE(picture::same(before, page(), "before", "after"));
    EXPECT_EQ(window_table[w]->buffer_size, 0);
}

TEST_F(Windows, ClearBlanksInTheTextAttributeAndKeepsTheCurrentWindow) {
    std::int16_t a = win_create(1, 1, 2, 8, 1, 7, nullptr);
    std::int16_t b = win_create(10, 0, 11, 79, 0, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    txt_printf("in a");
    ASSERT_EQ(win_open(b), 0);
    txt_printf("in b");

    scr_set_attr(0x70);
    // Clearing a window that is not current must switch to it and back. The checks that follow
    // make sure b's bounds and its cursor after "in b", (10,4), survive the round trip.
    EXPECT_EQ(win_clear(a), a);
    EXPECT_EQ(current_window, b);
    EXPECT_EQ(std::vector<int>({screen_state.top, screen_state.bottom, screen_state.cursor_row,
                                screen_state.cursor_col}),
              std::vector<int>({10, 11, 10, 4}));
    EXPECT_TRUE(shows(0, 0, {"┌────────┐", "│        │", "│        │", "└────────┘"},
                      {"..........", ".RRRRRRRR.", ".RRRRRRRR.", ".........."}));
    // The text "in a" had left this cursor at column 5; clearing sends it to the interior's
    // corner, where the next activation will pick it up.
    EXPECT_EQ(window_table[a]->saved_row, 1);
    EXPECT_EQ(window_table[a]->saved_col, 1);

    // Handle 0 stands for the current window, and the answer is that window's real handle.
    EXPECT_EQ(win_clear(0), b);
    EXPECT_TRUE(shows(10, 0, {blanks(80), blanks(80)}, {rep("R", 80), rep("R", 80)}));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({10, 0}));
    EXPECT_EQ(current_window, b);
}

TEST_F(Windows, ClearOpensAWindowNeverOpened) {
    // With no window current, the cleared window becomes and stays current.
    std::int16_t a = win_create(3, 3, 4, 9, 1, 7, nullptr);
    EXPECT_EQ(win_clear(a), a);
    EXPECT_EQ(current_window, a);
    EXPECT_EQ(window_table[a]->state, 2);
    EXPECT_TRUE(shows(2, 2, {"┌───────┐", "│       │", "│       │", "└───────┘"}));

    // With another window current, that one comes back.
    std::int16_t b = win_create(10, 10, 12, 20, 0, 7, nullptr);
    // Creating b did not open it, so this text still goes to a.
    txt_printf("stays");
    EXPECT_EQ(win_clear(b), b);
    EXPECT_EQ(current_window, a);
    EXPECT_EQ(window_table[b]->state, 1);
    EXPECT_TRUE(shows(3, 3, {"stays  "}));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({3, 8}));
}

TEST_F(Windows, ClearWithoutAWindowChangesNothing) {
    // The window is created but never opened, so its handle 1 is left out of the list below:
    // clearing it would open it.
    std::int16_t a = win_create(3, 3, 4, 9, 0, 7, nullptr);
    auto before = page();
    EXPECT_EQ(win_clear(0), -1); // no window current
    for (std::int16_t handle : {2, 255, 256, -1, -3, 1000}) {
        SCOPED_TRACE("handle " + std::to_string(handle));
        EXPECT_EQ(win_clear(handle), -1);
    }
    EXPECT_TRUE(picture::same(before, page(), "before", "after"));
    EXPECT_EQ(current_window, 0);
    EXPECT_EQ(window_table[a]->state, 0);
}

TEST_F(Windows, TitlesSitInTheTopEdgeCutToTheFrame) {
    // The top edge is two cells wider than the interior, and two corners, two tees and two spaces
    // take six cells, so inner_width - 4 characters of title fit. Width 14 leaves room for 10,
    // width 10 for 6 ("Much t"), and width 4 for none. Below 4 the edge stays plain.
    struct Case {
        std::int16_t style;
        const char* title;
        int inner_width;
        std::string top_edge;
    } cases[] = {
        {1, "Files", 14, "┌┤ Files ├─────┐"},
        {2, "Files", 14, "╔╣ Files ╠═════╗"},
        {1, "Exactly10!", 14, "┌┤ Exactly10! ├┐"},
        {1, "Much too long a title", 14, "┌┤ Much too l ├┐"},
        {1, "Much too long a title", 10, "┌┤ Much t ├┐"},
        {1, "ab", 5, "┌┤ a ├┐"},
        {1, "XYZ", 4, "┌┤  ├┐"}, // no cell left: the title is cut to nothing
        {2, "XYZ", 4, "╔╣  ╠╗"},
        {1, "ab", 3, "┌───┐"}, // no room for the tees either
        {1, "ab", 2, "┌──┐"},
        {3, "Files", 14, blanks(16)},
        {1, "", 8, "┌────────┐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "style " << c.style << " \"" << c.title << "\" width " << c.inner_width);
        // Each case starts from a fresh library, so no window or box set carries over from the
        // case before.
        reset_screen_library();
        std::int16_t w =
            win_create(3, 1, 4, static_cast<std::int16_t>(c.inner_width), c.style, 7, c.title);
        ASSERT_EQ(win_open(w), 0);
        EXPECT_TRUE(shows(2, 0, {c.top_edge}));
    }
}

TEST_F(Windows, TitleIsCutInACopyAndTheCursorStays) {
    char title[] = "A title far too long for the frame";
    std::int16_t w = win_create(3, 1, 4, 10, 1, 7, title);
    ASSERT_EQ(win_open(w), 0);
    EXPECT_STREQ(title, "A title far too long for the frame");
    EXPECT_TRUE(shows(2, 0, {"┌┤ A titl ├┐"}));

    // A title already in the edge breaks the line with a space: a second
    // one is not drawn over it.
    win_set_box_style(1);
    win_draw_title(2, 0, "xy");
    EXPECT_TRUE(shows(2, 0, {"┌┤ A titl ├┐"}));

    // A fresh box has an unbroken top edge, so the same call that did nothing above now draws.
    win_draw_box(10, 0, 12, 11);
    scr_set_cursor(4, 4);
    win_draw_title(10, 0, "xy");
    EXPECT_TRUE(shows(10, 0, {"┌┤ xy ├────┐"}));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col}),
              std::vector<int>({4, 4}));
}

TEST_F(Windows, TitleNeedsTheTopLeftCornerOfTheSetInForce) {
    // A frameless window gets no title, unless its corner cell happens to
    // hold the corner of the set in force.
    std::int16_t plain = win_create(5, 0, 6, 10, 0, 7, "T");
    ASSERT_EQ(win_open(plain), 0);
    EXPECT_TRUE(shows(5, 0, {blanks(11)}));

    reset_screen_library();
    std::int16_t framed = win_create(3, 1, 4, 10, 1, 7, nullptr);
    ASSERT_EQ(win_open(framed), 0);
    win_draw_title(2, 0, "xy"); // double set in force, single frame drawn
    EXPECT_TRUE(shows(2, 0, {"┌──────────┐"}));
}

TEST_F(Windows, BoxStyles) {
    struct Case {
        std::int16_t style;
        std::int16_t reported;
        std::string box;
    } cases[] = {
        {1, 1, "┌┐└┘│─┤├"},
        {2, 2, "╔╗╚╝║═╣╠"},
        {3, 3, blanks(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        win_set_box_style(c.style);
        EXPECT_EQ(win_box_style(), c.reported);
        // The eight box characters are read as one run of bytes from top_left. This relies on the
        // fields staying adjacent and in the order of the expected strings: four corners,
        // vertical, horizontal, then the two tees.
        const std::uint8_t* b = &screen_state.box_chars.top_left;
        std::string glyphs;
        for (int i = 0; i < 8; ++i) glyphs += picture::glyph(b[i]);
        EXPECT_EQ(glyphs, c.box);
        win_set_box_style(0); // any other value leaves the set alone
        win_set_box_style(9);
        EXPECT_EQ(win_box_style(), c.reported);
    }
    // The style number is worked out from the characters themselves, so a set changed by hand
    // matches no known style and gives -1.
    screen_state.box_chars.horizontal = '*';
    EXPECT_EQ(win_box_style(), -1);
}

TEST_F(Windows, OpeningLeavesTheEarlierSetInForce) {
    // Frame 7 is no known style, so the window is drawn with whatever set is in force. An interior
    // 5 wide leaves 5 - 4 = 1 cell for the title "T".
    struct Case {
        std::int16_t in_force, frame;
        std::string top_edge;
    } cases[] = {{2, 1, "┌┤ T ├┐"},
                 {1, 2, "╔╣ T ╠╗"},
                 {2, 3, blanks(7)},
                 {1, 7, "┌┤ T ├┐"},
                 {2, 7, "╔╣ T ╠╗"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "set " << c.in_force << ", frame " << c.frame);
        reset_screen_library();
        win_set_box_style(c.in_force);
        std::int16_t w = win_create(3, 1, 3, 5, c.frame, 7, "T");
        ASSERT_EQ(win_open(w), 0);
        EXPECT_TRUE(shows(2, 0, {c.top_edge}));
        EXPECT_EQ(win_box_style(), c.in_force);
    }
}

TEST_F(Windows, BoxIsDrawnInTheTextAttributeWithCoordinatesInEitherOrder) {
    win_set_box_style(1);
    scr_set_attr(0x0F);
    scr_set_cursor(20, 20);
    // The bottom-right corner is given first. Only the edge is written: the cells inside keep
    // attribute 7.
    win_draw_box(3, 5, 0, 1);
    EXPECT_TRUE(
        shows(0, 1, {"┌───┐", "│   │", "│   │", "└───┘"}, {"BBBBB", "B...B", "B...B", "BBBBB"}));
    EXPECT_EQ(std::vector<int>({screen_state.cursor_row, screen_state.cursor_col, screen_state.top,
                                screen_state.bottom}),
              std::vector<int>({20, 20, 0, 24}));
}

TEST_F(Windows, WindowsWorkThroughTheBiosInGraphicsModes) {
    reset_screen_library(19);
    // The hardware cursor is parked away from its start, because drawing through the BIOS works at
    // that cursor; the checks at the end require it to be back at (24,0).
    scr_set_hw_cursor(24, 0);
    std::int16_t a = win_create(1, 1, 2, 6, 1, 0x70, nullptr);
    std::int16_t b = win_create(2, 3, 3, 9, 2, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    txt_printf("aaaa");
    ASSERT_EQ(win_open(b), 0);
    txt_printf("bbb");
    EXPECT_EQ(win_activate(a), a);
    EXPECT_TRUE(shows(0, 0,
                      {"┌──────┐   ", "│aaaa  │══╗", "│      │  ║", "└──────┘  ║", "  ╚═══════╝"},
                      {"RRRRRRRR...", "R......R...", "R......R...", "RRRRRRRR...", "..........."}));
    EXPECT_EQ(host::vpc().hw_row, 24);
    EXPECT_EQ(host::vpc().hw_col, 0);
    EXPECT_EQ(screen_state.use_bios, 1);
}

TEST_F(Windows, CreateReportsARecordItCannotGet) {
    // Makes the next allocation fail, once: the slot must stay empty, and the call after it
    // succeeds with handle 1.
    alloc_fail::fail_nth(1);
    EXPECT_EQ(win_create(1, 1, 2, 5, 0, 7, nullptr), -2);
    EXPECT_EQ(window_table[1], nullptr);
    EXPECT_EQ(win_create(1, 1, 2, 5, 0, 7, nullptr), 1);
}

TEST_F(Windows, OpenWithoutMemoryForUnderChangesNothingElse) {
    std::int16_t a = win_create(1, 1, 2, 10, 1, 7, nullptr);
    std::int16_t b = win_create(5, 5, 6, 10, 1, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    txt_printf("text");
    // A value the window would not have by itself, to show that even a failed opening has already
    // reset the saved cursor to the interior's corner.
    window_table[b]->saved_row = 9;
    auto before = page();

    alloc_fail::fail_nth(1);
    EXPECT_EQ(win_open(b), -2);
    EXPECT_TRUE(picture::same(before, page(), "before", "after"));
    EXPECT_EQ(current_window, a);
    // The size is set before the memory is asked for, so it is not proof that the window has
    // buffers; the state is still 0.
    EXPECT_EQ(window_table[b]->buffer_size, 4 * 8 * 2);
    EXPECT_EQ(window_table[b]->saved_row, 5);
    EXPECT_EQ(window_table[b]->state, 0);
    EXPECT_EQ(
        std::vector<int>({screen_state.top, screen_state.cursor_row, screen_state.cursor_col}),
        std::vector<int>({1, 1, 5}));
}

TEST_F(Windows, OpenWithoutMemoryForImageLeavesTheWindowToBeOpenedAgain) {
    std::int16_t a = win_create(1, 1, 2, 10, 1, 7, nullptr);
    std::int16_t b = win_create(5, 5, 6, 10, 1, 7, nullptr);
    ASSERT_EQ(win_open(a), 0);
    pattern_page();

    // The first allocation, for `under`, succeeds and the second, for the image, fails. By then a
    // has been put aside and b's frame is on the page, which is why no window is current and the
    // bounds are already b's.
    alloc_fail::fail_nth(2);
    EXPECT_EQ(win_open(b), -3);
    EXPECT_EQ(current_window, 0);
    EXPECT_EQ(window_table[a]->state, 1);
    EXPECT_EQ(window_table[b]->state, 0);
    EXPECT_EQ(screen_state.top, 5);
    EXPECT_TRUE(shows(4, 4, {"┌──────┐", "│      │", "│      │", "└──────┘"}));

    // The next opening is a first one again: `under` now takes the frame.
    EXPECT_EQ(win_open(b), 0);
    EXPECT_EQ(current_window, b);
    // 0xDA is "┌" in code page 437. The frame left by the failed attempt now counts as what lies
    // under the window, and the pattern that was there before is no longer in the buffer.
    EXPECT_EQ(window_table[b]->under[0], 0xDA);
}

TEST_F(Windows, ClearOfAWindowThatCannotOpenLeavesTheOtherWindowAlone) {
    // Both failures of win_open, -2 and -3, come out of win_clear as -1. The second is the harder
    // one: win_open alone would leave no window current, so win_clear has to bring a back with its
    // text, bounds and cursor, column 8 after the seven characters of "keep me".
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing == 1 ? "no memory for under" : "no memory for image");
        reset_screen_library();
        std::int16_t a = win_create(1, 1, 2, 10, 1, 7, nullptr);
        std::int16_t b = win_create(5, 5, 6, 10, 1, 7, nullptr);
        ASSERT_EQ(win_open(a), 0);
        txt_printf("keep me");

        alloc_fail::fail_nth(failing);
        EXPECT_EQ(win_clear(b), -1);
        EXPECT_EQ(current_window, a);
        EXPECT_TRUE(shows(1, 1, {"keep me   "}));
        EXPECT_EQ(std::vector<int>({screen_state.top, screen_state.left, screen_state.bottom,
                                    screen_state.right, screen_state.cursor_row,
                                    screen_state.cursor_col}),
                  std::vector<int>({1, 1, 2, 10, 1, 8}));
    }
}

} // namespace
