// Mirrors the virtual PC's screen to a terminal: given what the terminal
// shows now, produces the bytes that make it show video memory and the
// hardware cursor, sending only what changed.
//
// Colours: the PC's light grey on black (attribute 7) is the terminal's own
// default colours, so a PC screen blends with the shell around it; other
// foregrounds are ANSI 30-37 (90-97 when bright), other backgrounds 40-47,
// the PC's red and blue bits swapped into ANSI order. Bit 7 is blink, as on a
// PC in its default state.
#pragma once

#include "host/vpc.h"

#include <cstdint>
#include <string>

namespace host {

struct TermSize {
    int rows, cols;
};

// What the terminal shows, as far as the presenter knows.
struct Shown {
    bool known = false; // false: contents unknown, the next sync paints all
    std::uint8_t cells[screen_bytes] = {};
    int cursor_row = -1; // the terminal's cursor, -1 when not known
    int cursor_col = -1;
    int attr = -1;            // the PC attribute whose rendition is in effect, -1 unknown
    bool modes_known = false; // autowrap off and cursor shown, as the presenter left them
};

// The select-graphic-rendition sequence that shows a PC attribute; each
// starts from a reset, so it does not depend on what came before.
std::string sgr_for(std::uint8_t attr);

// Appends to out what makes the terminal of the given size show the 25x80
// cells of video (character, attribute) and the cursor at (row, col), both
// clipped to the terminal; updates shown to match. Appends nothing when
// nothing changed. Autowrap is left off between syncs: whoever hands the
// terminal back puts it on again (restore_modes in host/terminal.h).
void present(const std::uint8_t* video, int cursor_row, int cursor_col, TermSize size, Shown& shown,
             std::string& out);

// Someone else has used the terminal (a child, a mode reset): its cursor,
// rendition and modes are no longer known, but what it shows is kept, so
// the next sync sends only later changes.
void forget_terminal_state(Shown& shown);

} // namespace host
