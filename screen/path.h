// Splitting a DOS path into drive, directory, name and extension.
#pragma once

#include <cstdint>

// The result bits of path_split.
inline constexpr std::uint16_t PATH_HAS_WILDCARD = 0x01;
inline constexpr std::uint16_t PATH_HAS_EXT = 0x02;
inline constexpr std::uint16_t PATH_HAS_NAME = 0x04;
inline constexpr std::uint16_t PATH_HAS_DIR = 0x08;
inline constexpr std::uint16_t PATH_HAS_DRIVE = 0x10;
inline constexpr std::uint16_t PATH_INVALID = 0x80;

// Field capacities, terminator included.
inline constexpr int path_drive_size = 3;
inline constexpr int path_dir_size = 66;
inline constexpr int path_name_size = 9;
inline constexpr int path_ext_size = 5;
inline constexpr int path_work_size = 80;

// Splits path into drive ("B:"), directory (ending in '\'), name and
// extension (with its dot) and returns which it found, with PATH_INVALID
// when a name is too long or holds a character DOS forbids there. A last
// component without a dot or a wildcard is a directory after a leading
// '\', a name otherwise. Any output may be nullptr; keep_defaults 0 empties
// the outputs first, any other value keeps what they held for a part the
// path lacks.
std::uint16_t path_split(const char* path, char* drive, char* directory, char* name,
                         char* extension, std::int16_t keep_defaults);
// Splits one component into the name before its first dot and the
// extension from its last dot, from at most its first 12 characters.
void path_split_name(char* name, char* extension, const char* text);
