// Pictures of the virtual PC's screen for tests: a rectangle of cells as
// lines of text (one glyph per cell) and as a parallel attribute picture (one
// letter per cell, after a legend), compared with what a test expects and
// shown row by row where they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace picture {

// The cell's character as UTF-8: its code page 437 shape, with 0x00 shown as
// "␀" and 0xFF as "␣" so that neither passes for a space.
std::string glyph(std::uint8_t byte);

// Cells (row, left) to (row, right) as glyphs.
std::string text_row(int row, int left, int right);

// A whole screen row as glyphs, trailing blanks cut.
std::string trimmed_row(int row);

// Letters that stand for attributes in an attribute picture.
struct Legend {
    std::vector<std::pair<std::uint8_t, char>> letters;
    char unknown = '?';

    char letter(std::uint8_t attr) const;
    std::string describe() const;
};

// '.' normal 0x07, 'R' reverse 0x70, 'B' bright 0x0F, '0' attribute 0x00.
const Legend& default_legend();

std::string attr_row(int row, int left, int right, const Legend& legend = default_legend());

// The rectangle with its top-left cell at (top, left), as many rows as
// `text` has lines and as many columns as its first line has glyphs, shows
// `text`; and, when `attrs` is not empty, the attribute picture `attrs`.
testing::AssertionResult shows(int top, int left, const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs = {},
                               const Legend& legend = default_legend());

// Only the attribute picture.
testing::AssertionResult shows_attrs(int top, int left, const std::vector<std::string>& attrs,
                                     const Legend& legend = default_legend());

} // namespace picture
