/*
 * Feeds raw strings to host::printable_text and compares the results: control bytes and C1 codes
 * come back as visible \xNN text, other bytes, even malformed UTF-8, unchanged.
 */
#include <gtest/gtest.h>

#include "host/terminal/printable.h"

TEST(PrintableText, ControlCharactersAreShownNotSent) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A literal split after \x9B keeps the hex escape from swallowing the 2 behind it.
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
        {"\xFF\x80", "\xFF\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::printable_text(c.text), c.shown) << testing::PrintToString(c.text);
}
