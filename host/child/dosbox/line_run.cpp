// The serving loop of the line while DOSBox runs: it sleeps until the line
// or the terminal has something, paints only what a message changed, and
// passes keys on only as fast as the program's keyboard buffer takes them.
#include "host/child/dosbox/line_run.h"

#include "host/machine/vpc.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace host {
namespace {

// While a message is coming in, the line is read at most this often, so
// that its bytes are read many at a time rather than each as it comes (at
// 115,200 baud about 35 bytes in 3 ms).
constexpr std::uint64_t line_pace_ms = 3;

// A key frame is a few bytes; should DOSBox not read them, the key goes
// again later (key_flow.h), and LOFTEX is never held.
void send(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u +
           static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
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

// What came on the line, read in bulk: one read unless it filled the
// buffer, or all there is to_the_end; true when a message may have changed
// the screen.
bool LineRun::read_line(bool to_the_end) {
    unsigned char buffer[4096];
    bool changed = false;
    for (;;) {
        ssize_t n = read(line_.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return changed;
        line_read_ms_ = now_ms();
        bool more = static_cast<std::size_t>(n) == sizeof buffer;
        for (ssize_t i = 0; i < n; ++i) {
            LineMessage message;
            if (!line_take(decoder_, buffer[i], message)) continue;
            if (message.type == LineType::room) {
                key_flow_room(flow_, message.payload[0], message.payload[1], now_ms());
                continue;
            }
            if (message.type == LineType::waits) {
                key_flow_counted(flow_, message.payload[0], now_ms());
                waits_ = true;
                waits_after_ = message.payload[0];
                continue;
            }
            bool was_heard = screen_.heard;
            apply_line_message(screen_, message, vpc());
            if (!screen_.answer.empty()) {
                send(line_.master, screen_.answer);
                screen_.answer.clear();
            }
            if (screen_.heard && !was_heard) lock_serial_line(line_);
            // Only what says nothing of the screen leaves it unpainted.
            changed =
                changed || (message.type != LineType::check && message.type != LineType::hello);
        }
        if (!more && !to_the_end) return changed;
    }
}

// Keys from the terminal while the flow can hold them; false when DOSBox
// and LOFTEX are to end.
bool LineRun::take_keys() {
    while (key_flow_has_space(flow_)) {
        std::uint32_t key =
            vpc().devices.mirror_key(waits_ && key_flow_none_coming(flow_, waits_after_));
        if (key & (mirror_end_all | mirror_input_ended)) {
            ending_ = key & mirror_end_all ? Ending::by_user : Ending::input_ended;
            return false;
        }
        if (!(key & mirror_typed)) break;
        key_flow_offer(flow_, static_cast<std::uint16_t>(key & 0xFFFF));
    }
    return true;
}

// The keys the keyboard buffer has room for, in one write; first, keys
// whose frames went uncounted for too long go again.
void LineRun::send_keys() {
    std::string frames;
    std::uint16_t word;
    std::uint8_t number;
    std::uint64_t now = now_ms();
    key_flow_resend(flow_, now);
    while (key_flow_next(flow_, word, number, now)) frames += line_key_frame(word, number);
    if (!frames.empty()) send(line_.master, frames);
}

bool LineRun::serve() {
    if (!masked_) {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        sigprocmask(SIG_BLOCK, &child, &unmasked_);
        sigdelset(&unmasked_, SIGCHLD);
        masked_ = true;
    }
    if (!take_keys()) return false;
    send_keys();
    int key_wait = -1;
    bool terminal = vpc().devices.mirror_wait(key_wait) && key_flow_has_space(flow_);
    int wait_ms = terminal ? key_wait : -1;
    std::uint64_t now = now_ms();
    int resend = key_flow_resend_wait(flow_, now);
    if (resend >= 0) wait_ms = wait_ms < 0 ? resend : std::min(wait_ms, resend);
    bool line_due = now >= line_read_ms_ + line_pace_ms;
    if (!line_due) {
        int left = static_cast<int>(line_read_ms_ + line_pace_ms - now);
        wait_ms = wait_ms < 0 ? left : std::min(wait_ms, left);
    }
    pollfd p[2] = {{line_due ? line_.master : -1, POLLIN, 0}, {terminal ? 0 : -1, POLLIN, 0}};
    timespec limit{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    int ready = ppoll(p, 2, wait_ms < 0 ? nullptr : &limit, &unmasked_);
    bool changed = ready < 0; // a signal: a resize or a continue may ask for a repaint
    bool line_ready = line_due ? p[0].revents != 0 : now_ms() >= line_read_ms_ + line_pace_ms;
    if (line_ready) changed = read_line() || changed;
    if (!take_keys()) return false;
    send_keys();
    if (changed) vpc().devices.mirror_sync();
    return true;
}

void LineRun::end() {
    if (!begun_) return;
    read_line(true);
    vpc().devices.mirror_end();
    begun_ = false;
    if (masked_) {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        sigprocmask(SIG_UNBLOCK, &child, nullptr);
        masked_ = false;
    }
}

} // namespace host
