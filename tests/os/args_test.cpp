// Tests of splitting a DOS command line into arguments, the way a DOS program's start-up code does.
#include <gtest/gtest.h>

#include "os/args.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<char> storage(line.size() + 1);
    char* words[64];
    int count = os_split_args(line.c_str(), storage.data(), storage.size(), words, 64);
    return std::vector<std::string>(words, words + count);
}

std::string show(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += "[" + w + "]";
    return s;
}

TEST(SplitArgs, Rules) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    } rows[] = {
        {"", {}},
        {"   \t ", {}},
        {"ONE", {"ONE"}},
        {" B:", {"B:"}},
        {"A B", {"A", "B"}},
        {"A  \t\t B\t", {"A", "B"}},
        {"\tA\tB", {"A", "B"}},
        // quotes hold blanks; a quote ends the argument before it, a
        // closing quote the argument it closes
        // a backslash before the closing quote makes it literal: the quote
        // stays open to the end of the line
        {"\"C:\\MY DIR\\\" B:", {"C:\\MY DIR\" B:"}},
        {"\"MY DIR\" B:", {"MY DIR", "B:"}},
        {"AB\"CD EF\"", {"AB", "CD EF"}},
        {"\"AB\"CD", {"AB", "CD"}},
        {"\"A\"\"B\"", {"A", "B"}},
        {"\"\"", {""}},
        {"A \"\" B", {"A", "", "B"}},
        {"\"OPEN  TO END ", {"OPEN  TO END "}},
        {"A \"", {"A", ""}},
        {"\"\t\"", {"\t"}},
        // backslashes
        {"A\\\"B", {"A\"B"}},
        {"\"SAY \\\"HI\\\"\"", {"SAY \"HI\""}},
        {"\\\"", {"\""}},
        {"C:\\KAVORN\\ \\", {"C:\\KAVORN\\", "\\"}},
        {"A\\\\B", {"A\\\\B"}},
        {"A\\\\\"B C", {"A\\\"B", "C"}},
        {" !DRV300 DRVL300 DRVL300 A:\\ C:\\KAVORN\\ NULL !DRV300U DRVL300U",
         {"!DRV300", "DRVL300", "DRVL300", "A:\\", "C:\\KAVORN\\", "NULL", "!DRV300U", "DRVL300U"}},
    };
    for (const Case& c : rows)
        EXPECT_EQ(show(split(c.line)), show(c.words)) << "line \"" << c.line << "\"";
}

// Storage and the word table are bounded: words that do not fit are left
// out, together with every word after them, and nothing is written past
// either.
TEST(SplitArgs, Limits) {
    struct Case {
        const char* line;
        std::size_t storage_size;
        int max_words;
        std::vector<std::string> words;
    } rows[] = {
        {"A B C", 6, 2, {"A", "B"}},
        {"A B C", 6, 0, {}},
        {"AB CD", 5, 8, {"AB"}}, // "CD" needs three more bytes, two are left
        {"AB CD", 6, 8, {"AB", "CD"}},
        {"AB C LONGWORD D", 8, 8, {"AB", "C"}}, // no word after one that did not fit
        {"ABC", 3, 8, {}},
        {"ABC", 0, 8, {}},
        {"\"\" \"\"", 1, 8, {""}},
    };
    for (const Case& c : rows) {
        constexpr unsigned char guard = 0xA5;
        unsigned char storage[64 + 16];
        char* words[8 + 4];
        std::memset(storage, guard, sizeof storage);
        for (char*& w : words) w = reinterpret_cast<char*>(storage); // a mark
        char* marked = words[0];
        int count = os_split_args(c.line, reinterpret_cast<char*>(storage), c.storage_size, words,
                                  c.max_words);
        std::vector<std::string> got(words, words + count);
        std::string where = std::string("line \"") + c.line + "\" storage " +
                            std::to_string(c.storage_size) + " words " +
                            std::to_string(c.max_words);
        EXPECT_EQ(show(got), show(c.words)) << where;
        for (std::size_t i = c.storage_size; i < sizeof storage; ++i)
            ASSERT_EQ(storage[i], guard) << "storage written at " << i << ", " << where;
        for (int i = c.max_words; i < 8 + 4; ++i)
            ASSERT_EQ(words[i], marked) << "words written at " << i << ", " << where;
    }
}

} // namespace
