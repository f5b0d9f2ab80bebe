// The signals whose default action ends the process.
#include "host/io/ending_signals.h"

#include <initializer_list>

namespace host {

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    // Signals that stop or continue the process, or are ignored by default, such as SIGTSTP and
    // SIGCHLD, stay out.
    for (int sig : {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS})
        sigaddset(&set, sig);
    // The C library works out these two bounds at run time, so the range needs a loop.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    return set;
}

bool is_fault_signal(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
           sig == SIGSYS;
}

sigset_t holdable_ending_signals() {
    sigset_t set = ending_signals();
    for (int sig = 1; sig < NSIG; ++sig)
        if (is_fault_signal(sig)) sigdelset(&set, sig);
    return set;
}

// The flag starts from a constant, so no first-call set-up runs when a signal handler asks for it.
volatile sig_atomic_t& ending_under_way() {
    static volatile sig_atomic_t flag = 0;
    return flag;
}

// A SIGPIPE that another process sends with kill carries that sender's pid and gives false.
bool sent_by_own_write(int sig, const siginfo_t& info, int own_pid) {
    return (sig == SIGPIPE || sig == SIGXFSZ) && info.si_code == SI_USER && info.si_pid == own_pid;
}

} // namespace host
