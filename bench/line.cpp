// The serial line's figures: how soon what a DOS install program writes
// reaches the terminal, and how much memory the launcher keeps and the
// program is given, against what DOSBox's shell gives it. The stand-in
// (line_stand_in.s) runs under DOSBox from loftex on a pseudo-terminal of
// 80x25, as a user's terminal, with no display; each key it is sent
// changes its screen, and the time from the key to the change's marker in
// the terminal's output is taken. While it waits for a key, LOFTEX's
// wake-ups and processor time are counted, and its reads during a
// whole-screen change and the bytes they brought (the line's, a change's
// size once encoded). With a second installation, whose install program
// keeps every key it reads (tests/dos/key_stand_in.s), 10,000 characters
// are pasted, plainly and bracketed, and what it read compared.
//   bench_line LOFTEX INSTALLATION HOME [PASTE_INSTALLATION]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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

// What /proc says of a process: wake-ups (context switches), processor
// time in clock ticks, read calls and the bytes they brought.
struct Usage {
    long switches = 0, cpu_ticks = 0, reads = 0, bytes = 0;
};

Usage usage_of(pid_t pid) {
    Usage u;
    std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            u.switches += std::stol(line.substr(line.find(':') + 1));
    std::ifstream stat(dir + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) u.cpu_ticks += std::stol(field);
    std::ifstream io(dir + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("syscr:", 0) == 0)
            u.reads = std::stol(line.substr(6));
        else if (line.rfind("rchar:", 0) == 0)
            u.bytes = std::stol(line.substr(6));
    return u;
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
    long program = -1, launcher = -1; // bytes; launcher is the parent's block
    long launcher_at = -1;            // the parent's PSP segment
};

Memory read_memory(const std::string& inst) {
    std::ifstream in(inst + "/C/KAVORN/MEM.TXT");
    std::string own, parent, at;
    Memory m;
    if (in >> own >> parent >> at) {
        m.program = std::stol(own, nullptr, 16) * 16;
        m.launcher = std::stol(parent, nullptr, 16) * 16;
        m.launcher_at = std::stol(at, nullptr, 16);
    }
    return m;
}

