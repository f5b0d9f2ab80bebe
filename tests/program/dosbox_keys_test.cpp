// Keys into a DOS install program on the user's terminal, checked against
// what the program itself read: the stand-in assembled from
// tests/dos/key_stand_in.s keeps every key word (or line) it read in
// KEYS.DAT, and runs under DOSBox from LOFTEX in tmux.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

constexpr std::uint16_t ctrl_d = 0x2004;

struct KeyStandIn : StandInInstallation {
    explicit KeyStandIn(const std::string& variant)
        : StandInInstallation(variant + ".COM", 0x1000) {}
    Invocation run(const std::string& term = "screen") const {
        Invocation inv = StandInInstallation::run();
        inv.env["TERM"] = term;
        return inv;
    }
    std::string record_path() const { return tree.path("C/KAVORN/KEYS.DAT"); }
    // The tick readers' count of the ticks at which the BIOS keyboard
    // buffer held n keys, for n = 0 to 15; empty when there is none. Written
    // before the record, so there once the record is.
    std::vector<std::uint32_t> fills() const {
        std::string path = tree.path("C/KAVORN/RING.DAT");
        std::string bytes = access(path.c_str(), F_OK) == 0 ? read_file(path) : "";
        std::vector<std::uint32_t> counts;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            std::uint32_t n = 0;
            for (std::size_t b = 4; b-- > 0;) n = n << 8 | static_cast<std::uint8_t>(bytes[i + b]);
            counts.push_back(n);
        }
        return counts;
    }
    // What the stand-in kept, once it has ended; waits up to seconds for it.
    std::string record(int seconds) const {
        for (auto t = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - t < std::chrono::seconds(seconds);) {
            if (access(record_path().c_str(), F_OK) == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // written and closed
        return access(record_path().c_str(), F_OK) == 0 ? read_file(record_path()) : "";
    }
};

std::vector<std::uint16_t> words_of(const std::string& bytes) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                   static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return words;
}

std::string hex(const std::vector<std::uint16_t>& words) {
    std::string out;
    char word[8];
    for (std::uint16_t w : words) {
        std::snprintf(word, sizeof word, "%04X ", w);
        out += word;
    }
    return out;
}

class DosboxKeys : public DosboxTerminalTest {};

std::string screen_text(const Tmux& tmux) {
    std::string text;
    for (const std::string& row : tmux.screen()) text += row + "\n";
    return text;
}

bool shows(const Tmux& tmux, const std::string& text) {
    return tmux.wait_until([&] {
        for (const std::string& row : tmux.screen())
            if (row.find(text) != std::string::npos) return true;
        return false;
    });
}

// Keys as the program reads them from INT 16h, each row typed in tmux in
// turn, the first before DOSBox has even started: bytes the line must
// escape (in the word, in its frame's number or check), the prefix's keys,
// Ctrl+J as a PC gives it.
TEST_F(DosboxKeys, EachKeyArrivesAsTheWordAPcGives) {
    struct Row {
        const char* what;
        // tmux key names; "=text" types text literally, "pause" waits
        // longer than an Esc waits for the rest of a sequence
        std::vector<std::string> keys;
        std::vector<std::uint16_t> words;
    };
    const Row rows[] = {
        {"typed while DOSBox starts", {"=ab"}, {0x1E61, 0x3062}},
        {"} and ~, the line's ESC and FLAG", {"=}~"}, {0x1B7D, 0x297E}},
        {"Alt+6 and Alt+7, 7Dh and 7Eh as scan codes",
         {"C-]", "=6", "C-]", "=7"},
         {0x7D00, 0x7E00}},
        {"Ctrl+J and Enter", {"C-j", "Enter"}, {0x240A, 0x1C0D}},
        {"Ctrl+Break: 0000h after INT 1Bh", {"C-]", "C-c"}, {0xFFFF, 0x0000}},
        {"Ctrl+C and Esc, on its own", {"C-c", "Escape", "pause"}, {0x2E03, 0x011B}},
    };
    Tmux tmux;
    KeyStandIn inst("KEYS_FAST");
    TerminalRun run(tmux, inst, inst.run());
    std::vector<std::uint16_t> expected;
    for (const Row& row : rows) {
        // The first row at once, the others once the program is up.
        if (&row == &rows[1]) {
            ASSERT_TRUE(shows(tmux, "Keys:")) << screen_text(tmux);
        }
        for (const std::string& key : row.keys) {
            if (key == "pause")
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            else if (key[0] == '=')
                tmux.type(key.substr(1), false);
            else
                tmux.press(key);
        }
        expected.insert(expected.end(), row.words.begin(), row.words.end());
    }
    tmux.press("C-d");
    expected.push_back(ctrl_d);
    std::vector<std::uint16_t> got = words_of(inst.record(30));
    EXPECT_EQ(run.status(), 0) << screen_text(tmux);
    for (std::size_t i = 0, at = 0; i < std::size(rows); ++i) {
        std::vector<std::uint16_t> want(rows[i].words);
        std::vector<std::uint16_t> came;
        for (std::size_t j = 0; j < want.size() && at + j < got.size(); ++j)
            came.push_back(got[at + j]);
        EXPECT_EQ(hex(came), hex(want)) << rows[i].what;
        at += want.size();
    }
    EXPECT_EQ(hex(got), hex(expected));
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// Printable text with the line's two special bytes in it, and, for a
// bracketed paste, Esc and what looks like the start of the paste's end;
// in lines of up to 70 characters (CR at the end of each) for a DOS line
// prompt, which takes no Esc.
std::string paste_text(std::size_t length, bool escapes, bool lines) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
                                 "}~{|-_=+[]\\;:'\",.<>/?!@#$%^&*()`";
    std::string text;
    std::uint32_t seed = 12345;
    std::size_t line_left = 40;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = seed >> 16;
        if (lines && --line_left == 0) {
            text += '\r';
            line_left = 2 + pick % 70;
        } else if (escapes && pick % 97 == 0) {
            text += pick % 2 ? "\x1b" : "\x1b[20";
        } else {
            text += alphabet[pick % alphabet.size()];
        }
    }
    text.resize(length);
    if (lines) { // ending in a line of its own, not an empty one
        text.back() = text[length - 2] == '\r' ? 'x' : '\r';
        if (text.back() == 'x') text += '\r';
    }
    return text;
}

