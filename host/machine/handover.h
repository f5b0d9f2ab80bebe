// Handing the user's terminal to a child program and taking it back: the
// screen as it stands is shown first, the terminal's own modes go back to the
// user for as long as the child runs, and LOFTEX's come back after.
#pragma once

namespace host {

// Before a child starts, whether or not it is handed the terminal.
void terminal_child_starts();
void terminal_hand_over();
void terminal_take_back();

// Whether the front end can show a DOS program's screen itself (a
// terminal), in place of handing the terminal over.
bool terminal_mirrors();

} // namespace host
