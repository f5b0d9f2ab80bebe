// Tests of DOS file names as the drive view of the host sees them.
#include <gtest/gtest.h>

#include "host/driveview/dos_name_key.h"
#include "host/driveview/dos_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(DosNames, EightDotThreeValidity) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"KAVORN.EXE", true},   {"kavorn.exe", true}, {"A", true},
        {"ABCDEFGH.ABC", true}, {"~$X-1.{}!", true},  {"DRVL300U.UPK", true},
        {"ABCDEFGHI", false},   {"A.ABCD", false},    {"", false},
        {".profile", false},    {".KVL", false},      {".", false},
        {"..", false},          {"A.", false},        {"A.B.C", false},
        {"MY FILE.TXT", false}, {"A+B", false},       {"A;B", false},
        {"A[1]", false},        {"A=B", false},       {"caf\xc3\xa9", false},
        {"TAB\tX", false},      {"Q?.TXT", false},    {"Q*.TXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::is_valid_83(c.name), c.valid) << "name \"" << c.name << "\"";
}

TEST(DosNames, WildcardMatching) {
    // expected: 1 matches, 0 does not, -1 the pattern itself matches nothing.
    struct Case {
        const char* pattern;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"KAVORN.EXE", "KAVORN.EXE", 1},
        {"kavorn.exe", "KAVORN.EXE", 1},
        {"KAVORN.EXE", "kavorn.exe", 1},
        {"KAVORN.EXE", "KAVORN.EX", 0},
        {"*.*", "KAVORN.EXE", 1},
        {"*.*", "README", 1},
        {"*", "README", 1},
        {"*", "KAVORN.EXE", 0}, // no dot: a blank extension
        {"KAVORN", "KAVORN.EXE", 0},
        {"QMD*.KVL", "QMD300.KVL", 1},
        {"QMD*.KVL", "QMD.KVL", 1},
        {"QMD*.KVL", "QM300.KVL", 0},
        {"QMD*.KVL", "QMD300.KV", 0},
        {"DRVL???.KVL", "DRVL300.KVL", 1},
        {"DRVL???.KVL", "DRVL30.KVL", 1}, // '?' matches the blank padding
        {"DRVL???.KVL", "DRVL300U.KVL", 0},
        {"??", "A", 1},
        {"?", "AB", 0},
        {"A?C", "AC", 0},
        {"*.E*", "X.EXE", 1},
        {"*.E", "X.EXE", 0},
        {"A*B.TXT", "AXYZ.TXT", 1}, // after '*' the field is done
        {"*X", "ABC", 1},
        {"ABCDEFGH*.X", "ABCDEFGH.X", 1},
        {"ABCDEFGHI.EXE", "ABCDEFGH.EXE", -1}, // no silent truncation
        {"A.EXEC", "A.EXE", -1},
        {"A.B.C", "A.B", -1},
    };
    for (const Case& c : cases) {
        char templ[11];
        bool made = host::make_find_template(c.pattern, templ);
        int got = !made ? -1 : host::matches_find_template(templ, c.name) ? 1 : 0;
        EXPECT_EQ(got, c.expected) << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// The order find-first reports a folder's names in, as their keys give it:
// by the upper-case form, as DOS would show them, then by the host's bytes.
TEST(DosNames, OrderOfNamesInAFolder) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // -1, 0 or 1 as a comes before, with or after b
    };
    const Case cases[] = {
        {"ALPHA", "ALPHA", 0},
        {"alpha", "BETA", -1}, // letters without case first
        {"beta", "ALPHA", 1},
        {"A", "A.B", -1},  // a shorter name first
        {"A!", "A.B", -1}, // by the characters themselves, not blank-padded fields
        {"A-", "A.B", -1},
        {"A.B", "A1", -1},
        {"QMD300.KVL", "qmd305.KVL", -1},
        {"_A", "a", 1}, // '_' lies between the cases: after every letter shown
        {"~", "{", 1},
        {"A~", "A}", 1},
        {"!", "#", -1},
        {"ABCDEFGH.IJK", "ABCDEFGH.IJ", 1}, // the last characters count too
        {"ABCDEFGH.IJK", "ABCDEFGI", -1},
        // equal but for case: the bytes decide, upper case first
        {"Dup", "dup", -1},
        {"dup", "Dup", 1},
        {"dUP", "duP", -1},
        {"aB", "Ab", 1},
        {"ABCDEFGH.IJk", "ABCDEFGH.IJK", 1},
        {"abcdefgh.ijK", "abcdefgh.ijk", -1},
    };
    for (const Case& c : cases) {
        host::DosNameKey a, b;
        ASSERT_TRUE(host::dos_name_key(c.a, a) && host::dos_name_key(c.b, b)) << c.a << " " << c.b;
        int got = a < b ? -1 : b < a ? 1 : 0;
        EXPECT_EQ(got, c.expected) << c.a << " against " << c.b;
    }
}

// A key gives back the host name it was made from, case and all.
TEST(DosNames, KeysGiveTheirNamesBack) {
    const char* names[] = {"A",         "kavorn.exe",  "KaVoRn.ExE", "ABCDEFGH.ABC",
                           "~$x-1.{}!", "zz9_`^@.a'(", "0",          "a.Z"};
    for (const char* name : names) {
        host::DosNameKey key;
        ASSERT_TRUE(host::dos_name_key(name, key)) << name;
        char back[host::dos_name_longest + 1];
        host::dos_name_of_key(key, back);
        EXPECT_STREQ(back, name);
    }
}

// Every name over a few characters that lie apart in byte order (a blank-
// less symbol below the dot, the dot, a digit, both cases of a letter, '_'
// between the cases, '~' above them), in the first characters and in the
// last ones, which the key keeps in another word: the keys sort them as their
// upper-case forms do, then as their bytes do.
TEST(DosNames, KeysSortNamesByUpperCaseFormThenBytes) {
    const std::string alphabet = "!.0aA_~";
    std::vector<std::string> names;
    for (const std::string& lead : {std::string(), std::string("ABCDEFG")}) {
        std::vector<std::string> tails{""};
        for (int length = 1; length <= 5; ++length) {
            std::vector<std::string> longer;
            for (const std::string& t : tails)
                for (char c : alphabet) longer.push_back(t + c);
            for (const std::string& t : longer)
                if (host::is_valid_83((lead + t).c_str())) names.push_back(lead + t);
            tails = longer;
        }
    }
    auto upper = [](std::string text) {
        for (char& c : text) c = dos_upper(c);
        return text;
    };
    auto before = [&](const std::string& a, const std::string& b) {
        std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    };
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), before);
    std::vector<host::DosNameKey> keys;
    for (const std::string& name : names) {
        host::DosNameKey key;
        ASSERT_TRUE(host::dos_name_key(name.c_str(), key)) << name;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char name[host::dos_name_longest + 1];
        host::dos_name_of_key(keys[i], name);
        ASSERT_EQ(name, expected[i]) << "at " << i << " of " << keys.size();
    }
}

} // namespace
