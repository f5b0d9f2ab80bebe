// Keystrokes as BIOS key words, and the PC speaker.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t key_pgup = 0x4900;
inline constexpr std::uint16_t key_pgdn = 0x5100;
inline constexpr std::uint16_t key_esc = 0x011B;

std::uint16_t kbd_poll();
std::uint16_t kbd_wait_key();
void spk_tone(std::uint16_t divisor, std::uint16_t ticks);
void spk_wait_ticks(std::uint16_t ticks);
