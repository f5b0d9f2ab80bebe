// Running a child program through the DOS view.
#pragma once

#include <cstddef>

namespace host {

// The longest command tail a DOS program receives.
inline constexpr std::size_t dos_tail_max = 126;

// The command tail of an argument vector (argv[0] the program, nullptr ends
// it): each later argument preceded by one blank. An argument that would
// take the tail past dos_tail_max is left out with all after it. tail holds
// dos_tail_max + 1 bytes; returns the tail's length.
std::size_t dos_command_tail(const char* const* argv, char tail[dos_tail_max + 1]);

// The end of a child as os_run_and_wait reports it, from a wait status: the
// exit code in the low byte; a child ended by a signal gives 1 in the high
// byte (as a program stopped with Ctrl-C) and the signal in the low byte.
int dos_child_result(int wait_status);

} // namespace host
