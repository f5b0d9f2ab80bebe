// The front end's signal handlers and the one record they use. The rule
// they follow: a handler writes only what was prepared for it before the
// signal came, the saved and raw settings and the bytes of leave, through
// async-signal-safe calls, and nothing else; it never formats, allocates
// or reads the virtual PC.
#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

namespace host {

struct SignalRecord {
    bool draw = false;   // the screen is drawn on standard output
    int termios_fd = -1; // the terminal put in raw mode, -1 for none
    termios saved{};     // the user's settings
    termios raw{};       // LOFTEX's
    termios all_keys{};  // raw, the signal keys too: while a DOS program's screen is shown
    volatile sig_atomic_t raw_on = 0;
    volatile sig_atomic_t handed_over = 0; // a child has the terminal
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t repaint = 0;   // back from a stop: the shell drew over the screen
    volatile sig_atomic_t mirroring = 0; // a DOS program's screen is shown from its line
    // What a signal that ends the program writes last, kept up to date at
    // every sync by set_leave; empty while the install program's screen
    // stands.
    char leave[32] = {};
    volatile sig_atomic_t leave_length = 0;
};

// The record, filled in by the front end before hold_signals.
SignalRecord& signal_record();

// Into raw mode (all_keys while mirroring) and back, on the terminal of the
// record; safe in a handler.
void enter_raw();
void leave_raw();

// Replaces the bytes of leave; one longer than the record holds is dropped.
// The length is 0 while the bytes change, so a signal meanwhile writes none.
void set_leave(const char* bytes, std::size_t length);

// The handlers of the signals a failed write brings (SIGPIPE, SIGXFSZ),
// here where there is no terminal to put back (hold_signals installs them
// where there is): brought by the program's own write they are passed over
// (the write fails and is told), sent by someone they end the program as
// SIGTERM does.
void catch_write_signals();

// The handlers stand only while the program may wait. From the moment the
// terminal is changed until the first wait, hold_signals holds back the
// ending signals (host/io/ending_signals.h) and Ctrl+Z's and the
// continue's, in one change of the mask rather than a handler each: a
// signal that comes meanwhile is taken when the wait begins, by its
// handler, or, should the program end first, once the terminal is put back
// (let_held_signals_in), by its default action. Only those that cannot be
// held (a fault of the process itself, abort's), the resize's and the
// failed write's have their handlers from the start.
void hold_signals();

// Before every wait (for a key, for a child): installs the handlers that
// hold_signals left out, then lets the held signals in; once done, or with
// nothing held, it does nothing. Every signal whose default action ends the
// process then puts the user's settings and the terminal's modes back and
// ends the process as the signal would; Ctrl+Z stops with the user's
// settings; a continue and a resize are noted for the next sync.
void catch_signals();

// Whether hold_signals holds them still: a sync's write needs no mask of
// its own then.
bool signals_held();

// Once the last screen is out and the user's settings are back: the
// signals held since the start, if they still are, come in and take their
// course, writing nothing more to the terminal.
void let_held_signals_in();

// The signals that may arrive while a sync writes; they wait until its
// bytes are out, so that no handler runs between two halves of a sequence.
// While DOSBox runs (dosbox_running) the ending signals are not among them:
// their handler then writes nothing.
sigset_t asynchronous_signals(bool dosbox_running = false);

} // namespace host
