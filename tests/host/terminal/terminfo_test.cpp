// Telling a terminal that cannot place its cursor from its terminfo entry.
#include <gtest/gtest.h>

#include "host/terminal/terminfo.h"
#include "support/loftex_run.h"

#include <cstdint>
#include <string>
#include <vector>

using host::CursorAddressing;

namespace {

// A compiled entry: the header, the names, booleans, numbers (16 or 32
// bits each) and the string offsets, with cup (string 10) present, at
// cup_offset in the string table, or not.
std::string entry(int strings, bool cup, bool wide_numbers = false, int bools = 1, int numbers = 2,
                  int cup_offset = 0) {
    // Twenty characters, 21 with the NUL, so after the 12-byte header the count of booleans
    // decides the parity: one boolean ends at byte 34 and needs no pad, two end at 35 and need
    // one. A name of odd length would turn the pad cases round.
    std::string names = "test|a test terminal";
    auto put16 = [](std::string& s, int v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8 & 0xFF);
    };
    std::string e;
    // Six 16-bit fields, low byte first. The magic number tells the width of the numbers, the name
    // size counts the closing NUL, and the last field, 4, is the size of the string table written
    // below: "abc" and its NUL.
    for (int v : {wide_numbers ? 01036 : 0432, static_cast<int>(names.size() + 1), bools, numbers,
                  strings, 4})
        put16(e, v);
    e += names;
    e += '\0';
    e += std::string(static_cast<std::size_t>(bools), '\1');
    // The format starts the numbers on an even byte.
    if (e.size() % 2) e += '\0';
    e += std::string(static_cast<std::size_t>(numbers * (wide_numbers ? 4 : 2)), '\x50');
    // 0xFFFF is -1, an absent string. With ten strings or fewer the index never reaches 10, so
    // such an entry has no cup whatever the flag says.
    for (int i = 0; i < strings; ++i) put16(e, i == 10 && cup ? cup_offset : 0xFFFF);
    e += "abc";
    e += '\0';
    return e;
}

