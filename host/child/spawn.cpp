#include "host/child/spawn.h"

#include "host/io/write_all.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

// The most signals SpawnOptions may name; more are refused (EINVAL).
constexpr std::size_t most_signals = 8;

void send_to_null() {
    int null = open("/dev/null", O_RDWR);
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
    if (options.program_fd >= 0) {
        if (options.keep_program_fd) fcntl(options.program_fd, F_SETFD, 0);
        fexecve(options.program_fd, argv, environ);
    } else {
        execve(argv[0], argv, environ);
    }
    int error = errno;
    write_all(report, &error, sizeof error);
    _exit(127);
}

// The dispositions of options.signals while the child runs, and back.
struct SignalsWhileRunning {
    const SpawnOptions& options;
    struct sigaction saved[most_signals] = {};
    bool replaced[most_signals] = {};

    void install() {
        struct sigaction action {};
        action.sa_handler = options.while_running;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < options.signals.size(); ++i) {
            sigaction(options.signals[i], nullptr, &saved[i]);
            replaced[i] = saved[i].sa_handler != SIG_IGN;
            if (replaced[i]) sigaction(options.signals[i], &action, nullptr);
        }
    }
    void restore() {
        for (std::size_t i = 0; i < options.signals.size(); ++i)
            if (replaced[i]) sigaction(options.signals[i], &saved[i], nullptr);
    }
};

template <typename Call> auto retried(Call call) {
    decltype(call()) result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

bool spawn_and_wait(char* const* argv, const SpawnOptions& options, int& status, int& error) {
    status = 0;
    error = options.signals.size() > most_signals ? EINVAL : 0;
    if (error != 0) return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    sigset_t watched, old_mask;
    sigemptyset(&watched);
    for (int sig : options.signals) sigaddset(&watched, sig);
    sigprocmask(SIG_BLOCK, &watched, &old_mask);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) start_child(argv, options, parent, old_mask, report[1]);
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
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);

    int exec_error = 0;
    ssize_t got = retried([&] { return read(report[0], &exec_error, sizeof exec_error); });
    close(report[0]);
    pid_t ended = retried([&] { return waitpid(pid, &status, 0); });

    sigprocmask(SIG_BLOCK, &watched, nullptr);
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
