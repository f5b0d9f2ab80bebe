// The CRC-32 of zlib and Ethernet (reflected polynomial EDB88320h, all ones in and out), which the
// DOS launcher computes too.
#include "host/child/dosbox/crc32.h"

#include <array>

namespace host {

namespace {

constexpr std::array<std::uint32_t, 256> make_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = entry & 1 ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
        table[i] = entry;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = make_table();

} // namespace

std::uint32_t crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    // Undoes the inversion that ended the previous call, so a text may be fed in pieces; length 0
    // returns crc unchanged.
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
    return ~crc;
}

} // namespace host
