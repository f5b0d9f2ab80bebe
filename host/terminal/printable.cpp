/*
 * Copies a C string byte by byte, replacing control bytes on the way, with one byte of look-ahead.
 */
#include "host/terminal/printable.h"

#include <cstdio>

namespace host {
namespace {

void show_byte(std::string& out, unsigned char byte) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    out += code;
}

} // namespace

std::string printable_text(const char* text) {
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x20 || *p == 0x7F) {
            show_byte(out, *p);
        } else if (*p == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
            // A lone 0xC2 at the end meets the terminating zero as p[1] and is copied unchanged.
            show_byte(out, *p);
            show_byte(out, *++p);
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

} // namespace host
