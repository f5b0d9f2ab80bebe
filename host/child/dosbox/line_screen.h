// What the messages from the launcher do to the virtual PC: cells into video
// memory, laid out as the program's mode has it, and the mode, the cursor
// and its shape and what attribute bit 7 means to the mirror's state
// (VirtualPC::mirror); and the launcher's checks held against them.
#pragma once

#include "host/child/dosbox/line_codec.h"
#include "host/machine/vpc.h"

#include <cstdint>
#include <string>

namespace host {

struct LineScreen {
    bool heard = false;      // the launcher has said it has the line
    std::string mark;        // the run's, which the launcher's result carries
    bool has_result = false; // and what became of the program
    std::string result;      // the launcher's record, as RESULT.DAT
    // The state as the launcher last sent it, which its checks cover with
    // the page in video memory. The host starts on its own 80x25 screen in
    // mode 3.
    std::uint8_t state[line_state_bytes] = {3, 80, 25, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool whole = false;           // the last message was a check the page and state matched
    bool whole_at_result = false; // and it came right before the result
    std::string answer;           // a frame for the launcher, sent and cleared by the caller
};

// The cursor's look from the BIOS's start and end scan lines (0040:0060):
// an underline covers at most the two lines at the bottom of the cell
// (06h-07h, 0Bh-0Ch, 0Dh-0Eh as the BIOS sets it for modes 3, 7 and VGA
// fonts), a block anything taller (a half block for insert, 00h-07h).
CursorShape cursor_shape(std::uint8_t start, std::uint8_t end);

// One message from the launcher, applied to pc.
void apply_line_message(LineScreen& screen, const LineMessage& message, VirtualPC& pc);

} // namespace host
