// The glyphs of a terminal that is not UTF-8: the locale's decision, the
// line-drawing set from terminfo, and the stand-ins.
#include <gtest/gtest.h>

#include "host/terminal/glyph_set.h"
#include "host/terminal/terminfo.h"
#include "support/loftex_run.h"

#include <string>

namespace {

// Case and the hyphen make no difference, but the whole name counts: UTF-16 shares the first
// letters and is still refused. An empty or null name is not UTF-8 either.
TEST(GlyphSet, UnicodeOnlyForAUtf8Codeset) {
    struct Case {
        const char* codeset;
        bool utf8;
    } cases[] = {
        {"UTF-8", true},
        {"utf8", true},
        {"UTF8", true},
        {"utf-8", true},
        {"ANSI_X3.4-1968", false},
        {"ISO-8859-1", false},
        {"ISO-8859-15", false},
        {"KOI8-R", false},
        {"", false},
        {nullptr, false},
        {"UTF-16", false},
    };
    // A null pointer must not be streamed as a string, hence the substitute text in the message.
    for (const Case& c : cases)
        EXPECT_EQ(host::codeset_is_utf8(c.codeset), c.utf8) << (c.codeset ? c.codeset : "(null)");
}

// The answer has three values. A name with a codeset settles it, after any @ modifier is cut off,
// so de_DE.UTF-8@euro is Yes. C, POSIX and no name at all are No. A name such as en_US states no
// codeset and gives Unknown.
TEST(GlyphSet, TheLocaleNameSettlesTheSetWhenItStatesOne) {
    using host::NamedCodeset;
    struct Case {
        const char *lc_all, *lc_ctype, *lang;
        NamedCodeset named;
    } cases[] = {
        {nullptr, nullptr, nullptr, NamedCodeset::No},
        {"", "", "", NamedCodeset::No},
        {nullptr, nullptr, "C", NamedCodeset::No},
        {nullptr, nullptr, "POSIX", NamedCodeset::No},
        {nullptr, nullptr, "en_US.UTF-8", NamedCodeset::Yes},
        {nullptr, nullptr, "C.utf8", NamedCodeset::Yes},
        {nullptr, nullptr, "de_DE.UTF-8@euro", NamedCodeset::Yes},
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", NamedCodeset::No},
        {nullptr, nullptr, "en_US", NamedCodeset::Unknown},
        // LC_ALL wins over LC_CTYPE, which wins over LANG; an empty one is unset.
        {"C", "en_US.UTF-8", "en_US.UTF-8", NamedCodeset::No},
        {"", "en_US.UTF-8", "C", NamedCodeset::Yes},
        {"", "", "ru_RU.KOI8-R", NamedCodeset::No},
    };
    for (const Case& c : cases) {
        // Keeps an unset variable apart from an empty one in the message, though the lookup treats
        // both alike.
        auto shown = [](const char* v) {
            return v ? std::string("\"") + v + "\"" : std::string("unset");
        };
        EXPECT_EQ(host::utf8_by_locale_name(c.lc_all, c.lc_ctype, c.lang), c.named)
            << "LC_ALL " << shown(c.lc_all) << ", LC_CTYPE " << shown(c.lc_ctype) << ", LANG "
            << shown(c.lang);
    }
}

// The set as "enter|leave|enable|chars", the chars given for q x l k m j t u v w n.
std::string described(const host::LineDrawing& d) {
    // The table is indexed by the line-drawing letter, and a zero entry, shown as a dot, means the
    // set has no character for it. A map that sends q as Q and leaves out n thus begins with Q and
    // ends in a dot.
    std::string chars;
    for (char c : std::string("qxlkmjtuvwn"))
        chars += d.chars[static_cast<int>(c)] ? d.chars[static_cast<int>(c)] : '.';
    return d.enter + "|" + d.leave + "|" + d.enable + "|" + chars;
}

// The map is a row of pairs, the letter and then the character to send for it. A missing map keeps
// the terminal's own shifts with DEC's letters, and an entry that is no printable ASCII is dropped
// by itself. An enter or leave string that is missing, empty or not plain, or an enable string
// that is not plain, makes the whole set fall back to DEC's, because its characters would then be
// sent in the wrong state.
TEST(GlyphSet, TheTerminalsOwnLineDrawingOrDecs) {
    // ESC ( 0 enters, ESC ( B leaves, nothing has to be enabled first, and each letter stands for
    // itself.
    const std::string dec = "\x1b(0|\x1b(B||qxlkmjtuvwn";
    struct Case {
        const char* name;
        const char *acsc, *enter, *leave, *enable;
        std::string expected;
    } cases[] = {
        {"xterm", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B",
         nullptr, dec},
        {"the Linux console: shifts, and a set made available first",
         "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
         "\x1b)0", "\x0e|\x0f|\x1b)0|qxlkmjtuvwn"},
        {"a map to other characters, one missing", "qQxXlLkKmMjJtTuUvVwW", "\x0e", "\x0f", nullptr,
         "\x0e|\x0f||QXLKMJTUVW."},
        {"no map: DEC's characters", nullptr, "\x0e", "\x0f", nullptr, "\x0e|\x0f||qxlkmjtuvwn"},
        {"a map to bytes that are no ASCII", "q\xc4x\xb3l\x10k\xbf", "\x0e", "\x0f", nullptr,
         "\x0e|\x0f||..........."},
        {"no way in", "qqxx", nullptr, "\x1b(B", nullptr, dec},
        {"no way out", "qqxx", "\x1b(0", "", nullptr, dec},
        {"an 8-bit control", "qqxx",
         "\x9b"
         "0m",
         "\x1b(B", nullptr, dec},
        {"a delay", "qqxx", "\x1b(0$<5>", "\x1b(B", nullptr, dec},
        {"a parameter", "qqxx", "\x1b(%p1%d", "\x1b(B", nullptr, dec},
        {"an enable that is no plain string", "qqxx", "\x0e", "\x0f", "\x1b)\xb0", dec},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(host::line_drawing_from(c.acsc, c.enter, c.leave, c.enable)),
                  c.expected)
            << c.name;
}

TEST(GlyphSet, EveryByteHasOneSevenBitGlyph) {
    // One set is full and the other maps q alone, so most line bytes of the second have to do
    // without a line character.
    for (const host::LineDrawing& lines :
         {host::dec_line_drawing(), host::line_drawing_from("qQ", "\x0e", "\x0f", nullptr)}) {
        host::GlyphSet g = host::glyph_set(lines);
        for (int b = 0; b < 256; ++b) {
            char sent = g.byte[b];
            // Holds whether char is signed or not: a byte from 0x80 up is either negative, and so
            // below 0x20, or above 0x7E.
            EXPECT_TRUE(sent >= 0x20 && sent < 0x7F) << "byte " << b << " sends " << int(sent);
            if (b >= 0x20 && b < 0x7F) {
                EXPECT_EQ(sent, static_cast<char>(b));
            }
            if (g.in_lines[b]) {
                EXPECT_NE(host::line_character(static_cast<std::uint8_t>(b)), 0);
            }
        }
    }
    struct Case {
        std::uint8_t byte;
        char stand_in, line;
    } cases[] = {
        {0xDA, '+', 'l'}, {0xC4, '-', 'q'}, {0xCD, '=', 'q'}, {0xB3, '|', 'x'}, {0xBA, '|', 'x'},
        {0xBE, '+', 'j'}, {0xC5, '+', 'n'}, {0xCE, '+', 'n'}, {0xB4, '+', 'u'}, {0xC3, '+', 't'},
        {0xC1, '+', 'v'}, {0xC2, '+', 'w'}, {0xB0, '#', 0},   {0xDB, '#', 0},   {0x82, 'e', 0},
        {0x9B, 'c', 0},   {0x81, 'u', 0},   {0xA5, 'N', 0},   {0xE1, 's', 0},   {0xF8, 'o', 0},
        {0x00, ' ', 0},   {0xFF, ' ', 0},   {0x1B, '<', 0},   {0x1A, '>', 0},   {0x07, '*', 0},
        {0x7F, '^', 0},   {'A', 'A', 0},    {' ', ' ', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::ascii_stand_in(c.byte), c.stand_in) << "byte " << int(c.byte);
        EXPECT_EQ(host::line_character(c.byte), c.line) << "byte " << int(c.byte);
    }
}

// The system's own entries, where they are installed, read as the
// terminal's manual gives them.
TEST(GlyphSet, LineDrawingFromTheSystemsEntries) {
    struct Case {
        const char* term;
        std::string expected;
    } cases[] = {
        {"xterm-256color", "\x1b(0|\x1b(B||qxlkmjtuvwn"},
        {"linux", "\x0e|\x0f|\x1b)0|qxlkmjtuvwn"},
        {"vt100", "\x0e|\x0f|\x1b(B\x1b)0|qxlkmjtuvwn"},
    };
    // One entry found is enough for the test to count; a terminal type that is not installed is
    // passed over.
    int found = 0;
    for (const Case& c : cases) {
        // The files are candidates in order of search. The first one with any content is judged
        // and the rest are left alone.
        for (const std::string& f : host::terminfo_files(c.term, nullptr, nullptr, nullptr)) {
            std::string bytes = testing_support::read_file(f);
            if (bytes.empty()) continue;
            ++found;
            EXPECT_EQ(described(host::entry_line_drawing(bytes)), c.expected) << f;
            break;
        }
    }
    // Skipping returns from the test, so the checks below run only where an entry was found.
    if (found == 0) GTEST_SKIP() << "no terminfo entries installed";
    // Bytes that are no terminfo entry, or none at all, give DEC's set rather than an empty one.
    EXPECT_EQ(described(host::entry_line_drawing("")), described(host::dec_line_drawing()));
    EXPECT_EQ(described(host::entry_line_drawing("not an entry")),
              described(host::dec_line_drawing()));
}

} // namespace
