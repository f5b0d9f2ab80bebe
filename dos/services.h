// The DOS calls beneath the os_ services of the DOS build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

// Find-first (4Eh) through the program's own DTA: the first match's
// attribute and name (upper case, at most 12 characters).
bool find_first(const char* pattern, std::uint16_t attributes, std::uint8_t& attribute,
                char name[13]);

// The current drive, 0 for A: (19h).
int current_drive();

// A drive's current directory without drive or leading backslash, upper
// case, "" for the root (47h); false for a drive that does not exist.
bool drive_directory(int drive, char directory[64]);

// A byte of the environment block; 0 past its 32 KiB.
std::uint8_t env_byte(std::uint16_t offset);

// Where the value of the variable of exactly that name starts in the
// environment block.
bool find_variable(const char* name, std::uint16_t& value_at);

// Size in bytes of the environment block's variables, up to and including
// the NUL that ends them.
std::size_t environment_size();

// EXEC (4B00h) of the program at path with the tail text (at most 126
// bytes, without the CR), the environment copied, the two FCBs parsed from
// the tail's first two words as COMMAND.COM does; waits for the child.
// Returns false when DOS could not start it.
bool exec(const char* path, const char* tail, std::size_t tail_length);

// The child's exit code in the low byte and how it ended in the high one
// (4Dh).
std::uint16_t child_result();

} // namespace dos
