// Mirrors a text page to a terminal, in its top left corner: given what the
// terminal shows now, produces the bytes that make it show the page (the
// virtual PC's 80x25 video memory, or a DOS program's page of its own text
// mode) and the cursor, sending only the cells that changed, with the
// cheapest cursor moves and only the rendition changes they need.
//
// Between syncs the terminal is left in its ordinary state (autowrap on,
// default rendition, cursor shown), so whatever happens to the process then
// leaves it usable. Autowrap is off only while a sync draws in the last
// column, so that no cell can wrap or scroll the terminal. Only the very
// first paint scrolls, on purpose: it keeps what the terminal showed in its
// scrollback.
#pragma once

#include "host/machine/vpc.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/rendition.h"

#include <cstdint>
#include <string>

namespace host {

struct TermSize {
    int rows, cols;
};

// A text page: rows of cols cells (character, attribute), row after row,
// what attribute bit 7 means on it, and whether its attributes are a
// monochrome adapter's (mode 7: underline, intensity, reverse) even on a
// terminal with colour.
struct TextPage {
    const std::uint8_t* cells;
    int cols = screen_cols, rows = screen_rows; // at most page_cols_max x page_rows_max
    Blink blink = Blink::on;
    bool monochrome = false;
};

// What the terminal shows, as far as the presenter knows.
struct Shown {
    bool known = false; // false: contents unknown, the next sync paints all
    // Nothing drawn yet: the terminal shows what came before, which the
    // first paint scrolls up into its scrollback rather than erase.
    bool fresh = true;
    std::uint8_t cells[page_bytes_max] = {};
    int cols = 0, rows = 0; // the page the cells are of; another page's size paints all
    Blink blink = Blink::on;
    bool monochrome = false;
    int cursor_row = -1; // the terminal's cursor, -1 when not known
    int cursor_col = -1;
    int attr = -1;        // the PC attribute whose look is in effect, -1 unknown
    bool margins = false; // the scrolling region is known to be the whole screen
    Colours colours = Colours::full;
    // A terminal that is not UTF-8: how each cell byte is sent there; null
    // for UTF-8.
    const GlyphSet* glyphs = nullptr;
};

// Appends to out what makes the terminal of the given size show the page
// and the cursor at (row, col), both clipped to the terminal; updates shown
// to match. Appends nothing when nothing changed. A page of another size or
// blink meaning or monochrome than the one shown is painted whole, on a
// cleared terminal.
void present(const TextPage& page, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out);

// The same for the 25x80 cells of video.
void present(const std::uint8_t* video, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out);

// Someone else has used the terminal (a child, a shell): its cursor,
// rendition and scrolling region are no longer known, but what it shows is
// kept, so the next sync sends only later changes.
void forget_terminal_state(Shown& shown);

// Nothing the terminal shows can be trusted (a resize, a return from a
// stop): the next sync paints everything.
void forget_contents(Shown& shown);

} // namespace host
