#include "host/child/dosbox/line_run.h"

#include "host/machine/vpc.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace host {
namespace {

// Long enough to let the processor rest, short enough for an Esc on its own
// to become the Esc key soon after its time is up.
constexpr int line_wait_ms = 10;

// A key frame is a few bytes; should DOSBox not read them the key is lost,
// never LOFTEX held.
void send(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

LineRun::~LineRun() {
    if (begun_) end();
    close_serial_line(line_);
}

bool LineRun::open(std::string& reason) {
    return open_serial_line(line_, reason);
}

std::string LineRun::begin(const std::string& mark) {
    screen_.mark = mark;
    VirtualPC& pc = vpc();
    int row = 0, col = 0;
    pc.devices.mirror_begin(row, col);
    begun_ = true;
    std::string bytes(reinterpret_cast<const char*>(pc.video), line_screen_bytes);
    bytes += static_cast<char>(row);
    bytes += static_cast<char>(col);
    return bytes;
}

void LineRun::read_line() {
    unsigned char buffer[4096];
    for (;;) {
        ssize_t n = read(line_.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            LineMessage message;
            if (!line_take(decoder_, buffer[i], message)) continue;
            bool was_heard = screen_.heard;
            apply_line_message(screen_, message, vpc());
            if (!screen_.answer.empty()) {
                send(line_.master, screen_.answer);
                screen_.answer.clear();
            }
            if (screen_.heard && !was_heard) {
                lock_serial_line(line_);
                send(line_.master, keys_);
                keys_.clear();
            }
        }
    }
}

bool LineRun::serve() {
    pollfd p[2] = {{line_.master, POLLIN, 0}, {0, POLLIN, 0}};
    poll(p, 2, line_wait_ms);
    read_line();
    std::uint32_t key = vpc().devices.mirror_key();
    if (key & (mirror_end_all | mirror_input_ended)) {
        ending_ = key & mirror_end_all ? Ending::by_user : Ending::input_ended;
        return false;
    }
    if (key & mirror_typed) {
        std::string frame = line_key_frame(static_cast<std::uint16_t>(key & 0xFFFF));
        if (screen_.heard)
            send(line_.master, frame);
        else
            keys_ += frame;
    }
    return true;
}

void LineRun::end() {
    if (!begun_) return;
    read_line();
    vpc().devices.mirror_end();
    begun_ = false;
}

} // namespace host
