// Reading and writing whole files through DOS handles, for the test
// programs that run beside LOFTEX.COM.
#pragma once

#include <cstddef>

namespace dos {

// The bytes of the file at path, at most size of them; -1 when it cannot be
// opened or read.
int read_whole_file(const char* path, void* buffer, std::size_t size);

// Creates or truncates the file at path and writes the bytes to it.
bool write_whole_file(const char* path, const void* bytes, std::size_t count);

} // namespace dos
