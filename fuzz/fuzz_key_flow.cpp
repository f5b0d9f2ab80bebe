// The pacing of typed keys to the launcher's room reports, under any
// interleaving of keys typed, frames and reports on their way both ways,
// and a program that takes keys when it likes, with key frames lost on the
// way and time passing. The launcher and the BIOS keyboard buffer are
// modelled as the launcher keeps them: a key frame with the number after
// the last one taken goes into the buffer, any other is left; a report
// gives the number of the last frame taken and the free slots. Each input
// byte is one event.
#include "check.h"
#include "host/child/dosbox/key_flow.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace {

using host::KeyFlow;

struct Reading {
    bool met_full = false;  // a key frame found the keyboard buffer full
    bool reordered = false; // the program read a key before one typed earlier
    bool held_too_many = false;
    std::uint32_t typed = 0, read = 0;
};

struct Model {
    KeyFlow flow;
    std::deque<std::pair<std::uint16_t, std::uint8_t>> to_launcher; // key frames on their way
    std::deque<std::pair<std::uint8_t, std::uint8_t>> to_host;      // room reports on their way
    std::deque<std::uint16_t> buffer;                               // the BIOS keyboard buffer
    std::uint8_t last_number = 0;
    std::uint64_t now = 0;
    Reading r;

    // Key words in typing order: 1, 2, ... (never 0, which is Ctrl+Break
    // and travels as any other).
    std::uint16_t word_of(std::uint32_t n) { return static_cast<std::uint16_t>(n % 0xFFFF + 1); }

    void type() {
        if (!host::key_flow_has_space(flow)) return;
        if (host::key_flow_offer(flow, word_of(r.typed))) ++r.typed;
        if (flow.count > KeyFlow::capacity) r.held_too_many = true;
    }
    void send() {
        std::uint16_t word;
        std::uint8_t number;
        host::key_flow_resend(flow, now);
        while (host::key_flow_next(flow, word, number, now)) to_launcher.emplace_back(word, number);
    }
    void frame_arrives() {
        if (to_launcher.empty()) return;
        auto [word, number] = to_launcher.front();
        to_launcher.pop_front();
        if (number != static_cast<std::uint8_t>(last_number + 1)) return;
        last_number = number;
        if (buffer.size() == host::bios_key_slots)
            r.met_full = true;
        else
            buffer.push_back(word);
    }
    void report() {
        to_host.emplace_back(last_number,
                             static_cast<std::uint8_t>(host::bios_key_slots - buffer.size()));
    }
    void report_arrives() {
        if (to_host.empty()) return;
        auto [number, free] = to_host.front();
        to_host.pop_front();
        host::key_flow_room(flow, number, free, now);
    }
    void frame_lost() {
        if (!to_launcher.empty()) to_launcher.pop_front();
    }
    void time_passes() { now += host::key_resend_ms; }
    void program_reads() {
        if (buffer.empty()) return;
        if (buffer.front() != word_of(r.read)) r.reordered = true;
        buffer.pop_front();
        ++r.read;
    }
};

bool no_key_meets_a_full_buffer(const Reading& r) {
    return !r.met_full;
}
bool keys_are_read_in_the_order_typed(const Reading& r) {
    return !r.reordered;
}
bool every_typed_key_is_read_once_the_program_reads(const Reading& r) {
    return r.read == r.typed;
}
bool the_host_holds_no_more_than_its_room(const Reading& r) {
    return !r.held_too_many;
}

const FuzzProperty<Reading> properties[] = {
    {"no key frame meets a full keyboard buffer", no_key_meets_a_full_buffer},
    {"the program reads the keys in the order typed", keys_are_read_in_the_order_typed},
    {"every typed key is read once the program reads them",
     every_typed_key_is_read_once_the_program_reads},
    {"the host holds no more keys than it has room for", the_host_holds_no_more_than_its_room},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model m;
    for (std::size_t i = 0; i < size; ++i) {
        switch (data[i] % 8) {
        case 0:
            m.type();
            break;
        case 1:
            m.send();
            break;
        case 2:
            m.frame_arrives();
            break;
        case 3:
            m.report();
            break;
        case 4:
            m.report_arrives();
            break;
        case 5:
            m.program_reads();
            break;
        case 6:
            m.frame_lost();
            break;
        case 7:
            m.time_passes();
            break;
        }
    }
    // Then the program reads on, the launcher reports each change, as it
    // does at the latest on each tick, and time passes.
    for (int round = 0; round < 100000 && m.r.read < m.r.typed; ++round) {
        m.time_passes();
        m.send();
        while (!m.to_launcher.empty()) m.frame_arrives();
        while (!m.buffer.empty()) m.program_reads();
        m.report();
        while (!m.to_host.empty()) m.report_arrives();
    }
    fuzz_check_all(properties, m.r);
    return 0;
}
