#include "host/child/spawn.h"

#include "host/io/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {
namespace {

void send_to_null() {
    int null = open("/dev/null", O_RDWR);
    if (null < 0) return;
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
}

// The reason for a start that failed with error.
bool not_started(int error, std::string& reason) {
    reason = error == ENOENT ? spawn_not_found : std::strerror(error);
    return false;
}

// While the child runs, the terminal's Ctrl+C and Ctrl+\ are its own, as
// with system(3): they reach it (it shares the terminal's process group)
// and LOFTEX, which ignores them until the child has ended, so that it
// neither dies under a child that goes on running nor leaves the child
// without its terminal. The child gets the dispositions LOFTEX had.
struct KeyboardSignalsIgnored {
    struct sigaction saved_int;
    struct sigaction saved_quit;

    KeyboardSignalsIgnored() : saved_int(), saved_quit() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &saved_int);
        sigaction(SIGQUIT, &ignore, &saved_quit);
    }
    // In the child, before exec; async-signal-safe. A handler becomes the
    // default action at exec; a signal ignored from the start stays ignored.
    void restore_in_child() const {
        sigaction(SIGINT, &saved_int, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
    }
    ~KeyboardSignalsIgnored() { restore_in_child(); }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;
};

} // namespace

// The pipe closes on a successful exec; an exec that fails sends its errno
// through it first.
bool spawn_and_wait(char* const* argv, const SpawnOptions& options, int& status,
                    std::string& reason) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return not_started(errno, reason);
    KeyboardSignalsIgnored keyboard;
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return not_started(error, reason);
    }
    if (pid == 0) {
        close(report[0]);
        keyboard.restore_in_child();
        if (options.quiet) send_to_null();
        if (options.program_fd >= 0) {
            if (options.keep_program_fd) fcntl(options.program_fd, F_SETFD, 0);
            fexecve(options.program_fd, argv, environ);
        } else if (options.search_path) {
            execvp(argv[0], argv);
        } else {
            execve(argv[0], argv, environ);
        }
        int error = errno;
        write_all(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    status = 0;
    pid_t ended;
    do ended = waitpid(pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (got > 0) return not_started(error, reason);
    if (ended != pid) return not_started(ECHILD, reason);
    return true;
}

} // namespace host
