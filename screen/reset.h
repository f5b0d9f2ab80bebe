// The text-window library as the program finds it at start-up. The program
// starts once and never needs this; a test suite that runs many cases in one
// process puts the library back between them.
#pragma once

// The screen state at its initial values, every window and its buffers
// freed, no current window.
void screen_library_reset();
