// Running a DOS program of the DOS view under DOSBox: the same drives
// mounted on the same letters, each drive's current directory and the
// current drive set, the program started from a batch file with its command
// tail, and its exit code brought back through ERRORLEVEL.
#pragma once

#include "host/dosview/dos_drives.h"

#include <cstddef>
#include <string>

namespace host {

// A DOS executable: a file that begins with an MZ (or ZM) header, or one
// whose DOS name ends in .COM.
bool is_dos_executable(const unsigned char* head, std::size_t length, const char* dos_path);

// What DOSBox is given: a configuration whose start-up mounts the work
// folder on the work drive and runs the batch file kept there, RUN.BAT; the
// batch mounts the view's drives, sets the directories, runs the program
// and writes its exit code to RC.TXT beside itself, or writes nothing when
// the program is not there.
struct DosboxScript {
    std::string config;
    std::string batch;
};

// The letter DOSBox can lend the work folder: one the view leaves free,
// taken from Y: down. -1 when there is none.
int dosbox_work_drive(const DosView& view);

// False, with the reason, when the view, the program path or the tail
// cannot be handed to DOSBox unchanged: a drive on Z: (DOSBox's own), a
// folder whose name holds a double quote, a directory or path with a name
// that is not a DOS 8.3 name, or a tail holding a redirection or control
// character or ending in a blank (DOSBox's shell would act on or drop them).
bool dosbox_script(const DosView& view, int work_drive, const char* work_folder,
                   const char* program, const char* tail, DosboxScript& out, std::string& reason);

// The exit code DOSBox's batch recorded in RC.TXT, or -1 when there is none.
int dosbox_exit_code(const std::string& rc_text);

// Runs program (a DOS path) with tail (blank first, as DOS passes it) under
// the dosbox found on PATH and waits for it. True with the program's exit
// code; false with the reason, a sentence for the user, when it could not
// be run.
bool run_under_dosbox(const char* program, const char* tail, int& code, std::string& reason);

} // namespace host
