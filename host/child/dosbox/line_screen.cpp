#include "host/child/dosbox/line_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

constexpr std::uint8_t notice_attr = 0x70;
constexpr std::size_t bottom_row = (screen_rows - 1) * screen_cols * 2;

void show_notice(LineScreen& screen, const std::string& text, VirtualPC& pc) {
    std::uint8_t* row = pc.video + bottom_row;
    if (!screen.notice) std::memcpy(screen.covered, row, sizeof screen.covered);
    screen.notice = true;
    for (int col = 0; col < screen_cols; ++col) {
        std::size_t at = static_cast<std::size_t>(col);
        row[2 * col] = static_cast<std::uint8_t>(at < text.size() ? text[at] : ' ');
        row[2 * col + 1] = notice_attr;
    }
}

void take_notice_away(LineScreen& screen, VirtualPC& pc) {
    if (!screen.notice) return;
    std::memcpy(pc.video + bottom_row, screen.covered, sizeof screen.covered);
    screen.notice = false;
}

// One byte of the page as the launcher sent it; cells behind the notice
// wait in what it covers.
void put_byte(LineScreen& screen, std::size_t at, std::uint8_t byte, VirtualPC& pc) {
    screen.page[at] = byte;
    if (screen.notice && at >= bottom_row && at < screen_bytes)
        screen.covered[at - bottom_row] = byte;
    else
        pc.video[at] = byte;
}

void apply_state(LineScreen& screen, const std::uint8_t* state, VirtualPC& pc) {
    std::string notice = line_mode_notice(state[0], state[1], state[2]);
    if (!notice.empty()) {
        show_notice(screen, notice, pc);
        return;
    }
    take_notice_away(screen, pc);
    pc.hw_col = std::min<std::uint8_t>(state[3], screen_cols - 1);
    pc.hw_row = std::min<std::uint8_t>(state[4], screen_rows - 1);
    // The BIOS hides the cursor when its start line has bit 5 set.
    pc.cursor_hidden = (state[6] & 0x20) != 0;
}

bool carries_mark(const LineMessage& message, const std::string& mark) {
    std::size_t at = line_result_bytes - mark.size();
    return !mark.empty() && mark.size() < line_result_bytes &&
           std::memcmp(message.payload + at, mark.data(), mark.size()) == 0;
}

} // namespace

std::string line_mode_notice(unsigned mode, unsigned cols, unsigned rows) {
    bool text = mode == 2 || mode == 3 || mode == 7;
    if (text && cols == 80 && rows == 25) return "";
    char line[screen_cols + 1];
    if (text)
        std::snprintf(
            line, sizeof line,
            "Text mode %ux%u is not shown here; LOFTEX_DOSBOX_WINDOW=1 shows it in DOSBox.", cols,
            rows);
    else
        std::snprintf(
            line, sizeof line,
            "Video mode %02Xh is not shown here; LOFTEX_DOSBOX_WINDOW=1 shows it in DOSBox.", mode);
    return line;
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
        line_each_cell(message, [&](std::size_t at, std::uint8_t ch, std::uint8_t attr) {
            put_byte(screen, at, ch, pc);
            put_byte(screen, at + 1, attr, pc);
        });
        break;
    case LineType::state:
        std::memcpy(screen.state, p, line_state_bytes);
        apply_state(screen, p, pc);
        break;
    case LineType::check: {
        std::uint32_t sums = line_word(p + 1) | std::uint32_t{line_word(p + 3)} << 16;
        screen.whole = line_page_check(screen.state, screen.page) == sums;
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
        break;
    }
}

} // namespace host
