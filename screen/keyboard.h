// Keystrokes as BIOS key words (named in pc/keys.h), and the PC speaker.
#pragma once

#include <cstdint>

// The key word of a waiting keystroke, removed from the buffer; 0 at once
// when none waits.
std::uint16_t kbd_poll();
// Waits for a keystroke and returns its key word, never 0.
std::uint16_t kbd_wait_key();
// Sounds the speaker at 1,193,182 / divisor Hz for ticks clock ticks, at
// least 2; the speaker is off again when it returns.
void spk_tone(std::uint16_t divisor, std::uint16_t ticks);
// Returns once ticks clock ticks (about 54.9 ms each) have passed.
void spk_wait_ticks(std::uint16_t ticks);
