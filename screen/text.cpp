// Text output into the current bounds: one character writer that wraps and
// scrolls, and the writers on top of it that act on the in-band attribute
// escape and fill byte.
#include "screen/text.h"

#include "pc/machine.h"
#include "screen/screen.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr std::uint8_t bel = 0x07;
constexpr std::uint8_t bs = 0x08;
constexpr std::uint8_t ht = 0x09;
constexpr std::uint8_t lf = 0x0A;
constexpr std::uint8_t cr = 0x0D;
constexpr int tab_width = 8;

char print_buffer[print_buffer_size];

ScreenState& s() {
    return screen_state;
}

// The cursor has passed `right`.
void past_right_edge() {
    if (s().cursor_col <= s().right) return;
    if (s().wrap_on) {
        s().cursor_col = s().left;
        ++s().cursor_row;
    } else {
        s().cursor_col = s().right;
    }
}

void bottom_test() {
    if (s().cursor_row > s().bottom && s().scroll_on) {
        scr_scroll_up();
        s().cursor_row = s().bottom;
    }
}

void put_printable(std::uint8_t ch) {
    scr_put_cell(s().cursor_row, s().cursor_col, ch, static_cast<std::uint8_t>(s().text_attr));
    ++s().cursor_col;
    past_right_edge();
    bottom_test();
}

void new_line() {
    ++s().cursor_row;
    s().cursor_col = s().left;
}

void backspace() {
    if (s().cursor_col != s().left) {
        --s().cursor_col;
        put_printable(' ');
        --s().cursor_col;
    } else if (s().cursor_row > s().top) {
        --s().cursor_row;
        s().cursor_col = s().right;
        scr_put_cell(s().cursor_row, s().cursor_col, ' ', static_cast<std::uint8_t>(s().text_attr));
    }
}

// A tab that passes `right` wraps at once, as a character written in column
// `right` does, so nothing is ever written beyond the edge.
void tab() {
    s().cursor_col =
        static_cast<std::int16_t>(s().cursor_col + tab_width - s().cursor_col % tab_width);
    past_right_edge();
}

// The byte after 0xF8 is the attribute; only its low byte takes effect.
void take_attr(std::uint8_t byte) {
    scr_set_attr(static_cast<std::int8_t>(byte));
}

} // namespace

void txt_put_char(std::uint8_t ch) {
    if (s().screen_segment == 0) scr_detect_adapter();
    switch (ch) {
    case lf:
    case cr:
        new_line();
        break;
    case bs:
        backspace();
        break;
    case ht:
        tab();
        break;
    case bel:
        scr_bell();
        break;
    default:
        put_printable(ch);
        return;
    }
    bottom_test();
}

void txt_put_char_at(std::int16_t row, std::int16_t column, std::uint8_t ch) {
    const std::int16_t was_row = s().cursor_row;
    const std::int16_t was_col = s().cursor_col;
    s().cursor_row = row;
    s().cursor_col = column;
    txt_put_char(ch);
    s().cursor_row = was_row;
    s().cursor_col = was_col;
}

void txt_printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int length = pc::format_v(print_buffer, sizeof print_buffer, format, args);
    va_end(args);
    // Longer text is cut at the buffer's end. The length, not the first zero
    // byte, marks the end: an escape may carry attribute 0.
    print_buffer[print_buffer_size - 1] = '\0';
    std::size_t end = length < 0 ? std::strlen(print_buffer) : static_cast<std::size_t>(length);
    if (end > print_buffer_size - 1) end = print_buffer_size - 1;

    if (s().screen_segment == 0) scr_detect_adapter();
    const auto* text = reinterpret_cast<const std::uint8_t*>(print_buffer);
    for (std::size_t i = 0; i < end && text[i] != 0; ++i) {
        const std::uint8_t b = text[i];
        if (b == attr_escape) {
            if (i + 1 >= end) break; // a lone escape before the end
            take_attr(text[++i]);
        } else if (b == fill_byte) {
            while (s().cursor_col < s().right) txt_put_char(' ');
        } else {
            txt_put_char(b == lf ? cr : b);
        }
    }
}

void txt_put_string(const char* text) {
    const std::int16_t wrap_was = s().wrap_on;
    s().wrap_on = 0;
    bool edge_written = false;
    for (const auto* p = reinterpret_cast<const std::uint8_t*>(text); *p != 0; ++p) {
        const std::uint8_t b = *p;
        if (b == attr_escape) {
            if (p[1] == 0) break; // a lone escape at the end
            take_attr(*++p);
        } else if (b == fill_byte) {
            while (s().cursor_col < s().right) txt_put_char(' ');
            txt_put_char_at(s().cursor_row, s().right, ' ');
            edge_written = true;
        } else if (b == lf || b == cr) {
            txt_put_char(cr);
            edge_written = false;
        } else if (s().cursor_col == s().right) {
            if (!edge_written) txt_put_char_at(s().cursor_row, s().cursor_col, b);
            edge_written = true;
        } else {
            txt_put_char(b);
        }
    }
    s().wrap_on = wrap_was;
}

void txt_put_centered(char* text) {
    const int width = s().right - s().left + 1;
    int visible = 0;
    for (char* p = text; *p != '\0'; ++p) {
        const auto b = static_cast<std::uint8_t>(*p);
        if (b == attr_escape) {
            if (p[1] == '\0') break;
            ++p;
        } else if (b == lf || b == cr) {
            continue;
        } else {
            if (b == ht) *p = ' ';
            ++visible;
        }
    }
    int column = s().left + (width - visible) / 2;
    if (visible > width || column < 0) column = s().left;
    scr_set_cursor(s().cursor_row, static_cast<std::int16_t>(column));
    txt_put_string(text);
}
