// Connects the virtual PC to the process: the terminal when standard output
// is one, plain standard streams otherwise.
#pragma once

#include <string>

namespace host {

// Where the program's own text cursor stands, which is not the hardware
// cursor: the terminal's cursor goes there when the install program starts
// and when a signal ends the program, where the program's output would
// continue.
struct TextCursor {
    int row;
    int col;
};

// Powers on the virtual PC, untouched until then, and sets up its devices
// for this process (terminal or plain streams, keys, clock, speaker, the
// exit-time screen and LOFTEX_DUMP); text_cursor tells where the text
// cursor stands whenever it is asked.
// Returns false, with the reason, when the terminal is too small for the
// screen; nothing has been drawn then, and the terminal is as it was.
bool front_start(TextCursor (*text_cursor)(), std::string& reason);

// Whether the user's locale has UTF-8 for its character set, as curses
// decides whether to send UTF-8: nl_langinfo(CODESET) once LC_CTYPE is taken
// from the environment. The program's own locale stays "C".
bool locale_is_utf8();

} // namespace host
