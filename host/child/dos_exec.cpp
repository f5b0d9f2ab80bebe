// Running a child: no shell. The DOS command tail is split into words the
// way a DOS program's start-up code splits it, and those words are the
// host program's arguments. A DOS program is run under DOSBox instead, with
// the tail as it stands.
#include "host/child/dos_exec.h"

#include "host/child/dosbox.h"
#include "host/child/spawn.h"
#include "host/dosview/dos_resolve.h"
#include "host/terminal/exit_notes.h"
#include "host/terminal/handover.h"
#include "os/args.h"
#include "os/os.h"
#include "os/tail.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {

int dos_child_result(int wait_status) {
    if (WIFSIGNALED(wait_status)) return 1 << 8 | WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status) & 0xFF;
}

} // namespace host

namespace {

// No tail splits into more words than it has characters.
constexpr int max_child_words = static_cast<int>(os_tail_max);

bool is_program(const char* host_path) {
    struct stat st;
    return stat(host_path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The first bytes of the file, to tell a DOS program by its header.
std::size_t read_head(const char* host_path, unsigned char* head, std::size_t size) {
    int fd = open(host_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t n = read(fd, head, size);
    close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool is_dos_program(const char* host_path, const char* dos_path) {
    struct stat st;
    if (stat(host_path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    unsigned char head[2];
    std::size_t n = read_head(host_path, head, sizeof head);
    return host::is_dos_executable(head, n, dos_path);
}

int run_native(const char* host_path, const char* tail) {
    if (!is_program(host_path)) return -1;
    char storage[os_tail_max + 1];
    char* child_argv[max_child_words + 2];
    child_argv[0] = const_cast<char*>(host_path);
    int words = os_split_args(tail, storage, sizeof storage, child_argv + 1, max_child_words);
    child_argv[words + 1] = nullptr;
    int status = 0;
    std::string reason;
    if (!host::spawn_and_wait(child_argv, host::SpawnOptions{}, status, reason)) return -1;
    return host::dos_child_result(status);
}

// A DOS program that cannot be run says why on standard error at the end.
int run_dos_program(const char* dos_path, const char* tail) {
    int code = -1;
    std::string reason;
    if (host::run_under_dosbox(dos_path, tail, code, reason)) return code;
    host::add_exit_note(reason);
    return -1;
}

} // namespace

int os_run_and_wait(const char* path, const char* const* argv) {
    char tail[os_tail_max + 1];
    os_command_tail(argv, tail);
    host::DosResolved program;
    if (!path || !host::dos_resolve(path, program)) return -1;
    bool dos_program = is_dos_program(program.host, path);

    std::fflush(nullptr);
    host::terminal_hand_over();
    int result = dos_program ? run_dos_program(path, tail) : run_native(program.host, tail);
    host::terminal_take_back();
    return result;
}