struct PasteCase {
    const char* variant; // of the key stand-in
    bool bracketed;
    const char* term;
    std::size_t length;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.variant << (c.bracketed ? ", bracketed" : ", plain") << ", TERM=" << c.term << ", "
         << c.length << " characters";
}

std::string paste_case_name(const testing::TestParamInfo<PasteCase>& info) {
    return std::string(info.param.bracketed ? "bracketed" : "plain") + "_" + info.param.term;
}

// A reader that takes one key a tick is far slower than the line, so its
// paste is one of flow control only if the BIOS keyboard buffer stayed full
// the whole time: the keys held back to the room the launcher reported, not
// passed straight through. At a tick the reader finds the buffer full but
// for the key it took at the tick before, whose room the launcher reports
// at this tick's round, and now and then one or two more whose refill came
// later than a tick; that is, at least 12 of its 15 keys, at nearly every
// tick of the paste. The rest are the few dozen ticks it takes to fill and
// to drain. fills: the ticks at which it held n keys.
void expect_full_all_along(const std::vector<std::uint32_t>& fills, std::size_t keys) {
    ASSERT_EQ(fills.size(), 16u) << "no record of the keyboard buffer's fill";
    std::string shown;
    for (std::size_t n = 0; n < fills.size(); ++n)
        shown += " " + std::to_string(n) + ":" + std::to_string(fills[n]);
    std::uint32_t full = fills[12] + fills[13] + fills[14] + fills[15];
    EXPECT_GE(full + 60, keys * 97 / 100)
        << "ticks at which the buffer held n keys, n:ticks" << shown;
}

// Each case a run of its own, so that ctest runs the cases side by side.
class DosboxPaste : public DosboxKeys, public testing::WithParamInterface<PasteCase> {};

// Pastes into the stand-in of the variant and compares what it read with
// what was pasted.
TEST_P(DosboxPaste, ArrivesWhole) {
    const PasteCase& c = GetParam();
    bool lines = std::string(c.variant) == "KEYS_LINE";
    bool ticks = std::string(c.variant).starts_with("KEYS_TICK");
    std::string text = paste_text(c.length, c.bracketed && !lines, lines);
    Tmux tmux;
    KeyStandIn inst(c.variant);
    TerminalRun run(tmux, inst, inst.run(c.term));
    ASSERT_TRUE(shows(tmux, "Keys:")) << screen_text(tmux);
    tmux.paste(text, c.bracketed);
    tmux.press(lines ? "Enter" : "C-d");
    // Waited for within the test's own time limit, so that a paste that
    // stalls fails here, its case named, rather than at ctest's timeout.
    std::string record = inst.record(90 * LOFTEX_TEST_TIME_SCALE);
    EXPECT_EQ(run.status(), 0);
    std::string got;
    if (lines) {
        got = record;
    } else {
        std::vector<std::uint16_t> words = words_of(record);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.back(), ctrl_d);
        words.pop_back();
        for (std::uint16_t w : words) got += static_cast<char>(w & 0xFF);
    }
    EXPECT_EQ(got.size(), text.size());
    std::size_t same = 0;
    while (same < got.size() && same < text.size() && got[same] == text[same]) ++same;
    EXPECT_EQ(same, text.size()) << "first difference at " << same << ": got "
                                 << testing::PrintToString(got.substr(same, 20)) << ", pasted "
                                 << testing::PrintToString(text.substr(same, 20));
    if (ticks) expect_full_all_along(inst.fills(), c.length);
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// A paste reaches the program whole and in order, however it reads, plainly
// and bracketed, under tmux's own TERM and xterm's: as fast as it can...
INSTANTIATE_TEST_SUITE_P(AtAProgramThatReadsAsFastAsItCan, DosboxPaste,
                         testing::Values(PasteCase{"KEYS_FAST", false, "screen", 10000},
                                         PasteCase{"KEYS_FAST", true, "screen", 10000},
                                         PasteCase{"KEYS_FAST", false, "xterm", 10000},
                                         PasteCase{"KEYS_FAST", true, "xterm", 10000}),
                         paste_case_name);

