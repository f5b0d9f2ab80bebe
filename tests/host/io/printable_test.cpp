// Tests of outside text (folder names, the environment) made harmless on its way to the terminal.
#include <gtest/gtest.h>

#include "host/io/printable.h"

TEST(PrintableText, ControlCharactersAreShownNotSent) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\KAVORN /tmp/x", "C:\\KAVORN /tmp/x"},
        {"", ""},
        {"a\x1b[2Jb", "a\\x1B[2Jb"},
        {"\a\t\n\r\x7f", "\\x07\\x09\\x0A\\x0D\\x7F"},
        {"caf\xC3\xA9 \xE2\x94\x80", "caf\xC3\xA9 \xE2\x94\x80"}, // UTF-8 text stays
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"}, // C1 CSI in UTF-8
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xC2", "\xC2"},
        // bytes 0x80-0x9F outside a UTF-8 sequence are C1 controls to an
        // eight-bit terminal; in one they are letters
        {"\x9B"
         "2J",
         "\\x9B2J"},
        {"\x80\x85\x9F\xA0", "\\x80\\x85\\x9F\xA0"},
        {"\xFF\x80", "\xFF\\x80"},
        {"\xE2\x9B\x80 \xF0\x9F\x98\x80", "\xE2\x9B\x80 \xF0\x9F\x98\x80"},
        {"\xE2\x9B", "\xE2\\x9B"},                   // cut short
        {"\xE2\x9Bx", "\xE2\\x9Bx"},                 // cut short
        {"\xC0\x9B", "\xC0\\x9B"},                   // overlong
        {"\xE0\x80\x9B", "\xE0\\x80\\x9B"},          // overlong
        {"\xED\xA0\x80", "\xED\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xC3\x9B", "\xC3\x9B"},                    // a letter whose second byte is 0x9B
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::printable_text(c.text), c.shown) << testing::PrintToString(c.text);
}

// For a terminal that is not UTF-8 each byte stands alone: one from 0x80 to
// 0x9F is a control there, whatever UTF-8 sequence it would end.
TEST(PrintableText, AnEightBitTerminalGetsNoByteFrom0x80To0x9F) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\KAVORN /tmp/x", "C:\\KAVORN /tmp/x"},
        {"a\x1b[2Jb\x7f", "a\\x1B[2Jb\\x7F"},
        {"\xE2\x95\x9B", "\xE2\\x95\\x9B"}, // the UTF-8 of ╛ ends in CSI
        {"caf\xC3\xA9", "caf\xC3\xA9"},     // Latin-1 shows it as two letters
        {"M\xFCller \xA0\xFF", "M\xFCller \xA0\xFF"},
        {"\x80\x9F\xA0", "\\x80\\x9F\xA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::printable_text(c.text, true), c.shown) << testing::PrintToString(c.text);
}
