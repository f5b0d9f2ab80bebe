// Tests of code page 437 as UTF-8 for a terminal.
#include <gtest/gtest.h>

#include "host/terminal/cp437.h"

#include <iconv.h>
#include <string>

namespace {

// Decodes one UTF-8 character; -1 when the bytes are not exactly one.
long decode_one(std::string_view s) {
    if (s.empty()) return -1;
    unsigned char b = static_cast<unsigned char>(s[0]);
    std::size_t need = b < 0x80         ? 0
                       : (b >> 5) == 6  ? 1
                       : (b >> 4) == 14 ? 2
                       : (b >> 3) == 30 ? 3
                                        : 9;
    if (need == 9 || s.size() != need + 1) return -1;
    long cp = need == 0 ? b : b & (0x3F >> need);
    for (std::size_t i = 1; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    return cp;
}

// The PC's glyphs for the control codes and 0x7F, and a few landmarks of
// the rest.
TEST(Cp437, PcGlyphsForControlCodes) {
    const std::uint32_t low[32] = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
        0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
        0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    };
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ(host::cp437_code_point(static_cast<std::uint8_t>(b)), low[b])
            << "byte 0x" << std::hex << b;
    EXPECT_EQ(host::cp437_code_point(0x7F), 0x2302u);
    struct Row {
        int byte;
        const char* utf8;
    } rows[] = {
        {0x00, " "},      {0x1B, "\u2190"}, {0x20, " "},      {0x41, "A"},      {0x7E, "~"},
        {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0xB3, "\u2502"}, {0xC9, "\u2554"}, {0xFF, "\u00A0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::cp437_utf8(static_cast<std::uint8_t>(r.byte)), r.utf8)
            << "byte 0x" << std::hex << r.byte;
}

// No byte may reach the terminal as a control code, in either C0 or C1.
TEST(Cp437, EveryByteIsOnePrintableCharacter) {
    for (int b = 0; b < 256; ++b) {
        std::string_view s = host::cp437_utf8(static_cast<std::uint8_t>(b));
        long cp = decode_one(s);
        EXPECT_EQ(cp, static_cast<long>(host::cp437_code_point(static_cast<std::uint8_t>(b))))
            << "byte 0x" << std::hex << b;
        EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte 0x" << std::hex << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(cp, b);
        }
    }
}

// 0x80-0xFF against the C library's converter, which follows the Unicode
// consortium's mapping table for the code page.
TEST(Cp437, HighHalfMatchesTheConsortiumMapping) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter";
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b), out[8];
        char* in_p = &in;
        char* out_p = out;
        std::size_t in_left = 1, out_left = sizeof out;
        ASSERT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1));
        EXPECT_EQ(host::cp437_utf8(static_cast<std::uint8_t>(b)),
                  std::string_view(out, sizeof out - out_left))
            << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
}

TEST(Cp437, ReverseLookupOfHighHalf) {
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(host::cp437_from_code_point(host::cp437_code_point(static_cast<std::uint8_t>(b))),
                  b)
            << "byte 0x" << std::hex << b;
    EXPECT_EQ(host::cp437_from_code_point('A'), -1);    // ASCII is not offered this way
    EXPECT_EQ(host::cp437_from_code_point(0x20AC), -1); // the euro sign has no PC glyph
    EXPECT_EQ(host::cp437_from_code_point(0x2190), -1); // nor do the low glyphs count
}

} // namespace
