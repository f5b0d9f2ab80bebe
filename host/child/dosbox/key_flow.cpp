// The pacing of typed keys to the room the launcher reports.
#include "host/child/dosbox/key_flow.h"

namespace host {

void key_flow_room(KeyFlow& flow, std::uint8_t taken, std::uint8_t free) {
    // No more keys can be on their way than the buffer had room for. A
    // report that seems to say so took a frame LOFTEX never sent (typed
    // into the line before it was made exclusive): it counts every frame
    // sent, and its room stands as it is.
    std::uint8_t on_the_way = static_cast<std::uint8_t>(flow.sent - taken);
    if (on_the_way > bios_key_slots) taken = flow.sent;
    flow.taken = taken;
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

bool key_flow_next(KeyFlow& flow, std::uint16_t& word, std::uint8_t& number) {
    if (flow.count == 0 || key_flow_allowed(flow) == 0) return false;
    word = flow.waiting[flow.head];
    flow.head = (flow.head + 1) % KeyFlow::capacity;
    --flow.count;
    number = ++flow.sent;
    return true;
}

} // namespace host
