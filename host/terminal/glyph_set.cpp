// How the screen's glyphs reach a terminal whose character set is not UTF-8.
#include "host/terminal/glyph_set.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace host {
namespace {

// 0x00-0x1F and 0x7F: the PC's symbols (smileys, suits, arrows, ...).
constexpr char low_stand_ins[] = " oo**"
                                 "***#o#"
                                 "*****"
                                 "><|!PS"
                                 "-|^v><"
                                 "L-^v";

// 0x80-0xFF, row by row as code page 437 lays them out.
constexpr char high_stand_ins[] = "CueaaaaceeeiiiAA"  // 0x80
                                  "EaAooouuyOUcLYPf"  // 0x90
                                  "aiounNao?--//!<>"  // 0xA0
                                  "###|++++++|+++++"  // 0xB0: shades and lines
                                  "++++-++++++++=++"  // 0xC0
                                  "+++++++++++#####"  // 0xD0: lines and blocks
                                  "asGpSsutFOOd8fen"  // 0xE0: Greek and mathematics
                                  "=+><()/~o..vn2# "; // 0xF0

static_assert(sizeof low_stand_ins == 33 && sizeof high_stand_ins == 129);

// 0xB3-0xDA: the lines, single and double, as DEC's line characters.
constexpr char lines_from_b3[] = "xuuukkuxkjjjkmvwtqntt" // 0xB3-0xC7
                                 "mlvwtqnvvwwmmllnnjl";  // 0xC8-0xDA

static_assert(sizeof lines_from_b3 == 0xDA - 0xB3 + 2);

constexpr char dec_lines[] = "qxlkmjtuvwn";

// A capability that is sent as it stands: plain 7-bit bytes, no parameter,
// no delay.
bool plain_capability(const char* s) {
    if (!s || !*s) return false;
    for (const char* p = s; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80 || *p == '%') return false;
    return std::strstr(s, "$<") == nullptr;
}

} // namespace

bool codeset_is_utf8(const char* codeset) {
    if (!codeset) return false;
    // "UTF-8" as glibc names it, "utf8" as some others do.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string name;
    for (const char* p = codeset; *p; ++p)
        if (*p != '-' && *p != '_') name += lower(*p);
    return name == "utf8";
}

NamedCodeset utf8_by_locale_name(const char* lc_all, const char* lc_ctype, const char* lang) {
    const char* name = nullptr;
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v && *v) {
            name = v;
            break;
        }
    if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
        return NamedCodeset::No;
    const char* dot = std::strchr(name, '.');
    if (!dot) return NamedCodeset::Unknown;
    std::string codeset(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return codeset_is_utf8(codeset.c_str()) ? NamedCodeset::Yes : NamedCodeset::No;
}

LineDrawing dec_line_drawing() {
    LineDrawing d;
    for (const char* c = dec_lines; *c; ++c) d.chars[static_cast<int>(*c)] = *c;
    return d;
}

LineDrawing line_drawing_from(const char* acsc, const char* enter, const char* leave,
                              const char* enable) {
    if (!plain_capability(enter) || !plain_capability(leave) ||
        (enable && *enable && !plain_capability(enable)))
        return dec_line_drawing();
    LineDrawing d;
    d.enter = enter;
    d.leave = leave;
    d.enable = enable ? enable : "";
    if (!acsc) acsc = "qqxxllkkmmjjttuuvvwwnn"; // a set without a map maps DEC's own
    // Pairs: DEC's character, then the terminal's byte for it.
    std::size_t length = std::strlen(acsc);
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        unsigned char dec = static_cast<unsigned char>(acsc[i]);
        unsigned char own = static_cast<unsigned char>(acsc[i + 1]);
        if (dec < 0x80 && std::strchr(dec_lines, dec) && own >= 0x20 && own < 0x7F)
            d.chars[dec] = static_cast<char>(own);
    }
    return d;
}

char ascii_stand_in(std::uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
    if (byte == 0x7F) return '^'; // the house
    if (byte < 0x20) return low_stand_ins[byte];
    return high_stand_ins[byte - 0x80];
}

char line_character(std::uint8_t byte) {
    return byte >= 0xB3 && byte <= 0xDA ? lines_from_b3[byte - 0xB3] : 0;
}

GlyphSet glyph_set(const LineDrawing& lines) {
    GlyphSet g;
    g.lines = lines;
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        char line = line_character(byte);
        char drawn = line ? lines.chars[static_cast<int>(line)] : 0;
        g.in_lines[b] = drawn != 0;
        g.byte[b] = drawn ? drawn : ascii_stand_in(byte);
    }
    return g;
}

} // namespace host
