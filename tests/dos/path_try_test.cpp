// The places the DOS build's program search tries for each PATH element.
#include <gtest/gtest.h>

#include "dos/path_try.h"

#include <cstring>
#include <string>

namespace {

// Drives A:, C: (in KAVORN) and D: (in TOOLS\BIN) exist; C: is current.
bool directory_of(int drive, char directory[64]) {
    const char* dirs[] = {"", nullptr, "KAVORN", "TOOLS\\BIN"};
    if (drive < 0 || drive > 3 || !dirs[drive]) return false;
    std::strcpy(directory, dirs[drive]);
    return true;
}

TEST(DosPathTry, EachElementGivesOneTry) {
    struct Case {
        const char* element;
        const char* expected; // nullptr: no try
    };
    const Case cases[] = {
        {"", "C:\\KAVORN\\BRASKO.EXE"},
        {"C:\\BIN", "C:\\BIN\\BRASKO.EXE"},
        {"C:\\BIN\\", "C:\\BIN\\BRASKO.EXE"},
        {"\\BIN", "C:\\BIN\\BRASKO.EXE"},
        {"/bin", "C:/BIN\\BRASKO.EXE"},
        {"/bin/", "C:/BIN/BRASKO.EXE"},
        {"c:\\dos", "C:\\DOS\\BRASKO.EXE"},
        {"BIN", "C:\\KAVORN\\BIN\\BRASKO.EXE"},
        {"D:", "D:\\TOOLS\\BIN\\BRASKO.EXE"},
        {"D:SUB", "D:\\TOOLS\\BIN\\SUB\\BRASKO.EXE"},
        {"d:\\", "D:\\BRASKO.EXE"},
        {"A:", "A:\\BRASKO.EXE"},
        {"A:UTIL", "A:\\UTIL\\BRASKO.EXE"},
        {"B:\\BIN", "B:\\BIN\\BRASKO.EXE"}, // absolute: the drive is not asked
        {"B:BIN", nullptr},                 // relative on a drive that is not there
        {"E:", nullptr},
        {"C:\\A234567\\B234567\\C234567\\D234567\\E234567\\F234567\\G234567\\H2345678\\I2",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("element ") + c.element);
        char out[dos::try_size];
        bool made =
            dos::path_try(c.element, std::strlen(c.element), 2, directory_of, "brasko.exe", out);
        EXPECT_EQ(made, c.expected != nullptr);
        if (made && c.expected) {
            EXPECT_STREQ(out, c.expected);
        }
    }
}

TEST(DosPathTry, OnlyTheGivenLengthOfTheElementCounts) {
    const char* path = "C:\\BIN;D:";
    char out[dos::try_size];
    ASSERT_TRUE(dos::path_try(path, 6, 2, directory_of, "BRASKO.EXE", out));
    EXPECT_STREQ(out, "C:\\BIN\\BRASKO.EXE");
}

TEST(DosPathTry, TheLongestTryThatFits) {
    // C: + 66 characters of directory + \ + 10 of name = 79.
    std::string dir = "\\" + std::string(65, 'A');
    char out[dos::try_size];
    ASSERT_TRUE(dos::path_try(dir.c_str(), dir.size(), 2, directory_of, "BRASKO.EXE", out));
    EXPECT_EQ(std::strlen(out), 79u);
    std::string longer = dir + "A";
    EXPECT_FALSE(dos::path_try(longer.c_str(), longer.size(), 2, directory_of, "BRASKO.EXE", out));
}

} // namespace
