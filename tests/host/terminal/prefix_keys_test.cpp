// The prefix key that types what a terminal cannot send to a DOS program.
#include <gtest/gtest.h>

#include "host/terminal/prefix_keys.h"
#include "pc/keys.h"

#include <vector>

namespace {

using Kind = host::ProgramKey::Kind;

struct Case {
    std::vector<std::uint16_t> typed;
    Kind kind; // of what the last key gives
    std::uint16_t word;
};

TEST(PrefixKeys, WhatEachKeyGivesTheProgram) {
    const Case cases[] = {
        {{0x1E61}, Kind::key, 0x1E61},                   // a
        {{0x2E03}, Kind::key, 0x2E03},                   // Ctrl+C is DOS's Ctrl+C
        {{host::prefix_key}, Kind::none, 0},             // the prefix waits
        {{host::prefix_key, 0x1E61}, Kind::key, 0x1E00}, // Alt+A
        {{host::prefix_key, 0x0231}, Kind::key, 0x7800}, // Alt+1
        {{host::prefix_key, pc::key_f1}, Kind::key, pc::key_f11},
        {{host::prefix_key, pc::key_f2}, Kind::key, pc::key_f12},
        {{host::prefix_key, 0x2E03}, Kind::ctrl_break, 0},
        {{host::prefix_key, 0x342E}, Kind::end_all, 0},
        {{host::prefix_key, host::prefix_key}, Kind::key, host::prefix_key},
        {{host::prefix_key, 0x1E61, 0x1E61}, Kind::key, 0x1E61}, // once only
        {{0}, Kind::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        host::PrefixKeys keys;
        host::ProgramKey got{Kind::none, 0};
        for (std::uint16_t word : c.typed) got = host::through_prefix(keys, word);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind == Kind::key) {
            EXPECT_EQ(got.word, c.word);
        }
    }
}

// Another prefix from the setting: it takes Ctrl+]'s place, and Ctrl+] is
// a key like any other.
TEST(PrefixKeys, AnotherPrefixTakesCtrlBracketsPlace) {
    constexpr std::uint16_t ctrl_caret = 0x071E;
    const Case cases[] = {
        {{ctrl_caret}, Kind::none, 0},
        {{ctrl_caret, 0x1E61}, Kind::key, 0x1E00},
        {{ctrl_caret, 0x2E03}, Kind::ctrl_break, 0},
        {{ctrl_caret, 0x342E}, Kind::end_all, 0},
        {{ctrl_caret, ctrl_caret}, Kind::key, ctrl_caret},
        {{host::prefix_key}, Kind::key, host::prefix_key},
        {{host::prefix_key, 0x1E61}, Kind::key, 0x1E61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        host::PrefixKeys keys;
        keys.prefix = ctrl_caret;
        host::ProgramKey got{Kind::none, 0};
        for (std::uint16_t word : c.typed) got = host::through_prefix(keys, word);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind == Kind::key) {
            EXPECT_EQ(got.word, c.word);
        }
    }
}

// LOFTEX_PREFIX in caret notation; anything else is refused and Ctrl+]
// kept.
TEST(PrefixKeys, TheSettingNamesAControlKey) {
    struct Setting {
        const char* text;
        bool taken;
        std::uint16_t word;
    };
    const Setting settings[] = {
        {nullptr, true, host::prefix_key},
        {"", true, host::prefix_key},
        {"^]", true, 0x1B1D},
        {"^^", true, 0x071E},
        {"^_", true, 0x0C1F},
        {"^\\", true, 0x2B1C},
        {"^@", true, 0x0300},
        {"^A", true, 0x1E01},
        {"^a", true, 0x1E01},
        {"^T", true, 0x1414},
        {"^z", true, 0x2C1A},
        // Keys the terminal sends as another key, and Ctrl+C.
        {"^[", false, host::prefix_key},
        {"^M", false, host::prefix_key},
        {"^J", false, host::prefix_key},
        {"^I", false, host::prefix_key},
        {"^H", false, host::prefix_key},
        {"^C", false, host::prefix_key},
        // Not caret notation of a control key.
        {"^", false, host::prefix_key},
        {"]", false, host::prefix_key},
        {"^]]", false, host::prefix_key},
        {"^?", false, host::prefix_key},
        {"^1", false, host::prefix_key},
        {"^`", false, host::prefix_key},
        {"C-]", false, host::prefix_key},
        {"^\xC3\xA9", false, host::prefix_key},
    };
    for (const Setting& c : settings) {
        SCOPED_TRACE(c.text ? c.text : "unset");
        std::uint16_t word = 0;
        EXPECT_EQ(host::prefix_setting(c.text, word), c.taken);
        EXPECT_EQ(word, c.word);
    }
}

// A pasted key is the program's as it is: the prefix, a '.', a letter after
// it; a prefix typed before the paste is dropped, not completed by it.
TEST(PrefixKeys, APastedKeyIsTheProgramsAsItIs) {
    struct Typed {
        std::uint16_t word;
        bool pasted;
    };
    struct Row {
        const char* name;
        std::vector<Typed> typed;
        std::vector<std::uint16_t> given; // key words the program gets
    };
    const Row rows[] = {
        {"the prefix and '.' pasted",
         {{host::prefix_key, true}, {0x342E, true}},
         {host::prefix_key, 0x342E}},
        {"the prefix and a letter pasted",
         {{host::prefix_key, true}, {0x1E61, true}},
         {host::prefix_key, 0x1E61}},
        {"a typed prefix, then a pasted '.'",
         {{host::prefix_key, false}, {0x342E, true}},
         {0x342E}},
        {"a typed prefix, a pasted letter, a typed letter",
         {{host::prefix_key, false}, {0x1E61, true}, {0x1E61, false}},
         {0x1E61, 0x1E61}},
        {"a pasted prefix, then a typed letter",
         {{host::prefix_key, true}, {0x1E61, false}},
         {host::prefix_key, 0x1E61}},
    };
    for (const Row& r : rows) {
        host::PrefixKeys keys;
        std::vector<std::uint16_t> given;
        for (const Typed& t : r.typed) {
            host::ProgramKey got = host::through_prefix(keys, t.word, t.pasted);
            EXPECT_TRUE(got.kind == Kind::key || got.kind == Kind::none) << r.name;
            if (got.kind == Kind::key) given.push_back(got.word);
        }
        EXPECT_EQ(given, r.given) << r.name;
    }
}

} // namespace
