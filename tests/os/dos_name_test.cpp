// The DOS-name kit every layer shares: what counts as a letter, a name
// character and a plain name, and how paths and lists fall into pieces.
#include <gtest/gtest.h>

#include "os/dos_name.h"

#include <string>

namespace {

TEST(DosNameKit, UpperCaseAndDriveLettersTouchOnlyAToZ) {
    struct Case {
        char c;
        char upper;
        int drive;
    };
    // The signs next to the letters are the edge cases: @ and [ stand on either side of A to Z, `
    // and { on either side of a to z. Drives count from 0, so z is 25, and -1 means no drive.
    // Bytes above 127 stay as they are.
    const Case cases[] = {
        {'a', 'A', 0},  {'z', 'Z', 25},       {'C', 'C', 2},        {'@', '@', -1},
        {'[', '[', -1}, {'`', '`', -1},       {'{', '{', -1},       {'1', '1', -1},
        {':', ':', -1}, {'\xe9', '\xe9', -1}, {'\x82', '\x82', -1}, {'\0', '\0', -1},
    };
    for (const Case& c : cases) {
        // Through unsigned char, so that E9h is shown as 233 and not as -23 where char is signed.
        EXPECT_EQ(dos_upper(c.c), c.upper) << "byte " << int(static_cast<unsigned char>(c.c));
        EXPECT_EQ(dos_drive_of(c.c), c.drive) << "byte " << int(static_cast<unsigned char>(c.c));
    }
    // An array, not a pointer to a literal, because the text is changed in place.
    char text[] = "c:\\kavorn\\drvl300u.upk \xe9";
    dos_upper_text(text);
    EXPECT_STREQ(text, "C:\\KAVORN\\DRVL300U.UPK \xe9");
}

TEST(DosNameKit, NamesAndNameCharacters) {
    for (char c : std::string("AZaz09!#$%&'()-@^_`{}~"))
        EXPECT_TRUE(is_dos_name_char(c)) << "'" << c << "'";
    // The dot is no name character, although a plain name such as BRASKO.EXE may hold one.
    for (char c : std::string(" .\\/:*?\"<>|+=;,[]\t\x7f\x80\xe9"))
        EXPECT_FALSE(is_dos_name_char(c)) << "byte " << int(static_cast<unsigned char>(c));
    // Checked apart, because a string made from a literal ends at the first NUL and the loops
    // could not reach it.
    EXPECT_FALSE(is_dos_name_char('\0'));

    EXPECT_TRUE(dos_same_name("kavorn.exe", "KAVORN.EXE"));
    // A name that is the start of the other is not the same name, whichever comes first.
    EXPECT_FALSE(dos_same_name("KAVORN", "KAVORN.EXE"));
    EXPECT_FALSE(dos_same_name("KAVORN.EXE", "KAVORN"));
    EXPECT_FALSE(dos_same_name("caf\xc3\xa9", "CAF\xc3\x89")); // only a to z have a case

    struct Plain {
        const char* name;
        std::size_t longest;
        bool plain;
    };
    // The limit counts the whole name with its dot: ABCDEFGH.ABC is 8 + 1 + 3 = 12 and fits, one
    // letter more is 13 and does not. With 79 allowed the same name is plain, so the limit is the
    // total length, not the 8.3 shape.
    const Plain plains[] = {
        {"BRASKO.EXE", 12, true},
        {"ABCDEFGH.ABC", 12, true},
        {"ABCDEFGH.ABCD", 12, false},
        {"ABCDEFGH.ABCD", 79, true},
        {"", 12, false},
        {"A\\B", 12, false},
        {"A/B", 12, false},
        {"C:B", 12, false},
        {"*.EXE", 12, false},
        {"BRASKO.EX?", 12, false},
    };
    for (const Plain& p : plains)
        EXPECT_EQ(is_plain_dos_name(p.name, p.longest), p.plain)
            << "\"" << p.name << "\" up to " << p.longest;
}

// The pieces as "a|b|c".
std::string pieces(const char* text, const char* separators) {
    std::string out;
    TextPiece piece;
    // Each call moves p on past the piece it found and returns false once none is left. A piece is
    // a start and a length within the text, with no NUL of its own, hence the append with a
    // length.
    for (const char* p = text; next_list_item(p, separators, piece);) {
        if (!out.empty()) out += '|';
        out.append(piece.text, piece.length);
    }
    return out;
}

std::string names(const char* path) {
    std::string out;
    TextPiece name;
    for (const char* p = path; next_path_name(p, name);) {
        if (!out.empty()) out += '|';
        out.append(name.text, name.length);
    }
    return out;
}

TEST(DosNameKit, ListsAndPathsFallIntoTheirPieces) {
    struct Case {
        const char* text;
        const char* separators; // nullptr: a path's names
        const char* expected;
    };
    // Paths are only cut up here, not resolved: ".." and "." come out as names like the others.
    // Blanks and semicolons do not part a path.
    const Case cases[] = {
        {"C=/;B=/media/floppy", ";", "C=/|B=/media/floppy"},
        {";;C=/;;B=/x;", ";", "C=/|B=/x"}, // empty items are skipped
        {"", ";", ""},
        {";", ";", ""},
        {":/bin::/usr/bin:", ":", "/bin|/usr/bin"},
        {"no separator", ";", "no separator"},
        {"KAVORN\\SUB", nullptr, "KAVORN|SUB"},
        {"\\\\KAVORN//SUB\\/", nullptr, "KAVORN|SUB"},    // a run of separators is one
        {"C:\\KAVORN\\..\\.", nullptr, "C:|KAVORN|..|."}, // the drive is not stepped over
        {"", nullptr, ""},
        {"\\", nullptr, ""},
        {"A B\\C;D", nullptr, "A B|C;D"},
    };
    for (const Case& c : cases) {
        // A null separators field picks the path splitter, so both kinds share one table.
        std::string got = c.separators ? pieces(c.text, c.separators) : names(c.text);
        EXPECT_EQ(got, c.expected) << "\"" << c.text << "\" split at "
                                   << (c.separators ? c.separators : "path separators");
    }
}

} // namespace
