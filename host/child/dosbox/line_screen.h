// What the messages from the launcher do to the virtual PC: cells into the
// DOS program's page (VirtualPC::mirror), the mode, the cursor and its
// shape, and what attribute bit 7 means, to the mirror's state.
#pragma once

#include "host/child/dosbox/line_codec.h"
#include "host/machine/vpc.h"

#include <cstdint>
#include <string>

namespace host {

struct LineScreen {
    bool heard = false;      // the launcher has said it has the line
    bool has_result = false; // and what became of the program
    std::string result;      // three bytes, laid out as RESULT.DAT
};

// The cursor's look from the BIOS's start and end scan lines (0040:0060):
// an underline covers at most the two lines at the bottom of the cell
// (06h-07h, 0Bh-0Ch, 0Dh-0Eh as the BIOS sets it for modes 3, 7 and VGA
// fonts), a block anything taller (a half block for insert, 00h-07h).
CursorShape cursor_shape(std::uint8_t start, std::uint8_t end);

// One message from the launcher, applied to pc.
void apply_line_message(LineScreen& screen, const LineMessage& message, VirtualPC& pc);

} // namespace host
