#include "folders.h"

#include "host/dosview/dos_names.h"
#include "pty_run.h"

#include <algorithm>
#include <cstdio>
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

struct Fixture {
    std::string c, b;
    std::size_t valid_bytes = 0; // the valid 8.3 names of C:\, each with its terminator
};

void touch(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// The product in C:\ with NAW300.KVL as its module file and `files`
// entries in all; the update library on B:. Kept between runs of the
// benchmark, as making 300,000 files takes a while.
Fixture make_fixture(const FolderBench& bench, int files) {
    std::string root = bench.work + "/folder" + std::to_string(files);
    Fixture f{root + "/C", root + "/B"};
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

std::vector<std::string> env_for(const Fixture& f) {
    return {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm-256color",
            "LOFTEX_DRIVES=C=" + f.c + ";B=" + f.b};
}

PtyRun typical_run(const FolderBench& bench, const Fixture& f) {
    return {{bench.loftex, "B:"}, env_for(f), f.c, {}};
}

PtyRun ls_run(const Fixture& f) {
    PtyRun run{{"/bin/ls", "-f", f.c}, env_for(f), f.c, {}};
    run.output_file = "/dev/null";
    return run;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The getdents64 calls of a run, its children's included.
int getdents_calls(const FolderBench& bench, PtyRun run, const std::string& log, bool& ok) {
    std::vector<std::string> argv{bench.strace,       "-f", "-qq", "-e",
                                  "trace=getdents64", "-o", log,   "--"};
    argv.insert(argv.end(), run.argv.begin(), run.argv.end());
    run.argv = argv;
    PtyResult r = run_on_pty(run);
    ok = ok && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    std::stringstream s(slurp(log));
    int count = 0;
    for (std::string line; std::getline(s, line);)
        if (line.find("getdents64(") != std::string::npos) ++count;
    return count;
}

// The largest resident set of a run, in KiB.
long peak_kib(const FolderBench& bench, PtyRun run, const std::string& out, bool& ok) {
    std::vector<std::string> argv{bench.peak, out};
    argv.insert(argv.end(), run.argv.begin(), run.argv.end());
    run.argv = argv;
    PtyResult r = run_on_pty(run);
    ok = ok && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    long kib = 0;
    std::istringstream(slurp(out)) >> kib;
    return kib;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Row {
    int getdents, ls_getdents;
    double seconds, ls_seconds;
    long peak_kib, base_kib;
    std::size_t valid_bytes;
};

Row measure(const FolderBench& bench, const Fixture& f, const Fixture& empty, bool& ok) {
    Row row{};
    row.valid_bytes = f.valid_bytes;
    row.getdents = getdents_calls(bench, typical_run(bench, f), bench.work + "/getdents.log", ok);
    row.ls_getdents = getdents_calls(bench, ls_run(f), bench.work + "/getdents.log", ok);
    constexpr int runs = 9;
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        PtyResult r = run_on_pty(typical_run(bench, f));
        ok = ok && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
        ours.push_back(r.seconds);
        theirs.push_back(run_on_pty(ls_run(f)).seconds);
    }
    row.seconds = median(ours);
    row.ls_seconds = median(theirs);
    std::vector<double> peaks, bases;
    for (int i = 0; i < 3; ++i) {
        peaks.push_back(double(peak_kib(bench, typical_run(bench, f), bench.work + "/peak", ok)));
        bases.push_back(
            double(peak_kib(bench, typical_run(bench, empty), bench.work + "/peak", ok)));
    }
    row.peak_kib = long(median(peaks));
    row.base_kib = long(median(bases));
    return row;
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

} // namespace

bool print_folder_rows(const FolderBench& bench) {
    std::printf(
        "\nA typical run (LOFTEX B:) with the product in C:\\ among other files, its module\n"
        "file NAW300.KVL (the last prefix looked for), against one `ls -f` of C:\\.\n"
        "getdents64: calls of the whole run; wall: median of 9 runs (ls -f to /dev/null);\n"
        "memory: largest resident set less that of the same run with only the product's\n"
        "files in C:\\, against the bytes of C:\\'s valid 8.3 names (with terminators).\n"
        "Of every four other files three have valid 8.3 names, one a long name.\n\n");
    std::printf("%-8s | %6s %6s %5s | %8s %8s %5s | %8s %8s %5s\n", "files", "getd.", "ls -f",
                "ratio", "wall ms", "ls -f ms", "ratio", "mem KiB", "names", "ratio");
    bool ok = true;
    Fixture empty = make_fixture(bench, 4);
    for (int files : {10000, 100000, 300000}) {
        Fixture f = make_fixture(bench, files);
        Row r = measure(bench, f, empty, ok);
        double names_kib = double(r.valid_bytes) / 1024.0;
        long grown = r.peak_kib - r.base_kib;
        std::printf("%-8d | %6d %6d %5.2f | %8.1f %8.1f %5.2f | %8ld %8.0f %5.2f\n", files,
                    r.getdents, r.ls_getdents, ratio(r.getdents, r.ls_getdents), r.seconds * 1000,
                    r.ls_seconds * 1000, ratio(r.seconds, r.ls_seconds), grown, names_kib,
                    ratio(double(grown), names_kib));
    }
    return ok;
}

} // namespace bench
