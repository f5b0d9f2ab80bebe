// The benchmark: for each scenario, the bytes the program sends to an 80x25
// terminal and the number of write calls that carry them, against ncurses
// drawing the same screens; then the start-up time of a run that cannot find
// the update library against a static hello program, and the system calls of
// each; then the rows for large folders (folders.h) and the size of
// LOFTEX.COM.
//
//   bench_driver BUILD_BIN_DIR DEMO_DIR TERMINFO_DIR WORK_DIR [TMPFS_DIR]
#include "drive_table.h"
#include "folders.h"
#include "host/machine/vpc.h"
#include "pty_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Paths {
    std::string bin, demo, terminfo, work;
    std::string loftex() const { return bin + "/loftex"; }
    std::string frames() const { return bin + "/bench_frames"; }
    std::string curses() const { return bin + "/bench_curses"; }
    std::string hello() const { return bin + "/bench_hello"; }
    std::string peak() const { return bin + "/bench_peak"; }
    std::string stamp() const { return bin + "/bench_stamp"; }
    std::string dos_program() const { return bin + "/dos/LOFTEX.COM"; }
    std::string strace() const { return "/usr/bin/strace"; }
};

struct Scenario {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> key_names; // for the frames tool
    std::vector<std::string> keys;      // the bytes a terminal sends for them
};

