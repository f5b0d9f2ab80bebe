// Text output into the current window, with the in-band attribute escape
// (0xF8, attribute) and fill byte (0xFF).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t attr_escape = 0xF8;
inline constexpr std::uint8_t fill_byte = 0xFF;
inline constexpr std::size_t print_buffer_size = 2000;

void txt_put_char(std::uint8_t ch);
void txt_put_char_at(std::int16_t row, std::int16_t column, std::uint8_t ch);
void txt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void txt_put_string(const char* text);
void txt_put_centered(char* text);
