// The signals whose default action ends the process: whoever changes
// something shared (the terminal's settings, a work folder, a child's
// process group) puts it back for every one of them, not only for the
// signals a keyboard sends. SIGKILL, which no handler can catch, is not
// among them.
#pragma once

#include <csignal>

namespace host {

// All of them, the real-time signals included: SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGALRM, SIGXCPU, SIGPROF and the rest.
sigset_t ending_signals();

// Those the kernel also sends for a fault of the process itself (a bad
// address, an illegal instruction): one that a handler returns from comes
// again at once, so it can never wait.
bool is_fault_signal(int sig);

// The ending signals but the faults: those that can be held back while
// something must not be cut in half, and taken when it is done.
sigset_t holdable_ending_signals();

// Whether a signal came from a write of this very process (the kernel sends
// SIGPIPE at a pipe without a reader, SIGXFSZ past the file size allowed, as
// from the process itself); the write then fails with EPIPE or EFBIG.
bool sent_by_own_write(int sig, const siginfo_t& info, int own_pid);

// Set by the handler that takes an ending signal while a child runs: the
// run is ending, and what is still to be written to the terminal is given
// up, so that a terminal that does not read holds up neither the child's
// end nor the clean-up.
volatile sig_atomic_t& ending_under_way();

} // namespace host
