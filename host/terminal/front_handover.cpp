// The hand-over of the terminal to a host install program and its taking
// back: the user's settings and the descriptors' flags while it runs, and
// where it left the cursor.
#include "host/machine/vpc.h"
#include "host/terminal/front_state.h"
#include "host/terminal/signal_handlers.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace host::front_detail {
namespace {

// How long the terminal has to say where its cursor is. A terminal answers
// at once, over a slow link within a round trip; an answer that came later
// would reach the shell as typed text, so the wait is long, and is paid in
// full only on a terminal that never answers, once, after the install
// program.
constexpr int cursor_report_ms = 1000;

// The status flags of the standard descriptors while the install program
// runs: one that sets O_NONBLOCK on the terminal it shares sets it for the
// program and the shell after it too.
int stream_flags[3] = {-1, -1, -1};

} // namespace

// The route shows the screen as it stands, and the terminal is in its
// ordinary state already: the settings go back to the user's.
void suspend() {
    for (int fd = 0; fd < 3; ++fd) stream_flags[fd] = fcntl(fd, F_GETFL);
    front.route->hand_over();
    signal_record().handed_over = 1;
    leave_raw();
}

// The descriptors' flags the child changed go back, each of the three: a
// separate standard output keeps an O_NONBLOCK otherwise. Raw mode comes
// before the route takes the terminal back.
void resume() {
    for (int fd = 0; fd < 3; ++fd) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && stream_flags[fd] >= 0 && flags != stream_flags[fd])
            fcntl(fd, F_SETFL, stream_flags[fd]);
    }
    enter_raw();
    front.child_ran = true;
    std::memcpy(front.video_at_return, vpc().video, screen_bytes);
    front.route->take_back();
    signal_record().handed_over = 0;
}

// Keys typed meanwhile are dropped; the program reads none any more.
int child_cursor_col() {
    if (!front.cursor_asked || !signal_record().raw_on) return front.child_col;
    front.cursor_asked = false;
    std::string input;
    catch_signals();
    std::uint64_t until = now_ms() + cursor_report_ms;
    for (std::uint64_t now = now_ms(); now < until; now = now_ms()) {
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(until - now)) <= 0) continue;
        char buffer[64];
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) break;
        input.append(buffer, static_cast<std::size_t>(n));
        int col = reported_cursor_col(input);
        if (col >= 0) return col;
    }
    return -1;
}

} // namespace host::front_detail
