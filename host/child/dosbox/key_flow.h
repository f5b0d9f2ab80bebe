// How many of the typed keys may go to the launcher now: no more than the
// BIOS keyboard buffer has room for, so that the launcher never has to drop
// one. Key frames are numbered (mod 256); the launcher takes only the one
// after the last it took, and its room reports say the number of that one
// and how many slots were free with it in. A key stays held until a report
// counts it: should its frame be lost on the way (an overrun of COM1's
// receive FIFO, a program that reads COM1 itself), it and the keys after it
// are sent again once no report has moved on for a while.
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

// How long keys on their way may go uncounted before they are sent again.
// A report comes within milliseconds of a frame; a frame sent again that
// was not lost after all is one the launcher has taken, and it takes it
// only once.
inline constexpr std::uint64_t key_resend_ms = 250;

struct KeyFlow {
    static constexpr std::size_t capacity = 64; // typed keys held here at most
    std::uint16_t waiting[capacity] = {};
    std::size_t head = 0, count = 0; // held keys, the oldest first
    std::size_t in_flight = 0;       // ... the first of which are sent and not yet counted
    // Frame numbers: the k-th key held goes as taken + 1 + k, so that sent
    // is taken + in_flight; highest is the last number that ever went out,
    // which a report may count up to even after keys went back to unsent.
    std::uint8_t sent = 0;
    std::uint8_t taken = 0; // the last the launcher took, as last reported
    std::uint8_t highest = 0;
    unsigned free = 0;          // free slots that report gave; none until one comes
    std::uint64_t moved_ms = 0; // when a key last went out or was counted
};

// The launcher says it took the key frame numbered taken, at now_ms: the
// keys up to that one are counted.
void key_flow_counted(KeyFlow& flow, std::uint8_t taken, std::uint64_t now_ms);

// A room report from the launcher, at now_ms: the keys it counts, and the
// free slots.
void key_flow_room(KeyFlow& flow, std::uint8_t taken, std::uint8_t free, std::uint64_t now_ms);

// Whether another typed key can be held.
inline bool key_flow_has_space(const KeyFlow& flow) {
    return flow.count < KeyFlow::capacity;
}

// A typed key to pass on, behind those held; false (and nothing held) when
// there is no space.
bool key_flow_offer(KeyFlow& flow, std::uint16_t word);

// The keys the buffer has room for now, as the slots the last report gave
// less the keys sent since.
unsigned key_flow_allowed(const KeyFlow& flow);

// Whether a program that waits in a key read, with the BIOS keyboard
// buffer empty after the key frame numbered taken, can get no key from
// LOFTEX: none was sent after that one and none is held.
inline bool key_flow_none_coming(const KeyFlow& flow, std::uint8_t taken) {
    return flow.sent == taken && flow.count == 0;
}

// The next key to send, when one is held unsent and there is room for it,
// and the number of its frame; it counts as sent at now_ms.
bool key_flow_next(KeyFlow& flow, std::uint16_t& word, std::uint8_t& number, std::uint64_t now_ms);

// Whether the keys on their way have gone uncounted for too long at
// now_ms: then they are all unsent again, to go out once more from the
// first the launcher has not taken.
bool key_flow_resend(KeyFlow& flow, std::uint64_t now_ms);

// How long from now_ms until key_flow_resend would send keys again; -1
// when none is on its way.
int key_flow_resend_wait(const KeyFlow& flow, std::uint64_t now_ms);

} // namespace host
