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

} // namespace
