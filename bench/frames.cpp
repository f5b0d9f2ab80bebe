// Runs the program headless, with the keys given, and writes the screen as
// it stands at each sync point (video memory, then the hardware cursor's row
// and column) to a file: the frames a terminal library has to draw to show
// the same run.
//
//   bench_frames FRAMES KEYS ARG...
//
// KEYS is a comma-separated list of pgdn, pgup and esc, or "-" for none;
// once they run out every key is Esc. ARG... are the program's arguments.
#include "host/driveview/drive_view.h"
#include "host/machine/vpc.h"
#include "pc/keys.h"
#include "update/program.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;

std::vector<Frame> frames;
std::vector<std::uint16_t> keys;
std::size_t next_key = 0;
const char* frames_path = nullptr;

void capture() {
    Frame f(host::screen_bytes + 2);
    host::dump_screen(f.data());
    if (frames.empty() || frames.back() != f) frames.push_back(f);
}

std::uint16_t sync_and_poll_key() {
    capture(); // the terminal front end syncs before it waits for a key
    return next_key < keys.size() ? keys[next_key++] : pc::key_esc;
}

void finish() {
    capture();
    FILE* out = std::fopen(frames_path, "wb");
    if (!out) return;
    for (const Frame& f : frames) std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

std::uint32_t ticks() {
    static std::uint32_t now = 0;
    return now++;
}

bool parse_keys(const std::string& list) {
    if (list == "-") return true;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        std::string name = list.substr(start, end == std::string::npos ? end : end - start);
        if (name == "pgdn")
            keys.push_back(pc::key_pgdn);
        else if (name == "pgup")
            keys.push_back(pc::key_pgup);
        else if (name == "esc")
            keys.push_back(pc::key_esc);
        else
            return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !parse_keys(argv[2])) {
        std::fprintf(stderr, "usage: bench_frames FRAMES KEYS ARG...\n");
        return 2;
    }
    frames_path = argv[1];
    char cwd[PATH_MAX];
    std::string reason;
    if (!getcwd(cwd, sizeof cwd) ||
        !host::drive_view_configure(std::getenv("LOFTEX_DRIVES"), cwd, reason)) {
        std::fprintf(stderr, "bench_frames: cannot set up the drives\n");
        return 2;
    }
    host::reset(3);
    host::Devices& d = host::vpc().devices;
    d.sync = capture;
    d.suspend = capture;
    d.sync_and_poll_key = sync_and_poll_key;
    d.ticks = ticks;
    d.finish = finish;
    // The program sees its own name in place of this tool's and the two
    // arguments of the tool taken out.
    argv[2] = argv[0];
    loftex_main(argc - 2, argv + 2);
}
