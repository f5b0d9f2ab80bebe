// The process side of the front end: the system calls that carry out what
// host/terminal/terminal.h decides, and the devices they give the virtual PC;
// the signal handlers are in signal_handlers.cpp.
#include "host/terminal/front.h"

#include "host/io/ending_signals.h"
#include "host/io/exit_notes.h"
#include "host/io/write_all.h"
#include "host/machine/vpc.h"
#include "host/terminal/dump_file.h"
#include "host/terminal/glyph_set.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/mirror_view.h"
#include "host/terminal/prefix_keys.h"
#include "host/terminal/presenter.h"
#include "host/terminal/signal_handlers.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminfo.h"
#include "pc/keys.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace {

void write_dump(bool at_end);

constexpr int poll_wait_ms = 15;
// How long the terminal has to say where its cursor is. A terminal answers
// at once, over a slow link within a round trip; an answer that came later
// would reach the shell as typed text, so the wait is long, and is paid in
// full only on a terminal that never answers, once, after the install
// program.
constexpr int cursor_report_ms = 1000;
// A DOS program is taken to wait for a key once its screen and cursor have
// stood still for this long with no key given to it meanwhile: where
// nothing is drawn, what it showed is printed then.
constexpr std::uint64_t key_wait_ms = 250;
// Standard input has ended: a program that stands still this long is taken
// to wait for a key that cannot come, and is ended. Longer than a key wait,
// so that a program that works a while without a word is not cut short.
constexpr std::uint64_t no_key_wait_ms = 3000;

struct Front {
    FrontPlan plan{false, -1, false};
    TextCursor (*text_cursor)() = nullptr;
    bool finished = false;
    TermSize size{screen_rows, screen_cols};
    bool size_known = false; // the terminal reports its size
    TermSize notice_for{};   // the need the terminal's too-small notice names; 0x0 for none
    bool ascii = false;      // the terminal is not UTF-8: glyphs has how cells are sent
    GlyphSet glyphs;
    Shown shown;
    KeyDecoder keys;
    bool input_ended = false;
    std::string out;
    // Since the install program returned, the terminal shows what it left,
    // not video memory; the screen as it was then, to tell a later change.
    bool child_screen = false;
    bool child_ran = false;     // video_at_return holds the screen the install program left
    bool cursor_asked = false;  // the terminal was asked where its cursor is
    int child_col = -1;         // where the install program left the cursor, when known
    bool cursor_off = false;    // the terminal's cursor is hidden, as the DOS program's is
    CursorShapes shapes;        // how the terminal sets its cursor's shape; empty: it cannot
    int shape_set = -1;         // the CursorShape set on the terminal, -1 for the user's own
    bool shape_touched = false; // a shape was ever set: every way out puts the user's back
    bool mirror_cut = false;    // the DOS program's run was ended from the terminal
    std::uint8_t scratch[screen_bytes] = {}; // where a notice page of the mirror is laid out
    PrefixKeys prefix;
    std::uint8_t video_at_return[screen_bytes] = {};
    std::string printed; // the screen last printed as text
    // The status flags of the standard descriptors while the install program
    // runs: one that sets O_NONBLOCK on the terminal it shares sets it for
    // the program and the shell after it too.
    int stream_flags[3] = {-1, -1, -1};
    int output_error = 0; // errno of the first write to standard output that failed
    // A DOS program's screen as it was last seen to change, and when it
    // changed or a key went to the program; whether that wait was told.
    std::uint8_t watched[screen_bytes + 2] = {};
    std::uint64_t still_since = 0;
    bool wait_told = false;
    // Where nothing is drawn: the DOS program's screen as its text was last
    // printed.
    std::uint8_t plain_seen[screen_bytes] = {};
    // The dump's records so far: the DOS program's screens at each key wait
    // and at its end, each as the final screen is recorded.
    std::string dumped;
};

Front front;

// Writes to standard output; a write that fails is told at the end, and
// the run goes on with its own status. Once an ending signal has come
// while DOSBox runs, nothing more is written: a terminal that does not read
// must not hold up the end.
void write_out(const void* bytes, std::size_t count) {
    if (!write_all(1, bytes, count, &ending_under_way()) && !front.output_error &&
        !ending_under_way())
        front.output_error = errno ? errno : EIO;
}

