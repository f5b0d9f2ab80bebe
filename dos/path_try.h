// The places a program search along PATH tries, as pure text steps, so
// that the host tests can check them without DOS.
#pragma once

#include <cstddef>

namespace dos {

inline constexpr std::size_t try_size = 80;

// A drive's current directory ("KAVORN", "" for the root); false when the
// drive does not exist.
using DirectoryOf = bool (*)(int drive, char directory[64]);

// The try for one PATH element (length bytes at element; an empty element
// stands for the current directory of the current drive): drive, colon,
// directory, a backslash unless one is there already, then name, all upper
// case. An element may begin with a drive letter and colon and is relative
// to that drive's current directory unless it begins with '\' or '/'.
// False when the drive does not exist or the try would pass 79 characters.
bool path_try(const char* element, std::size_t length, int current_drive, DirectoryOf directory_of,
              const char* name, char out[try_size]);

} // namespace dos
