#include <gtest/gtest.h>

#include "host/dosview/dos_names.h"

#include <string>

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

// The order find-first reports a folder's names in: by the upper-case
// form, as DOS would show them, then by the host's bytes.
TEST(DosNames, OrderOfNamesInAFolder) {
    struct Case {
        const char* a;
        const char* b;
        int expected; // the sign of dos_name_order(a, b)
    };
    const Case cases[] = {
        {"ALPHA", "ALPHA", 0}, {"alpha", "BETA", -1}, // letters without case first
        {"beta", "ALPHA", 1},  {"A", "A.B", -1},      // a shorter name first
        {"A!", "A.B", -1}, // by the characters themselves, not blank-padded fields
        {"A.B", "A1", -1},     {"QMD300.KVL", "qmd305.KVL", -1},
        {"Dup", "dup", -1}, // equal but for case: the bytes decide
        {"dup", "Dup", 1},     {"dUP", "duP", -1},
        {"_A", "a", 1}, // '_' lies between the cases: after every letter shown
    };
    for (const Case& c : cases) {
        int got = host::dos_name_order(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " against " << c.b;
    }
}

} // namespace
