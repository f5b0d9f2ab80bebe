// Screen state and the primitives that touch the text screen. Every
// coordinate is an absolute screen position on the 25 x 80 page.
#pragma once

#include "pc/machine.h"

#include <cstdint>

struct BoxChars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right;
    std::uint8_t vertical, horizontal, right_tee, left_tee;
};

struct ScreenState {
    std::uint16_t screen_segment = 0;
    std::int16_t text_attr = 7;
    std::int16_t scroll_on = 1;
    std::int16_t wrap_on = 1;
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = pc::screen_rows - 1;
    std::int16_t right = pc::screen_cols - 1;
    std::int16_t use_bios = 0;
    BoxChars box_chars = {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD, 0xB9, 0xCC};
    std::int16_t cursor_row = 0;
    std::int16_t cursor_col = 0;
};

extern ScreenState screen_state;

inline constexpr std::int16_t attr_normal = 7;
inline constexpr std::int16_t attr_reverse = 0x70;
inline constexpr std::int16_t attr_bright = 0x0F;

// Where video memory lies, from the video mode: 0xB000 in mode 7, 0xA000 in
// mode 16, 0xB800 in every other.
void scr_detect_adapter();
// The segment detected, 0 before detection.
std::uint16_t scr_screen_segment();

// The attribute of every character written from now on: attr, or
// attr_normal, attr_reverse, attr_bright.
void scr_set_attr(std::int16_t attr);
void scr_attr_normal();
void scr_attr_reverse();
void scr_attr_bright();

// The whole page as the bounds, the text cursor at (0, 0); the hardware
// cursor stays where it is.
void scr_full_screen();
// The bounds, when bottom >= top, right > left, top >= 0 and the bottom row
// is on the page; otherwise nothing changes.
void scr_set_bounds(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

// The text cursor, where the next character goes, and the hardware cursor
// the BIOS shows: each moves without the other.
std::int16_t scr_cursor_row();
std::int16_t scr_cursor_col();
void scr_set_cursor(std::int16_t row, std::int16_t col);
void scr_set_hw_cursor(std::int16_t row, std::int16_t col);
std::int16_t scr_hw_cursor_row();
std::int16_t scr_hw_cursor_col();

// Blanks the bounds, or scrolls them up or down one line, through the BIOS;
// new lines always have attribute 7.
void scr_clear_bounds();
void scr_scroll_up();
void scr_scroll_down();

// Writes one cell: straight into video memory, or through the BIOS once a
// graphics mode has been seen. A cell off the page is not written.
void scr_put_cell(std::int16_t row, std::int16_t col, std::uint8_t ch, std::uint8_t attr);
// The character or attribute byte of a cell, read from video memory; 0 off
// the page.
std::uint8_t scr_read_char(std::int16_t row, std::int16_t col);
std::uint8_t scr_read_attr(std::int16_t row, std::int16_t col);

// Sets the attribute of a row's cells across the bounds, characters kept;
// returns how many: right - left + 1.
std::int16_t scr_paint_row_attr(std::int16_t row, std::int16_t attr);
// Sets the attribute of the rectangle's border cells, characters kept.
void scr_paint_ring_attr(std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t attr);

// Copies a rectangle's cells into buffer, or back: row by row, character
// then attribute, win_image_size bytes. Note the order of the arguments:
// both rows, then both columns.
void scr_save_rect(std::uint8_t* buffer, std::int16_t top, std::int16_t bottom, std::int16_t left,
                   std::int16_t right);
void scr_restore_rect(const std::uint8_t* buffer, std::int16_t top, std::int16_t bottom,
                      std::int16_t left, std::int16_t right);

// 1 in a graphics mode (6, or 14 to 127), which from then on sends every
// cell through the BIOS; 0 otherwise.
std::int16_t scr_graphics_mode();
// On the colour adapter, waits for the start of a retrace before the next
// access to video memory; elsewhere returns at once.
void scr_wait_retrace();
// Sounds the bell: byte 7 on the standard error stream.
void scr_bell();
