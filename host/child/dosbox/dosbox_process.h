// Finding DOSBox and running it so that it dies with LOFTEX.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// The DOSBox binary to run: LOFTEX_DOSBOX's value (setting) when it is set
// and not empty, else "dosbox". A name holding a '/' is taken as it stands;
// any other is looked up along path (the host's PATH, or the system's
// default one when it is null), where an empty element is skipped rather
// than read as the current folder. "" when no element holds a program.
std::string find_dosbox(const char* setting, const char* path,
                        bool (*is_program)(const std::string& host_path));

struct DosboxRun {
    bool started;    // false: start_error holds why
    int start_error; // errno of the failed start
    int status;      // DOSBox's wait status
    int signal;      // a signal that would end LOFTEX and came meanwhile, or 0
};

// Runs DOSBox with the configuration files, in order (a later one's
// settings win), detached (spawn_and_wait), and waits for it. Any signal
// that would end LOFTEX (host/io/ending_signals.h) meanwhile kills the group
// at once; the caller, once it has cleaned up, ends LOFTEX with it
// (end_with_signal). A signal LOFTEX was started ignoring stays ignored.
// The ending signals are let through only while DOSBox runs: one that the
// caller holds back before and after still reaches the wait.
//
// DOSBox gets LOFTEX's environment with each of settings ("NAME=value")
// in place of a variable of that name. With serve, LOFTEX calls it again and
// again while DOSBox runs (each call waits a little); when it returns false
// the user has asked to end everything, and DOSBox is ended as on SIGINT.
DosboxRun run_dosbox(const std::string& binary, const std::vector<std::string>& configs,
                     const std::vector<std::string>& settings = {},
                     const std::function<bool()>& serve = nullptr);

// Lets the signal that came during run_dosbox take its course, through the
// handlers that were in place before.
void end_with_signal(int signal);

} // namespace host
