// The window library's text output over arbitrary bytes (escapes, fill
// bytes, control characters, text longer than the print buffer) on the
// headless virtual PC, from any current bounds and any cursor inside them.
//
// What must hold afterwards: no cell outside the bounds has changed, except
// the rows below them when scrolling is off (text then runs on below the
// bounds, clipped to the page); the text cursor is inside the bounds (or, with
// scrolling off, below them in their columns); the bounds, the wrap switch
// and the hardware cursor are as they were.
#include "check.h"
#include "host/machine/vpc.h"
#include "screen/reset.h"
#include "screen/screen.h"
#include "screen/text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::uint8_t video_modes[] = {3, 7, 0x10, 0x12}; // 0x12: cells through the BIOS
constexpr int most_zero_arguments = 16;

struct Setup {
    std::int16_t top, left, bottom, right;
    std::int16_t row, col;
    std::uint8_t attr;
    bool wrap, scroll;
    int writer;
};

Setup read_setup(const std::uint8_t* d) {
    Setup s{};
    s.top = static_cast<std::int16_t>(d[0] % 25);
    s.bottom = static_cast<std::int16_t>(s.top + d[1] % (25 - s.top));
    s.left = static_cast<std::int16_t>(d[2] % 79);
    s.right = static_cast<std::int16_t>(s.left + 1 + d[3] % (79 - s.left));
    s.row = static_cast<std::int16_t>(s.top + d[4] % (s.bottom - s.top + 1));
    s.col = static_cast<std::int16_t>(s.left + d[5] % (s.right - s.left + 1));
    s.attr = d[6];
    s.wrap = d[7] & 1;
    s.scroll = d[7] & 2;
    s.writer = (d[7] >> 2) & 3;
    return s;
}

// A screen on which every cell differs from a blank and from its
// neighbours, so that any change shows.
void paint_pattern() {
    std::uint8_t* video = host::vpc().video;
    for (std::size_t i = 0; i < host::screen_rows * host::screen_cols; ++i) {
        video[2 * i] = static_cast<std::uint8_t>(i * 7 + 1);
        video[2 * i + 1] = static_cast<std::uint8_t>(i * 13 + 5);
    }
}

// The bytes as a format whose output is the bytes themselves: '%' doubled,
// each zero byte (up to a limit) a %c conversion given 0, so that an
// escape's attribute byte may be 0 as callers write it.
std::string as_format(const std::uint8_t* text, std::size_t size) {
    std::string format;
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '%') {
            format += "%%";
        } else if (text[i] == 0) {
            if (++zeros > most_zero_arguments) break;
            format += "%c";
        } else {
            format += static_cast<char>(text[i]);
        }
    }
    return format;
}

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"
void print_format(const std::string& format) {
    txt_printf(format.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
#pragma clang diagnostic pop

void write_text(int writer, const std::uint8_t* text, std::size_t size) {
    if (writer == 1) return print_format(as_format(text, size));
    // The other writers take zero-terminated text, in a block of its own
    // size so that reading past the terminator is caught.
    std::size_t length = strnlen(reinterpret_cast<const char*>(text), size);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    if (writer == 0) txt_printf("%s", copy.get());
    if (writer == 2) txt_put_string(copy.get());
    if (writer == 3) txt_put_centered(copy.get());
}

bool may_change(const Setup& s, int row, int col) {
    bool in_columns = col >= s.left && col <= s.right;
    bool in_rows = row >= s.top && (row <= s.bottom || !s.scroll);
    return in_columns && in_rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t setup_bytes = 9;
    if (size < setup_bytes) return 0;
    const Setup s = read_setup(data);
    host::reset(video_modes[data[8] % sizeof video_modes]);
    screen_library_reset();
    paint_pattern();
    scr_set_bounds(s.top, s.left, s.bottom, s.right);
    scr_set_cursor(s.row, s.col);
    scr_set_attr(s.attr);
    screen_state.wrap_on = s.wrap;
    screen_state.scroll_on = s.scroll;
    scr_set_hw_cursor(24, 79);
    std::uint8_t before[host::screen_bytes];
    std::memcpy(before, host::vpc().video, sizeof before);

    write_text(s.writer, data + setup_bytes, size - setup_bytes);

    const ScreenState& now = screen_state;
    FUZZ_CHECK(now.top == s.top && now.left == s.left);
    FUZZ_CHECK(now.bottom == s.bottom && now.right == s.right);
    FUZZ_CHECK(now.wrap_on == s.wrap && now.scroll_on == s.scroll);
    FUZZ_CHECK(host::vpc().hw_row == 24 && host::vpc().hw_col == 79);
    FUZZ_CHECK(now.cursor_col >= s.left && now.cursor_col <= s.right);
    FUZZ_CHECK(now.cursor_row >= s.top);
    if (s.scroll) FUZZ_CHECK(now.cursor_row <= s.bottom);
    for (int row = 0; row < host::screen_rows; ++row)
        for (int col = 0; col < host::screen_cols; ++col) {
            if (may_change(s, row, col)) continue;
            std::size_t at = static_cast<std::size_t>(row * host::screen_cols + col) * 2;
            FUZZ_CHECK(host::vpc().video[at] == before[at]);
            FUZZ_CHECK(host::vpc().video[at + 1] == before[at + 1]);
        }
    return 0;
}
