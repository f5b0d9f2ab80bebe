// The route on a terminal that places its cursor: LOFTEX's screens and a
// DOS program's drawn on it, the presenter sending what changed.
#include "host/io/ending_signals.h"
#include "host/io/write_all.h"
#include "host/machine/vpc.h"
#include "host/terminal/front_state.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/mirror_view.h"
#include "host/terminal/presenter.h"
#include "host/terminal/signal_handlers.h"
#include "host/terminal/terminfo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace host::front_detail {
namespace {

// What the terminal shows and how it is driven.
struct Drawn {
    TermSize size{screen_rows, screen_cols};
    bool size_known = false; // the terminal reports its size
    TermSize notice_for{};   // the need the terminal's too-small notice names; 0x0 for none
    GlyphSet glyphs;         // how cells are sent when the terminal is not UTF-8
    Shown shown;
    std::string out;
    // Since the install program returned, the terminal shows what it left,
    // not video memory.
    bool child_screen = false;
    bool cursor_off = false;    // the terminal's cursor is hidden, as the DOS program's is
    CursorShapes shapes;        // how the terminal sets its cursor's shape; empty: it cannot
    int shape_set = -1;         // the CursorShape set on the terminal, -1 for the user's own
    bool shape_touched = false; // a shape was ever set: every way out puts the user's back
    std::uint8_t scratch[screen_bytes] = {}; // where a notice page of the mirror is laid out
};

Drawn drawn;

bool start(const std::string& entry, std::string& reason) {
    if (front.ascii) {
        drawn.glyphs = glyph_set(entry_line_drawing(entry));
        drawn.shown.glyphs = &drawn.glyphs;
    }
    winsize w = front.start_size;
    reason = size_problem(w.ws_row, w.ws_col);
    if (!reason.empty()) return false;
    drawn.size = usable_size(w.ws_row, w.ws_col);
    drawn.size_known = w.ws_row > 0 && w.ws_col > 0;
    drawn.shapes = entry_cursor_shapes(entry);
    // The reset goes into the few bytes a signal's handler writes.
    if (drawn.shapes.reset.size() > 12) drawn.shapes = CursorShapes{};
    drawn.shown.colours = colours_for(std::getenv("TERM"), std::getenv("NO_COLOR"));
    return true;
}

// Each exit note on lines of its own, on the terminal that shows the screen.
int note_width() {
    return isatty(2) == 1 ? drawn.size.cols : 0;
}

// The user's own cursor shape, should the process end without finish.
void at_exit() {
    if (drawn.shape_touched) write_out(drawn.shapes.reset.data(), drawn.shapes.reset.size());
}

// Whether the terminal still shows what the install program left: nothing
// has changed the screen since. A resize or a stop meanwhile ends nothing:
// the terminal reflows the program's text or the shell writes below it,
// and painting the PC's screen over it would wipe the lines that tell
// whether the update worked.
bool child_screen_stands() {
    if (drawn.child_screen && std::memcmp(vpc().video, front.video_at_return, screen_bytes) != 0)
        drawn.child_screen = false;
    return drawn.child_screen;
}

// What LOFTEX's own screens need: 80 columns and 24 rows, as the 25th
// never holds more than the cursor.
constexpr TermSize own_need{screen_rows - 1, screen_cols};

bool too_small_for(TermSize need) {
    return drawn.size_known && (drawn.size.rows < need.rows || drawn.size.cols < need.cols);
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
    drawn.size = usable_size(w.ws_row, w.ws_col);
    drawn.size_known = w.ws_row > 0 && w.ws_col > 0;
    drawn.notice_for = {};
    forget_contents(drawn.shown);
}

// A terminal too small for the page shows one line that says so, naming
// the size it needs, instead of a clipped screen the user could misread;
// once it is large enough, for a resize or a smaller page, the page is
// painted again whole.
void present_or_notice(const TextPage& page, int row, int col, TermSize need, bool at_end) {
    if (too_small_for(need) && !at_end) {
        if (drawn.notice_for.rows != need.rows || drawn.notice_for.cols != need.cols)
            drawn.out += too_small_notice(drawn.size, need, front.ascii);
        drawn.notice_for = need;
        return;
    }
    if (drawn.notice_for.rows != 0) forget_contents(drawn.shown);
    drawn.notice_for = {};
    present(page, row, col, drawn.size, drawn.shown, drawn.out);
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
    drawn.out.clear();
    child_screen_stands();
    take_resize();
    if (!drawn.child_screen) present_or_notice(page, row, col, need, at_end);
    note_leave();
    drawn.out += extra;
    if (drawn.out.empty()) return;
    // Held since the start, they wait already. While a DOS program's
    // screen is shown, an ending signal only ends DOSBox, and it must not
    // wait for a terminal that does not read.
    if (signals_held()) {
        write_out(drawn.out.data(), drawn.out.size());
        return;
    }
    sigset_t block = asynchronous_signals(signal_record().mirroring), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    write_out(drawn.out.data(), drawn.out.size());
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
    if (hide != drawn.cursor_off) bytes = hide ? "\x1b[?25l" : "\x1b[?25h";
    drawn.cursor_off = hide;
    if (drawn.shapes.reset.empty() || hide || shape == drawn.shape_set) return bytes;
    if (shape < 0) {
        bytes += drawn.shapes.reset;
    } else {
        bytes += shape == static_cast<int>(CursorShape::block) ? drawn.shapes.block
                                                               : drawn.shapes.underline;
        drawn.shape_touched = true;
    }
    drawn.shape_set = shape;
    return bytes;
}

// The DOS program's screen comes from its serial line into its own page,
// shown at its own size, and the terminal's cursor stands at the program's:
// hidden while the program hides it or parks it below the page (and after a
// stop or a resize hidden and shaped again, as the shell may have changed
// it), in its shape. Shown again, in the user's own shape, at the end.
void sync_mirror() {
    if (signal_record().repaint || signal_record().resized) {
        drawn.cursor_off = false;
        drawn.shape_set = drawn.shape_set >= 0 ? -2 : -1; // set again, or reset at the end
    }
    MirrorView view = mirror_view(vpc().mirror, vpc().video, drawn.scratch);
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
        if (noticed.rows != drawn.size.rows || noticed.cols != drawn.size.cols) {
            std::string notice =
                too_small_notice(drawn.size, view.need, front.ascii,
                                 " for the program's last screen, or press a key") +
                "\x1b[?25h";
            drawn.cursor_off = false;
            write_out(notice.data(), notice.size());
            noticed = drawn.size;
            drawn.notice_for = view.need;
            front.child_col = std::min(drawn.size.cols - 1, 1); // behind the notice
        }
        catch_signals();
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
    forget_terminal_state(drawn.shown);
    drawn.child_screen = true;
}

// What the program left stays, as after a host install program, and the
// prompt follows its cursor, which the last sync put on the terminal: on a
// line of its own below the page when the cursor was parked there.
void program_end() {
    MirrorView view = mirror_view(vpc().mirror, vpc().video, drawn.scratch);
    int row = 0, col = 0;
    mirror_end_cursor(view, row, col);
    // Ended from outside (a signal, Ctrl+] ., the end of input), LOFTEX
    // goes at once.
    bool cut_short = front.mirror_cut || ending_under_way();
    bool room = cut_short || wait_for_room(view);
    std::string cursor = cursor_look(false, -1);
    if (room) {
        sync_page(view.page, row, col, view.need, cursor.c_str(), false);
        front.child_col = std::min(col, drawn.size.cols - 1);
    } else {
        write_out(cursor.data(), cursor.size());
    }
    drawn.child_screen = true;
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
        int col = std::min<int>(vpc().hw_col, drawn.size.cols - 1);
        sync_at(vpc().hw_row, vpc().hw_col, prompt_line(col).c_str(), true);
    }
}

} // namespace

