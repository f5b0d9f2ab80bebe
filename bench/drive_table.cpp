// The benchmark's rows for the drive table.
#include "drive_table.h"

#include "host/driveview/drive_resolve.h"
#include "host/driveview/drive_table.h"
#include "host/driveview/drive_view.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace bench {
namespace {

constexpr int batches = 15;
constexpr int per_batch = 200000;

// The folder of drive d: long, as an installation deep in a home folder
// is, and each one a sibling of the others, so that finding the drive
// that holds a path compares with every folder of the table.
std::string drive_folder(const std::string& work, int d) {
    return work + "/drives/" + std::string(120, 'p') + "/drive-" + static_cast<char>('a' + d);
}

// LOFTEX_DRIVES for all 26 letters, with C:\KAVORN\DRVL300.KVL on Z:.
std::string make_drives(const std::string& work) {
    std::string drives;
    for (int d = 0; d < host::dos_drive_count; ++d) {
        std::string folder = drive_folder(work, d);
        fs::create_directories(folder + "/KAVORN");
        std::FILE* f = std::fopen((folder + "/KAVORN/DRVL300.KVL").c_str(), "w");
        if (f) std::fclose(f);
        drives +=
            std::string(drives.empty() ? "" : ";") + static_cast<char>('A' + d) + "=" + folder;
    }
    return drives;
}

// Nanoseconds per call of work, the median of the batches.
template <typename Work> double ns_per_call(Work work) {
    std::vector<double> ns;
    for (int b = 0; b < batches; ++b) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < per_batch; ++i) work();
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        ns.push_back(took.count() / per_batch);
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

} // namespace

bool print_drive_table_rows(const std::string& work) {
    std::string drives = make_drives(work);
    std::string reason;
    if (!host::drive_view_configure(drives.c_str(), drive_folder(work, 25).c_str(), reason)) {
        std::fprintf(stderr, "the drive table: %s\n", reason.c_str());
        return false;
    }
    const host::DriveView& view = host::drive_view();
    std::string host_file = drive_folder(work, 25) + "/KAVORN/DRVL300.KVL";
    bool ok = true;
    double lookup = ns_per_call([&] {
        const char* rest = nullptr;
        ok = host::drive_holding(view, host_file.c_str(), &rest) == 25 && ok;
    });
    double resolve = ns_per_call([&] {
        host::DriveResolved out;
        ok = host::drive_resolve("Z:\\KAVORN\\DRVL300.KVL", out) && ok;
    });
    double kernel = ns_per_call([&] {
        struct stat st;
        ok = stat(host_file.c_str(), &st) == 0 && ok;
    });
    std::printf("\nThe drive table: 26 drives on folders of %zu bytes each, median of %d batches "
                "of %d calls\n\n",
                drive_folder(work, 0).size(), batches, per_batch);
    std::printf("%-52s %9.1f ns\n", "the drive holding a host path (drive_holding)", lookup);
    std::printf("%-52s %9.1f ns\n", "Z:\\KAVORN\\DRVL300.KVL resolved (drive_resolve)", resolve);
    std::printf("%-52s %9.1f ns\n", "stat of the same host file", kernel);
    std::printf("%-52s %9.2f\n", "ratio, resolved to stat", resolve / kernel);
    return ok;
}

} // namespace bench
