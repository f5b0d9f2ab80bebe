// The program's entry point, called by each target's main with the DOS
// argument vector. It ends the process itself through os_exit.
#pragma once

[[noreturn]] void loftex_main(int argc, char** argv);
