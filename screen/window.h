// Text windows: rectangles of the screen with an optional frame and title,
// each with its own text cursor and saved image.
#pragma once

#include <cstdint>

// A window's state.
inline constexpr std::int16_t window_created = 0; // created, never opened
inline constexpr std::int16_t window_open = 1;    // open, not current
inline constexpr std::int16_t window_current = 2;

// Frame and box styles; a frame of any other non-zero value is drawn with
// the box characters in force.
inline constexpr std::int16_t frame_none = 0;
inline constexpr std::int16_t box_single = 1;
inline constexpr std::int16_t box_double = 2;
inline constexpr std::int16_t box_blank = 3;  // the frame ring drawn with spaces
inline constexpr std::int16_t box_other = -1; // win_box_style: none of the three

// The frame attribute that leaves the ring as it was drawn.
inline constexpr std::int16_t ring_as_drawn = 7;

// The failure results, each negative.
inline constexpr std::int16_t win_no_free_handle = -1; // win_create, win_free_slot
inline constexpr std::int16_t win_no_record = -2;      // win_create: no memory for the record
inline constexpr std::int16_t win_no_window = -1;      // the handle names no window
inline constexpr std::int16_t win_no_under = -2; // win_open: no memory to save what lies under it
inline constexpr std::int16_t win_no_image = -3; // win_open: no memory for its own image
inline constexpr std::int16_t win_never_opened = -2;     // win_activate
inline constexpr std::int16_t win_none_deactivated = -1; // win_deactivate

struct Window {
    std::int16_t id;    // its own handle; non-zero marks a created window
    std::int16_t state; // window_created, window_open or window_current
    // The interior, where text goes.
    std::int16_t inner_top, inner_left, inner_bottom, inner_right;
    std::int16_t frame; // frame_none or a box style
    // The attribute of the frame ring while the window is current;
    // ring_as_drawn leaves it alone.
    std::int16_t attr;
    // The interior with its frame.
    std::int16_t outer_top, outer_left, outer_bottom, outer_right;
    std::int16_t image_saved;          // image holds cells not yet put back
    std::uint8_t* image;               // its own cells, saved when it stops being current
    std::uint8_t* under;               // what lay under it before its first opening
    const char* title;                 // the caller's text, not copied; or none
    std::uint16_t buffer_size;         // the bytes of image and of under each
    std::int16_t saved_row, saved_col; // its text cursor while it is not current
};

// Handles 1 to 255; entry 0 is never used. Entries are filled by win_create
// and never emptied.
inline constexpr int window_table_size = 256;
extern Window* window_table[window_table_size];
// The current window's handle, 0 for none.
extern std::int16_t current_window;

// A window with the interior (top, left, bottom, right), grown by one cell
// on every side by a frame; nothing is drawn yet. Its handle, the lowest
// free one; win_no_free_handle or win_no_record.
std::int16_t win_create(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t frame, std::int16_t attr,
                        const char* title);

// Makes the window current; at the first opening saves what lies under it,
// draws its frame and title and blanks its interior. 0; win_no_window,
// win_no_under or win_no_image.
std::int16_t win_open(std::int16_t handle);

// Blanks the interior of the window (0: the current one) in the current
// text attribute and puts its text cursor at the interior's top-left
// corner, opening it first if it never was; the current window stays
// current. The handle; win_no_window when it names none or cannot be
// opened.
std::int16_t win_clear(std::int16_t handle);

// Makes the window current, the one that was current saved first, and
// puts back its saved image and text cursor. The handle; win_no_window or
// win_never_opened.
std::int16_t win_activate(std::int16_t handle);

// Saves the current window's image and text cursor; then no window is
// current. 0; win_none_deactivated when none was current or its image has
// no memory (it stays current then).
std::int16_t win_deactivate();

// The lowest handle without a window, or win_no_free_handle.
std::int16_t win_free_slot();

// The bytes a saved rectangle takes: two per cell.
std::uint16_t win_image_size(std::int16_t top, std::int16_t bottom, std::int16_t left,
                             std::int16_t right);

// Draws a box on the rectangle's border with the box characters in force,
// in the text attribute; the cells inside are left alone.
void win_draw_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

// Puts box_single, box_double or box_blank in force; any other value leaves
// the set in force.
void win_set_box_style(std::int16_t style);

// The style in force, told by its horizontal line; box_other for a set that
// is none of the three.
std::int16_t win_box_style();

// Writes the title into the top edge of the frame whose top-left corner is
// at (row, col), between tees and cut to the edge; nothing when no such
// frame is there.
void win_draw_title(std::int16_t row, std::int16_t col, const char* title);