const Route& terminal_route() {
    static const Route route{.start = start,
                             .sync = sync_own,
                             .key_wait = wait_own,
                             .tone = ring,
                             .hand_over = hand_over,
                             .take_back = take_back,
                             .program_begin = sync_mirror,
                             .program_sync = sync_mirror,
                             .program_waits = nothing,
                             .program_end = program_end,
                             .finish = finish,
                             .note_width = note_width,
                             .at_exit = at_exit};
    return route;
}

// What a signal that ends the program writes last (leave_at).
void note_leave() {
    std::string leave;
    SignalRecord& record = signal_record();
    if (record.mirroring) {
        MirrorView view = mirror_view(vpc().mirror, vpc().video, drawn.scratch);
        int row = 0, col = 0;
        mirror_end_cursor(view, row, col);
        leave = leave_at(row, col, drawn.size);
    } else if (!drawn.child_screen) {
        TextCursor at = front.text_cursor();
        leave = leave_at(at.row, at.col, drawn.size);
    } else if (front.child_col >= 0) {
        leave = prompt_line(front.child_col); // the cursor is there already
    }
    // Once an ending signal has come nothing else is written, so the
    // user's own cursor shape comes back with these bytes too.
    if (drawn.shape_touched) leave = drawn.shapes.reset + leave;
    set_leave(leave.data(), leave.size());
}

} // namespace host::front_detail
