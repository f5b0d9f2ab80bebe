// What the terminal shows of a DOS program's screen (VirtualPC::mirror): its
// text page at the page's own size in the terminal's top left, the cursor
// where the BIOS has it (hidden below the page, as on a PC), or, for a mode
// the page cannot hold, a notice that says what the mode is.
#pragma once

#include "host/machine/vpc.h"
#include "host/terminal/presenter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct MirrorView {
    TextPage page;
    TermSize need; // a smaller terminal shows too_small_notice in place of the page
    int cursor_row, cursor_col;
    bool cursor_hidden;
    CursorShape shape;
};

// The notice for a mode the page cannot hold: graphics, or text larger than
// 80x50; its rows, each within 80 columns.
std::vector<std::string> mirror_mode_notice(unsigned mode, int cols, int rows);

// The view of m over video memory; a notice is laid out in scratch.
MirrorView mirror_view(const Mirror& m, const std::uint8_t* video,
                       std::uint8_t (&scratch)[screen_bytes]);

// Where the terminal's cursor goes when the program has ended, so that the
// shell's prompt follows on a line of its own: at the program's cursor, or,
// with the cursor below the page, at the end of its last row.
void mirror_end_cursor(const MirrorView& view, int& row, int& col);

} // namespace host