// The steady clock, which both the key decoder and the BIOS ticks run on.
timespec steady_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

std::uint64_t now_ms() {
    timespec t = steady_now();
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u +
           static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

winsize terminal_size() {
    winsize w{};
    if (ioctl(1, TIOCGWINSZ, &w) != 0) w = winsize{};
    return w;
}

// The devices.

// What a signal that ends the program writes last (leave_at).
void note_leave() {
    std::string leave;
    SignalRecord& record = signal_record();
    if (record.mirroring) {
        MirrorView view = mirror_view(vpc().mirror, vpc().video, front.scratch);
        int row = 0, col = 0;
        mirror_end_cursor(view, row, col);
        leave = leave_at(row, col, front.size);
    } else if (!front.child_screen) {
        TextCursor at = front.text_cursor();
        leave = leave_at(at.row, at.col, front.size);
    } else if (front.child_col >= 0) {
        leave = prompt_line(front.child_col); // the cursor is there already
    }
    // Once an ending signal has come nothing else is written, so the
    // user's own cursor shape comes back with these bytes too.
    if (front.shape_touched) leave = front.shapes.reset + leave;
    set_leave(leave.data(), leave.size());
}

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

void sync_screen() {
    sync_with("");
}

void read_input(int wait_ms = poll_wait_ms) {
    pollfd p{0, POLLIN, 0};
    int ready = poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) return;
    if (ready == 0) return;
    unsigned char buffer[256];
    ssize_t n = ready > 0 ? ::read(0, buffer, sizeof buffer) : -1;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) { // end of input, or a terminal that went away
        front.input_ended = true;
        key_flush(front.keys);
        return;
    }
    std::uint64_t now = now_ms();
    for (ssize_t i = 0; i < n; ++i) key_feed(front.keys, buffer[i], now);
}

// Where nothing is drawn, the screen as text, unless it is the one printed
// last: before a key is awaited, what the user is to read; before the
// install program starts, what stood before its output.
void print_screen() {
    if (front.plan.draw) return;
    std::string text = screen_text(vpc().video, front.ascii);
    if (text == front.printed) return;
    write_out(text.data(), text.size());
    front.printed = text;
}

std::uint16_t poll_key() {
    sync_screen();
    print_screen();
    if (std::uint16_t key = key_take(front.keys)) return key;
    if (!front.input_ended) {
        read_input();
        key_expire(front.keys, now_ms());
        if (std::uint16_t key = key_take(front.keys)) return key;
    }
    // Once input has ended every key is Esc, so no wait can last forever.
    return front.input_ended ? pc::key_esc : 0;
}

std::uint32_t ticks() {
    timespec t = steady_now();
    return ticks_at(t.tv_sec, t.tv_nsec);
}

// The terminal's bell stands for the speaker's tone.
void tone_on(std::uint16_t) {
    if (front.plan.plain_terminal) write_out("\a", 1);
    sync_with("\a");
}

// The screen is synced, in one write with the terminal's cursor at the text
// cursor, where the program's own output would continue, so that the
// install program's output starts there (below the title frame); the
// terminal is in its ordinary state already, and the settings go back to
// the user's.
void suspend() {
    for (int fd = 0; fd < 3; ++fd) front.stream_flags[fd] = fcntl(fd, F_GETFL);
    if (front.plan.draw) {
        TextCursor at = front.text_cursor();
        sync_at(at.row, at.col, "", true);
    }
    print_screen();
    signal_record().handed_over = 1;
    leave_raw();
}

