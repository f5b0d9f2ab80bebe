// Composing the install program's command tail and running it.
#pragma once

// Runs BRASKO.EXE from install_prog_dir with the update command tail and
// waits for it. A command line that DOS could not pass whole, or a program
// that cannot be started, is refused with a message in the current window
// and sets exit_status to 1.
void run_install_program();

void show_command_line();
