// Text windows: rectangles of the screen with an optional frame and title,
// each with its own text cursor and saved image.
#pragma once

#include <cstdint>

struct Window {
    std::int16_t id;
    std::int16_t state; // 0 created, 1 open, 2 current
    std::int16_t inner_top, inner_left, inner_bottom, inner_right;
    std::int16_t frame;
    std::int16_t attr;
    std::int16_t outer_top, outer_left, outer_bottom, outer_right;
    std::int16_t image_saved;
    std::uint8_t* image;
    std::uint8_t* under;
    const char* title;
    std::uint16_t buffer_size;
    std::int16_t saved_row, saved_col;
};

inline constexpr int window_table_size = 256;
extern Window* window_table[window_table_size];
extern std::int16_t current_window;

std::int16_t win_create(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t frame, std::int16_t attr,
                        const char* title);
std::int16_t win_open(std::int16_t handle);
std::int16_t win_clear(std::int16_t handle);
std::int16_t win_activate(std::int16_t handle);
std::int16_t win_deactivate();
std::int16_t win_free_slot();
std::uint16_t win_image_size(std::int16_t top, std::int16_t bottom, std::int16_t left,
                             std::int16_t right);
void win_draw_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
void win_set_box_style(std::int16_t style);
std::int16_t win_box_style();
void win_draw_title(std::int16_t row, std::int16_t col, const char* title);
