// The process side of the front end: the system calls that carry out what
// host/terminal/terminal_decisions.h decides, the devices they give the virtual PC,
// and the choice of the route the screen takes (front_terminal.cpp,
// front_plain.cpp, with front_handover.cpp for a host install program);
// the signal handlers are in signal_handlers.cpp.
#include "host/terminal/front.h"

#include "host/io/ending_signals.h"
#include "host/io/exit_notes.h"
#include "host/io/write_all.h"
#include "host/machine/vpc.h"
#include "host/terminal/dump_file.h"
#include "host/terminal/front_state.h"
#include "host/terminal/signal_handlers.h"
#include "host/terminal/terminfo.h"
#include "pc/keys.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace host::front_detail {

Front front;

void write_out(const void* bytes, std::size_t count) {
    if (!write_all(1, bytes, count, &ending_under_way()) && !front.output_error &&
        !ending_under_way())
        front.output_error = errno ? errno : EIO;
}

namespace {

// The steady clock, which both the key decoder and the BIOS ticks run on.
timespec steady_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

} // namespace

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

namespace {

constexpr int poll_wait_ms = 15;
// A DOS program is taken to wait for a key once its screen and cursor have
// stood still for this long with no key given to it meanwhile: where
// nothing is drawn, what it showed is printed then.
constexpr std::uint64_t key_wait_ms = 250;

// The devices.

void sync_screen() {
    front.route->sync("");
}

// Reads no more than the key decoder's queue can take whatever the bytes
// are, so that no key is dropped; the kernel holds the rest, as it does
// for a shell that reads slowly.
void read_input(int wait_ms = poll_wait_ms) {
    catch_signals();
    std::size_t room = key_room(front.keys);
    if (room == 0) return;
    pollfd p{0, POLLIN, 0};
    int ready = poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) return;
    if (ready == 0) return;
    unsigned char buffer[256];
    ssize_t n = ready > 0 ? ::read(0, buffer, std::min(room, sizeof buffer)) : -1;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) { // end of input, or a terminal that went away
        front.input_ended = true;
        key_flush(front.keys);
        return;
    }
    std::uint64_t now = now_ms();
    for (ssize_t i = 0; i < n; ++i) key_feed(front.keys, buffer[i], now);
}

std::uint16_t sync_and_poll_key() {
    front.route->key_wait();
    if (std::uint16_t key = key_take(front.keys)) return key;
    if (!front.input_ended) {
        read_input();
        key_expire(front.keys, now_ms());
        if (std::uint16_t key = key_take(front.keys)) return key;
    }
    // Once input has ended every key is Esc, so no wait can last forever.
    return front.input_ended ? pc::key_esc : 0;
}

// A program that reads the clock may be waiting on it (a tone's length, a
// pause): a wait, for which the handlers stand.
std::uint32_t ticks() {
    catch_signals();
    timespec t = steady_now();
    return ticks_at(t.tv_sec, t.tv_nsec);
}

void tone_on(std::uint16_t) {
    front.route->tone();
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

// What tells that the DOS program's screen changed: its page, of any size,
// and its cursor.
void watch_screen(std::uint8_t (&out)[page_bytes_max + 2]) {
    std::memcpy(out, vpc().video, page_bytes_max);
    out[page_bytes_max] = vpc().hw_row;
    out[page_bytes_max + 1] = vpc().hw_col;
}

// How long the DOS program has stood still: its screen and cursor
// unchanged and no key given to it.
std::uint64_t still_for() {
    std::uint8_t now_shown[page_bytes_max + 2];
    watch_screen(now_shown);
    std::uint64_t now = now_ms();
    if (std::memcmp(now_shown, front.watched, sizeof now_shown) != 0) {
        std::memcpy(front.watched, now_shown, sizeof now_shown);
        front.still_since = now;
        front.wait_told = false;
    }
    return now - front.still_since;
}

// The program waits for a key: what it shows is printed and recorded, once
// a wait.
void tell_wait() {
    if (front.wait_told) return;
    front.route->program_waits();
    dump_program_screen();
    front.wait_told = true;
}

// The next key for the program, past those the prefix takes; 0 when none
// has come. blocked: the program waits in a key read and no key is on its
// way, which is told at once; a program that polls is taken to wait once
// it has stood still a while.
std::uint32_t mirror_key(bool blocked) {
    for (;;) {
        bool pasted = false;
        std::uint16_t word = key_take(front.keys, pasted);
        if (!word && !front.input_ended) {
            read_input(0); // the line's server waits, on the keys and the line at once
            key_expire(front.keys, now_ms());
            word = key_take(front.keys, pasted);
        }
        if (word) {
            front.still_since = now_ms();
            front.wait_told = false;
        }
        std::uint64_t still = still_for();
        if (blocked || still >= key_wait_ms) tell_wait();
        if (!word && no_key_can_come(front.input_ended, blocked, still)) {
            front.mirror_cut = true;
            return mirror_input_ended;
        }
        if (!word) return 0;
        ProgramKey key = through_prefix(front.prefix, word, pasted);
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
    }
}

// The terminal is worth waiting on until its input ends; the wait is cut
// short when a key sequence is under way, and when mirror_key has yet to
// tell that the program waits for a key (or, once input has ended, that it
// waits for one that cannot come).
bool mirror_wait(int& timeout_ms) {
    std::uint64_t now = now_ms();
    std::uint64_t due = ~std::uint64_t{0};
    if (key_incomplete(front.keys)) due = front.keys.last_ms + escape_timeout_ms;
    if (!front.wait_told) due = std::min(due, front.still_since + key_wait_ms);
    if (front.input_ended) due = std::min(due, front.still_since + still_limit_ms);
    timeout_ms = due == ~std::uint64_t{0} ? -1 : due > now ? static_cast<int>(due - now) + 1 : 0;
    return !front.input_ended;
}

void mirror_sync() {
    front.route->program_sync();
}

// The program starts from the text cursor, where LOFTEX's text ended.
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
    watch_screen(front.watched);
    front.still_since = now_ms();
    front.wait_told = true; // LOFTEX's own screen, printed and recorded already
    front.keys.program = true;
    catch_signals();
    signal_record().mirroring = 1;
    if (signal_record().raw_on) enter_raw();
    if (front.plan.draw) write_out(bracketed_paste_on, sizeof bracketed_paste_on - 1);
    front.route->program_begin();
}

