// The messages of the serial line between the DOS launcher and LOFTEX
// (launcher_layout.h has their types and sizes, launcher_line.s their
// payloads). Each travels in a frame: FLAG, the type, the payload and two
// check bytes, every FLAG or ESC byte among them sent as ESC and the byte
// xor 0x20, then FLAG; frames back to back share the FLAG between them.
// The decoder passes on only frames whose check holds and whose payload has
// the size its type asks for, so line noise is never taken for a message.
#pragma once

#include "host/child/dosbox/launcher_layout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Cell offsets are byte offsets into a text page of columns x rows x 2
// bytes, below line_page_max.
inline constexpr std::size_t line_payload_max = 2 + 2 * line_run_cells; // a run of cells

// The bytes of the text page a state describes (columns x rows x 2 for
// text modes 0-3 and 7), 0 for a mode whose cells are not sent.
std::size_t line_page_size(const std::uint8_t state[line_state_bytes]);

// The check of a state and its page as the launcher makes it: from
// s1 = page bytes, s2 = 0, for each little-endian word of the state, then of
// the page, s1 += word and s2 += s1 (16 bits each); s1 in the low half.
std::uint32_t line_page_check(const std::uint8_t state[line_state_bytes], const std::uint8_t* page);

struct LineMessage {
    LineType type;
    std::size_t length;
    std::uint8_t payload[line_payload_max];
};

struct LineDecoder {
    std::uint8_t frame[1 + line_payload_max + 2];
    std::size_t length = 0;
    bool escaped = false;
    bool overlong = false; // more bytes than any frame holds: dropped at the next FLAG
};

// One byte from the line. True when it ended a valid message, given in out.
bool line_take(LineDecoder& decoder, std::uint8_t byte, LineMessage& out);

// Each cell a message of cells ('S', 'F', 'M', 'B') writes: its byte offset into
// the page, character and attribute, in order.
template <typename Put> void line_each_cell(const LineMessage& m, Put put);

// The frame of a message, ready for the line.
std::string line_frame(LineType type, const std::uint8_t* payload, std::size_t length);

// The frame that types a key word, numbered as the room reports count.
std::string line_key_frame(std::uint16_t key_word, std::uint8_t number);

// Little-endian word at p.
inline unsigned line_word(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0] | p[1] << 8);
}

template <typename Put> void line_each_cell(const LineMessage& m, Put put) {
    const std::uint8_t* p = m.payload;
    std::size_t offset = line_word(p);
    switch (m.type) {
    case LineType::cells:
        for (std::size_t i = 2; i + 1 < m.length; i += 2) put(offset + i - 2, p[i], p[i + 1]);
        break;
    case LineType::fill:
        for (std::size_t i = 0; i < line_word(p + 2); ++i) put(offset + 2 * i, p[4], p[5]);
        break;
    case LineType::one_attribute:
        for (std::size_t i = 3; i < m.length; ++i) put(offset + 2 * (i - 3), p[i], p[2]);
        break;
    case LineType::tailed_run: {
        for (std::size_t i = 5; i < m.length; ++i) put(offset + 2 * (i - 5), p[i], p[2]);
        std::size_t tail = offset + 2 * (m.length - 5);
        for (std::size_t i = 0; i < p[3]; ++i) put(tail + 2 * i, p[4], p[2]);
        break;
    }
    default:
        break;
    }
}

} // namespace host
