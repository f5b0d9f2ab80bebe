// Starting a host program as a child and waiting for it, telling a program
// that could not be started from one that ran.
#pragma once

namespace host {

struct SpawnOptions {
    bool search_path = false; // look the program up along the host's PATH
    bool quiet = false;       // its standard output and error go nowhere
    // When not -1, the program is run from this open descriptor instead of
    // by the path in argv[0], which the program then only gets as its name.
    int program_fd = -1;
    bool keep_program_fd = false; // the descriptor stays open in the program
};

// Runs argv[0] with the arguments and this process's environment and waits
// for it. Returns the wait status, or -1 when it could not be started;
// start_error then holds the errno of the failed start (0 otherwise).
int spawn_and_wait(char* const* argv, const SpawnOptions& options, int& start_error);

} // namespace host
