// Text from outside (folder names, the environment) on its way to the user's terminal, made
// harmless.
#include "host/io/printable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace host {
namespace {

void show_byte(std::string& out, unsigned char byte) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    out += code;
}

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that p begins (1 for an
// ASCII byte), or 0 when the bytes there are not one.
std::size_t utf8_length(const unsigned char* p) {
    unsigned char lead = p[0];
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0) return 0; // a lone continuation byte, or a lead no sequence has
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(p[i])) return 0; // also at the terminating zero
        code = code << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

std::string eight_bit_text(const unsigned char* p) {
    std::string out;
    for (; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F || (*p >= 0x80 && *p <= 0x9F))
            show_byte(out, *p);
        else
            out += static_cast<char>(*p);
    }
    return out;
}

} // namespace

std::string printable_text(const char* text, bool eight_bit) {
    if (eight_bit) return eight_bit_text(reinterpret_cast<const unsigned char*>(text));
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        std::size_t length = utf8_length(p);
        bool c0 = *p < 0x20 || *p == 0x7F;
        bool c1_utf8 = length == 2 && p[0] == 0xC2 && p[1] <= 0x9F;
        bool c1_raw = length == 0 && *p >= 0x80 && *p <= 0x9F;
        if (c0 || c1_raw) {
            show_byte(out, *p++);
        } else if (c1_utf8) {
            show_byte(out, *p++);
            show_byte(out, *p++);
        } else {
            // A sequence whole, or a stray byte above the C1 range, which no
            // terminal takes for a control.
            std::size_t take = length > 0 ? length : 1;
            out.append(reinterpret_cast<const char*>(p), take);
            p += take;
        }
    }
    return out;
}

} // namespace host
