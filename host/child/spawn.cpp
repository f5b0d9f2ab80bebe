#include "host/child/spawn.h"

#include <cerrno>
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

} // namespace

// The pipe closes on a successful exec; an exec that fails sends its errno
// through it first.
int spawn_and_wait(char* const* argv, const SpawnOptions& options, int& start_error) {
    start_error = 0;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        start_error = errno;
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        start_error = errno;
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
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
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    pid_t ended;
    do ended = waitpid(pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    if (got > 0) {
        start_error = error;
        return -1;
    }
    if (ended != pid) {
        start_error = ECHILD;
        return -1;
    }
    return status;
}

} // namespace host
