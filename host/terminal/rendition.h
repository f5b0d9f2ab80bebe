// How a PC attribute looks on a terminal, and the select-graphic-rendition
// (SGR) sequences that give a terminal that look.
//
// In colour, the PC's light grey on black (attribute 7) is the terminal's own
// default colours, so a PC screen blends with the shell around it; bright
// white on black (0x0F) is the default colours in bold, and black on light
// grey (0x70) the default colours reversed, so that both stand out on a light
// theme as on a dark one. Other foregrounds are ANSI 30-37 (90-97 when
// bright), other backgrounds 40-47, the PC's red and blue bits swapped into
// ANSI order; bit 7 is blink, as on a PC in its default state, or, once a
// program has turned blinking off (Blink::off), a bright background: ANSI
// 100-107, and the three pairs above look like the terminal's own only
// with their usual black or grey background. Without colour, attributes look
// as a monochrome adapter shows them: black on light grey is reverse, black
// on black is invisible, blue foreground is underlined, the intensity bit is
// bold, and bit 7 blinks, or does nothing with blinking off.
#pragma once

#include <cstdint>
#include <string>

namespace host {

enum class Colours { full, mono };

// What attribute bit 7 means: blink, or with blinking off a bright background.
enum class Blink { on, off };

struct Look {
    std::int8_t fg = -1; // ANSI colour 0-15, -1 for the terminal's default
    std::int8_t bg = -1; // ANSI colour 0-15, -1 for the terminal's default
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    bool operator==(const Look&) const = default;
};

Look look_of(std::uint8_t attr, Colours colours, Blink blink = Blink::on);
// The looks of all 256 attributes, indexed by attribute: a table the
// compiler makes, for callers that ask for every cell of a screen.
const Look* look_table(Colours colours, Blink blink = Blink::on);

// Whether a blank cell in this look cannot be told from an erased one.
inline bool blank_is_plain(const Look& look) {
    return look.bg < 0 && !look.reverse && !look.underline;
}

// Appends the shortest SGR sequence that takes the terminal from one look to
// another: only the parts that change, or a reset and what differs from the
// default, whichever is shorter. With from unknown (nullptr), the reset form.
void append_sgr_change(std::string& out, const Look* from, const Look& to);

// The reset form for an attribute: what a terminal in any state needs.
std::string sgr_for(std::uint8_t attr, Colours colours = Colours::full, Blink blink = Blink::on);

} // namespace host
