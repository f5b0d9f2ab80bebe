// Keystrokes through the BIOS keyboard service, and the PC speaker through
// timer channel 2.
#include "screen/keyboard.h"

#include "pc/machine.h"

namespace {

constexpr std::uint16_t timer_command_port = 0x43;
constexpr std::uint16_t timer_channel2_port = 0x42;
constexpr std::uint16_t speaker_port = 0x61;

// Channel 2, low byte then high byte, square wave, binary counting.
constexpr std::uint8_t channel2_square_wave = 0xB6;
// Timer 2 gate and speaker data.
constexpr std::uint8_t speaker_bits = 0x03;

// Shorter than two ticks, a tone could end at once: the first tick may be
// a moment away when the wait starts.
constexpr std::uint16_t shortest_tone = 2;

std::uint16_t read_tick_counter() {
    return pc::peek16(pc::bios_data_segment, pc::tick_counter_offset);
}

} // namespace

std::uint16_t kbd_poll() {
    if (!pc::keyboard_key_waiting()) return 0;
    return pc::keyboard_read_key();
}

std::uint16_t kbd_wait_key() {
    for (;;)
        if (std::uint16_t key = kbd_poll()) return key;
}

void spk_tone(std::uint16_t divisor, std::uint16_t ticks) {
    if (ticks < shortest_tone) ticks = shortest_tone;
    pc::port_out(timer_command_port, channel2_square_wave);
    pc::port_out(timer_channel2_port, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::port_out(timer_channel2_port, static_cast<std::uint8_t>(divisor >> 8));
    pc::port_out(speaker_port, static_cast<std::uint8_t>(pc::port_in(speaker_port) | speaker_bits));
    spk_wait_ticks(ticks);
    pc::port_out(speaker_port,
                 static_cast<std::uint8_t>(pc::port_in(speaker_port) & ~speaker_bits));
}

void spk_wait_ticks(std::uint16_t ticks) {
    std::uint16_t start = read_tick_counter();
    // The counter moves only while the timer interrupt is let through.
    pc::enable_interrupts();
    // The difference is taken modulo 65536, so a wait across 0xFFFF (or
    // 0x7FFF) lasts as long as any other.
    while (static_cast<std::uint16_t>(read_tick_counter() - start) < ticks) {
    }
}
