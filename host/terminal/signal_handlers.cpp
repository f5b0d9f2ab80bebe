// Everything here may run in a signal handler. The rule: write only what
// was prepared (the record's settings and its leave bytes), with
// async-signal-safe calls, nothing else.
#include "host/terminal/signal_handlers.h"

#include "host/io/ending_signals.h"
#include "host/io/write_all.h"
#include "host/terminal/terminal_decisions.h"
#include "host/terminal/terminal_settings.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace host {
namespace {

SignalRecord record;

// The settings LOFTEX keeps the terminal in while it runs.
const termios& raw_mode_in_force() {
    return record.mirroring ? record.all_keys : record.raw;
}

// A signal the program was started ignoring stays ignored.
void catch_signal(int sig, struct sigaction& action) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void catch_signal(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    catch_signal(sig, action);
}

// The user's settings go back, and the signal takes its default action.
void reraise(int sig) {
    if (record.raw_on) set_terminal_settings(record.termios_fd, TCSANOW, record.saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

// How long the terminal has to take the last bytes once a signal ends the
// program: one that does not read (a frozen link, a stopped emulator) does
// not keep the process alive.
constexpr unsigned last_write_seconds = 1;
volatile sig_atomic_t ending_signal = 0;

void give_up_writing(int) {
    reraise(ending_signal);
}

void restore_and_reraise(int sig) {
    if (record.draw && !record.handed_over) {
        ending_signal = sig;
        struct sigaction give_up {};
        give_up.sa_handler = give_up_writing;
        sigemptyset(&give_up.sa_mask);
        sigaction(SIGALRM, &give_up, nullptr);
        sigset_t alarm_set;
        sigemptyset(&alarm_set);
        sigaddset(&alarm_set, SIGALRM);
        sigprocmask(SIG_UNBLOCK, &alarm_set, nullptr);
        alarm(last_write_seconds);
        write_all(1, restore_modes, sizeof restore_modes - 1);
        if (record.mirroring) write_all(1, bracketed_paste_off, sizeof bracketed_paste_off - 1);
        write_all(1, record.leave, static_cast<std::size_t>(record.leave_length));
        alarm(0);
    }
    reraise(sig);
}

// SIGPIPE and SIGXFSZ that a write of the program's own brought are no
// reason to end: that write fails (EPIPE, EFBIG) and is told like any
// other that fails. Sent by someone, they end the program as SIGTERM does.
void write_signal(int sig, siginfo_t* info, void*) {
    int saved_errno = errno;
    if (!sent_by_own_write(sig, *info, getpid())) restore_and_reraise(sig);
    errno = saved_errno;
}

// Ctrl+Z, or kill -TSTP from the shell's side: the terminal goes back to the
// user's settings, the process stops, and when it is continued it takes the
// terminal again and paints the whole screen, which the shell has written
// over meanwhile.
void stop(int) {
    int saved_errno = errno;
    bool was_raw = record.raw_on;
    // The shell gets the terminal as it would have it; continued turns
    // the paste marks on again.
    if (record.draw && record.mirroring)
        write_all(1, bracketed_paste_off, sizeof bracketed_paste_off - 1);
    if (was_raw) {
        set_terminal_settings(record.termios_fd, TCSANOW, record.saved);
        record.raw_on = 0;
    }
    signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Continued.
    catch_signal(SIGTSTP, stop, 0);
    if (was_raw) enter_raw();
    if (!record.handed_over) record.repaint = 1;
    errno = saved_errno;
}

// Continued after a stop that could not be caught (SIGSTOP): the settings
// may have been changed meanwhile, and the screen drawn over.
void continued(int) {
    int saved_errno = errno;
    if (record.raw_on) set_terminal_settings(record.termios_fd, TCSANOW, raw_mode_in_force());
    if (record.draw && record.mirroring)
        write_all(1, bracketed_paste_on, sizeof bracketed_paste_on - 1);
    if (!record.handed_over) record.repaint = 1;
    errno = saved_errno;
}

void note_resize(int) {
    record.resized = 1;
}

} // namespace

SignalRecord& signal_record() {
    return record;
}

void enter_raw() {
    if (record.termios_fd < 0) return;
    if (set_terminal_settings(record.termios_fd, TCSANOW, raw_mode_in_force()) == 0)
        record.raw_on = 1;
}

void leave_raw() {
    if (!record.raw_on) return;
    set_terminal_settings(record.termios_fd, TCSADRAIN, record.saved);
    record.raw_on = 0;
}

void set_leave(const char* bytes, std::size_t length) {
    if (length > sizeof record.leave) length = 0;
    record.leave_length = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(record.leave, bytes, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    record.leave_length = static_cast<sig_atomic_t>(length);
}

namespace {

// The handler of sig in one call where the program was not started
// ignoring it, with every signal held back meanwhile: one that comes while
// the handler stands where it should not is then dropped when the ignoring
// is put back, as it would have been.
void catch_signal_held(int sig, struct sigaction& action) {
    struct sigaction old {};
    sigemptyset(&action.sa_mask);
    if (sigaction(sig, &action, &old) == 0 && old.sa_handler == SIG_IGN)
        sigaction(sig, &old, nullptr);
}

void catch_signal_held(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    catch_signal_held(sig, action);
}

void catch_signal_held(int sig, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    catch_signal_held(sig, action);
}

// Those held until the first wait: the ending signals, Ctrl+Z's and the
// continue's. Not the faults, which the kernel would deliver held or not,
// with no handler to put the terminal back.
sigset_t held_until_waiting() {
    sigset_t set = holdable_ending_signals();
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

// Those caught from the start: a fault, abort's signal, which abort lets
// through whatever the mask, and those of a failed write, which the
// program's own writes bring (host/io/ending_signals.h).
bool caught_at_once(int sig) {
    return is_fault_signal(sig) || sig == SIGABRT || sig == SIGPIPE || sig == SIGXFSZ;
}

enum class Handlers { none, held, caught };
Handlers handlers = Handlers::none;
sigset_t mask_before_holding;

void catch_ending_signal(int sig) {
    // On a hang-up the terminal is gone: writing to it would fail or block.
    // The settings are put back in case it is not.
    if (sig == SIGHUP)
        catch_signal_held(sig, reraise, SA_RESETHAND | SA_NODEFER);
    else if (sig == SIGPIPE || sig == SIGXFSZ)
        catch_signal_held(sig, write_signal);
    else
        catch_signal_held(sig, restore_and_reraise, SA_RESETHAND | SA_NODEFER);
}

} // namespace

void catch_write_signals() {
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    catch_signal_held(SIGPIPE, write_signal);
    catch_signal_held(SIGXFSZ, write_signal);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The held ones first, so that those of them caught at once find no
// handler where the program was started ignoring them. A fault or a resize
// sent in the moment before its handler is known to be wanted is the one
// that can come unheld: a resize only repaints, and a fault sent, not
// caused, to a program started ignoring it ends it as one caused would.
void hold_signals() {
    if (handlers != Handlers::none) return;
    sigset_t held = held_until_waiting();
    sigprocmask(SIG_BLOCK, &held, &mask_before_holding);
    for (int sig = 1; sig < NSIG; ++sig)
        if (caught_at_once(sig)) catch_ending_signal(sig);
    catch_signal_held(SIGWINCH, note_resize, SA_RESTART);
    handlers = Handlers::held;
}

// Every signal still to be caught is held back, so none finds its
// handler standing where the program was started ignoring it.
void catch_signals() {
    if (handlers != Handlers::held) return;
    sigset_t ending = ending_signals();
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&ending, sig) == 1 && !caught_at_once(sig)) catch_ending_signal(sig);
    catch_signal_held(SIGTSTP, stop, 0);
    catch_signal_held(SIGCONT, continued, SA_RESTART);
    handlers = Handlers::caught;
    sigprocmask(SIG_SETMASK, &mask_before_holding, nullptr);
}

bool signals_held() {
    return handlers == Handlers::held;
}

void let_held_signals_in() {
    if (handlers != Handlers::held) return;
    record.draw = false;
    record.leave_length = 0;
    handlers = Handlers::none;
    sigprocmask(SIG_SETMASK, &mask_before_holding, nullptr);
}

sigset_t asynchronous_signals(bool dosbox_running) {
    sigset_t set = holdable_ending_signals();
    if (dosbox_running) sigemptyset(&set);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
    return set;
}

} // namespace host
