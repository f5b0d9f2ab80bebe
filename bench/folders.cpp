// The benchmark's rows for large folders.
#include "folders.h"

#include "host/driveview/dos_names.h"
#include "pty_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace bench {
namespace {

// The files besides the product's: of every four, three valid 8.3 names
// (upper case with an extension, lower case with one, none) and one long
// name with a blank, which find-first does not see.
std::string filler_name(int i) {
    char name[32];
    switch (i % 4) {
    case 0:
        std::snprintf(name, sizeof name, "F%07d.DAT", i);
        break;
    case 1:
        std::snprintf(name, sizeof name, "d%07d.txt", i);
        break;
    case 2:
        std::snprintf(name, sizeof name, "R%06d", i % 1000000);
        break;
    default:
        std::snprintf(name, sizeof name, "photo %07d.jpeg", i);
        break;
    }
    return name;
}

// A DOS program that ends at once with exit code 0 (mov ax,4C00h; int 21h)
// behind the smallest MZ header: the install program of the DOSBox route.
std::string dos_stand_in() {
    const unsigned char code[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};
    const std::size_t header = 32, size = header + sizeof code;
    std::string exe(header, '\0');
    auto word = [&exe](std::size_t at, std::size_t value) {
        exe[at] = static_cast<char>(value & 0xFF);
        exe[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    };
    exe[0] = 'M';
    exe[1] = 'Z';
    word(2, size % 512);
    word(4, (size + 511) / 512);
    word(8, header / 16);
    word(10, 0x20);   // memory beyond the image
    word(12, 0xFFFF); // as much as there is
    word(16, 0x200);  // SS:SP at 0:200h, inside the memory asked for
    word(24, 0x1C);
    return exe + std::string(reinterpret_cast<const char*>(code), sizeof code);
}

struct Fixture {
    std::string c, b;
    std::size_t valid_bytes = 0; // the valid 8.3 names of C:\, each with its terminator
    std::string tmpdir;          // TMPDIR for the DOSBox route's work folder, "" for none
};

void touch(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// The product in C:\ with NAW300.KVL as its module file and `files`
// entries in all; the update library on B:. Kept between runs of the
// benchmark, as making 300,000 files takes a while.
Fixture make_fixture(const FolderBench& bench, const std::string& under, int files) {
    std::string root = under + "/folder" + std::to_string(files);
    Fixture f{root + "/C", root + "/B", 0, ""};
    std::string made = root + "/made";
    if (!fs::exists(made)) {
        fs::remove_all(root);
        fs::create_directories(f.c);
        fs::create_directories(f.b);
        fs::copy_file(bench.demo + "/C/KAVORN/KAVORN.EXE", f.c + "/KAVORN.EXE");
        fs::copy_file(bench.demo + "/C/KAVORN/DRVL300.KVL", f.c + "/DRVL300.KVL");
        fs::copy_file(bench.demo + "/C/KAVORN/QMD300.KVL", f.c + "/NAW300.KVL");
        fs::copy_file(bench.install_program, f.c + "/BRASKO.EXE");
        fs::permissions(f.c + "/BRASKO.EXE", fs::perms::owner_all);
        fs::copy_file(bench.demo + "/B/DRVL300U.UPK", f.b + "/DRVL300U.UPK");
        for (int i = 4; i < files; ++i) touch(f.c + "/" + filler_name(i));
        touch(made);
    }
    if (DIR* dir = ::opendir(f.c.c_str())) {
        while (dirent* e = ::readdir(dir))
            if (host::is_valid_83(e->d_name)) f.valid_bytes += std::strlen(e->d_name) + 1;
        ::closedir(dir);
    }
    return f;
}

enum class Route { native, dosbox };

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The install program of the route written over BRASKO.EXE, which keeps
// its entry in C:\ and so leaves the folder as it was.
void use_route(const FolderBench& bench, const Fixture& f, Route route) {
    std::string bytes = route == Route::native ? slurp(bench.install_program) : dos_stand_in();
    std::ofstream(f.c + "/BRASKO.EXE", std::ios::binary | std::ios::trunc) << bytes;
}

std::string stamp_file(const FolderBench& bench) {
    return bench.work + "/dosbox.stamp";
}

// The variables that keep DOSBox headless and silent, with a home folder
// of its own.
std::vector<std::string> dosbox_env(const FolderBench& bench) {
    return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
            "HOME=" + bench.work + "/dosbox-home"};
}

std::vector<std::string> env_for(const FolderBench& bench, const Fixture& f, Route route) {
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm-256color",
                                 "LOFTEX_DRIVES=C=" + f.c + ";B=" + f.b};
    if (route == Route::dosbox) {
        for (const std::string& v : dosbox_env(bench)) env.push_back(v);
        env.push_back("LOFTEX_DOSBOX=" + bench.stamp);
        env.push_back("LOFTEX_BENCH_DOSBOX=" + bench.dosbox);
        env.push_back("LOFTEX_BENCH_STAMP=" + stamp_file(bench));
        if (!f.tmpdir.empty()) env.push_back("TMPDIR=" + f.tmpdir);
    }
    return env;
}

// DOSBox reads a large folder slowly (minutes for 300,000 entries).
constexpr int dosbox_deadline_s = 3600;

PtyRun typical_run(const FolderBench& bench, const Fixture& f, Route route) {
    PtyRun run{{bench.loftex, "B:"}, env_for(bench, f, route), f.c, {}};
    if (route == Route::dosbox) run.deadline_s = dosbox_deadline_s;
    return run;
}

PtyRun ls_run(const FolderBench& bench, const Fixture& f) {
    PtyRun run{{"/bin/ls", "-f", f.c}, env_for(bench, f, Route::native), f.c, {}};
    run.output_file = "/dev/null";
    return run;
}

bool ended_well(const PtyResult& r) {
    return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}

// The seconds DOSBox ran in the last run of the DOSBox route, from the
// stamp tool's file; 0 when there is none.
double dosbox_seconds(const FolderBench& bench) {
    long long start = 0, end = 0;
    std::istringstream(slurp(stamp_file(bench))) >> start >> end;
    return end > start ? double(end - start) / 1e9 : 0.0;
}

struct Getdents {
    int own = 0;      // the program's own process
    int children = 0; // the install program, or DOSBox, with its children
};

// The getdents64 calls of a run: strace's log names the process of each
// call, and the first process that starts a program is the program itself.
Getdents getdents_calls(const FolderBench& bench, PtyRun run, bool& ok) {
    std::string log = bench.work + "/getdents.log";
    std::vector<std::string> argv{bench.strace, "-f", "-qq", "-e", "trace=getdents64,execve",
                                  "-o",         log,  "--"};
    argv.insert(argv.end(), run.argv.begin(), run.argv.end());
    run.argv = argv;
    ok = ended_well(run_on_pty(run)) && ok;
    std::stringstream s(slurp(log));
    Getdents calls;
    long first = -1;
    for (std::string line; std::getline(s, line);) {
        long pid = std::atol(line.c_str());
        if (first < 0 && line.find("execve(") != std::string::npos) first = pid;
        if (line.find("getdents64(") == std::string::npos) continue;
        if (pid == first)
            ++calls.own;
        else
            ++calls.children;
    }
    return calls;
}

// The largest resident set of a run, in KiB.
long peak_kib(const FolderBench& bench, PtyRun run, bool& ok) {
    std::string out = bench.work + "/peak";
    std::vector<std::string> argv{bench.peak, out};
    argv.insert(argv.end(), run.argv.begin(), run.argv.end());
    run.argv = argv;
    ok = ended_well(run_on_pty(run)) && ok;
    long kib = 0;
    std::istringstream(slurp(out)) >> kib;
    return kib;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

// Wall times of interleaved runs: the program's own part (for the DOSBox
// route, the run less the time DOSBox ran) next to one `ls -f` each.
struct Walls {
    double own, ls, pair_ratio, dosbox;
};

Walls time_runs(const FolderBench& bench, const Fixture& f, Route route, int runs, bool& ok) {
    std::vector<double> own, ls, ratios, dosbox;
    for (int i = 0; i < runs; ++i) {
        std::remove(stamp_file(bench).c_str());
        PtyResult r = run_on_pty(typical_run(bench, f, route));
        ok = ended_well(r) && ok;
        double inside = route == Route::dosbox ? dosbox_seconds(bench) : 0.0;
        own.push_back(r.seconds - inside);
        dosbox.push_back(inside);
        ls.push_back(run_on_pty(ls_run(bench, f)).seconds);
        ratios.push_back(ratio(own.back(), ls.back()));
    }
    return {median(own), median(ls), median(ratios), median(dosbox)};
}

// Fewer runs where DOSBox takes long over the folder.
int runs_for(Route route, int files) {
    if (route == Route::native) return 9;
    return files >= 300000 ? 3 : files >= 100000 ? 5 : 9;
}

void print_row(const FolderBench& bench, const Fixture& f, const Fixture& empty, Route route,
               const char* place, int files, bool& ok) {
    use_route(bench, f, route);
    Getdents calls = getdents_calls(bench, typical_run(bench, f, route), ok);
    Getdents ls_calls = getdents_calls(bench, ls_run(bench, f), ok);
    Walls w = time_runs(bench, f, route, runs_for(route, files), ok);
    std::printf("%-6s %-6s %6d | %5d %5d %5d %5d | %7.1f %7.1f %5.2f %5.2f", place,
                route == Route::native ? "host" : "DOSBox", files, calls.own, calls.children,
                ls_calls.own, calls.own - ls_calls.own, w.own * 1000, w.ls * 1000,
                ratio(w.own, w.ls), w.pair_ratio);
    if (route == Route::dosbox) {
        std::printf(" %8.1f | %7s\n", w.dosbox, "-");
        return;
    }
    std::printf(" %8s |", "-");
    use_route(bench, empty, route);
    std::vector<double> peaks, bases;
    for (int i = 0; i < 3; ++i) {
        peaks.push_back(double(peak_kib(bench, typical_run(bench, f, route), ok)));
        bases.push_back(double(peak_kib(bench, typical_run(bench, empty, route), ok)));
    }
    double grown = median(peaks) - median(bases);
    double names_kib = double(f.valid_bytes) / 1024.0;
    std::printf(" %7.0f %7.0f %5.2f\n", grown, names_kib, ratio(grown, names_kib));
}

// The folder sizes: all three, or those LOFTEX_BENCH_FILES lists
// ("10000,100000") for a shorter look.
std::vector<int> folder_sizes() {
    const char* chosen = std::getenv("LOFTEX_BENCH_FILES");
    if (!chosen || !*chosen) return {10000, 100000, 300000};
    std::vector<int> sizes;
    std::stringstream s(chosen);
    for (std::string item; std::getline(s, item, ',');)
        if (int n = std::atoi(item.c_str()); n > 4) sizes.push_back(n);
    return sizes;
}

// The DOSBox route on the product's files alone, against DOSBox starting the
// same program from a configuration of its own.
void print_dosbox_part(const FolderBench& bench, const Fixture& f, bool& ok) {
    use_route(bench, f, Route::dosbox);
    std::string conf = bench.work + "/alone.conf";
    std::ofstream(conf) << "[autoexec]\nMOUNT C \"" << f.c << "\"\nMOUNT B \"" << f.b
                        << "\"\nC:\nBRASKO.EXE\nEXIT\n";
    std::vector<std::string> env = dosbox_env(bench);
    env.push_back("PATH=/usr/bin:/bin");
    PtyRun alone{{bench.dosbox, "-conf", conf}, env, f.c, {}};
    alone.output_file = "/dev/null";
    constexpr int runs = 21;
    std::vector<double> route, inside, own, by_itself, differences;
    for (int i = 0; i < runs; ++i) {
        std::remove(stamp_file(bench).c_str());
        PtyResult r = run_on_pty(typical_run(bench, f, Route::dosbox));
        ok = ended_well(r) && ok;
        route.push_back(r.seconds);
        inside.push_back(dosbox_seconds(bench));
        own.push_back(route.back() - inside.back());
        PtyResult a = run_on_pty(alone);
        ok = ended_well(a) && ok;
        by_itself.push_back(a.seconds);
        differences.push_back(route.back() - by_itself.back());
    }
    std::printf("\nThe DOSBox route with only the product's files in C:\\, against DOSBox alone\n"
                "starting the same DOS program from its own configuration (median of %d runs,\n"
                "each run of one next to one of the other)\n\n",
                runs);
    std::printf("%-44s %9.1f ms\n", "the DOSBox route (LOFTEX B:)", median(route) * 1000);
    std::printf("%-44s %9.1f ms\n", "DOSBox alone", median(by_itself) * 1000);
    std::printf("%-44s %9.2f\n", "ratio of the medians", ratio(median(route), median(by_itself)));
    std::printf("%-44s %9.1f ms\n", "the route's own part, median of the pairs",
                median(differences) * 1000);
    std::printf("%-44s %9.1f ms\n", "the route outside DOSBox (timed inside it)",
                median(own) * 1000);
}

} // namespace

bool print_folder_rows(const FolderBench& bench) {
    std::printf(
        "\nA typical run (LOFTEX B:) with the product in C:\\ among other files, its module\n"
        "file NAW300.KVL (the last prefix looked for), against one `ls -f` of C:\\. The\n"
        "install program is a host program (route host) or a DOS one run by headless DOSBox\n"
        "(route DOSBox; DOSBox reads the folder itself, slowly: fewer runs there; on\n"
        "tmpfs its work folder is made there too, TMPDIR naming the tmpfs).\n"
        "getdents64: calls of the program's own process, of its children (the install\n"
        "program, or DOSBox), of ls -f, and own less ls -f; wall: the program's own part\n"
        "(the whole run, or the run less the time DOSBox ran) against ls -f (to /dev/null),\n"
        "medians of interleaved runs (9; with DOSBox 9, 5, 3), their ratio, and the median\n"
        "of the pairs' ratios; DOSBox s: the time DOSBox ran; memory: largest resident set\n"
        "less that of the same run with only the product's files in C:\\, against the\n"
        "bytes of C:\\'s valid 8.3 names (with terminators). Of every four other files\n"
        "three have valid 8.3 names, one a long name.\n\n");
    std::printf("%-6s %-6s %6s | %5s %5s %5s %5s | %7s %7s %5s %5s %8s | %7s %7s %5s\n", "on",
                "route", "files", "getd.", "child", "ls -f", "more", "wall ms", "ls ms", "ratio",
                "pairs", "DOSBox s", "mem KiB", "names", "ratio");
    bool ok = true;
    fs::create_directories(bench.work + "/dosbox-home");
    struct Place {
        const char* name;
        std::string folder;
    };
    std::vector<Place> places{{"disk", bench.work}};
    if (!bench.tmpfs.empty()) places.push_back({"tmpfs", bench.tmpfs});
    for (const Place& place : places) {
        // On tmpfs the DOSBox route's work folder is made there too.
        std::string tmpdir = place.folder == bench.tmpfs ? bench.tmpfs : "";
        Fixture empty = make_fixture(bench, place.folder, 4);
        for (int files : folder_sizes()) {
            Fixture f = make_fixture(bench, place.folder, files);
            f.tmpdir = tmpdir;
            print_row(bench, f, empty, Route::native, place.name, files, ok);
            if (!bench.dosbox.empty())
                print_row(bench, f, empty, Route::dosbox, place.name, files, ok);
            std::fflush(stdout);
        }
    }
    if (bench.tmpfs.empty()) std::printf("(no tmpfs: the rows on tmpfs are left out)\n");
    if (bench.dosbox.empty()) {
        std::printf("(DOSBox is not installed: the rows of the DOSBox route are left out)\n");
        return ok;
    }
    print_dosbox_part(bench, make_fixture(bench, bench.work, 4), ok);
    return ok;
}

} // namespace bench
