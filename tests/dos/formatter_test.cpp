// The DOS build's own formatter, held against the C library's vsnprintf.
#include <gtest/gtest.h>

#include "dos/formatter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace {

// One formatter call's outcome. The defaulted comparison covers both members, so equal text with a
// different returned length still fails.
struct Result {
    std::string text;
    int length;
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show both members when a
// comparison fails.
void PrintTo(const Result& r, std::ostream* os) {
    *os << testing::PrintToString(r.text) << " (length " << r.length << ")";
}

using Formatter = int (*)(char*, std::size_t, const char*, std::va_list);

// The size passed on must not exceed the 256 bytes of buffer. With size 0 the formatter writes
// nothing, so buffer stays uninitialised and must not be read; the text is then empty. Otherwise
// it ends at the first zero byte.
Result format_with(Formatter formatter, std::size_t size, const char* format, std::va_list args) {
    char buffer[256];
    int length = formatter(buffer, size, format, args);
    return {size ? std::string(buffer) : std::string(), length};
}

// This and libc differ only in the formatter they hand on. Each starts its own va_list, since a
// list that has been read through cannot be used again.
Result ours(std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    Result result = format_with(dos::format_v, size, format, args);
    va_end(args);
    return result;
}

Result libc(std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    Result result = format_with(std::vsnprintf, size, format, args);
    va_end(args);
    return result;
}

TEST(DosFormat, IntegersAsTheCLibraryFormatsThem) {
    const char* formats[] = {"%d",   "%i",   "%5d",   "%-5d|",    "%05d",   "%+d",
                             "% d",  "%.3d", "%8.3d", "%-+8.3d|", "%x",     "%X",
                             "%#x",  "%#o",  "%o",    "%u",       "%08X",   "%#08x",
                             "%.0d", "%hd",  "%hhu",  "%hhd",     "%-08d|", "%+05d"};
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int. 300
    // and 65535 show the narrowing of the h sizes: %hhu turns 300 into 44, and %hd turns 65535
    // into -1.
    const int values[] = {0, 7, -7, 42, 300, -12345, 65535, 2147483647, -2147483647 - 1};
    for (const char* format : formats)
        for (int value : values) {
            SCOPED_TRACE(std::string(format) + " with " + std::to_string(value));
            EXPECT_EQ(ours(256, format, value), libc(256, format, value));
        }
}

TEST(DosFormat, SizesLongAndSizeT) {
    EXPECT_EQ(ours(256, "%ld %lu %lx", -5L, 5UL, 255UL), libc(256, "%ld %lu %lx", -5L, 5UL, 255UL));
    EXPECT_EQ(ours(256, "%zu %zd", std::size_t{99}, std::size_t{7}),
              libc(256, "%zu %zd", std::size_t{99}, std::size_t{7}));
    EXPECT_EQ(ours(256, "%td", std::ptrdiff_t{-3}), libc(256, "%td", std::ptrdiff_t{-3}));
}

TEST(DosFormat, CharactersStringsAndPercent) {
    struct Case {
        const char* format;
        const char* text;
    };
    // A null text means one of two things: the loop supplies the arguments itself for that format,
    // or, for %s and [%.3s], the null pointer really is passed. The C standard leaves the latter
    // undefined, so the expected text is whatever the library in use prints.
    const Case cases[] = {{"%s", "B:\\"},       {"[%10s]", "abc"},   {"[%-10s]", "abc"},
                          {"[%.2s]", "abcdef"}, {"[%8.2s]", "abcd"}, {"%s%s", ""},
                          {"100%% %s", "sure"}, {"[%*s]", nullptr},  {"%c%cLOFTEX ", nullptr},
                          {"%s", nullptr},      {"[%.3s]", nullptr}, {"[%-*s]", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string f = c.format;
        if (f == "[%*s]" || f == "[%-*s]") {
            EXPECT_EQ(ours(256, c.format, 6, "ab"), libc(256, c.format, 6, "ab"));
            // A negative width argument counts as the - flag with the width 6, so [%*s] gives "ab"
            // followed by four spaces.
            EXPECT_EQ(ours(256, c.format, -6, "ab"), libc(256, c.format, -6, "ab"));
        } else if (f == "%c%cLOFTEX ") {
            EXPECT_EQ(ours(256, c.format, 248, 15), libc(256, c.format, 248, 15));
        } else if (f == "%s%s") {
            EXPECT_EQ(ours(256, c.format, "", "x"), libc(256, c.format, "", "x"));
        } else {
            EXPECT_EQ(ours(256, c.format, c.text), libc(256, c.format, c.text));
        }
    }
    EXPECT_EQ(ours(256, "[%3c][%-3c]", 'a', 'b'), libc(256, "[%3c][%-3c]", 'a', 'b'));
    EXPECT_EQ(ours(256, "[%.*d]", 4, 7), libc(256, "[%.*d]", 4, 7));
    // A negative precision argument counts as none given, so this yields [7], where the precision
    // 4 above yields [0007].
    EXPECT_EQ(ours(256, "[%.*d]", -1, 7), libc(256, "[%.*d]", -1, 7));
}

TEST(DosFormat, PointersAsTheCLibraryShowsThem) {
    int x = 0;
    EXPECT_EQ(ours(256, "%p", static_cast<void*>(&x)), libc(256, "%p", static_cast<void*>(&x)));
    EXPECT_EQ(ours(256, "%p", static_cast<void*>(nullptr)),
              libc(256, "%p", static_cast<void*>(nullptr)));
}

TEST(DosFormat, CutsAtTheBufferAndCountsTheWhole) {
    // The whole text, "Version 300!", has 12 characters. Size 12 therefore loses the exclamation
    // mark to the closing NUL, 13 is the first size that fits, and 0 and 1 leave no room for text;
    // the returned length must be 12 throughout.
    for (std::size_t size : {0, 1, 2, 5, 12, 13, 14}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ours(size, "%s %d!", "Version", 300), libc(size, "%s %d!", "Version", 300));
    }
}

// An attribute escape may carry attribute 0: the length, not the first
// zero byte, tells where the text ends.
TEST(DosFormat, AZeroCharacterIsWrittenAndCounted) {
    char buffer[16];
    // Calls the formatter directly because format_with would end the text at the zero byte.
    int length = [&](const char* format, ...) {
        std::va_list args;
        va_start(args, format);
        int n = dos::format_v(buffer, sizeof buffer, format, args);
        va_end(args);
        return n;
    }("%c%cAB", 248, 0);
    EXPECT_EQ(length, 4);
    // The explicit length 4 keeps the characters after the embedded zero; 248 is 0xF8.
    EXPECT_EQ(std::string(buffer, 4), std::string("\xF8\0AB", 4));
}

// The results are spelled out because the C library would treat %lld as a conversion and take an
// argument for it. In the third case even the star takes nothing, so the 5 is still there for %d.
TEST(DosFormat, UnknownDirectivesStayAsTheyAreAndTakeNoArgument) {
    EXPECT_EQ(ours(256, "%lld|%s", "next"), (Result{"%lld|next", 9}));
    EXPECT_EQ(ours(256, "%q %d", 5), (Result{"%q 5", 4}));
    EXPECT_EQ(ours(256, "%*q %d", 5), (Result{"%*q 5", 5}));
    EXPECT_EQ(ours(256, "end %"), (Result{"end %", 5}));
}

} // namespace
