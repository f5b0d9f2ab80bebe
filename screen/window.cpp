// Text windows: each keeps its own text cursor and a saved image of its
// outer rectangle, so that switching windows puts every one back as it was.
// Records and buffers are taken once and live for the whole run.
#include "screen/window.h"

#include "pc/machine.h"
#include "screen/screen.h"

#include <cstring>
#include <new>

Window* window_table[window_table_size];
std::int16_t current_window = 0;

namespace {

constexpr std::int16_t first_handle = 1;
constexpr std::int16_t last_handle = window_table_size - 1;
constexpr std::size_t title_work_size = 100;

constexpr BoxChars single_set = {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4, 0xB4, 0xC3};
constexpr BoxChars double_set = {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD, 0xB9, 0xCC};
constexpr BoxChars blank_set = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// A title is cut to the frame in a copy, never in the caller's text.
char title_work[title_work_size];

// The record a handle names, or none: handles outside the table name none.
Window* window_of(std::int16_t handle) {
    if (handle < first_handle || handle > last_handle) return nullptr;
    return window_table[handle];
}

std::uint8_t* new_buffer(std::uint16_t size) {
    return new (std::nothrow) std::uint8_t[size];
}

void save_outer(const Window& w, std::uint8_t* buffer) {
    scr_save_rect(buffer, w.outer_top, w.outer_bottom, w.outer_left, w.outer_right);
}

void paint_ring(const Window& w, std::int16_t attr) {
    if (w.frame != frame_none && w.attr != ring_as_drawn)
        scr_paint_ring_attr(w.outer_top, w.outer_left, w.outer_bottom, w.outer_right, attr);
}

void set_interior_bounds(const Window& w) {
    scr_set_bounds(w.inner_top, w.inner_left, w.inner_bottom, w.inner_right);
}

void swap_if_reversed(std::int16_t& low, std::int16_t& high) {
    if (low <= high) return;
    std::int16_t t = low;
    low = high;
    high = t;
}

// One row of a box: a corner, the horizontal line, the other corner.
void draw_edge(std::int16_t row, std::int16_t left, std::int16_t right, std::uint8_t first,
               std::uint8_t last, std::uint8_t attr) {
    const std::uint8_t line = screen_state.box_chars.horizontal;
    scr_put_cell(row, left, first, attr);
    for (std::int16_t col = left + 1; col < right; ++col) scr_put_cell(row, col, line, attr);
    scr_put_cell(row, right, last, attr);
}

// The number of horizontal-line cells in the top edge that starts at
// (row, col), or 0 when a space breaks it. The edge ends at the top-right
// corner, or at the page's last column when it runs off the page.
int title_room(std::int16_t row, std::int16_t col) {
    const BoxChars& box = screen_state.box_chars;
    int count = 0;
    for (std::int16_t c = col; c < pc::screen_cols; ++c) {
        std::uint8_t ch = scr_read_char(row, c);
        if (ch == ' ') return 0;
        if (ch == box.top_right) break;
        if (ch == box.horizontal) ++count;
    }
    return count;
}

} // namespace

std::int16_t win_free_slot() {
    for (std::int16_t handle = first_handle; handle <= last_handle; ++handle)
        if (window_table[handle] == nullptr) return handle;
    return win_no_free_handle;
}

std::uint16_t win_image_size(std::int16_t top, std::int16_t bottom, std::int16_t left,
                             std::int16_t right) {
    return static_cast<std::uint16_t>((bottom - top + 1) * (right - left + 1) * 2);
}

std::int16_t win_create(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t frame, std::int16_t attr,
                        const char* title) {
    std::int16_t handle = win_free_slot();
    if (handle < 0) return win_no_free_handle;
    Window* w = new (std::nothrow) Window{};
    if (w == nullptr) return win_no_record;
    window_table[handle] = w;
    w->id = handle;
    w->inner_top = w->outer_top = top;
    w->inner_left = w->outer_left = left;
    w->inner_bottom = w->outer_bottom = bottom;
    w->inner_right = w->outer_right = right;
    w->saved_row = top;
    w->saved_col = left;
    w->frame = frame;
    w->attr = attr;
    w->title = title;
    if (frame != frame_none) {
        --w->outer_top;
        --w->outer_left;
        ++w->outer_bottom;
        ++w->outer_right;
    }
    w->state = window_created;
    w->buffer_size = 0;
    return handle;
}

std::int16_t win_open(std::int16_t handle) {
    const std::int16_t style_before = win_box_style();
    Window* w = window_of(handle);
    if (w == nullptr) return win_no_window;
    w->saved_row = w->inner_top;
    w->saved_col = w->inner_left;
    if (w->under == nullptr) {
        w->buffer_size =
            win_image_size(w->outer_top, w->outer_bottom, w->outer_left, w->outer_right);
        w->under = new_buffer(w->buffer_size);
        if (w->under == nullptr) return win_no_under;
    }
    win_deactivate();
    if (w->state == window_created) save_outer(*w, w->under);
    if (w->frame != frame_none) {
        win_set_box_style(w->frame);
        win_draw_box(w->outer_top, w->outer_left, w->outer_bottom, w->outer_right);
        win_set_box_style(style_before);
    }
    set_interior_bounds(*w);
    if (w->title != nullptr && w->title[0] != '\0') {
        win_set_box_style(w->frame);
        win_draw_title(w->outer_top, w->outer_left, w->title);
        win_set_box_style(style_before);
    }
    if (w->image == nullptr) {
        scr_clear_bounds();
        w->image = new_buffer(w->buffer_size);
        if (w->image == nullptr) return win_no_image;
    }
    w->state = window_open;
    win_activate(handle);
    return 0;
}

