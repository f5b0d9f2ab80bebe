// Code page 437, the PC's character set, as UTF-8 for a terminal. Every byte
// maps to a printable glyph (0x00 to a blank), so no cell can send a control
// byte to the terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// The code point a screen cell shows for the byte.
std::uint32_t cp437_code_point(std::uint8_t byte);

// The same glyph as UTF-8, one to three bytes, in static storage.
std::string_view cp437_utf8(std::uint8_t byte);

// The byte 0x80-0xFF whose glyph is the code point, or -1: how a typed
// non-ASCII character is offered to the program.
int cp437_from_code_point(std::uint32_t code_point);

} // namespace host