struct Figures {
    std::size_t bytes = 0;
    int writes = 0;
    int note_writes = 0;
    bool ok = false;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The write calls strace saw on a terminal (its -y option names the file
// behind each descriptor), from every process of the run: those of the
// screen, and those of the notes kept for standard error until the end,
// which are no sync point's.
struct TerminalWrites {
    int screen = 0;
    int notes = 0;
};
TerminalWrites terminal_writes(const std::string& log) {
    std::stringstream s(slurp(log));
    TerminalWrites count;
    for (std::string line; std::getline(s, line);) {
        std::size_t at = line.find("write(");
        if (at == std::string::npos || line.find("</dev/pts/") == std::string::npos) continue;
        if (line.compare(at, 8, "write(2<") == 0)
            ++count.notes;
        else
            ++count.screen;
    }
    return count;
}

std::vector<std::string> base_env(const Paths& p) {
    return {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm-256color",
            "LOFTEX_DRIVES=C=" + p.work + "/demo/C;B=" + p.work + "/demo/B"};
}

std::string product_dir(const Paths& p) {
    return p.work + "/demo/C/KAVORN";
}

Figures traced(const Paths& p, std::vector<std::string> argv, std::vector<std::string> env,
               std::vector<std::string> keys, const std::string& cwd, const std::string& tag,
               std::string* output = nullptr) {
    std::string log = p.work + "/" + tag + ".strace";
    std::vector<std::string> full{p.strace(),    "-f", "-qq", "-y", "-e",
                                  "trace=write", "-o", log,   "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    bench::PtyRun run{full, env, cwd, keys};
    bench::PtyResult r = bench::run_on_pty(run);
    std::ofstream(p.work + "/" + tag + ".out", std::ios::binary) << r.output;
    Figures f;
    f.bytes = r.output.size();
    TerminalWrites w = terminal_writes(log);
    f.writes = w.screen;
    f.note_writes = w.notes;
    f.ok = WIFEXITED(r.status);
    if (output) *output = r.output;
    return f;
}

// The system calls a run makes on the terminal, every process of it
// counted: one line of strace's log each, less the lines that tell of an
// exit or a signal.
int system_calls(const Paths& p, const std::vector<std::string>& argv, const std::string& cwd,
                 const std::string& tag) {
    std::string log = p.work + "/" + tag + ".strace";
    std::vector<std::string> full{p.strace(), "-f", "-qq", "-o", log, "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    bench::run_on_pty({full, base_env(p), cwd, {}});
    std::stringstream s(slurp(log));
    int calls = 0;
    for (std::string line; std::getline(s, line);)
        if (line.find("+++") == std::string::npos && line.find("---") == std::string::npos) ++calls;
    return calls;
}

// The frames of a scenario, recorded headless; their number is the number
// of sync points at which the screen differs from the one before.
int record_frames(const Paths& p, const Scenario& s, const std::string& file) {
    std::string keys;
    for (const std::string& k : s.key_names) keys += (keys.empty() ? "" : ",") + k;
    std::vector<std::string> argv{p.frames(), file, keys.empty() ? "-" : keys};
    argv.insert(argv.end(), s.args.begin(), s.args.end());
    bench::PtyRun run{argv, base_env(p), product_dir(p), {}};
    bench::run_on_pty(run);
    return static_cast<int>(fs::exists(file) ? fs::file_size(file) / (host::screen_bytes + 2) : 0);
}

// The dosbox the driver's PATH finds, "" when there is none.
std::string find_dosbox() {
    const char* path = std::getenv("PATH");
    std::stringstream s(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(s, folder, ':');) {
        std::string candidate = folder + "/dosbox";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The demo installation with an install program that draws nothing, so
// that only the program's own output is measured.
void prepare_fixture(const Paths& p) {
    fs::remove_all(p.work + "/demo");
    fs::create_directories(p.work);
    fs::copy(p.demo, p.work + "/demo", fs::copy_options::recursive);
    std::string install = product_dir(p) + "/BRASKO.EXE";
    std::ofstream(install) << "#!/bin/sh\nexit 0\n";
    fs::permissions(install, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                 fs::perms::group_exec | fs::perms::others_exec);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(
            stderr,
            "usage: bench_driver BUILD_BIN_DIR DEMO_DIR TERMINFO_DIR WORK_DIR [TMPFS_DIR]\n");
        return 2;
    }
    std::string tmpfs = argc == 6 ? argv[5] : "";
    Paths p{argv[1], argv[2], argv[3], argv[4]};
    prepare_fixture(p);

    const Scenario scenarios[] = {
        {"start-up, guidance screen (LOFTEX A:)", {"A:"}, {}, {}},
        {"help pages: PgDn, PgUp, Esc (LOFTEX ?)",
         {"?"},
         {"pgdn", "pgup", "esc"},
         {"\x1b[6~", "\x1b[5~", "\x1b"}},
        {"typical run (LOFTEX B:)", {"B:"}, {}, {}},
    };

    std::printf("Bytes sent to an 80x25 terminal (TERM=xterm-256color) and the write calls that\n"
                "carried them; syncs: the sync points at which the screen changed, which are\n"
                "the screens ncurses draws, one refresh each; notes: the writes of the notes\n"
                "left on standard error at the end (their bytes are in loftex's count);\n"
                "ratio: loftex bytes / ncurses\n\n");
    std::printf("%-40s %6s %6s %6s %5s | %7s %7s | %6s\n", "scenario", "syncs", "bytes", "writes",
                "notes", "ncurses", "writes", "ratio");
    bool all_ok = true;
    bool one_write_each = true;
    int n = 0;
    for (const Scenario& s : scenarios) {
        std::string tag = std::string("s") + std::to_string(n++);
        std::string frames = p.work + "/" + tag + ".frames";
        int syncs = record_frames(p, s, frames);

        std::vector<std::string> argv_l{p.loftex()};
        argv_l.insert(argv_l.end(), s.args.begin(), s.args.end());
        Figures ours = traced(p, argv_l, base_env(p), s.keys, product_dir(p), tag + "-loftex");

        std::vector<std::string> env_c = base_env(p);
        env_c.push_back("TERMINFO=" + p.terminfo);
        std::string curses_out;
        Figures theirs =
            traced(p, {p.curses(), frames}, env_c, {}, p.work, tag + "-curses", &curses_out);
        if (curses_out.find("\x1b[?1049h") != std::string::npos) {
            std::fprintf(stderr, "ncurses switched to the alternate screen: check TERMINFO\n");
            return 1;
        }
        all_ok = all_ok && ours.ok && theirs.ok && syncs > 0;
        one_write_each = one_write_each && ours.writes <= syncs && ours.note_writes <= 1;
        std::printf("%-40s %6d %6zu %6d %5d | %7zu %7d | %6.3f\n", s.name, syncs, ours.bytes,
                    ours.writes, ours.note_writes, theirs.bytes, theirs.writes,
                    theirs.bytes ? double(ours.bytes) / double(theirs.bytes) : 0.0);
    }

    std::printf("\nloftex: at most one write per sync point, the notes in one: %s\n",
                one_write_each ? "yes" : "NO");

    constexpr int runs = 300;
    std::vector<double> loftex_times, hello_times;
    std::vector<std::string> argv_nf{p.loftex(), "A:"};
    for (int i = 0; i < runs; ++i) {
        loftex_times.push_back(
            bench::run_on_pty({argv_nf, base_env(p), product_dir(p), {}}).seconds);
        hello_times.push_back(bench::run_on_pty({{p.hello()}, base_env(p), p.work, {}}).seconds);
    }
    double lt = median(loftex_times), ht = median(hello_times);
    // Each pair ran back to back, so its ratio holds while the machine's
    // speed drifts; their median is the figure to quote.
    std::vector<double> pair_ratios;
    for (int i = 0; i < runs; ++i) pair_ratios.push_back(loftex_times[i] / hello_times[i]);
    std::printf(
        "\nWall time on the terminal, median of %d runs, each run of one next to one of the "
        "other\n\n",
        runs);
    std::printf("%-40s %9.3f ms\n", "not-found run (LOFTEX A:)", lt * 1000);
    std::printf("%-40s %9.3f ms\n", "static hello", ht * 1000);
    std::printf("%-40s %9.2f\n", "ratio of the medians", lt / ht);
    std::printf("%-40s %9.2f\n", "ratio, median of the pairs", median(pair_ratios));

    int loftex_calls = system_calls(p, argv_nf, product_dir(p), "calls-loftex");
    int hello_calls = system_calls(p, {p.hello()}, p.work, "calls-hello");
    std::printf("\nSystem calls of one run (strace -f)\n\n");
    std::printf("%-40s %9d\n", "not-found run (LOFTEX A:)", loftex_calls);
    std::printf("%-40s %9d\n", "static hello", hello_calls);

    all_ok = bench::print_folder_rows({p.loftex(), p.peak(), p.strace(), p.hello(), p.stamp(),
                                       find_dosbox(), p.demo, p.work, tmpfs}) &&
             all_ok;
    all_ok = bench::print_drive_table_rows(p.work) && all_ok;
    std::error_code no_file;
    auto com_bytes = fs::file_size(p.dos_program(), no_file);
    if (no_file)
        std::printf("\nLOFTEX.COM was not built\n");
    else
        std::printf("\nLOFTEX.COM: %ju bytes\n", static_cast<std::uintmax_t>(com_bytes));
    if (!all_ok) {
        std::fprintf(stderr, "a run did not end normally\n");
        return 1;
    }
    return 0;
}