// What the child drew stays; only what the program changes later is sent,
// from wherever the child left the cursor. Modes the child left on would
// outlast the program, so they go back first, and so do the descriptors'
// flags.
// The terminal is asked at once where the program left its cursor, in the
// same write; raw mode comes first, so that the answer is neither echoed
// nor held for a line. It is read at the end (child_cursor_col): nothing
// reads keys after the install program.
void resume() {
    for (int fd = 0; fd < 3; ++fd) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && front.stream_flags[fd] >= 0 && flags != front.stream_flags[fd])
            fcntl(fd, F_SETFL, front.stream_flags[fd]);
    }
    enter_raw();
    front.child_ran = true;
    std::memcpy(front.video_at_return, vpc().video, screen_bytes);
    if (front.plan.draw) {
        std::string out = after_child_modes;
        front.cursor_asked = front.plan.termios_fd == 0 && signal_record().raw_on;
        if (front.cursor_asked) out += cursor_query;
        write_out(out.data(), out.size());
        forget_terminal_state(front.shown);
        front.child_screen = true;
    }
    signal_record().handed_over = 0;
}

// Where the install program left the terminal's cursor: its column as the
// terminal reports it to the question resume asked, -1 when it was not
// asked or does not answer (in time). Keys typed meanwhile are dropped; the
// program reads none any more.
int child_cursor_col() {
    if (!front.cursor_asked || !signal_record().raw_on) return front.child_col;
    front.cursor_asked = false;
    std::string input;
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

// The bytes that make the terminal's cursor hidden or shown, and shaped as
// the program's where the terminal can (or its own again, for an end).
std::string cursor_look(bool hide, int shape) {
    std::string bytes;
    if (hide != front.cursor_off) bytes = hide ? "\x1b[?25l" : "\x1b[?25h";
    front.cursor_off = hide;
    if (front.shapes.reset.empty() || hide || shape == front.shape_set) return bytes;
    if (shape < 0) {
        bytes += front.shapes.reset;
    } else {
        bytes += shape == static_cast<int>(CursorShape::block) ? front.shapes.block
                                                               : front.shapes.underline;
        front.shape_touched = true;
    }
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

// The program starts from the text cursor, where LOFTEX's text ended.
// Where nothing is drawn, LOFTEX's screen is printed first, as before a
// host install program, and only what the program adds follows.
void mirror_begin(int& row, int& col) {
    TextCursor at = front.text_cursor();
    row = at.row;
    col = at.col;
    start_mirror(vpc().mirror, row, col);
    vpc().hw_row = static_cast<std::uint8_t>(row);
    vpc().hw_col = static_cast<std::uint8_t>(col);
    front.prefix = PrefixKeys{};
    // The value is not repeated: it may hold anything, the terminal's
    // control sequences too.
    if (!prefix_setting(std::getenv("LOFTEX_PREFIX"), front.prefix.prefix))
        add_exit_note("LOFTEX_PREFIX names no control key in caret notation that LOFTEX can take "
                      "for the prefix (such as ^^ or ^A); Ctrl+] was the prefix.");
    print_screen();
    std::memcpy(front.plain_seen, vpc().video, screen_bytes);
    dump_screen(front.watched);
    front.still_since = now_ms();
    front.wait_told = true; // LOFTEX's own screen, printed and recorded already
    signal_record().mirroring = 1;
    if (signal_record().raw_on) enter_raw();
    sync_mirror();
}

// The DOS program's screen as the dump records a screen, kept with the
// records so far unless it is the last of them.
void dump_program_screen() {
    std::uint8_t screen[screen_bytes + 2];
    dump_screen(screen);
    std::string record(reinterpret_cast<const char*>(screen), sizeof screen);
    std::size_t size = front.dumped.size();
    if (size >= record.size() &&
        front.dumped.compare(size - record.size(), record.size(), record) == 0)
        return;
    front.dumped += record;
    write_dump(false);
}

// Where nothing is drawn, the rows of the DOS program's screen not printed
// yet.
void print_program_rows() {
    if (front.plan.draw) return;
    std::string text = new_rows_text(front.plain_seen, vpc().video, front.ascii);
    std::memcpy(front.plain_seen, vpc().video, screen_bytes);
    write_out(text.data(), text.size());
}

// Whether the DOS program has stood still for ms: its screen and cursor
// unchanged and no key given to it. The first time it waits so long, what
// it shows is printed and recorded.
bool stood_still(std::uint64_t ms) {
    std::uint8_t now_shown[screen_bytes + 2];
    dump_screen(now_shown);
    std::uint64_t now = now_ms();
    if (std::memcmp(now_shown, front.watched, sizeof now_shown) != 0) {
        std::memcpy(front.watched, now_shown, sizeof now_shown);
        front.still_since = now;
        front.wait_told = false;
    }
    if (now - front.still_since < ms) return false;
    if (!front.wait_told) {
        print_program_rows();
        dump_program_screen();
        front.wait_told = true;
    }
    return true;
}

std::uint32_t mirror_key() {
    sync_mirror();
    std::uint16_t word = key_take(front.keys);
    if (!word && !front.input_ended) {
        read_input(0); // the line's server waits, on the keys and the line at once
        key_expire(front.keys, now_ms());
        word = key_take(front.keys);
    }
    if (word) {
        front.still_since = now_ms();
        front.wait_told = false;
    }
    bool waits = stood_still(key_wait_ms);
    if (!word && front.input_ended && waits && stood_still(no_key_wait_ms)) {
        front.mirror_cut = true;
        return mirror_input_ended;
    }
    ProgramKey key = through_prefix(front.prefix, word);
    switch (key.kind) {
    case ProgramKey::Kind::key:
        return mirror_typed | key.word;
    case ProgramKey::Kind::ctrl_break:
        return mirror_typed;
    case ProgramKey::Kind::end_all:
        front.mirror_cut = true;
        return mirror_end_all;
    case ProgramKey::Kind::none:
        break;
    }
    return 0;
}

// What the program left stays, as after a host install program, and the
// prompt follows its cursor, which the last sync put on the terminal: on a
// line of its own below the page when the cursor was parked there.
void mirror_end() {
    MirrorView view = mirror_view(vpc().mirror, vpc().video, front.scratch);
    int row = 0, col = 0;
    mirror_end_cursor(view, row, col);
    // Ended from outside (a signal, Ctrl+] ., the end of input), LOFTEX
    // goes at once.
    bool cut_short = front.mirror_cut || ending_under_way();
    bool drawn = !front.plan.draw || cut_short || wait_for_room(view);
    std::string cursor = cursor_look(false, -1);
    if (drawn) {
        sync_page(view.page, row, col, view.need, cursor.c_str(), false);
        front.child_col = std::min(col, front.size.cols - 1);
    } else {
        write_out(cursor.data(), cursor.size());
    }
    signal_record().mirroring = 0;
    if (signal_record().raw_on) enter_raw();
    print_program_rows();
    dump_program_screen();
    if (!front.plan.draw) {
        front.child_ran = true;
        std::memcpy(front.video_at_return, vpc().video, screen_bytes);
        front.printed = screen_text(vpc().video, front.ascii);
        return;
    }
    front.child_ran = true;
    front.child_screen = true;
    std::memcpy(front.video_at_return, vpc().video, screen_bytes);
    note_leave();
}

// The DOS program's screens recorded so far, then at the end the final
// screen; each time the whole file anew, so that what a run that is cut
// short recorded stays. A failure is told once.
void write_dump(bool at_end) {
    static bool failed = false;
    const char* path = std::getenv("LOFTEX_DUMP");
    if (!path || !*path || failed) return;
    std::string dump = front.dumped;
    if (at_end) {
        std::uint8_t screen[screen_bytes + 2];
        dump_screen(screen);
        dump.append(reinterpret_cast<const char*>(screen), sizeof screen);
    }
    std::string problem;
    if (!write_dump_file(path, dump.data(), dump.size(), problem)) {
        failed = true;
        add_exit_note(std::string("LOFTEX_DUMP: the screen could not be written to ") + path +
                      ": " + problem);
    }
}

void finish() {
    if (front.finished) return;
    front.finished = true;
    // The answer is read even when it is not needed, so that it does not
    // reach the shell as typed text.
    int child_col = child_cursor_col();
    if (front.plan.draw && child_screen_stands()) {
        std::string line = prompt_line(child_col);
        write_out(line.data(), line.size());
        leave_raw();
    } else if (front.plan.draw) {
        // The new line goes with the last screen, in the same write, from
        // where the hardware cursor was left.
        int col = std::min<int>(vpc().hw_col, front.size.cols - 1);
        sync_at(vpc().hw_row, vpc().hw_col, prompt_line(col).c_str(), true);
        leave_raw();
    } else {
        // After the install program, only what changed below its output.
        std::string text = front.child_ran
                               ? changed_text(front.video_at_return, vpc().video, front.ascii)
                               : screen_text(vpc().video, front.ascii);
        if (!front.child_ran && text == front.printed) text.clear();
        write_out(text.data(), text.size());
        leave_raw();
    }
    if (front.output_error)
        add_exit_note(std::string("standard output: the screen could not be written: ") +
                      std::strerror(front.output_error));
    write_dump(true);
    // On the terminal that shows the screen, each note on lines of its own.
    bool on_screen = front.plan.draw && isatty(2) == 1;
    write_exit_notes(2, front.ascii, on_screen ? front.size.cols : 0);
}

// Should the process end some other way than through finish.
void restore_at_exit() {
    if (front.finished) return;
    if (front.shape_touched) write_out(front.shapes.reset.data(), front.shapes.reset.size());
    leave_raw();
}

} // namespace

// Most names state their character set, and loading the locale costs a
// start-up a good part of its time, so the locale is loaded only when its
// name does not say. (A locale object of newlocale would leave the global
// locale alone, but a static C library answers nl_langinfo_l for it with the
// "C" locale's set.)
bool locale_is_utf8() {
    NamedCodeset named =
        utf8_by_locale_name(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    if (named != NamedCodeset::Unknown) return named == NamedCodeset::Yes;
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    std::string before = now ? now : "C";
    std::setlocale(LC_CTYPE, "");
    bool utf8 = codeset_is_utf8(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, before.c_str());
    return utf8;
}

bool front_start(TextCursor (*text_cursor)(), std::string& reason) {
    reset(3);
    front.text_cursor = text_cursor;
    bool to_terminal = isatty(1) == 1;
    std::string entry = to_terminal ? terminal_entry_here() : std::string();
    front.plan = plan_front(isatty(0) == 1, to_terminal,
                            to_terminal && plain_terminal(std::getenv("TERM"), entry));
    front.ascii = !locale_is_utf8();
    if (front.ascii && front.plan.draw) {
        front.glyphs = glyph_set(entry_line_drawing(entry));
        front.shown.glyphs = &front.glyphs;
    }
    if (front.plan.draw) {
        winsize w = terminal_size();
        reason = size_problem(w.ws_row, w.ws_col);
        if (!reason.empty()) return false;
        front.size = usable_size(w.ws_row, w.ws_col);
        front.size_known = w.ws_row > 0 && w.ws_col > 0;
        front.shapes = entry_cursor_shapes(entry);
        // The reset goes into the few bytes a signal's handler writes.
        if (front.shapes.reset.size() > 12) front.shapes = CursorShapes{};
        front.shown.colours = colours_for(std::getenv("TERM"), std::getenv("NO_COLOR"));
    }
    catch_write_signals();
    if (front.plan.termios_fd >= 0) {
        SignalRecord& record = signal_record();
        record.draw = front.plan.draw;
        if (tcgetattr(front.plan.termios_fd, &record.saved) == 0) {
            record.termios_fd = front.plan.termios_fd;
            record.raw = raw_mode(record.saved);
            record.all_keys = all_keys_mode(record.raw);
            enter_raw();
        } else {
            front.plan.termios_fd = -1;
        }
        catch_signals();
        std::atexit(restore_at_exit);
    }
    Devices& d = vpc().devices;
    d.sync = sync_screen;
    d.poll_key = poll_key;
    d.ticks = ticks;
    d.tone_on = tone_on;
    d.suspend = suspend;
    d.resume = resume;
    d.finish = finish;
    // A DOS program's screen and keys travel on its line on every route:
    // drawn on the terminal, or printed as text where nothing is drawn.
    d.mirror_begin = mirror_begin;
    d.mirror_key = mirror_key;
    d.mirror_end = mirror_end;
    return true;
}

} // namespace host
