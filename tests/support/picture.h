// Pictures of a text screen for tests. One type, Screen, holds what every
// test sees: the 80 x 25 cells with their attributes and the cursor, taken
// from the headless virtual PC, from the program's LOFTEX_DUMP file or from
// the DOS harness's record. A rectangle of it reads as lines of text (one
// glyph per cell) and as a parallel attribute picture (one letter per cell,
// after a legend); a comparison shows, row by row, where what a test expects
// differs, with a caret under the first cell that differs.
#pragma once

#include "support/screen_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace picture {

struct Screen {
    static constexpr int rows = screen_layout::rows;
    static constexpr int cols = screen_layout::cols;

    // For each cell its character, then its attribute, as video memory holds
    // them.
    std::array<std::uint8_t, screen_layout::page_bytes> video;
    int cursor_row = 0, cursor_col = 0;

    // Blank in attribute 0x07, the cursor at the top left.
    Screen();

    // The headless virtual PC's visible page and hardware cursor as they are.
    static Screen of_virtual_pc();
    // What a LOFTEX_DUMP file holds; none when it is not a screen's size.
    static std::optional<Screen> from_dump(std::string_view bytes);

    std::uint8_t ch(int row, int col) const;
    std::uint8_t attr(int row, int col) const;
    void set(int row, int col, std::uint8_t ch, std::uint8_t attr);

    // A row's characters as the program wrote them, trailing blanks cut.
    std::string row_bytes(int row) const;

    bool operator==(const Screen&) const = default;
};

// The cell's character as UTF-8: its code page 437 shape, with 0x00 shown as
// "␀" and 0xFF as "␣" so that neither passes for a space.
std::string glyph(std::uint8_t byte);

// Cells (row, left) to (row, right) as glyphs.
std::string text_row(const Screen& screen, int row, int left, int right);

// A whole screen row as glyphs, trailing blanks cut.
std::string trimmed_row(const Screen& screen, int row);

// Letters that stand for attributes in an attribute picture.
struct Legend {
    std::vector<std::pair<std::uint8_t, char>> letters;
    char unknown = '?';

    char letter(std::uint8_t attr) const;
    std::string describe() const;
};

// '.' normal 0x07, 'R' reverse 0x70, 'B' bright 0x0F, '0' attribute 0x00.
const Legend& default_legend();

std::string attr_row(const Screen& screen, int row, int left, int right,
                     const Legend& legend = default_legend());

// The rectangle with its top-left cell at (top, left), as many rows as
// `text` has lines and as many columns as its first line has glyphs, shows
// `text`; and, when `attrs` is not empty, the attribute picture `attrs`.
testing::AssertionResult shows(const Screen& screen, int top, int left,
                               const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs = {},
                               const Legend& legend = default_legend());

// Only the attribute picture.
testing::AssertionResult shows_attrs(const Screen& screen, int top, int left,
                                     const std::vector<std::string>& attrs,
                                     const Legend& legend = default_legend());

// Rows from `first` on, as the program's characters with trailing blanks cut
// (Screen::row_bytes), are `rows`; where they are not, both are shown as
// glyphs.
testing::AssertionResult rows_are(const Screen& screen, int first,
                                  const std::vector<std::string>& rows);

// Two screens are the same, cell for cell and in their cursors; the names
// say which is which where they differ.
testing::AssertionResult same(const Screen& a, const Screen& b, const char* a_name = "expected",
                              const char* b_name = "actual");

// The same over the headless virtual PC as it is now.
std::string text_row(int row, int left, int right);
std::string trimmed_row(int row);
std::string attr_row(int row, int left, int right, const Legend& legend = default_legend());
testing::AssertionResult shows(int top, int left, const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs = {},
                               const Legend& legend = default_legend());
testing::AssertionResult shows_attrs(int top, int left, const std::vector<std::string>& attrs,
                                     const Legend& legend = default_legend());

} // namespace picture
