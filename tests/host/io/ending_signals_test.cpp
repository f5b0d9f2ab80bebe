// The list of the signals that end a process, held against what the kernel
// does with each one's default action; and the signals a failed write
// brings, told apart from the same signals sent by another process.
#include <gtest/gtest.h>

#include "host/io/ending_signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether a child that takes sig's default action ends by it (rather than
// going on, or stopping).
bool default_action_ends(int sig) {
    pid_t child = fork();
    if (child == 0) {
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(sig);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

std::string name_of(int sig) {
    return sig < SIGRTMIN ? strsignal(sig) : "real-time signal " + std::to_string(sig);
}

TEST(EndingSignals, AreThoseWhoseDefaultActionEndsAProcess) {
    sigset_t ending = host::ending_signals();
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue; // no handler can catch them
        if (sig > SIGSYS && sig < SIGRTMIN) continue;   // the C library's own
        SCOPED_TRACE(name_of(sig));
        EXPECT_EQ(sigismember(&ending, sig) == 1, default_action_ends(sig));
    }
}

volatile sig_atomic_t own_write = -1;

void note_signal(int sig, siginfo_t* info, void*) {
    own_write = host::sent_by_own_write(sig, *info, getpid());
}

// In a child, so that the test's own dispositions and limits stay as they
// are: what sent_by_own_write says of sig when the child's own write brings
// it, and when another process sends it.
struct Verdicts {
    bool own = false, sent = true, write_failed = false;
};

Verdicts verdicts_for(int sig) {
    int answer[2];
    if (pipe(answer) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        struct sigaction action {};
        action.sa_sigaction = note_signal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        Verdicts v;
        // The write that brings it: to a pipe without a reader, or past a
        // file size limit of 0.
        ssize_t n = -1;
        if (sig == SIGPIPE) {
            int ends[2];
            if (pipe(ends) == 0) {
                close(ends[0]);
                n = write(ends[1], "x", 1);
                v.write_failed = n < 0 && errno == EPIPE;
            }
        } else {
            rlimit none{0, 0};
            std::FILE* file = std::tmpfile();
            if (file && setrlimit(RLIMIT_FSIZE, &none) == 0) {
                n = write(fileno(file), "x", 1);
                v.write_failed = n < 0 && errno == EFBIG;
            }
        }
        v.own = own_write == 1;
        own_write = -1;
        pid_t sender = fork();
        if (sender == 0) {
            kill(getppid(), sig);
            _exit(0);
        }
        waitpid(sender, nullptr, 0);
        while (own_write == -1) pause();
        v.sent = own_write == 1;
        ssize_t ignored = write(answer[1], &v, sizeof v);
        (void)ignored;
        _exit(0);
    }
    close(answer[1]);
    Verdicts v;
    ssize_t got = read(answer[0], &v, sizeof v);
    close(answer[0]);
    waitpid(child, nullptr, 0);
    return got == static_cast<ssize_t>(sizeof v) ? v : Verdicts{};
}

TEST(EndingSignals, TheSignalOfAFailedWriteIsToldFromOneSent) {
    for (int sig : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(name_of(sig));
        Verdicts v = verdicts_for(sig);
        EXPECT_TRUE(v.write_failed);
        EXPECT_TRUE(v.own) << "the write's own signal taken for one sent";
        EXPECT_FALSE(v.sent) << "a signal sent by another process taken for the write's";
    }
}

} // namespace
