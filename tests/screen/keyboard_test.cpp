// Tests of keystrokes as BIOS key words (named in pc/keys.h), and of the PC speaker.
#include <gtest/gtest.h>

#include "host/machine/vpc.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "screen/keyboard.h"

#include <vector>

namespace {

// A keyboard that answers each poll from a script, 0 meaning no key yet;
// past its end it reads as Esc, like the headless keyboard.
std::vector<std::uint16_t> script;
std::size_t script_next;
int polls;

std::uint16_t scripted_key() {
    ++polls;
    return script_next < script.size() ? script[script_next++] : pc::key_esc;
}

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }
    void TearDown() override { host::reset(); }

    void use_script(std::vector<std::uint16_t> keys) {
        script = std::move(keys);
        script_next = 0;
        polls = 0;
        host::vpc().devices.sync_and_poll_key = scripted_key;
    }
};

TEST_F(Keyboard, PollTakesTheWaitingKey) {
    host::feed_key(pc::key_pgdn);
    EXPECT_EQ(kbd_poll(), pc::key_pgdn);
    // The key is gone: the next poll finds the fed keys used up (Esc).
    EXPECT_EQ(kbd_poll(), pc::key_esc);
}

TEST_F(Keyboard, PollTakesAKeyAlreadySeenWaiting) {
    host::feed_key(0x1E61);
    ASSERT_TRUE(pc::keyboard_key_waiting());
    EXPECT_EQ(kbd_poll(), 0x1E61);
    EXPECT_FALSE(host::vpc().has_pending_key);
}

TEST_F(Keyboard, PollWithoutAKeyReturnsAtOnce) {
    use_script({0, 0x2247});
    EXPECT_EQ(kbd_poll(), 0);
    EXPECT_EQ(polls, 1);
    EXPECT_FALSE(host::vpc().has_pending_key);
    EXPECT_EQ(kbd_poll(), 0x2247);
}

TEST_F(Keyboard, WaitKeyReturnsKeysInOrder) {
    const std::uint16_t keys[] = {pc::key_pgup, pc::key_pgdn, 0x1E61, 0x1E41, 0x2247, pc::key_esc};
    for (std::uint16_t k : keys) host::feed_key(k);
    for (std::uint16_t k : keys) EXPECT_EQ(kbd_wait_key(), k);
}

TEST_F(Keyboard, WaitKeyGoesOnPastNoKey) {
    use_script({0, 0, 0, 0x2267});
    EXPECT_EQ(kbd_wait_key(), 0x2267);
    EXPECT_EQ(polls, 4);
}

class Speaker : public Keyboard {};

TEST_F(Speaker, ToneProgramsTheTimerAndEndsSilent) {
    // Bits of port 0x61 other than the speaker's belong to others.
    host::vpc().port61 = 0xA5; // gate on, data off
    spk_tone(15000, 3);
    const host::VirtualPC& pc = host::vpc();
    EXPECT_EQ(pc.timer_mode, 0xB6);
    EXPECT_EQ(pc.timer_divisor, 15000);
    ASSERT_EQ(pc.tone_count, 1);
    EXPECT_EQ(pc.tones[0].divisor, 15000);
    EXPECT_EQ(pc.tones[0].ticks, 3u);
    EXPECT_EQ(pc.port61, 0xA4);
    EXPECT_TRUE(pc.interrupts_on);
}

TEST_F(Speaker, ShortTonesLastTwoTicks) {
    const std::uint16_t lengths[] = {0, 1, 2};
    for (std::uint16_t ticks : lengths) {
        host::reset();
        spk_tone(1193, ticks);
        ASSERT_EQ(host::vpc().tone_count, 1) << "ticks " << ticks;
        EXPECT_EQ(host::vpc().tones[0].ticks, 2u) << "ticks " << ticks;
        EXPECT_EQ(host::vpc().port61 & 3, 0) << "ticks " << ticks;
    }
}

// How many ticks spk_wait_ticks let pass, from its first read of the counter
// to its last.
std::uint32_t ticks_waited(std::uint32_t clock, std::uint32_t per_read, std::uint16_t ticks) {
    host::reset();
    host::vpc().headless_ticks = clock;
    host::vpc().ticks_per_read = per_read;
    spk_wait_ticks(ticks);
    return host::vpc().headless_ticks - per_read - clock;
}

TEST_F(Speaker, WaitsLastTheFullCount) {
    struct Case {
        std::uint32_t clock, per_read;
        std::uint16_t ticks;
    } rows[] = {
        {1000, 1, 0},    {1000, 1, 1},   {1000, 1, 18},   {0x7FFD, 1, 5},     {0x7FFF, 1, 3},
        {0x17FFE, 1, 4}, {0xFFFD, 1, 5}, {0xFFFF, 1, 3},  {0x1FFFF, 1, 2},    {0x8000, 1, 0x8001},
        {0, 1, 0xFFFF},  {0xFFFE, 3, 4}, {0x7FFE, 7, 10}, {0xFFFF, 0x100, 2}, {0xFFFFFFFE, 1, 5},
    };
    for (const Case& c : rows) {
        std::uint32_t waited = ticks_waited(c.clock, c.per_read, c.ticks);
        EXPECT_GE(waited, c.ticks)
            << "clock " << c.clock << " per read " << c.per_read << " ticks " << c.ticks;
        // It stops at the first read that reaches the count (and reads at
        // least once after its start).
        std::uint32_t at_least_once = c.ticks == 0 ? 1 : c.ticks;
        EXPECT_LT(waited, at_least_once + c.per_read)
            << "clock " << c.clock << " per read " << c.per_read << " ticks " << c.ticks;
        EXPECT_TRUE(host::vpc().interrupts_on);
    }
}

// The virtual PC measures a tone from the speaker going on to the last read
// of the counter before it goes off; with no read in between it lasted
// nothing.
TEST_F(Speaker, ToneWithoutAWaitRecordsNoTicks) {
    host::vpc().headless_ticks = 500;
    pc::peek16(pc::bios_data_segment, pc::tick_counter_offset);
    pc::port_out(0x61, 0x03);
    pc::port_out(0x61, 0x00);
    ASSERT_EQ(host::vpc().tone_count, 1);
    EXPECT_EQ(host::vpc().tones[0].ticks, 0u);
}

} // namespace
