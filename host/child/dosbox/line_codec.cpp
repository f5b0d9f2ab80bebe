// The messages of the serial line between the DOS launcher and LOFTEX (launcher_layout.h has their
// types and sizes, launcher_line.s their payloads).
#include "host/child/dosbox/line_codec.h"

namespace host {
namespace {

// Two 8-bit sums that wrap at 256. s2 adds up each new value of s1, so two unequal bytes that
// change places alter s2 though s1 comes out the same. Sender and receiver must feed it the same
// unescaped bytes, type first.
struct Check {
    std::uint8_t s1 = line_check_s1, s2 = line_check_s2;
    void add(std::uint8_t b) {
        s1 = static_cast<std::uint8_t>(s1 + b);
        s2 = static_cast<std::uint8_t>(s2 + s1);
    }
};

// Whether a payload of length bytes is what a message of the type holds.
bool well_formed(std::uint8_t type, const std::uint8_t* payload, std::size_t length) {
    switch (static_cast<LineType>(type)) {
    case LineType::hello:
        return length == 1;
    case LineType::state:
        return length == line_state_bytes;
    case LineType::result:
        return length == result_bytes;
    case LineType::room:
        return length == line_room_bytes;
    case LineType::waits:
        return length == line_waits_bytes;
    case LineType::key:
        return length == line_key_bytes;
    case LineType::answer:
        return length == line_answer_bytes;
    case LineType::check:
        return length == line_check_bytes;
    case LineType::cells: {
        // Two offset bytes, then character and attribute pairs: at least one pair, and no half
        // pair.
        if (length < 4 || length % 2 != 0) return false;
        unsigned offset = line_word(payload);
        return offset % 2 == 0 && offset + (length - 2) <= line_page_max;
    }
    case LineType::fill: {
        if (length != line_fill_bytes) return false;
        unsigned offset = line_word(payload), count = line_word(payload + 2);
        return offset % 2 == 0 && count > 0 && offset + 2 * count <= line_page_max;
    }
    case LineType::one_attribute: {
        // Three bytes come before the characters, and each character fills two page bytes: length
        // 13 means 10 cells, 20 bytes from offset.
        if (length < 4 || length > 3 + line_run_cells) return false;
        unsigned offset = line_word(payload);
        return offset % 2 == 0 && offset + 2 * (length - 3) <= line_page_max;
    }
    case LineType::tailed_run: {
        if (length < 6 || length > 5 + line_run_cells) return false;
        unsigned offset = line_word(payload), tail = payload[3];
        // Five bytes come before the characters, and the tail adds cells that take no payload:
        // length 8 with a tail of 4 covers 3 + 4 cells, 14 page bytes.
        return offset % 2 == 0 && tail > 0 && offset + 2 * (length - 5 + tail) <= line_page_max;
    }
    }
    // A type byte that matches no case ends here and is refused.
    return false;
}

bool complete(const LineDecoder& d, LineMessage& out) {
    // Fewer than three bytes cannot hold a type and two check bytes. This also drops the empty
    // frame between two FLAGs and keeps the subtractions below from wrapping.
    if (d.overlong || d.length < 3) return false;
    Check check;
    for (std::size_t i = 0; i + 2 < d.length; ++i) check.add(d.frame[i]);
    if (d.frame[d.length - 2] != check.s1 || d.frame[d.length - 1] != check.s2) return false;
    std::size_t length = d.length - 3;
    if (!well_formed(d.frame[0], d.frame + 1, length)) return false;
    out.type = static_cast<LineType>(d.frame[0]);
    out.length = length;
    for (std::size_t i = 0; i < length; ++i) out.payload[i] = d.frame[1 + i];
    return true;
}

void put(std::string& out, std::uint8_t b) {
    if (b == line_flag || b == line_escape) {
        out += static_cast<char>(line_escape);
        b ^= line_escape_xor;
    }
    out += static_cast<char>(b);
}

} // namespace

std::size_t line_page_size(const std::uint8_t state[line_state_bytes]) {
    unsigned mode = state[0];
    // For 80 columns and 25 rows this is 4000. With 0 returned, line_page_check covers the state
    // alone.
    std::size_t bytes = std::size_t{state[1]} * state[2] * 2;
    bool text = mode <= 3 || mode == 7;
    return text && bytes <= line_page_max ? bytes : 0;
}

std::uint32_t line_page_check(const std::uint8_t state[line_state_bytes],
                              const std::uint8_t* page) {
    std::size_t bytes = line_page_size(state);
    std::uint16_t s1 = static_cast<std::uint16_t>(bytes), s2 = 0;
    auto add = [&](const std::uint8_t* p) {
        s1 = static_cast<std::uint16_t>(s1 + line_word(p));
        s2 = static_cast<std::uint16_t>(s2 + s1);
    };
    for (std::size_t i = 0; i < line_state_bytes; i += 2) add(state + i);
    for (std::size_t i = 0; i < bytes; i += 2) add(page + i);
    return s1 | std::uint32_t{s2} << 16;
}

bool line_take(LineDecoder& d, std::uint8_t byte, LineMessage& out) {
    if (byte == line_flag) {
        // The opening FLAG comes through here too and finds an empty or noisy frame, which
        // complete turns down; the resets then let the real one start afresh.
        bool whole = complete(d, out);
        d.length = 0;
        d.escaped = false;
        d.overlong = false;
        return whole;
    }
    if (byte == line_escape) {
        // Kept in the decoder because the escaped byte may arrive in a later read.
        d.escaped = true;
        return false;
    }
    if (d.escaped) {
        byte ^= line_escape_xor;
        d.escaped = false;
    }
    // The length stays at the buffer's end, so nothing is written past it, and the mark makes
    // complete refuse the cut frame.
    if (d.length == sizeof d.frame)
        d.overlong = true;
    else
        d.frame[d.length++] = byte;
    return false;
}

std::string line_frame(LineType type, const std::uint8_t* payload, std::size_t length) {
    std::string out(1, static_cast<char>(line_flag));
    Check check;
    auto add = [&](std::uint8_t b) {
        check.add(b);
        put(out, b);
    };
    add(static_cast<std::uint8_t>(type));
    for (std::size_t i = 0; i < length; ++i) add(payload[i]);
    // Sent through put, not add: they may need escaping, but must not enter the sums.
    put(out, check.s1);
    put(out, check.s2);
    out += static_cast<char>(line_flag);
    return out;
}

std::string line_key_frame(std::uint16_t key_word, std::uint8_t number) {
    // Low byte first: key word 0x1E61 goes as 61h, 1Eh, then the number.
    const std::uint8_t payload[line_key_bytes] = {static_cast<std::uint8_t>(key_word & 0xFF),
                                                  static_cast<std::uint8_t>(key_word >> 8), number};
    return line_frame(LineType::key, payload, sizeof payload);
}

} // namespace host
