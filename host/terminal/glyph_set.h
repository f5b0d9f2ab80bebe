// How the screen's glyphs reach a terminal whose character set is not
// UTF-8. Such a terminal reads each byte as a character of its own set, and
// an 8-bit one reads bytes 0x80-0x9F as controls (0x9B is CSI), so UTF-8
// would show as wrong letters and could even be obeyed. There, the frame's
// lines are drawn with the terminal's line-drawing set, as curses does, and
// every other glyph outside ASCII is shown by an ASCII stand-in: every
// byte sent is below 0x80.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Whether a locale's character set, as nl_langinfo(CODESET) names it, is
// UTF-8.
bool codeset_is_utf8(const char* codeset);

// What the name of the locale in force (LC_ALL, else LC_CTYPE, else LANG: the
// first that is set and not empty) tells of its character set without loading
// it: Yes or No when the name settles it ("C" and "POSIX" are ASCII, a name
// such as "en_US.UTF-8" states its set), Unknown when only the locale itself
// can tell ("en_US", whose set is the one installed for it).
enum class NamedCodeset { Yes, No, Unknown };
NamedCodeset utf8_by_locale_name(const char* lc_all, const char* lc_ctype, const char* lang);

// The terminal's line-drawing set: what turns it on and off, what makes it
// available (sent before the first use; often nothing), and for each
// character of DEC's set that draws a line ('q' horizontal, 'x' vertical,
// 'l' 'k' 'm' 'j' the corners, 't' 'u' 'v' 'w' the tees, 'n' the cross) the
// byte that draws it there, 0 for none.
struct LineDrawing {
    std::string enter = "\x1b(0";
    std::string leave = "\x1b(B";
    std::string enable;
    char chars[128] = {};
};

// DEC's own line drawing (designating it as G0 and back), which nearly
// every terminal has.
LineDrawing dec_line_drawing();

// From a terminal's acs_chars, enter_alt_charset, exit_alt_charset and
// enable_acs capabilities (null for one it lacks): its own set when it
// has a way in and out; DEC's when it has not, or when a capability could
// send anything but plain 7-bit bytes (a parameter, a delay, a byte of
// 0x80 or above). A line character the terminal maps to no printable ASCII
// byte is left out, and shown by its stand-in.
LineDrawing line_drawing_from(const char* acsc, const char* enter, const char* leave,
                              const char* enable);

// The ASCII stand-in for a code page 437 byte's glyph: the byte itself for
// printable ASCII, a look-alike for anything else ('+' '-' '|' for lines,
// the bare letter for an accented one, a blank for 0x00 and 0xFF).
char ascii_stand_in(std::uint8_t byte);

// The DEC line-drawing character for a code page 437 line glyph (single
// and double lines alike), 0 for any other byte.
char line_character(std::uint8_t byte);

// How each cell byte is sent to a terminal that is not UTF-8: one byte,
// with the line-drawing set on or off.
struct GlyphSet {
    LineDrawing lines;
    char byte[256] = {};
    bool in_lines[256] = {};
};

GlyphSet glyph_set(const LineDrawing& lines);

} // namespace host