// The route shows the program's last screen; what a signal writes then
// follows it, and the dump records it.
void mirror_end() {
    if (front.plan.draw) write_out(bracketed_paste_off, sizeof bracketed_paste_off - 1);
    front.keys.program = false;
    front.route->program_end();
    signal_record().mirroring = 0;
    if (signal_record().raw_on) enter_raw();
    dump_program_screen();
    front.child_ran = true;
    std::memcpy(front.video_at_return, vpc().video, screen_bytes);
    note_leave();
}

void finish() {
    if (front.finished) return;
    front.finished = true;
    front.route->finish();
    leave_raw();
    let_held_signals_in();
    if (front.output_error)
        add_exit_note(std::string("standard output: the screen could not be written: ") +
                      std::strerror(front.output_error));
    write_dump(true);
    write_exit_notes(2, front.ascii, front.route->note_width());
}

// Should the process end some other way than through finish.
void restore_at_exit() {
    if (front.finished) return;
    front.route->at_exit();
    leave_raw();
    let_held_signals_in();
}

} // namespace

} // namespace host::front_detail

namespace host {

using namespace front_detail;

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
    power_on(3);
    front.text_cursor = text_cursor;
    // A terminal is what answers where its size is asked, and the answer is
    // kept for the route's start.
    bool to_terminal = ioctl(1, TIOCGWINSZ, &front.start_size) == 0;
    std::string entry = to_terminal ? terminal_entry_here() : std::string();
    // Asked once: the settings of standard input tell whether it is a
    // terminal, and are the user's to put back.
    termios input_settings{};
    bool from_terminal = tcgetattr(0, &input_settings) == 0;
    front.plan = plan_front(from_terminal, to_terminal,
                            to_terminal && plain_terminal(std::getenv("TERM"), entry));
    // The one choice of route: the screen is drawn where standard output is
    // a terminal that places its cursor, and printed as plain lines
    // everywhere else; a host install program is handed the terminal on
    // either, and a DOS program's line serves both.
    front.route = front.plan.draw ? &terminal_route() : &plain_route();
    front.ascii = !locale_is_utf8();
    if (!front.route->start(entry, reason)) return false;
    if (front.plan.termios_fd >= 0) {
        SignalRecord& record = signal_record();
        record.draw = front.plan.draw;
        bool settings = true;
        if (front.plan.termios_fd == 0)
            record.saved = input_settings;
        else
            settings = tcgetattr(front.plan.termios_fd, &record.saved) == 0;
        if (settings) {
            record.termios_fd = front.plan.termios_fd;
            record.raw = raw_mode(record.saved);
            record.all_keys = all_keys_mode(record.raw);
        } else {
            front.plan.termios_fd = -1;
        }
        // Held before the terminal changes, and caught at the first wait.
        hold_signals();
        if (settings) enter_raw();
        std::atexit(restore_at_exit);
    } else {
        catch_write_signals();
    }
    Devices& d = vpc().devices;
    d.sync = sync_screen;
    d.sync_and_poll_key = sync_and_poll_key;
    d.ticks = ticks;
    d.tone_on = tone_on;
    d.suspend = suspend;
    d.resume = resume;
    d.child_starts = catch_signals;
    d.finish = finish;
    // A DOS program's screen and keys travel on its line on every route:
    // drawn on the terminal, or printed as text where nothing is drawn.
    d.mirror_begin = mirror_begin;
    d.mirror_key = mirror_key;
    d.mirror_wait = mirror_wait;
    d.mirror_sync = mirror_sync;
    d.mirror_end = mirror_end;
    return true;
}

} // namespace host
