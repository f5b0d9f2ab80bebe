// What the routes of the front end share: the one state of the process's
// streams, the writes and reads every route makes, and the table of what a
// route does at each point where the routes differ.
#pragma once

#include "host/terminal/front.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/prefix_keys.h"
#include "host/terminal/terminal_decisions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/ioctl.h>

namespace host::front_detail {

// What a route does where the routes differ: the screen drawn on the
// terminal (front_terminal.cpp), or printed as plain lines
// (front_plain.cpp). The hand-over to a host install program
// (front_handover.cpp) calls the route's part in it.
struct Route {
    // Takes the terminal whose terminfo entry is entry; false, with the
    // reason, when the screen cannot be shown on it.
    bool (*start)(const std::string& entry, std::string& reason);
    void (*sync)(const char* extra); // a sync point of LOFTEX's screen, extra (the bell) after it
    void (*key_wait)();              // LOFTEX's screen waits for a key
    void (*tone)();                  // the speaker sounds
    void (*hand_over)();             // a host install program takes over the terminal
    void (*take_back)();             // ... and has ended
    void (*program_begin)();         // a DOS program's screen starts on LOFTEX's
    void (*program_sync)();          // ... may have changed
    void (*program_waits)();         // ... the program waits for a key
    void (*program_end)();           // ... the program has ended
    void (*finish)();                // the process ends: the last screen
    int (*note_width)();             // the columns exit notes wrap at, 0 for none
    void (*at_exit)();               // the process ends without finish
};

const Route& terminal_route();
const Route& plain_route();

// What every route shares.
struct Front {
    const Route* route = nullptr;
    FrontPlan plan{false, -1, false};
    winsize start_size{}; // standard output's size at the start, when it is a terminal
    TextCursor (*text_cursor)() = nullptr;
    bool finished = false;
    bool ascii = false; // the terminal is not UTF-8
    KeyDecoder keys;
    bool input_ended = false;
    PrefixKeys prefix;
    // The screen as a host install program or a DOS program left it, to
    // tell a later change.
    bool child_ran = false; // video_at_return holds that screen
    std::uint8_t video_at_return[screen_bytes] = {};
    bool cursor_asked = false; // the terminal was asked where the install program left its cursor
    int child_col = -1;        // where the install program left the cursor, when known
    int output_error = 0;      // errno of the first write to standard output that failed
    // A DOS program's screen as it was last seen to change, and when it
    // changed or a key went to the program; whether that wait was told.
    std::uint8_t watched[page_bytes_max + 2] = {};
    std::uint64_t still_since = 0;
    bool wait_told = false;
    bool mirror_cut = false; // the DOS program's run was ended from the terminal
    // The dump's records so far: the DOS program's screens at each key wait
    // and at its end, each as the final screen is recorded.
    std::string dumped;
};

extern Front front;

// Writes to standard output; a write that fails is told at the end, and
// the run goes on with its own status. Once an ending signal has come
// while DOSBox runs, nothing more is written: a terminal that does not read
// must not hold up the end.
void write_out(const void* bytes, std::size_t count);

// The steady clock in milliseconds, which the key decoder runs on.
std::uint64_t now_ms();

winsize terminal_size();

// The terminal handed to a host install program and taken back
// (front_handover.cpp).
void suspend();
void resume();

// Where the install program left the terminal's cursor: its column as the
// terminal reports it to the question its end asked, -1 when it was not
// asked or does not answer (in time).
int child_cursor_col();

// What a signal that ends the program writes last, for the terminal route's
// screen as it now stands (front_terminal.cpp).
void note_leave();

// The DOS program's screens recorded so far, then with at_end the final
// screen, into LOFTEX_DUMP.
void write_dump(bool at_end);

} // namespace host::front_detail
