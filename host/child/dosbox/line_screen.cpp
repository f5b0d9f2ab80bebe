// What the messages from the launcher do to the virtual PC.
#include "host/child/dosbox/line_screen.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

static_assert(line_page_max == page_bytes_max, "the line's pages are the mirror's");

// The state message: mode, columns, rows, cursor column and row as the BIOS
// has them, the shape's end and start lines, and the BIOS's copy of the mode
// control register (0040:0065), whose bit 5 is set while bit 7 blinks.
void apply_state(const std::uint8_t* state, VirtualPC& pc) {
    Mirror& m = pc.mirror;
    m.mode = state[0];
    m.mode_cols = state[1];
    m.mode_rows = state[2];
    m.text = mode_text(m.mode, m.mode_cols, m.mode_rows);
    if (m.text) {
        m.cols = m.mode_cols;
        m.rows = m.mode_rows;
    }
    m.cursor_col = state[3];
    m.cursor_row = state[4];
    // The PC's own cursor, as what reads the screen as 80x25 (the dump)
    // takes it.
    pc.hw_col = std::min<std::uint8_t>(state[3], screen_cols - 1);
    pc.hw_row = std::min<std::uint8_t>(state[4], screen_rows - 1);
    // The BIOS hides the cursor when its start line has bit 5 set.
    m.cursor_hidden = (state[6] & 0x20) != 0;
    m.shape = cursor_shape(state[6], state[5]);
    m.bright_backgrounds = (state[7] & 0x20) == 0;
}

bool carries_mark(const LineMessage& message, const std::string& mark) {
    std::size_t at = result_bytes - mark.size();
    return !mark.empty() && mark.size() < result_bytes &&
           std::memcmp(message.payload + at, mark.data(), mark.size()) == 0;
}

} // namespace

CursorShape cursor_shape(std::uint8_t start, std::uint8_t end) {
    int first = start & 0x1F, last = end & 0x1F;
    return last - first >= 2 ? CursorShape::block : CursorShape::underline;
}

void apply_line_message(LineScreen& screen, const LineMessage& message, VirtualPC& pc) {
    const std::uint8_t* p = message.payload;
    bool was_whole = screen.whole;
    screen.whole = false;
    switch (message.type) {
    case LineType::hello:
        screen.heard = true;
        break;
    case LineType::cells:
    case LineType::fill:
    case LineType::one_attribute:
    case LineType::tailed_run:
        line_each_cell(message, [&](std::size_t at, std::uint8_t ch, std::uint8_t attr) {
            if (at + 1 >= page_bytes_max) return;
            pc.video[at] = ch;
            pc.video[at + 1] = attr;
        });
        break;
    case LineType::state:
        std::copy_n(p, line_state_bytes, screen.state);
        apply_state(p, pc);
        break;
    case LineType::check: {
        std::uint32_t sums = line_word(p + 1) | std::uint32_t{line_word(p + 3)} << 16;
        screen.whole = line_page_check(screen.state, pc.video) == sums;
        const std::uint8_t answer[2] = {screen.whole, p[0]};
        screen.answer = line_frame(LineType::answer, answer, sizeof answer);
        break;
    }
    case LineType::result:
        // The launcher reports once, after the program: the first result
        // with the run's mark is its own, and one the program sent while it
        // ran, or left behind to send later, changes nothing.
        if (!screen.has_result && carries_mark(message, screen.mark)) {
            screen.has_result = true;
            screen.whole_at_result = was_whole;
            screen.result.assign(reinterpret_cast<const char*>(p), message.length);
        }
        break;
    case LineType::key:
    case LineType::answer:
    case LineType::room:
    case LineType::waits:
        break;
    }
}

} // namespace host
