// Starting a program as a child and waiting for it, telling a program that could not be started
// from one that ran.
#include "host/child/spawn.h"

#include "host/io/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

void send_to_null() {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 && errno == EMFILE) { // no descriptor left: standard input's is taken
        close(0);
        null = open("/dev/null", O_RDWR);
    }
    if (null < 0) return;
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2) close(null);
}

// In the child, before exec: only async-signal-safe calls. An exec that
// fails sends its errno through the report pipe, which closes on a
// successful one.
[[noreturn]] void start_child(char* const* argv, const SpawnOptions& options, pid_t parent,
                              const sigset_t& mask, int report) {
    if (options.detached) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127); // LOFTEX is gone already
        send_to_null();
    }
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    char* const* envp = options.envp ? options.envp : environ;
    if (options.program_fd >= 0) {
        if (options.keep_program_fd) fcntl(options.program_fd, F_SETFD, 0);
        fexecve(options.program_fd, argv, envp);
    } else {
        execve(argv[0], argv, envp);
    }
    int error = errno;
    write_all(report, &error, sizeof error);
    _exit(127);
}

// The dispositions of options.signals while the child runs, and back.
struct SignalsWhileRunning {
    const SpawnOptions& options;
    struct sigaction saved[NSIG] = {};
    bool replaced[NSIG] = {};

    bool watched(int sig) const { return sigismember(&options.signals, sig) == 1; }
    void install() {
        for (int sig = 1; sig < NSIG; ++sig) {
            if (!watched(sig) || sigaction(sig, nullptr, &saved[sig]) != 0 ||
                saved[sig].sa_handler == SIG_IGN)
                continue;
            replaced[sig] = sigaction(sig, &options.while_running, nullptr) == 0;
        }
    }
    void restore() {
        for (int sig = 1; sig < NSIG; ++sig)
            if (replaced[sig]) sigaction(sig, &saved[sig], nullptr);
    }
};

template <typename Call> auto retried(Call call) {
    decltype(call()) result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

void child_changed(int) {}

// Waits for the child to end, with options.while_waiting between looks
// when it is set. SIGCHLD is then caught (without SA_RESTART), so that the
// child's end cuts short the wait while_waiting makes rather than being
// seen only after it.
pid_t wait_for(pid_t pid, int& status, const SpawnOptions& options) {
    if (!options.while_waiting) return retried([&] { return waitpid(pid, &status, 0); });
    struct sigaction wake = handled_signal(child_changed), saved{};
    sigaction(SIGCHLD, &wake, &saved);
    pid_t ended;
    for (;;) {
        ended = retried([&] { return waitpid(pid, &status, WNOHANG); });
        if (ended != 0) break;
        options.while_waiting();
    }
    sigaction(SIGCHLD, &saved, nullptr);
    return ended;
}

} // namespace

sigset_t keyboard_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    return set;
}

struct sigaction ignored_signal() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return action;
}

struct sigaction handled_signal(void (*handler)(int), int flags) {
    struct sigaction action = ignored_signal();
    action.sa_handler = handler;
    action.sa_flags = flags;
    return action;
}

struct sigaction handled_signal(void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action = ignored_signal();
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    return action;
}

bool spawn_and_wait(char* const* argv, const SpawnOptions& options, int& status, int& error) {
    status = 0;
    error = 0;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &options.signals, &old_mask);
    sigset_t running_mask = old_mask; // the child's, and LOFTEX's while it runs
    if (options.let_through)
        for (int sig = 1; sig < NSIG; ++sig)
            if (sigismember(&options.signals, sig) == 1) sigdelset(&running_mask, sig);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) start_child(argv, options, parent, running_mask, report[1]);
    close(report[1]);
    if (pid < 0) {
        error = errno;
        close(report[0]);
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        return false;
    }
    if (options.detached) setpgid(pid, pid); // whichever of the two runs first
    if (options.child_pid) *options.child_pid = pid;
    SignalsWhileRunning dispositions{options};
    dispositions.install();
    sigprocmask(SIG_SETMASK, &running_mask, nullptr);

    int exec_error = 0;
    ssize_t got = retried([&] { return read(report[0], &exec_error, sizeof exec_error); });
    close(report[0]);
    pid_t ended = wait_for(pid, status, options);

    sigprocmask(SIG_BLOCK, &options.signals, nullptr);
    if (options.child_pid) *options.child_pid = 0;
    dispositions.restore();
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (got > 0)
        error = exec_error;
    else if (ended != pid)
        error = ECHILD;
    return error == 0;
}

} // namespace host
