// The messages of the serial line between the DOS launcher and LOFTEX
// (dos/launcher_line.s has their layout). Each travels in a frame: FLAG,
// the type, the payload and two check bytes, every FLAG or ESC byte among
// them sent as ESC and the byte xor 0x20, then FLAG. The decoder passes on
// only frames whose check holds and whose payload has the size its type
// asks for, so line noise is never taken for a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

inline constexpr std::uint8_t line_flag = 0x7E;
inline constexpr std::uint8_t line_escape = 0x7D;

enum class LineType : char {
    hello = 'H',         // the launcher has the line: a version byte
    cells = 'S',         // cells of the page: byte offset (2), then character, attribute...
    fill = 'F',          // cells alike: byte offset (2), count (2), character, attribute
    one_attribute = 'M', // cells of one attribute: byte offset (2), attribute, characters...
    state = 'T',         // mode, columns, rows, cursor column, row, shape end, start, mode control
    result = 'E',        // what became of the program: kind, code (2), the run's mark (8)
    room = 'R',          // the keyboard buffer: key frames taken (mod 256), free slots
    key = 'K',           // to the launcher: a BIOS key word (2); 0 is Ctrl+Break
    check = 'C',         // the check of the state and page the host should hold: number, sums (4)
    answer = 'A',        // to the launcher: whether the host's matched (1 or 0), the check's number
};

inline constexpr int line_version = 1;
inline constexpr std::size_t line_screen_bytes = 4000; // LOFTEX's 80x25 screen for the launcher
// Cell offsets are byte offsets into a text page of columns x rows x 2
// bytes; the largest is 80x50.
inline constexpr std::size_t line_page_max = 8000;
inline constexpr std::size_t line_state_bytes = 8;
inline constexpr std::size_t line_result_bytes = 11; // the launcher's record, as RESULT.DAT
inline constexpr std::size_t line_run_cells = 80;    // most cells of 'S' or 'M'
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

// Each cell a message of cells ('S', 'F', 'M') writes: its byte offset into
// the page, character and attribute, in order.
template <typename Put> void line_each_cell(const LineMessage& m, Put put);

// The frame of a message, ready for the line.
std::string line_frame(LineType type, const std::uint8_t* payload, std::size_t length);

// The frame that types a key word.
std::string line_key_frame(std::uint16_t key_word);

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
    default:
        break;
    }
}

} // namespace host
