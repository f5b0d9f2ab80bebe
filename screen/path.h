// Splitting a DOS path into drive, directory, name and extension.
#pragma once

#include <cstdint>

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

// Any output may be nullptr. keep_defaults 0 empties the outputs first.
std::uint16_t path_split(const char* path, char* drive, char* directory, char* name,
                         char* extension, std::int16_t keep_defaults);
void path_split_name(char* name, char* extension, const char* text);
