// LOFTEX.COM typed at DOS's own command interpreter in DOSBox: the prompt
// that follows it starts a line of its own, though the program's last text
// ends inside a line.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/picture.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

using namespace testing_support;

namespace {

// The key words of what is typed at the prompt: letters, digits, and the few
// other characters the commands need.
std::string key_words(const std::string& typed) {
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int first_scan[] = {0x10, 0x1E, 0x2C};
    std::string words;
    for (char ch : typed) {
        std::uint16_t word = 0;
        for (int r = 0; r < 3 && !word; ++r)
            for (int i = 0; rows[r][i] && !word; ++i)
                if (rows[r][i] == std::tolower(static_cast<unsigned char>(ch)))
                    word = static_cast<std::uint16_t>((first_scan[r] + i) << 8 |
                                                      static_cast<unsigned char>(ch));
        if (ch == ' ') word = 0x3920;
        if (ch == '?') word = 0x353F;
        if (ch == ':') word = 0x273A;
        if (ch == '\\') word = 0x2B5C;
        if (ch == '\r') word = 0x1C0D;
        if (ch == '\x1b') word = 0x011B;
        EXPECT_NE(word, 0) << "no key for " << ch;
        words += static_cast<char>(word & 0xFF);
        words += static_cast<char>(word >> 8);
    }
    return words;
}

TEST(DosPrompt, TheCommandInterpreterPromptsOnTheLineAfterTheHelpPage) {
    std::string why = dos_tests_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    FixtureTree work;
    work.file("LOFTEX.COM", read_file(loftex_com()));
    work.file("HARNESS.COM", read_file(dos_harness()));
    // The harness runs a second command interpreter and types into it; it
    // records the screen when that interpreter exits.
    work.file("KEYS.BIN", key_words("T:\\LOFTEX ?\r\x1b"
                                    "EXIT\r"));
    work.file("TAIL.TXT", "");
    work.file("RUN.BAT",
              "@ECHO OFF\r\n"
              "T:\\HARNESS.COM Z:\\COMMAND.COM T:\\KEYS.BIN T:\\TAIL.TXT T:\\SCREEN.BIN\r\n"
              "EXIT\r\n");
    work.file("dosbox.conf", "[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n"
                             "[autoexec]\nMOUNT T \"" +
                                 work.root() + "\"\nT:\\RUN.BAT\nEXIT\n");
    bool ended = run_dosbox(work.path("dosbox.conf"), work.root(), 60);
    std::optional<HarnessRecord> record = harness_record(read_file(work.path("SCREEN.BIN")));
    ASSERT_TRUE(record) << (ended ? "" : "DOSBox did not end in time\n")
                        << read_file(work.path("dosbox.log"));
    EXPECT_TRUE(picture::rows_are(record->screen, 21,
                                  {"Press [PGDN] for next page, [ESC] to exit.", "Z:\\>EXIT"}));
}

} // namespace
