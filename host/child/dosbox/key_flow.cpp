// The pacing of typed keys to the room the launcher reports, and the keys
// sent again when a report does not count them.
#include "host/child/dosbox/key_flow.h"

namespace host {

void key_flow_counted(KeyFlow& flow, std::uint8_t taken, std::uint64_t now_ms) {
    // A report counts keys up to the last frame that ever went out; one
    // that counts further took a frame LOFTEX never sent (typed into the
    // line before it was made exclusive) and counts none.
    auto counted = static_cast<std::uint8_t>(taken - flow.taken);
    if (counted > static_cast<std::uint8_t>(flow.highest - flow.taken)) return;
    flow.head = (flow.head + counted) % KeyFlow::capacity;
    flow.count -= counted;
    flow.in_flight = flow.in_flight > counted ? flow.in_flight - counted : 0;
    flow.taken = taken;
    flow.sent = static_cast<std::uint8_t>(taken + flow.in_flight);
    if (counted) flow.moved_ms = now_ms;
}

void key_flow_room(KeyFlow& flow, std::uint8_t taken, std::uint8_t free, std::uint64_t now_ms) {
    key_flow_counted(flow, taken, now_ms);
    flow.free = free;
}

bool key_flow_offer(KeyFlow& flow, std::uint16_t word) {
    if (!key_flow_has_space(flow)) return false;
    flow.waiting[(flow.head + flow.count++) % KeyFlow::capacity] = word;
    return true;
}

unsigned key_flow_allowed(const KeyFlow& flow) {
    unsigned on_the_way = static_cast<std::uint8_t>(flow.sent - flow.taken);
    unsigned room = flow.free > on_the_way ? flow.free - on_the_way : 0;
    unsigned line = key_frames_in_flight > on_the_way ? key_frames_in_flight - on_the_way : 0;
    return room < line ? room : line;
}

bool key_flow_next(KeyFlow& flow, std::uint16_t& word, std::uint8_t& number, std::uint64_t now_ms) {
    if (flow.in_flight == flow.count || key_flow_allowed(flow) == 0) return false;
    word = flow.waiting[(flow.head + flow.in_flight) % KeyFlow::capacity];
    if (flow.in_flight++ == 0) flow.moved_ms = now_ms;
    number = ++flow.sent;
    if (static_cast<std::uint8_t>(number - flow.taken) >
        static_cast<std::uint8_t>(flow.highest - flow.taken))
        flow.highest = number;
    return true;
}

bool key_flow_resend(KeyFlow& flow, std::uint64_t now_ms) {
    if (flow.in_flight == 0 || now_ms < flow.moved_ms + key_resend_ms) return false;
    flow.sent = flow.taken;
    flow.in_flight = 0;
    flow.moved_ms = now_ms;
    return true;
}

int key_flow_resend_wait(const KeyFlow& flow, std::uint64_t now_ms) {
    if (flow.in_flight == 0) return -1;
    std::uint64_t due = flow.moved_ms + key_resend_ms;
    return now_ms >= due ? 0 : static_cast<int>(due - now_ms);
}

} // namespace host
