// What the messages from the launcher do to the virtual PC: cells into video
// memory, the cursor to the hardware cursor, and, for a video mode the
// terminal cannot show, a one-line notice on the bottom row in place of the
// program's screen until it is back in 80x25 text.
#pragma once

#include "host/child/dosbox/line_codec.h"
#include "host/machine/vpc.h"

#include <cstdint>
#include <string>

namespace host {

struct LineScreen {
    bool heard = false;                         // the launcher has said it has the line
    std::string mark;                           // the run's, which the launcher's result carries
    bool has_result = false;                    // and what became of the program
    std::string result;                         // the launcher's record, as RESULT.DAT
    bool notice = false;                        // the notice stands on the bottom row
    std::uint8_t covered[screen_cols * 2] = {}; // what the notice covers
    // What the launcher has sent of the page and the state, whatever of it
    // is shown: its checks are held against these. The host starts on its
    // own 80x25 screen in mode 3.
    std::uint8_t page[line_page_max] = {};
    std::uint8_t state[line_state_bytes] = {3, 80, 25, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool whole = false;           // the last message was a check the page and state matched
    bool whole_at_result = false; // and it came right before the result
    std::string answer;           // a frame for the launcher, sent and cleared by the caller
};

// The notice for a mode that is not 80x25 text (modes 2, 3 and 7), "" for one
// that is.
std::string line_mode_notice(unsigned mode, unsigned cols, unsigned rows);

// One message from the launcher, applied to pc.
void apply_line_message(LineScreen& screen, const LineMessage& message, VirtualPC& pc);

} // namespace host
