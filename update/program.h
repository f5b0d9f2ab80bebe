// The program's entry point, called by each target's main with the DOS
// argument vector. It ends the process itself through os_exit.
#pragma once

#include <cstdint>

[[noreturn]] void loftex_main(int argc, char** argv);

// Blanks the screen, draws the framed title window, registers the exit
// action and opens the body window, which becomes current; returns its
// handle.
std::int16_t open_screen_frame();
