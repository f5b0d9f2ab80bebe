// How many of the typed keys may go to the launcher now: no more than the
// BIOS keyboard buffer has room for, so that the launcher never has to drop
// one. Key frames are numbered (mod 256); the launcher's room reports say
// the number of the last one it took and how many slots were free with it
// in. The keys sent after that one are still on their way and take slots
// too.
#pragma once

#include "host/child/dosbox/launcher_layout.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The key frames that may be on their way at once, beyond those a report
// has counted: what the UART's 16-byte receive FIFO holds (a frame is 8
// bytes unless a byte needs escaping), so that none is lost should the
// launcher's receive interrupt come late.
inline constexpr unsigned key_frames_in_flight = 2;

struct KeyFlow {
    static constexpr std::size_t capacity = 64; // typed keys held here at most
    std::uint16_t waiting[capacity] = {};
    std::size_t head = 0, count = 0;
    std::uint8_t sent = 0;  // the number of the last key frame sent
    std::uint8_t taken = 0; // ... and of the last the launcher took, as last reported
    unsigned free = 0;      // free slots that report gave; none until one comes
};

// A room report from the launcher.
void key_flow_room(KeyFlow& flow, std::uint8_t taken, std::uint8_t free);

// Whether another typed key can be held.
inline bool key_flow_has_space(const KeyFlow& flow) {
    return flow.count < KeyFlow::capacity;
}

// A typed key to pass on, behind those held; false (and nothing held) when
// there is no space.
bool key_flow_offer(KeyFlow& flow, std::uint16_t word);

// The keys the buffer has room for now, as the slots the last report gave
// less the keys sent since, and no more than may be on their way.
unsigned key_flow_allowed(const KeyFlow& flow);

// Whether a program that waits in a key read, with the BIOS keyboard
// buffer empty after the key frame numbered taken, can get no key from
// LOFTEX: none was sent after that one and none is held.
inline bool key_flow_none_coming(const KeyFlow& flow, std::uint8_t taken) {
    return flow.sent == taken && flow.count == 0;
}

// The next key to send, when one is held and there is room for it, and the
// number of its frame; it counts as sent.
bool key_flow_next(KeyFlow& flow, std::uint16_t& word, std::uint8_t& number);

} // namespace host
