// Text output into the current window, with the in-band attribute escape
// (0xF8, attribute) and fill byte (0xFF).
#pragma once

#include <cstddef>
#include <cstdint>

// In the text of txt_printf and txt_put_string: attr_escape and the byte
// after it set the text attribute; fill_byte writes blanks up to the right
// edge.
inline constexpr std::uint8_t attr_escape = 0xF8;
inline constexpr std::uint8_t fill_byte = 0xFF;
// The longest formatted text txt_printf shows; more is cut off.
inline constexpr std::size_t print_buffer_size = 2000;

// Writes ch at the text cursor in the text attribute and moves it on,
// wrapping at the right edge and scrolling past the bottom as the switches
// say. Acts on BEL, BS, HT, LF and CR.
void txt_put_char(std::uint8_t ch);
// txt_put_char with the text cursor at (row, column) first.
void txt_put_char_at(std::int16_t row, std::int16_t column, std::uint8_t ch);
// Formats into the print buffer and writes the text through txt_put_char,
// acting on attribute escapes and fill bytes.
void txt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes text from the text cursor without wrapping: each row is cut at the
// right edge, LF goes to the next row; acts on attribute escapes and fill
// bytes.
void txt_put_string(const char* text);
// Writes text centred in the bounds on the cursor's row, from the left edge
// and cut there when it is wider.
void txt_put_centered(char* text);
