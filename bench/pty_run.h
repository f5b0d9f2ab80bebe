// Runs a program on a pseudo-terminal of 80x25, as a user's terminal would,
// and collects what it sends.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct PtyRun {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // the whole environment
    std::string cwd;               // empty: the driver's
    std::vector<std::string> keys; // each sent once the output has settled
    int settle_ms = 250;           // quiet time that counts as settled
    std::string output_file{};     // non-empty: standard output goes there instead
    int deadline_s = 60;           // the run is killed when it takes longer
};

struct PtyResult {
    std::string output; // every byte read from the terminal's side
    int status = -1;    // as waitpid reports it
    double seconds = 0; // from fork to the end of the wait
};

PtyResult run_on_pty(const PtyRun& run);

} // namespace bench
