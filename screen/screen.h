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

void scr_detect_adapter();
std::uint16_t scr_screen_segment();
void scr_set_attr(std::int16_t attr);
void scr_attr_normal();
void scr_attr_reverse();
void scr_attr_bright();
void scr_full_screen();
void scr_set_bounds(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
std::int16_t scr_cursor_row();
std::int16_t scr_cursor_col();
void scr_set_cursor(std::int16_t row, std::int16_t col);
void scr_set_hw_cursor(std::int16_t row, std::int16_t col);
std::int16_t scr_hw_cursor_row();
std::int16_t scr_hw_cursor_col();
void scr_clear_bounds();
void scr_scroll_up();
void scr_scroll_down();
void scr_put_cell(std::int16_t row, std::int16_t col, std::uint8_t ch, std::uint8_t attr);
std::uint8_t scr_read_char(std::int16_t row, std::int16_t col);
std::uint8_t scr_read_attr(std::int16_t row, std::int16_t col);
std::int16_t scr_paint_row_attr(std::int16_t row, std::int16_t attr);
void scr_paint_ring_attr(std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t attr);
void scr_save_rect(std::uint8_t* buffer, std::int16_t top, std::int16_t bottom, std::int16_t left,
                   std::int16_t right);
void scr_restore_rect(const std::uint8_t* buffer, std::int16_t top, std::int16_t bottom,
                      std::int16_t left, std::int16_t right);
std::int16_t scr_graphics_mode();
void scr_wait_retrace();
void scr_bell();
