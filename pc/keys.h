// The BIOS key words the program and its PCs speak of: the scan code in the
// high byte, the character in the low byte, as int 16h returns them.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint16_t key_esc = 0x011B;
inline constexpr std::uint16_t key_enter = 0x1C0D;
inline constexpr std::uint16_t key_space = 0x3920;
inline constexpr std::uint16_t key_f1 = 0x3B00;
inline constexpr std::uint16_t key_f2 = 0x3C00;
inline constexpr std::uint16_t key_f3 = 0x3D00;
inline constexpr std::uint16_t key_f4 = 0x3E00;
inline constexpr std::uint16_t key_f5 = 0x3F00;
inline constexpr std::uint16_t key_f6 = 0x4000;
inline constexpr std::uint16_t key_f7 = 0x4100;
inline constexpr std::uint16_t key_f8 = 0x4200;
inline constexpr std::uint16_t key_f9 = 0x4300;
inline constexpr std::uint16_t key_f10 = 0x4400;
inline constexpr std::uint16_t key_home = 0x4700;
inline constexpr std::uint16_t key_up = 0x4800;
inline constexpr std::uint16_t key_pgup = 0x4900;
inline constexpr std::uint16_t key_left = 0x4B00;
inline constexpr std::uint16_t key_right = 0x4D00;
inline constexpr std::uint16_t key_end = 0x4F00;
inline constexpr std::uint16_t key_down = 0x5000;
inline constexpr std::uint16_t key_pgdn = 0x5100;
inline constexpr std::uint16_t key_ins = 0x5200;
inline constexpr std::uint16_t key_del = 0x5300;
inline constexpr std::uint16_t key_f11 = 0x8500;
inline constexpr std::uint16_t key_f12 = 0x8600;

} // namespace pc
