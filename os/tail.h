// The command tail DOS hands a child program, built from an argument vector.
// The inverse of splitting one into arguments, shared by every target that
// starts children.
#pragma once

#include <cstddef>

// The longest command tail a DOS program receives.
inline constexpr std::size_t os_tail_max = 126;

// The command tail of an argument vector (argv[0] the program, nullptr ends
// it): each later argument preceded by one blank. An argument that would
// take the tail past os_tail_max is left out with all after it. tail holds
// os_tail_max + 1 bytes; returns the tail's length.
std::size_t os_command_tail(const char* const* argv, char tail[os_tail_max + 1]);
