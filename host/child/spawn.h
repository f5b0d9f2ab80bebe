// Starting a host program as a child and waiting for it, telling a program
// that could not be started from one that ran.
#pragma once

#include <string>

namespace host {

struct SpawnOptions {
    bool search_path = false; // look the program up along the host's PATH
    bool quiet = false;       // its standard output and error go nowhere
};

// The reason spawn_and_wait gives when there is no such program (at its path,
// or along PATH with search_path): the one failure a caller may word for
// itself.
inline constexpr const char* spawn_not_found = "not found";

// Runs argv[0] with the arguments and this process's environment and waits
// for it. True with the wait status; false with the reason when it could not
// be started: spawn_not_found, or the system's words for what failed.
bool spawn_and_wait(char* const* argv, const SpawnOptions& options, int& status,
                    std::string& reason);

} // namespace host
