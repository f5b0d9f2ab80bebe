// Running a child: no shell. The DOS command tail is split into words the
// way a DOS program's start-up code splits it, and those words are the
// host program's arguments; the program runs from the descriptor it was
// checked through. A DOS program is run under DOSBox instead, with the tail
// as it stands.
#include "host/child/run_program.h"

#include "host/child/dosbox/run_under_dosbox.h"
#include "host/child/program_file.h"
#include "host/child/spawn.h"
#include "host/io/exit_notes.h"
#include "host/machine/handover.h"
#include "os/args.h"
#include "os/os.h"
#include "os/tail.h"

#include <cstdio>
#include <cstring>
#include <string>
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

// A host program that cannot be started says why on standard error at the
// end, as a DOS one does.
int run_native(const host::ProgramFile& program, const char* dos_path, const char* tail) {
    char storage[os_tail_max + 1];
    char* child_argv[max_child_words + 2];
    child_argv[0] = const_cast<char*>(program.entry.host);
    int words = os_split_args(tail, storage, sizeof storage, child_argv + 1, max_child_words);
    child_argv[words + 1] = nullptr;
    host::SpawnOptions options;
    options.program_fd = program.fd;
    options.keep_program_fd = program.keep_descriptor;
    int status = 0, error = 0;
    if (host::spawn_and_wait(child_argv, options, status, error))
        return host::dos_child_result(status);
    host::add_exit_note(std::string(dos_path) + " could not be started: " + std::strerror(error) +
                        ".");
    return -1;
}

// A DOS program that cannot be run says why on standard error at the end.
int run_dos_program(const host::ProgramFile& program, const char* dos_path, const char* tail) {
    int code = -1;
    std::string reason;
    if (host::run_under_dosbox(dos_path, program.fd, tail, code, reason)) return code;
    host::add_exit_note(reason);
    return -1;
}

} // namespace

int os_run_and_wait(const char* path, const char* const* argv) {
    char tail[os_tail_max + 1];
    os_command_tail(argv, tail);
    // Opened once: what is checked here is what runs.
    host::ProgramFile program;
    if (!host::open_program(path, program)) return -1;
    int result = -1;
    if (program.kind != host::ProgramKind::none) {
        std::fflush(nullptr);
        host::terminal_child_starts();
        // A DOS program's screen is shown by LOFTEX itself where it can.
        bool keep = program.kind == host::ProgramKind::dos && host::terminal_mirrors();
        if (!keep) host::terminal_hand_over();
        result = program.kind == host::ProgramKind::dos ? run_dos_program(program, path, tail)
                                                        : run_native(program, path, tail);
        if (!keep) host::terminal_take_back();
    }
    host::close_program(program);
    return result;
}