TEST(Terminfo, CursorAddressingFromTheEntry) {
    struct Case {
        const char* name;
        std::string bytes;
        CursorAddressing answer;
    };
    // The offset alone gives the answer: 0x85 and 0x1F0 lie past the 4-byte string table and still
    // count as present. In those two cases a reader that forgot the pad byte would take FFh from
    // string 9 as cup's low byte and 85h or F0h as its high one, a negative offset, and answer no.
    // Cutting the 82-byte entry at 40 loses cup's offset at byte 58, so the answer is unknown, not
    // no.
    const Case cases[] = {
        {"with cup", entry(20, true), CursorAddressing::yes},
        {"without cup", entry(20, false), CursorAddressing::no},
        {"32-bit numbers", entry(20, true, true), CursorAddressing::yes},
        {"odd names and booleans: a pad byte", entry(20, true, false, 2), CursorAddressing::yes},
        // Offsets are unsigned below their sign bit: a low byte of 0x80 or
        // more is no cancelled capability.
        {"odd names and booleans, cup at 85h", entry(20, true, false, 2, 2, 0x85),
         CursorAddressing::yes},
        {"odd names and booleans, cup at 1F0h", entry(20, true, true, 4, 1, 0x1F0),
         CursorAddressing::yes},
        {"fewer strings than cup's index", entry(10, false), CursorAddressing::no},
        {"cancelled cup",
         [] {
             std::string e = entry(20, true);
             // Counted from the back: 4 bytes of string table, then the ten 2-byte offsets of
             // strings 10 to 19. This holds only for an entry of 20 strings.
             std::size_t at = e.size() - 4 - 2 * 10; // cup's offset
             // FFFEh, low byte first, is -2, a cancelled string, as against -1 for an absent one.
             e[at] = static_cast<char>(0xFE);
             e[at + 1] = static_cast<char>(0xFF);
             return e;
         }(),
         CursorAddressing::no},
        {"cut short", entry(20, true).substr(0, 40), CursorAddressing::unknown},
        {"not an entry", "#!/bin/sh\necho hello\n", CursorAddressing::unknown},
        {"empty", "", CursorAddressing::unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::entry_cursor_addressing(c.bytes), c.answer) << c.name;
}

// The system's own entries, where they are installed.
TEST(Terminfo, TheSystemsDumbAndXtermEntries) {
    struct Case {
        const char* term;
        bool plain;
    };
    int found = 0;
    for (const Case& c : {Case{"dumb", true}, Case{"xterm", false}, Case{"vt100", false}}) {
        std::vector<std::string> files = host::terminfo_files(c.term, nullptr, nullptr, nullptr);
        for (const std::string& f : files) {
            std::string bytes = testing_support::read_file(f);
            if (bytes.empty()) continue;
            ++found;
            EXPECT_EQ(host::entry_cursor_addressing(bytes),
                      c.plain ? CursorAddressing::no : CursorAddressing::yes)
                << f;
            // Only the first file with content is checked for a name, so found counts names, not
            // files, and is 3 at most.
            break;
        }
    }
    if (found == 0) GTEST_SKIP() << "no terminfo entries installed";
}

TEST(Terminfo, FilesInTheOrderNcursesLooks) {
    // The empty item in "/a::/b" stands for the system's folders, which therefore come between /a
    // and /b and again at the end. Each folder gives two paths, one under the name's first letter
    // and one under its hex code, 78 for x: 20 in all, repeats kept.
    std::vector<std::string> files = host::terminfo_files("xterm", "/own", "/home/u", "/a::/b");
    std::vector<std::string> want = {
        "/own/x/xterm",
        "/own/78/xterm",
        "/home/u/.terminfo/x/xterm",
        "/home/u/.terminfo/78/xterm",
        "/a/x/xterm",
        "/a/78/xterm",
        "/etc/terminfo/x/xterm",
        "/etc/terminfo/78/xterm",
        "/lib/terminfo/x/xterm",
        "/lib/terminfo/78/xterm",
        "/usr/share/terminfo/x/xterm",
        "/usr/share/terminfo/78/xterm",
        "/b/x/xterm",
        "/b/78/xterm",
        "/etc/terminfo/x/xterm",
        "/etc/terminfo/78/xterm",
        "/lib/terminfo/x/xterm",
        "/lib/terminfo/78/xterm",
        "/usr/share/terminfo/x/xterm",
        "/usr/share/terminfo/78/xterm",
    };
    EXPECT_EQ(files, want);
    // A name that would lead out of the folders finds nothing.
    for (const char* bad : {"", "../../etc/passwd", "x/y", ".", ".."})
        EXPECT_TRUE(host::terminfo_files(bad, nullptr, nullptr, nullptr).empty()) << bad;
}

// Serves plain_terminal as its file reader without touching the disk. An unknown path gives an
// empty string, which counts as no entry there.
std::string with_cup(const std::string& path) {
    return path == "has-cup" ? entry(20, true) : path == "no-cup" ? entry(20, false) : "";
}

TEST(Terminfo, PlainTextForDumbOrAnEntryWithoutCup) {
    struct Case {
        const char* term;
        std::vector<std::string> files;
        bool plain;
    };
    // "dumb" is settled by the name alone, even when its entry has cup. For the other names the
    // first entry that can be read decides, and a null name is not plain.
    const Case cases[] = {
        {"dumb", {}, true},
        {"dumb", {"has-cup"}, true},
        {"xterm", {"has-cup"}, false},
        {"emacs", {"missing", "no-cup"}, true}, // the first entry found counts
        {"odd", {"no-cup", "has-cup"}, true},
        {"odd", {"has-cup", "no-cup"}, false},
        {"unknown", {"missing"}, false}, // no entry: drawn on, as before
        {nullptr, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::plain_terminal(c.term, c.files, with_cup), c.plain)
            << (c.term ? c.term : "(unset)") << " " << testing::PrintToString(c.files);
}

} // namespace
