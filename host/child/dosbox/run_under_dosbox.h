// Running a DOS program of the drive view under DOSBox. Nothing the user named
// or typed is written into DOSBox's start-up: a private work folder holds one
// link per mapped drive to that drive's folder, DOSBox mounts the links, and
// our own launcher, LAUNCH.EXE, reads the program's path, its command tail,
// the drives' current directories and the environment from JOB.DAT, runs the
// program with DOS's EXEC and writes what came of it to RESULT.DAT.
#pragma once

#include <string>

namespace host {

// Runs program (a DOS path), open for reading as program_fd, with tail
// (blank first, as DOS passes it) under DOSBox and waits for it; the
// launcher refuses whatever DOSBox finds at the path by then unless it has
// the bytes read through program_fd. True with what os_run_and_wait gives back (the
// program's exit code in the low byte, how it ended in the high one); false
// with the reason, a sentence for the user, when it could not be run.
bool run_under_dosbox(const char* program, int program_fd, const char* tail, int& code,
                      std::string& reason);

} // namespace host