// ... a line at a time through DOS (lines of up to 70 characters) ...
INSTANTIATE_TEST_SUITE_P(AtADosLinePrompt, DosboxPaste,
                         testing::Values(PasteCase{"KEYS_LINE", false, "screen", 10000},
                                         PasteCase{"KEYS_LINE", true, "xterm", 10000}),
                         paste_case_name);

// ... one key a tick, 18.2 a second (10,000 characters would take nine
// minutes; at 200 the buffer is full for some 170 ticks) ...
INSTANTIATE_TEST_SUITE_P(AtAProgramThatTakesOneKeyATick, DosboxPaste,
                         testing::Values(PasteCase{"KEYS_TICK", false, "xterm", 200},
                                         PasteCase{"KEYS_TICK", true, "screen", 200}),
                         paste_case_name);

// ... and one key a tick of a timer ten times as fast, still a third of
// what the line carries: 10,000 characters through a full buffer in under
// a minute, while the key frames' numbers (mod 256) wrap nearly forty times.
// One case, as a minute is all the whole run can spare: bracketed, where
// the paste's end mark is looked for across the thousands of small reads
// the terminal is read in.
INSTANTIATE_TEST_SUITE_P(AtAProgramThatTakesOneKeyATickOfAFastTimer, DosboxPaste,
                         testing::Values(PasteCase{"KEYS_TICK10", true, "xterm", 10000}),
                         paste_case_name);

// Pasted text is the program's, never a command to LOFTEX: the prefix key
// and what follows it in a paste arrive as themselves (the prefix and '.'
// would end LOFTEX, the prefix and a letter be Alt with it), and a prefix
// typed just before a paste is not completed by the pasted key after it.
TEST_F(DosboxKeys, APastedPrefixKeyIsTextForTheProgram) {
    Tmux tmux;
    KeyStandIn inst("KEYS_FAST");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(shows(tmux, "Keys:")) << screen_text(tmux);
    tmux.paste("a\x1d.b\x1dg", true);
    tmux.press("C-]");
    tmux.paste(".c", true);
    tmux.press("C-d");
    std::vector<std::uint16_t> expected{0x1E61, 0x1B1D, 0x342E, 0x3062, 0x1B1D,
                                        0x2267, 0x342E, 0x2E63, ctrl_d};
    std::vector<std::uint16_t> got = words_of(inst.record(30));
    EXPECT_EQ(run.status(), 0) << screen_text(tmux);
    EXPECT_EQ(hex(got), hex(expected));
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// A program that fills the keyboard buffer with words of its own while keys
// are on their way: the keys that find it full are the ones a PC would drop
// too, and the program's words all stay, in order. The keys are typed
// before the program starts, so that the first room the launcher reports
// is given to them at once, and the program fills the buffer on the first.
TEST_F(DosboxKeys, AProgramsOwnWordsInAFullBufferStay) {
    Tmux tmux;
    KeyStandIn inst("KEYS_FULL");
    TerminalRun run(tmux, inst, inst.run());
    std::string text = paste_text(40, false, false);
    tmux.paste(text, false);
    ASSERT_TRUE(shows(tmux, "Keys:"));
    tmux.press("C-d");
    std::vector<std::uint16_t> got = words_of(inst.record(30));
    EXPECT_EQ(run.status(), 0);
    std::vector<std::uint16_t> own, typed;
    for (std::uint16_t w : got) (w >> 8 == 0x78 ? own : typed).push_back(w);
    ASSERT_FALSE(own.empty()) << hex(got);
    for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i], 0x7801 + i) << hex(got);
    // Whatever was typed and came, came in order.
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.back(), ctrl_d);
    typed.pop_back();
    std::size_t at = 0;
    for (std::uint16_t w : typed) {
        at = text.find(static_cast<char>(w & 0xFF), at);
        ASSERT_NE(at, std::string::npos) << hex(got);
        ++at;
    }
}

} // namespace
