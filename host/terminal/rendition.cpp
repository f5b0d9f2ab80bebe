// How a PC attribute looks on a terminal, and the select-graphic-rendition (SGR) sequences that
// give a terminal that look.
#include "host/terminal/rendition.h"

#include <array>

namespace host {
namespace {

// ANSI colour order has red in bit 0 and blue in bit 2, the PC the reverse.
constexpr std::int8_t ansi_colour(int pc_colour) {
    return static_cast<std::int8_t>((pc_colour & 2) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2);
}

int fg_param(int fg) {
    return fg < 0 ? 39 : fg < 8 ? 30 + fg : 90 + fg - 8;
}

int bg_param(int bg) {
    return bg < 0 ? 49 : bg < 8 ? 40 + bg : 100 + bg - 8;
}

// The SGR parameters that set each part of `to` where it differs from
// `from`, in a fixed order.
void append_differences(std::string& params, const Look& from, const Look& to) {
    auto add = [&](int p) {
        if (!params.empty()) params += ';';
        params += std::to_string(p);
    };
    if (from.bold != to.bold) add(to.bold ? 1 : 22);
    if (from.underline != to.underline) add(to.underline ? 4 : 24);
    if (from.blink != to.blink) add(to.blink ? 5 : 25);
    if (from.reverse != to.reverse) add(to.reverse ? 7 : 27);
    if (from.hidden != to.hidden) add(to.hidden ? 8 : 28);
    if (from.fg != to.fg) add(fg_param(to.fg));
    if (from.bg != to.bg) add(bg_param(to.bg));
}

std::string reset_form(const Look& to) {
    std::string params;
    append_differences(params, Look{}, to);
    return params.empty() ? "\x1b[m" : "\x1b[0;" + params + "m";
}

constexpr Look look_for(std::uint8_t attr, Colours colours, Blink blink) {
    int fg = attr & 0x0F;
    int bg = attr >> 4 & 7;
    bool bright_bg = blink == Blink::off && (attr & 0x80) != 0;
    Look look;
    look.blink = blink == Blink::on && (attr & 0x80) != 0;
    if (colours == Colours::full) {
        if (bright_bg) {
            if (fg != 7) look.fg = static_cast<std::int8_t>(ansi_colour(fg & 7) + (fg & 8));
            look.bg = static_cast<std::int8_t>(ansi_colour(bg) + 8);
            return look;
        }
        // The three attributes the program writes in look like the
        // terminal's own text whatever its theme: bright white on a light
        // background, or black on light grey on a dark one, would be faint.
        switch (attr & 0x7F) {
        case 0x07:
            return look;
        case 0x0F:
            look.bold = true;
            return look;
        case 0x70:
            look.reverse = true;
            return look;
        default:
            break;
        }
        if (fg != 7) look.fg = static_cast<std::int8_t>(ansi_colour(fg & 7) + (fg & 8));
        if (bg != 0) look.bg = ansi_colour(bg);
        return look;
    }
    if ((fg & 7) == 0 && bg == 0) {
        look.hidden = true;
        return look;
    }
    look.reverse = (fg & 7) == 0 && bg == 7;
    look.underline = (fg & 7) == 1 && !look.reverse;
    look.bold = (fg & 8) != 0;
    return look;
}

using LookTable = std::array<Look, 256>;

constexpr LookTable make_table(Colours colours, Blink blink) {
    LookTable t{};
    for (int a = 0; a < 256; ++a)
        t[static_cast<std::size_t>(a)] = look_for(static_cast<std::uint8_t>(a), colours, blink);
    return t;
}

// Made by the compiler: a start-up that draws one screen would otherwise
// spend a good part of its time on them.
constexpr std::array<LookTable, 4> tables{
    make_table(Colours::full, Blink::on), make_table(Colours::mono, Blink::on),
    make_table(Colours::full, Blink::off), make_table(Colours::mono, Blink::off)};

} // namespace

Look look_of(std::uint8_t attr, Colours colours, Blink blink) {
    return look_for(attr, colours, blink);
}

const Look* look_table(Colours colours, Blink blink) {
    std::size_t k = (colours == Colours::mono ? 1 : 0) + (blink == Blink::off ? 2 : 0);
    return tables[k].data();
}

void append_sgr_change(std::string& out, const Look* from, const Look& to) {
    if (from && *from == to) return;
    std::string reset = reset_form(to);
    if (from) {
        std::string params;
        append_differences(params, *from, to);
        if (params.size() + 3 < reset.size()) {
            out += "\x1b[" + params + "m";
            return;
        }
    }
    out += reset;
}

std::string sgr_for(std::uint8_t attr, Colours colours, Blink blink) {
    return reset_form(look_of(attr, colours, blink));
}

} // namespace host
