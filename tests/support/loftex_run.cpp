// Running the real loftex binary as a child process on a fixture tree of folders and files, as a
// user would.
#include "support/loftex_run.h"

#include "support/needs.h"

#include "support/vt.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& l : lines_of(text))
        if (l == line) return true;
    return false;
}

namespace {

constexpr uid_t nobody = 65534;

// What the program and the install program leave for the test, in a folder
// that any user may write.
std::string dump_path(const FixtureTree& tree) {
    return tree.path(".out/dump");
}
std::string record_path(const FixtureTree& tree) {
    return tree.path(".out/received");
}

std::vector<std::string> environment_for(const FixtureTree& tree, const Invocation& run) {
    std::vector<std::string> env;
    if (!run.unset_path)
        env.push_back("PATH=" + (run.path.empty() ? std::string("/usr/bin:/bin") : run.path));
    env.push_back("LOFTEX_DUMP=" + (run.dump_to.empty() ? dump_path(tree) : run.dump_to));
    env.push_back("BRASKO_RECORD=" + record_path(tree));
    if (!run.drives.empty()) env.push_back("LOFTEX_DRIVES=" + run.drives);
    if (run.debug) env.push_back("DEBUG=");
    // The screen's glyphs follow the locale's character set: UTF-8 unless a
    // test sets another.
    if (!run.env.count("LANG")) env.push_back("LANG=C.UTF-8");
    for (const auto& [name, value] : run.env) env.push_back(name + "=" + value);
    // A sanitizer build reports through these; the program's own status
    // must not hide a report.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

// The terminal of a run that waits: a pseudo-terminal the size of the PC's
// screen, whose far end the program gets as standard output.
struct Terminal {
    int master = -1, slave = -1;

    bool open() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        const char* name = ptsname(master);
        if (name == nullptr) return false;
        slave = ::open(name, O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_row = screen_layout::rows;
        size.ws_col = screen_layout::cols;
        return slave >= 0 && ioctl(slave, TIOCSWINSZ, &size) == 0;
    }
};

// Whether the bytes a terminal was sent show a row that reads text.
bool terminal_shows(const std::string& sent, const std::string& text) {
    Vt vt(screen_layout::rows, screen_layout::cols);
    vt.feed(sent);
    for (int r = 0; r < vt.rows; ++r)
        if (vt.text(r) == text) return true;
    return false;
}

// Reads what the program sends its terminal until the screen shows text:
// the program draws right before it waits for a key. Gives up when the
// program closes its terminal or the deadline passes.
void wait_until_shown(int terminal, const std::string& text, std::string& sent,
                      std::chrono::steady_clock::time_point deadline) {
    while (!terminal_shows(sent, text) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t r = read(terminal, buffer, sizeof buffer);
        if (r <= 0) return;
        sent.append(buffer, static_cast<std::size_t>(r));
    }
}

// Feeds the input, collects both output streams, and ends a child that has
// not finished in time, so a test can never hang on a waiting program.
void exchange(int in_fd, int out_fd, int err_fd, const Invocation& run, Outcome& outcome,
              pid_t child) {
    const std::string& input = run.input;
    std::size_t written = 0;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::seconds(run.deadline_seconds * LOFTEX_TEST_TIME_SCALE);
    if (run.while_running) run.while_running(child);
    if (run.while_waiting) {
        wait_until_shown(out_fd, run.waiting_shows, outcome.out, deadline);
        run.while_waiting(child);
    }
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL); // with any child of its own, DOSBox included
            break;
        }
        if (poll(fds, n, 100) <= 0) continue;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            char buffer[4096];
            if (fds[i].fd == in_fd) {
                ssize_t w = write(in_fd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if (w < 0 || written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            std::string& into = fds[i].fd == out_fd ? outcome.out : outcome.err;
            if (r > 0) {
                into.append(buffer, static_cast<std::size_t>(r));
                continue;
            }
            close(fds[i].fd);
            (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
        }
    }
    if (in_fd >= 0) close(in_fd);
}

} // namespace

void FixtureTree::recording_install_program(const std::string& relative) const {
    file(relative,
         "#!/bin/sh\n"
         ": > \"$BRASKO_RECORD\"\n"
         "for word in \"$@\"; do printf '%s\\n' \"$word\" >> \"$BRASKO_RECORD\"; done\n"
         "exit \"${BRASKO_STATUS:-0}\"\n",
         0755);
}

std::string Outcome::row(int r) const {
    return screen ? screen->row_bytes(r) : "<no dump>";
}

std::uint8_t Outcome::attr(int r, int c) const {
    return screen ? screen->attr(r, c) : 0;
}

bool running_as_root() {
    return geteuid() == 0;
}

namespace {

// From here on openat2 fails with ENOSYS, for this process and what it runs.
// Every syscall of a 64-bit process has openat2's number on every
// architecture, so the filter need not look at which one it runs on.
void forbid_openat2() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(125);
}

// Gives up root for another user, so that permissions bind the program.
void become_nobody() {
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(125);
}

} // namespace