// The stand-in started by DOSBox's own shell, with no LOFTEX: the memory the
// program is given then. It ends by itself five seconds after its start.
Memory direct_memory(const std::string& inst, const std::string& home) {
    std::string conf = inst + "/direct.conf";
    std::ofstream(conf) << "[autoexec]\nmount c \"" << inst
                        << "/C\"\nc:\ncd \\KAVORN\nBRASKO.EXE\nexit\n";
    std::remove((inst + "/C/KAVORN/MEM.TXT").c_str());
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        setenv("HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execlp("dosbox", "dosbox", "-conf", conf.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return read_memory(inst);
}

void print_memory(const char* what, const Memory& m, const Memory& direct) {
    const char* where = m.launcher_at < 0 ? "" : m.launcher_at < 0xA000 ? "conventional" : "upper";
    if (m.launcher_at < 0 || direct.program <= 0) {
        std::printf("  %-44s  did not come\n", what);
        return;
    }
    std::printf("  %-44s %9ld %9ld %8.2f%%   launcher in %s memory\n", what, m.launcher, m.program,
                100.0 * static_cast<double>(m.program) / static_cast<double>(direct.program),
                where);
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

// Pastes text into the key stand-in, then Ctrl+D, which ends it; the
// seconds until its record of keys came, -1 when it never did or when it
// differs from the text.
double paste(const std::string& loftex, const std::string& inst, const std::string& home,
             const std::string& text, bool bracketed) {
    std::string record = inst + "/C/KAVORN/KEYS.DAT";
    std::remove(record.c_str());
    Run run = start(loftex, inst, home, true);
    for (auto t = Clock::now(); run.output.find("Keys:") == std::string::npos &&
                                Clock::now() - t < std::chrono::seconds(20);)
        read_some(run, 20);
    std::string bytes = (bracketed ? "\x1b[200~" : "") + text + (bracketed ? "\x1b[201~" : "");
    bytes += '\x04';
    auto begin = Clock::now();
    std::size_t sent = 0;
    double seconds = -1;
    while (Clock::now() - begin < std::chrono::seconds(120)) {
        if (sent < bytes.size()) {
            pollfd p{run.master, POLLOUT, 0};
            if (poll(&p, 1, 0) > 0) {
                ssize_t n = write(run.master, bytes.data() + sent, bytes.size() - sent);
                if (n > 0) sent += static_cast<std::size_t>(n);
            }
        }
        read_some(run, 5);
        if (access(record.c_str(), F_OK) == 0) {
            seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            break;
        }
    }
    finish(run);
    std::ifstream in(record, std::ios::binary);
    std::string words((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string got;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) got += words[i];
    return got == text + '\x04' ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bench_line LOFTEX INSTALLATION HOME [PASTE_INSTALLATION]\n");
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
    long full_reads = 0, worst_reads = 0;
    // The bytes LOFTEX read during each change: the line's, and the key.
    std::vector<double> full_bytes, help_bytes, worst_bytes;
    auto bytes_of = [&](std::vector<double>& into, char key, char mark, int pause) {
        long before = usage_of(run.pid).bytes;
        double ms = round_trip(run, key, mark, pause);
        into.push_back(static_cast<double>(usage_of(run.pid).bytes - before));
        return ms;
    };
    for (int i = 0; up && i < rounds; ++i) {
        int pause = 150 + 17 * i; // 17 ms: about a third of a tick
        marker = marker == '#' ? '%' : '#';
        cell.push_back(round_trip(run, 'c', marker, pause));
        marker = marker == '#' ? '%' : '#';
        line.push_back(round_trip(run, 'l', marker, pause));
        marker = marker == '#' ? '%' : '#';
        long reads = usage_of(run.pid).reads;
        full.push_back(bytes_of(full_bytes, 'f', marker, pause));
        full_reads += usage_of(run.pid).reads - reads;
        marker = marker == '#' ? '%' : '#';
        help.push_back(bytes_of(help_bytes, 'h', marker, pause));
        marker = marker == '#' ? '%' : '#';
        reads = usage_of(run.pid).reads;
        worst.push_back(bytes_of(worst_bytes, 'w', marker, pause));
        worst_reads += usage_of(run.pid).reads - reads;
    }
    // A key's echo, as a user typing meets it: many keys, each at another
    // point of the PC's tick.
    for (int i = 0; up && i < echo_rounds; ++i) {
        marker = marker == '#' ? '%' : '#';
        echo.push_back(round_trip(run, 'c', marker, 10 + 7 * i % 55));
    }
    // Waiting for a key, for less than the five seconds after which the
    // stand-in gives up.
    constexpr double idle_s = 4;
    Usage idle_before = usage_of(run.pid);
    for (auto t = Clock::now(); Clock::now() - t < std::chrono::duration<double>(idle_s);)
        read_some(run, 100);
    Usage idle_after = usage_of(run.pid);
    if (write(run.master, "q", 1) != 1) up = false;
    finish(run);
    Memory with_line = read_memory(inst);
    std::remove((inst + "/C/KAVORN/MEM.TXT").c_str());
    Run plain = start(loftex, inst, home, false);
    finish(plain);
    Memory without_line = read_memory(inst);
    Memory direct = direct_memory(inst, home);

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
    std::printf("  %-44s %9s %9s %9s   target: program >= 99.5%%\n", "memory, bytes", "launcher",
                "program", "share");
    print_memory("on the terminal (the line)", with_line, direct);
    print_memory("output to /dev/null", without_line, direct);
    if (direct.program > 0)
        std::printf("  %-44s %9s %9ld\n", "without LOFTEX (DOSBox's shell starts it)", "",
                    direct.program);
    struct stat image {};
    if (stat(LOFTEX_LAUNCH_EXE, &image) == 0)
        std::printf("  %-44s %9lld bytes\n", "the launcher's image (LAUNCH.EXE)",
                    static_cast<long long>(image.st_size));

    // Before the key path was paced, measured on the same scenarios: about
    // 100 wake-ups a second and 3.4% of a core while waiting, about 2,300
    // reads per whole-screen change, and of a 500-character paste 128 came.
    double ticks_per_s = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("\nKeys and waiting %30s %12s %12s   %s\n", "now", "before", "", "target");
    std::printf("  %-44s %12.1f %12s   %s\n", "wake-ups a second, waiting for a key",
                static_cast<double>(idle_after.switches - idle_before.switches) / idle_s, "~100",
                "<= 1");
    std::printf("  %-44s %11.2f%% %12s   %s\n", "processor, waiting for a key",
                100.0 * static_cast<double>(idle_after.cpu_ticks - idle_before.cpu_ticks) /
                    ticks_per_s / idle_s,
                "3.4%", "< 0.1%");
    std::printf("  %-44s %12.0f %12s   %s\n", "reads per whole-screen change, a fill",
                full.empty() ? -1.0 : static_cast<double>(full_reads) / full.size(), "", "");
    std::printf("  %-44s %12.0f %12s   %s\n", "reads per whole-screen change, every cell",
                worst.empty() ? -1.0 : static_cast<double>(worst_reads) / worst.size(), "~2300",
                "<= 230");
    // Before runs of one attribute took their blank tails along and frames
    // shared their FLAGs, measured on the same scenarios.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1.0 : v[v.size() / 2];
    };
    std::printf("  %-44s %12.0f %12s\n", "bytes read per change, a fill", median(full_bytes),
                "~48");
    std::printf("  %-44s %12.0f %12s\n", "bytes read per change, a help page", median(help_bytes),
                "~973");
    std::printf("  %-44s %12.0f %12s\n", "bytes read per change, every cell", median(worst_bytes),
                "~4057");
    if (argc == 5) {
        std::string text;
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789 }~{|ABCXYZ,.;'[]";
        for (std::size_t i = 0; i < 10000; ++i)
            text += alphabet[(i * 7 + i / 13) % alphabet.size()];
        for (bool bracketed : {false, true}) {
            double s = paste(loftex, argv[4], home, text, bracketed);
            std::string what =
                std::string("10,000 characters pasted") + (bracketed ? ", bracketed" : "");
            if (s < 0)
                std::printf("  %-44s %12s %12s   %s\n", what.c_str(), "lost keys", "128 of 500",
                            "all, in order");
            else
                std::printf("  %-44s %5.0f keys/s %12s   %s\n", what.c_str(), 10000 / s,
                            "128 of 500", "all, in order");
        }
    }
    return up ? 0 : 1;
}
