// Everything here may run in a signal handler. The rule: write only what
// was prepared (the record's settings and its leave bytes), with
// async-signal-safe calls, nothing else.
#include "host/terminal/signal_handlers.h"

#include "host/io/write_all.h"
#include "host/terminal/terminal.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

SignalRecord record;

// The settings LOFTEX keeps the terminal in while it runs.
const termios& raw_mode_in_force() {
    return record.mirroring ? record.all_keys : record.raw;
}

void catch_signal(int sig, void (*handler)(int), int flags) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// The user's settings go back, and the signal takes its default action.
void reraise(int sig) {
    if (record.raw_on) tcsetattr(record.termios_fd, TCSANOW, &record.saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

void restore_and_reraise(int sig) {
    if (record.draw && !record.handed_over) {
        write_all(1, restore_modes, sizeof restore_modes - 1);
        write_all(1, record.leave, static_cast<std::size_t>(record.leave_length));
    }
    reraise(sig);
}

// Ctrl+Z, or kill -TSTP from the shell's side: the terminal goes back to the
// user's settings, the process stops, and when it is continued it takes the
// terminal again and paints the whole screen, which the shell has written
// over meanwhile.
void stop(int) {
    int saved_errno = errno;
    bool was_raw = record.raw_on;
    if (was_raw) {
        tcsetattr(record.termios_fd, TCSANOW, &record.saved);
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
    if (record.raw_on) tcsetattr(record.termios_fd, TCSANOW, &raw_mode_in_force());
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
    if (tcsetattr(record.termios_fd, TCSANOW, &raw_mode_in_force()) == 0) record.raw_on = 1;
}

void leave_raw() {
    if (!record.raw_on) return;
    tcsetattr(record.termios_fd, TCSADRAIN, &record.saved);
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

void catch_signals() {
    for (int sig :
         {SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP})
        catch_signal(sig, restore_and_reraise, SA_RESETHAND | SA_NODEFER);
    // On a hang-up the terminal is gone: writing to it would fail or block.
    // The settings are put back in case it is not.
    catch_signal(SIGHUP, reraise, SA_RESETHAND | SA_NODEFER);
    catch_signal(SIGTSTP, stop, 0);
    catch_signal(SIGCONT, continued, SA_RESTART);
    catch_signal(SIGWINCH, note_resize, SA_RESTART);
}

sigset_t asynchronous_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE})
        sigaddset(&set, sig);
    return set;
}

} // namespace host