bool permissions_bind(const FixtureTree& tree) {
    if (!running_as_root()) return true;
    pid_t child = fork();
    if (child == 0) {
        become_nobody();
        _exit(access(LOFTEX_BINARY, X_OK) == 0 && access(tree.root().c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

void prepare_out_folder(const FixtureTree& tree) {
    tree.folder(".out");
    chmod(tree.path(".out").c_str(), 0777);
    unlink(dump_path(tree).c_str());
    unlink(record_path(tree).c_str());
}

} // namespace

Outcome run_loftex(const FixtureTree& tree, const Invocation& run) {
    test_needs(Need::program);
    prepare_out_folder(tree);
    std::vector<std::string> args = run.wrapper;
    args.push_back(LOFTEX_BINARY);
    args.insert(args.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env = environment_for(tree, run);

    // A run that waits has a terminal where the others have a pipe: the
    // test reads from its first end, the program writes to its second.
    int in_pipe[2], out_pipe[2], err_pipe[2];
    Terminal terminal;
    if (run.while_waiting) {
        if (!terminal.open()) std::abort();
        out_pipe[0] = terminal.master;
        out_pipe[1] = terminal.slave;
    } else if (pipe(out_pipe)) {
        std::abort();
    }
    if (pipe(in_pipe) || pipe(err_pipe)) std::abort();
    if (run.stdout_reader_gone) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
    }
    signal(SIGPIPE, SIG_IGN);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            if (fd >= 0) close(fd);
        if (run.stdout_reader_gone) signal(SIGPIPE, SIG_DFL);
        if (run.close_stdin) close(0);
        if (run.close_stdout) close(1);
        if (run.as_other_user && running_as_root()) become_nobody();
        if (run.without_openat2) forbid_openat2();
        if (run.file_size_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                         static_cast<rlim_t>(run.file_size_limit)};
            signal(SIGXFSZ, run.file_size_signal ? SIG_DFL : SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        if (run.open_files_limit >= 0) {
            for (int fd = 3; fd < 1024; ++fd) close(fd);
            rlimit limit{static_cast<rlim_t>(run.open_files_limit),
                         static_cast<rlim_t>(run.open_files_limit)};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
        }
        if (chdir(run.cwd.empty() ? tree.root().c_str() : run.cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(child, child); // before any deadline, whichever process runs first
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    Outcome outcome;
    exchange(in_pipe[1], out_pipe[0], err_pipe[0], run, outcome, child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (run.dump_to.empty()) {
        std::string dump = read_file(dump_path(tree));
        outcome.dump_written = !dump.empty();
        // The final screen is the dump's last; a DOS install program's
        // screens come before it.
        constexpr std::size_t screen_record = 4002;
        if (dump.size() > screen_record && dump.size() % screen_record == 0)
            dump = dump.substr(dump.size() - screen_record);
        outcome.screen = picture::Screen::from_dump(dump);
    }
    struct stat st;
    outcome.install_program_ran = stat(record_path(tree).c_str(), &st) == 0;
    if (outcome.install_program_ran) outcome.received = lines_of(read_file(record_path(tree)));
    return outcome;
}

testing::AssertionResult rows_are(const Outcome& o, int first,
                                  const std::vector<std::string>& rows) {
    if (!o.screen) return testing::AssertionFailure() << "no screen dump; " << o.err;
    return picture::rows_are(*o.screen, first, rows);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Installation::Installation() {
    tree.file("C/KAVORN/KAVORN.EXE");
    tree.file("C/KAVORN/QMD300.KVL");
    tree.recording_install_program("C/KAVORN/BRASKO.EXE");
    tree.file("C/KAVORN/DRVL300.KVL");
    tree.file("B/DRVL300U.UPK");
}

Invocation Installation::typical() const {
    Invocation run;
    run.args = {"B:"};
    run.cwd = tree.path("C/KAVORN");
    run.drives = "C=" + tree.path("C") + ";B=" + tree.path("B");
    return run;
}

Invocation Installation::typical(std::vector<std::string> args) const {
    Invocation run = typical();
    run.args = std::move(args);
    return run;
}

} // namespace testing_support
