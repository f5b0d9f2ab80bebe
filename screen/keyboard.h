// Keystrokes as BIOS key words (named in pc/keys.h), and the PC speaker.
#pragma once

#include <cstdint>

std::uint16_t kbd_poll();
std::uint16_t kbd_wait_key();
void spk_tone(std::uint16_t divisor, std::uint16_t ticks);
void spk_wait_ticks(std::uint16_t ticks);
