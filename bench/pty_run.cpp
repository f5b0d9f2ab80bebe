// Runs a program on a pseudo-terminal of 80x25, as a user's terminal would, and collects what it
// sends.
#include "pty_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

// The pointers borrow the strings' own storage, so words must outlive the result and stay
// unchanged while it is used. The closing null is what execve takes as the end of the list.
std::vector<char*> c_strings(const std::vector<std::string>& words) {
    std::vector<char*> out;
    for (const std::string& w : words) out.push_back(const_cast<char*>(w.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

// The parent alternates between collecting output and, in quiet moments, sending the next key,
// until the terminal closes, a write fails or the deadline kills the child. If the fork fails, the
// result keeps its defaults, status -1 among them.
PtyResult run_on_pty(const PtyRun& run) {
    PtyResult result;
    std::vector<char*> argv = c_strings(run.argv);
    std::vector<char*> env = c_strings(run.env);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    auto start = std::chrono::steady_clock::now();
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return result;
    if (child == 0) {
        // Exit code 126 means the folder or output file could not be set up, 127 that execve
        // failed; both reach the caller through status.
        if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
        if (!run.output_file.empty()) {
            int fd = open(run.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
            close(fd);
        }
        execve(argv[0], argv.data(), env.data());
        _exit(127);
    }
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::seconds(run.deadline_s);
    auto last_output = clock::now();
    std::size_t next_key = 0;
    char buffer[65536];
    while (true) {
        pollfd p{master, POLLIN, 0};
        // While keys remain, the short wait lets the end of a quiet spell be noticed within about
        // 10 ms; afterwards only the deadline needs the wake-up.
        int ready = poll(&p, 1, next_key < run.keys.size() ? 10 : 1000);
        if (ready > 0) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                // A terminal answers the question where its cursor is; the
                // place does not matter to the figures, the answer does.
                std::string_view got(buffer, static_cast<std::size_t>(n));
                if (got.find("\x1b[6n") != std::string_view::npos &&
                    write(master, "\x1b[25;1R", 8) < 0)
                    break;
                result.output.append(buffer, static_cast<std::size_t>(n));
                last_output = clock::now();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break; // EIO: every copy of the terminal's other side is closed
        }
        if (clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
        bool settled = clock::now() - last_output > std::chrono::milliseconds(run.settle_ms);
        // No key goes out before the first output. Sending one restarts the quiet time, so with
        // settle_ms at 250 two keys are over 250 ms apart even if the first draws no answer.
        if (next_key < run.keys.size() && !result.output.empty() && settled) {
            const std::string& k = run.keys[next_key++];
            if (write(master, k.data(), k.size()) < 0) break;
            last_output = clock::now();
        }
    }
    waitpid(child, &result.status, 0);
    result.seconds = std::chrono::duration<double>(clock::now() - start).count();
    // Closed only after the wait, since closing the master hangs up the terminal and could end a
    // child still finishing.
    close(master);
    return result;
}

} // namespace bench
