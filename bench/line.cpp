// The serial line's figures: how soon what a DOS install program writes
// reaches the terminal, and how much memory the launcher keeps, with the
// line and without it. The stand-in (line_stand_in.s) runs under DOSBox
// from loftex on a pseudo-terminal of 80x25, as a user's terminal, with no
// display; each key it is sent changes its screen, and the time from the
// key to the change's marker in the terminal's output is taken.
//   bench_line LOFTEX INSTALLATION HOME
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double tick_ms = 65536.0 / 1193182.0 * 1000.0;
constexpr int rounds = 10;
constexpr int echo_rounds = 100;

struct Run {
    int master = -1;
    pid_t pid = -1;
    std::string output;
};

std::vector<char*> c_strings(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> environment(const std::string& inst, const std::string& home) {
    const char* path = std::getenv("PATH");
    return {"PATH=" + std::string(path ? path : "/usr/bin:/bin"), "HOME=" + home,
            "TERM=xterm-256color", "SDL_AUDIODRIVER=dummy",
            "LOFTEX_DRIVES=C=" + inst + "/C;B=" + inst + "/B"};
}

// loftex B: in C:\KAVORN; on a pseudo-terminal, or with its output to
// /dev/null and no input when terminal is false.
Run start(const std::string& loftex, const std::string& inst, const std::string& home,
          bool terminal) {
    std::vector<std::string> argv = {loftex, "B:"};
    std::vector<std::string> env = environment(inst, home);
    std::vector<char*> a = c_strings(argv), e = c_strings(env);
    Run run;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    run.pid = terminal ? forkpty(&run.master, nullptr, nullptr, &size) : fork();
    if (run.pid == 0) {
        if (chdir((inst + "/C/KAVORN").c_str()) != 0) _exit(126);
        if (!terminal) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
        }
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    return run;
}

// Reads what came, waiting at most ms; answers the question where the
// cursor is, as a terminal does.
void read_some(Run& run, int ms) {
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buffer[65536];
    ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) return;
    std::string got(buffer, static_cast<std::size_t>(n));
    if (got.find("\x1b[6n") != std::string::npos && write(run.master, "\x1b[25;1R", 8) < 0) return;
    run.output += got;
}

// Sends key and waits until marker shows in what the terminal is sent
// after it; the milliseconds it took, or -1 when it never came. Then waits
// for the output to settle and pause_ms more, so that rounds meet the
// PC's clock at different points of its tick.
double round_trip(Run& run, char key, char marker, int pause_ms = 150) {
    run.output.clear();
    auto start = Clock::now();
    if (write(run.master, &key, 1) != 1) return -1;
    while (run.output.find(marker) == std::string::npos) {
        if (Clock::now() - start > std::chrono::seconds(5)) return -1;
        read_some(run, 5);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (auto quiet = Clock::now(); Clock::now() - quiet < std::chrono::milliseconds(pause_ms);)
        read_some(run, 10);
    return ms;
}

int finish(Run& run) {
    int status = 0;
    for (auto t = Clock::now(); Clock::now() - t < std::chrono::seconds(30);) {
        if (run.master >= 0) read_some(run, 20);
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) return status;
        if (run.master < 0) usleep(20000);
    }
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
    return status;
}

struct Memory {
    long program = -1, launcher = -1; // bytes
};

Memory read_memory(const std::string& inst) {
    std::ifstream in(inst + "/C/KAVORN/MEM.TXT");
    std::string own, parent;
    Memory m;
    if (in >> own >> parent) {
        m.program = std::stol(own, nullptr, 16) * 16;
        m.launcher = std::stol(parent, nullptr, 16) * 16;
    }
    return m;
}