std::int16_t win_deactivate() {
    Window* w = window_of(current_window);
    if (w == nullptr) return win_none_deactivated;
    w->saved_row = screen_state.cursor_row;
    w->saved_col = screen_state.cursor_col;
    if (w->image == nullptr) {
        w->image = new_buffer(w->buffer_size);
        if (w->image == nullptr) return win_none_deactivated;
    }
    // The image is taken before the ring goes back to 7, so it keeps the
    // highlighted ring for the next activation.
    save_outer(*w, w->image);
    w->image_saved = 1;
    paint_ring(*w, ring_as_drawn);
    w->state = window_open;
    current_window = 0;
    return 0;
}

std::int16_t win_activate(std::int16_t handle) {
    Window* w = window_of(handle);
    if (w == nullptr) return win_no_window;
    if (w->state == window_created) return win_never_opened;
    if (handle == current_window) return handle;
    if (current_window != 0) win_deactivate();
    w->state = window_current;
    set_interior_bounds(*w);
    if (w->image_saved == 1) {
        scr_restore_rect(w->image, w->outer_top, w->outer_bottom, w->outer_left, w->outer_right);
        w->image_saved = 0;
    }
    paint_ring(*w, w->attr);
    scr_set_cursor(w->saved_row, w->saved_col);
    current_window = handle;
    return handle;
}

std::int16_t win_clear(std::int16_t handle) {
    if (handle == 0) handle = current_window;
    Window* w = window_of(handle);
    if (w == nullptr) return win_no_window;
    const std::int16_t before = current_window;
    if (w->state == window_created) win_open(handle);
    w->saved_row = w->inner_top;
    w->saved_col = w->inner_left;
    if (handle != current_window) win_activate(handle);
    // A window that could not be opened (no memory for its buffers) is not
    // current, and the bounds are not its interior: blanking them would wipe
    // another window's text.
    if (handle != current_window) {
        if (before != 0 && before != current_window) win_activate(before);
        return win_no_window;
    }
    scr_clear_bounds();
    for (std::int16_t row = w->inner_top; row <= w->inner_bottom; ++row)
        scr_paint_row_attr(row, screen_state.text_attr);
    scr_set_cursor(w->inner_top, w->inner_left);
    if (before != 0 && before != handle) win_activate(before);
    return handle;
}

void win_draw_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    swap_if_reversed(top, bottom);
    swap_if_reversed(left, right);
    const BoxChars& box = screen_state.box_chars;
    const std::uint8_t attr = static_cast<std::uint8_t>(screen_state.text_attr);
    draw_edge(top, left, right, box.top_left, box.top_right, attr);
    for (std::int16_t row = top + 1; row < bottom; ++row) {
        scr_put_cell(row, left, box.vertical, attr);
        scr_put_cell(row, right, box.vertical, attr);
    }
    draw_edge(bottom, left, right, box.bottom_left, box.bottom_right, attr);
}

void win_set_box_style(std::int16_t style) {
    switch (style) {
    case box_single:
        screen_state.box_chars = single_set;
        break;
    case box_double:
        screen_state.box_chars = double_set;
        break;
    case box_blank:
        screen_state.box_chars = blank_set;
        break;
    default:
        break;
    }
}

std::int16_t win_box_style() {
    const std::uint8_t line = screen_state.box_chars.horizontal;
    if (line == single_set.horizontal) return box_single;
    if (line == double_set.horizontal) return box_double;
    if (line == blank_set.horizontal) return box_blank;
    return box_other;
}

void win_draw_title(std::int16_t row, std::int16_t col, const char* title) {
    const BoxChars& box = screen_state.box_chars;
    if (title == nullptr || scr_read_char(row, col) != box.top_left) return;
    // The tees and the two spaces take four of the edge's cells: an edge of
    // exactly four shows them around a title cut to nothing, and a shorter
    // one, which cannot hold them, shows nothing.
    const int room = title_room(row, col) - 4;
    if (room < 0) return;
    std::strncpy(title_work, title, title_work_size - 1);
    title_work[title_work_size - 1] = '\0';
    if (std::strlen(title_work) > static_cast<std::size_t>(room)) title_work[room] = '\0';

    const std::uint8_t attr = static_cast<std::uint8_t>(screen_state.text_attr);
    std::int16_t c = col + 1;
    scr_put_cell(row, c++, box.right_tee, attr);
    scr_put_cell(row, c++, ' ', attr);
    for (const char* p = title_work; *p != '\0'; ++p)
        scr_put_cell(row, c++, static_cast<std::uint8_t>(*p), attr);
    scr_put_cell(row, c++, ' ', attr);
    scr_put_cell(row, c, box.left_tee, attr);
}
