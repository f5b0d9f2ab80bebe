// The route on a terminal that places its cursor: LOFTEX's screens and a
// DOS program's drawn on it, the presenter sending what changed.
#include "host/io/write_all.h"
#include "host/machine/vpc.h"
#include "host/terminal/front_state.h"
#include "host/terminal/mirror_view.h"
#include "host/terminal/signal_handlers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace host::front_detail {
namespace {

// Whether the terminal still shows what the install program left: nothing
// has changed the screen since. A resize or a stop meanwhile ends nothing:
// the terminal reflows the program's text or the shell writes below it,
// and painting the PC's screen over it would wipe the lines that tell
// whether the update worked.
bool child_screen_stands() {
    if (front.child_screen && std::memcmp(vpc().video, front.video_at_return, screen_bytes) != 0)
        front.child_screen = false;
    return front.child_screen;
}

// What LOFTEX's own screens need: 80 columns and 24 rows, as the 25th
// never holds more than the cursor.
constexpr TermSize own_need{screen_rows - 1, screen_cols};

bool too_small_for(TermSize need) {
    return front.size_known && (front.size.rows < need.rows || front.size.cols < need.cols);
}

// A resize or a return from a stop since the last sync: the size is read
// again, and nothing the terminal shows is trusted, as terminals reflow
// their text on a resize and the shell writes over it meanwhile.
void take_resize() {
    SignalRecord& noted = signal_record();
    if (!noted.resized && !noted.repaint) return;
    noted.resized = 0;
    noted.repaint = 0;
    winsize w = terminal_size();
    front.size = usable_size(w.ws_row, w.ws_col);
    front.size_known = w.ws_row > 0 && w.ws_col > 0;
    front.notice_for = {};
    forget_contents(front.shown);
}

// A terminal too small for the page shows one line that says so, naming
// the size it needs, instead of a clipped screen the user could misread;
// once it is large enough, for a resize or a smaller page, the page is
// painted again whole.
void present_or_notice(const TextPage& page, int row, int col, TermSize need, bool at_end) {
    if (too_small_for(need) && !at_end) {
        if (front.notice_for.rows != need.rows || front.notice_for.cols != need.cols)
            front.out += too_small_notice(front.size, need, front.ascii);
        front.notice_for = need;
        return;
    }
    if (front.notice_for.rows != 0) forget_contents(front.shown);
    front.notice_for = {};
    present(page, row, col, front.size, front.shown, front.out);
}

// One sync point: what changed on the page with the terminal's cursor at
// (row, col), and then the bytes of extra (the bell), in a single write;
// at_end for the screen that stays when the install program starts or the
// program ends, drawn whatever the terminal's size.
// Until the program changes the screen after the install program, the
// terminal keeps what that program left, its cursor included.
void sync_page(const TextPage& page, int row, int col, TermSize need, const char* extra,
               bool at_end) {
    if (!front.plan.draw) return;
    front.out.clear();
    child_screen_stands();
    take_resize();
    if (!front.child_screen) present_or_notice(page, row, col, need, at_end);
    note_leave();
    front.out += extra;
    if (front.out.empty()) return;
    // While a DOS program's screen is shown, an ending signal only ends
    // DOSBox, and it must not wait for a terminal that does not read.
    sigset_t block = asynchronous_signals(signal_record().mirroring), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    write_out(front.out.data(), front.out.size());
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The same for LOFTEX's own screen in video memory.
void sync_at(int row, int col, const char* extra, bool at_end) {
    sync_page(TextPage{vpc().video}, row, col, own_need, extra, at_end);
}

// While the program runs, the terminal's cursor stands at the text cursor,
// where the next character would go: behind a prompt that waits for a key,
// where the user's eyes are. The PC's hardware cursor may stand elsewhere
// (a help page puts it below the page); it is placed only at the end.
void sync_with(const char* extra) {
    TextCursor at = front.text_cursor();
    sync_at(at.row, at.col, extra, false);
}

// The bytes that make the terminal's cursor hidden or shown, and shaped as
// the program's where the terminal can (or its own again, for an end).
std::string cursor_look(bool hide, int shape) {
    std::string bytes;
    if (hide != front.cursor_off) bytes = hide ? "\x1b[?25l" : "\x1b[?25h";
    front.cursor_off = hide;
    if (front.shapes.reset.empty() || hide || shape == front.shape_set) return bytes;
    if (shape < 0)
        bytes += front.shapes.reset;
    else
        bytes += shape == static_cast<int>(CursorShape::block) ? front.shapes.block
                                                               : front.shapes.underline;
    front.shape_set = shape;
    return bytes;
}

// The DOS program's screen comes from its serial line into its own page,
// shown at its own size, and the terminal's cursor stands at the program's:
// hidden while the program hides it or parks it below the page (and after a
// stop or a resize hidden and shaped again, as the shell may have changed
// it), in its shape. Shown again, in the user's own shape, at the end.
void sync_mirror() {
    if (signal_record().repaint || signal_record().resized) {
        front.cursor_off = false;
        front.shape_set = front.shape_set >= 0 ? -2 : -1; // set again, or reset at the end
    }
    MirrorView view = mirror_view(vpc().mirror, vpc().video, front.scratch);
    std::string cursor = cursor_look(view.cursor_hidden, static_cast<int>(view.shape));
    sync_page(view.page, view.cursor_row, view.cursor_col, view.need, cursor.c_str(), false);
}

// The program has ended with the terminal too small for its last screen:
// the notice says so and what a key does, and the screen is drawn once the
// terminal is large enough; a key, or the end of input, goes on without it,
// the notice left standing. False then.
bool wait_for_room(const MirrorView& view) {
    while (key_take(front.keys) != 0) {
    } // typed for the program, which has ended
    TermSize noticed{};
    for (;;) {
        take_resize();
        if (!too_small_for(view.need)) return true;
        if (front.input_ended) return false;
        if (noticed.rows != front.size.rows || noticed.cols != front.size.cols) {
            std::string notice =
                too_small_notice(front.size, view.need, front.ascii,
                                 " for the program's last screen, or press a key") +
                "\x1b[?25h";
            front.cursor_off = false;
            write_out(notice.data(), notice.size());
            noticed = front.size;
            front.notice_for = view.need;
            front.child_col = std::min(front.size.cols - 1, 1); // behind the notice
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue; // a resize interrupts the wait
        unsigned char byte;
        ssize_t n = ::read(0, &byte, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n == 0) front.input_ended = true;
        return false;
    }
}

void sync_own(const char* extra) {
    sync_with(extra);
}

void wait_own() {
    sync_with("");
}

// The terminal's bell stands for the speaker's tone.
void ring() {
    sync_with("\a");
}

// The screen is synced, in one write with the terminal's cursor at the text
// cursor, where the program's own output would continue, so that the
// install program's output starts there (below the title frame).
void hand_over() {
    TextCursor at = front.text_cursor();
    sync_at(at.row, at.col, "", true);
}

// What the child drew stays; only what the program changes later is sent,
// from wherever the child left the cursor. Modes the child left on would
// outlast the program, so they go back first.
// The terminal is asked at once where the program left its cursor, in the
// same write; raw mode came first, so that the answer is neither echoed
// nor held for a line. It is read at the end (child_cursor_col): nothing
// reads keys after the install program.
void take_back() {
    std::string out = after_child_modes;
    front.cursor_asked = front.plan.termios_fd == 0 && signal_record().raw_on;
    if (front.cursor_asked) out += cursor_query;
    write_out(out.data(), out.size());
    forget_terminal_state(front.shown);
    front.child_screen = true;
}

// What the program left stays, as after a host install program, and the
// prompt follows its cursor, which the last sync put on the terminal: on a
// line of its own below the page when the cursor was parked there.
void program_end() {
    MirrorView view = mirror_view(vpc().mirror, vpc().video, front.scratch);
    int row = 0, col = 0;
    mirror_end_cursor(view, row, col);
    bool drawn = wait_for_room(view);
    std::string cursor = cursor_look(false, -1);
    if (drawn) {
        sync_page(view.page, row, col, view.need, cursor.c_str(), false);
        front.child_col = std::min(col, front.size.cols - 1);
    } else {
        write_out(cursor.data(), cursor.size());
    }
    front.child_screen = true;
}

void nothing() {}

void finish() {
    // The answer is read even when it is not needed, so that it does not
    // reach the shell as typed text.
    int child_col = child_cursor_col();
    if (child_screen_stands()) {
        std::string line = prompt_line(child_col);
        write_out(line.data(), line.size());
    } else {
        // The new line goes with the last screen, in the same write, from
        // where the hardware cursor was left.
        int col = std::min<int>(vpc().hw_col, front.size.cols - 1);
        sync_at(vpc().hw_row, vpc().hw_col, prompt_line(col).c_str(), true);
    }
}

} // namespace

const Route& terminal_route() {
    static const Route route{sync_own,    wait_own,    ring,    hand_over,   take_back,
                             sync_mirror, sync_mirror, nothing, program_end, finish};
    return route;
}

// What a signal that ends the program writes last (leave_at).
void note_leave() {
    std::string leave;
    SignalRecord& record = signal_record();
    if (record.mirroring) {
        MirrorView view = mirror_view(vpc().mirror, vpc().video, front.scratch);
        int row = 0, col = 0;
        mirror_end_cursor(view, row, col);
        if (front.shape_set != -1) leave = front.shapes.reset;
        leave += leave_at(row, col, front.size);
    } else if (!front.child_screen) {
        TextCursor at = front.text_cursor();
        leave = leave_at(at.row, at.col, front.size);
    } else if (front.child_col >= 0) {
        leave = prompt_line(front.child_col); // the cursor is there already
    }
    set_leave(leave.data(), leave.size());
}

} // namespace host::front_detail
