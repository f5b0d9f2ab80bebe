// Putting a terminal's settings in force in one system call, as a handler
// may: the C library's tcsetattr asks the terminal for its settings before
// and after it sets them, three calls each time the program changes modes.
#pragma once

#include <termios.h>

namespace host {

// Sets the settings at once (TCSANOW) or once the output written so far is
// sent (TCSADRAIN); 0 when they took, -1 with errno as tcsetattr has it.
int set_terminal_settings(int fd, int when, const termios& settings);

} // namespace host
