// Running a child: no shell. The DOS command tail is split into words the
// way a DOS program's start-up code splits it, and those words are the
// host program's arguments.
#include "host/dos_exec.h"

#include "host/dos_resolve.h"
#include "host/vpc.h"
#include "os/args.h"
#include "os/os.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {

std::size_t dos_command_tail(const char* const* argv, char tail[dos_tail_max + 1]) {
    std::size_t used = 0;
    for (const char* const* arg = argv && argv[0] ? argv + 1 : argv; arg && *arg; ++arg) {
        std::size_t length = std::strlen(*arg);
        if (length + 1 > dos_tail_max - used) break;
        tail[used++] = ' ';
        std::memcpy(tail + used, *arg, length);
        used += length;
    }
    tail[used] = '\0';
    return used;
}

int dos_child_result(int wait_status) {
    if (WIFSIGNALED(wait_status)) return 1 << 8 | WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status) & 0xFF;
}

} // namespace host

namespace {

// No tail splits into more words than it has characters.
constexpr int max_child_words = static_cast<int>(host::dos_tail_max);

bool is_program(const char* host_path) {
    struct stat st;
    return stat(host_path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// Starts the child and waits for it. The pipe closes on a successful exec;
// an exec that fails sends its errno through it first, so that a program
// that cannot run is told from one that ends with 127.
int spawn_and_wait(char* const* child_argv) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        close(report[0]);
        execve(child_argv[0], child_argv, environ);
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
    if (got > 0 || ended != pid) return -1;
    return host::dos_child_result(status);
}

} // namespace

int os_run_and_wait(const char* path, const char* const* argv) {
    char tail[host::dos_tail_max + 1];
    host::dos_command_tail(argv, tail);
    host::DosResolved program;
    if (!path || !host::dos_resolve(path, program) || !is_program(program.host)) return -1;

    char storage[host::dos_tail_max + 1];
    char* child_argv[max_child_words + 2];
    child_argv[0] = program.host;
    int words = os_split_args(tail, storage, sizeof storage, child_argv + 1, max_child_words);
    child_argv[words + 1] = nullptr;

    std::fflush(nullptr);
    host::Devices& devices = host::vpc().devices;
    if (devices.sync) devices.sync();
    if (devices.suspend) devices.suspend();
    int result = spawn_and_wait(child_argv);
    if (devices.resume) devices.resume();
    return result;
}
