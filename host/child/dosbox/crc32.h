// The CRC-32 of zlib and Ethernet (reflected polynomial EDB88320h, all ones
// in and out), which the DOS launcher computes too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The CRC of bytes following those whose CRC is crc (0 before the first).
std::uint32_t crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t length);

} // namespace host