// The median and the worst, or with percentile the time that many of
// every hundred rounds stay within.
void print_times(const char* what, std::vector<double> ms, const char* target,
                 int percentile = 100) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty() || ms.front() < 0) {
        std::printf("  %-44s  did not come\n", what);
        return;
    }
    std::size_t last = (ms.size() * static_cast<std::size_t>(percentile) + 99) / 100 - 1;
    double median = ms[ms.size() / 2], worst = ms[last];
    std::printf("  %-44s %6.0f ms %6.0f ms %5.2f %5.2f   %s\n", what, median, worst,
                median / tick_ms, worst / tick_ms, target);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_line LOFTEX INSTALLATION HOME\n");
        return 2;
    }
    std::string loftex = argv[1], inst = argv[2], home = argv[3];
    std::remove((inst + "/C/KAVORN/MEM.TXT").c_str());
    Run run = start(loftex, inst, home, true);
    // The line is up once a key's change comes back.
    char marker = '%';
    bool up = false;
    for (int i = 0; i < 20 && !up; ++i) {
        for (auto t = Clock::now(); Clock::now() - t < std::chrono::milliseconds(500);)
            read_some(run, 20);
        marker = marker == '#' ? '%' : '#';
        up = round_trip(run, 'c', marker) >= 0;
    }
    std::vector<double> cell, line, full, help, worst, echo;
    for (int i = 0; up && i < rounds; ++i) {
        int pause = 150 + 17 * i; // 17 ms: about a third of a tick
        marker = marker == '#' ? '%' : '#';
        cell.push_back(round_trip(run, 'c', marker, pause));
        marker = marker == '#' ? '%' : '#';
        line.push_back(round_trip(run, 'l', marker, pause));
        marker = marker == '#' ? '%' : '#';
        full.push_back(round_trip(run, 'f', marker, pause));
        marker = marker == '#' ? '%' : '#';
        help.push_back(round_trip(run, 'h', marker, pause));
        marker = marker == '#' ? '%' : '#';
        worst.push_back(round_trip(run, 'w', marker, pause));
    }
    // A key's echo, as a user typing meets it: many keys, each at another
    // point of the PC's tick.
    for (int i = 0; up && i < echo_rounds; ++i) {
        marker = marker == '#' ? '%' : '#';
        echo.push_back(round_trip(run, 'c', marker, 10 + 7 * i % 55));
    }
    if (write(run.master, "q", 1) != 1) up = false;
    finish(run);
    Memory with_line = read_memory(inst);
    std::remove((inst + "/C/KAVORN/MEM.TXT").c_str());
    Run plain = start(loftex, inst, home, false);
    finish(plain);
    Memory without_line = read_memory(inst);

    std::printf("\nThe DOS install program on the terminal, over the serial line to DOSBox "
                "(%d rounds;\na tick is %.1f ms)\n",
                rounds, tick_ms);
    std::printf("  %-44s %9s %9s %11s   %s\n", "", "median", "worst", "in ticks", "target");
    if (!up) std::printf("  the line never came up\n");
    print_times("key typed -> one cell changed on the terminal", cell, "key <= 2 ticks");
    print_times("key typed -> one line changed", line, "<= 2 ticks + bytes");
    print_times("key typed -> all 80x25 cells changed, a fill", full, "<= 20 ms");
    print_times("key typed -> a help page drawn", help, "<= 100 ms");
    print_times("key typed -> every cell unlike its neighbours", worst, "<= 431 ms");
    std::printf("  %-44s %9s %9s\n", "", "median", "95th %");
    print_times("key typed -> its echo (one cell)", echo, "<= 10 ms, 20 ms", 95);
    std::printf("  %-44s %9s %9s\n", "conventional memory", "launcher", "program");
    std::printf("  %-44s %9ld %9ld\n", "with the line", with_line.launcher, with_line.program);
    std::printf("  %-44s %9ld %9ld\n", "without it", without_line.launcher, without_line.program);
    struct stat image {};
    if (stat(LOFTEX_LAUNCH_COM, &image) == 0)
        std::printf("  %-44s %9lld bytes\n", "the launcher's image (LAUNCH.COM)",
                    static_cast<long long>(image.st_size));
    return up ? 0 : 1;
}
