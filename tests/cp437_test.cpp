/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions. A table of known
 * glyphs pins single bytes, a sweep over all 256 values decodes each UTF-8 string and compares it
 * with the code point for the same byte, and Python's cp437 codec serves as an independent
 * reference for bytes 0x80 to 0xFF. The last test takes that high half back from code point to
 * byte. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "host/cp437.h"

#include <cstdio>
#include <string>

namespace {

// Decodes one UTF-8 character; -1 when the bytes are not exactly one.
long decode_one(std::string_view s) {
    if (s.empty()) return -1;
    unsigned char b = static_cast<unsigned char>(s[0]);
    // Counts the continuation bytes the lead byte announces; 9 marks a byte that cannot start a
    // character.
    std::size_t need = b < 0x80         ? 0
                       : (b >> 5) == 6  ? 1
                       : (b >> 4) == 14 ? 2
                       : (b >> 3) == 30 ? 3
                                        : 9;
    if (need == 9 || s.size() != need + 1) return -1;
    // The mask drops the length bits of the lead byte. For E2 98 BA, need is 2, so 0xE2 & 0x0F
    // gives 2, and the loop makes that 0x98 and then 0x263A.
    long cp = need == 0 ? b : b & (0x3F >> need);
    for (std::size_t i = 1; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    return cp;
}

TEST(Cp437, KnownGlyphs) {
    struct Row {
        int byte;
        const char* utf8;
    } rows[] = {
        {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x0A, "\u25D9"}, {0x0D, "\u266A"},
        {0x1B, "\u2190"}, {0x1F, "\u25BC"}, {0x20, " "},      {0x41, "A"},      {0x7E, "~"},
        {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xB3, "\u2502"},
        {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE6, "\u00B5"},
        {0xF8, "\u00B0"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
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
        // A failed decode gives -1, which is below 0x20, so it fails here too.
        EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte 0x" << std::hex << b;
        // 0x7F is left out because its glyph is U+2302, not the ASCII control code.
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(cp, b);
        }
    }
}

TEST(Cp437, MatchesPythonCodecForHighHalf) {
    FILE* p = popen("python3 -c \"import sys; "
                    "sys.stdout.buffer.write(bytes(range(128,256)).decode('cp437').encode())\" "
                    "2>/dev/null",
                    "r");
    if (!p) GTEST_SKIP() << "python3 not available";
    std::string oracle;
    char buf[1024];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) oracle.append(buf, n);
    // popen succeeds once a shell starts, so a missing python3 shows only in the exit status or in
    // empty output.
    if (pclose(p) != 0 || oracle.empty()) GTEST_SKIP() << "python3 not available";
    std::string ours;
    for (int b = 0x80; b < 0x100; ++b) ours += host::cp437_utf8(static_cast<std::uint8_t>(b));
    EXPECT_EQ(ours, oracle);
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
