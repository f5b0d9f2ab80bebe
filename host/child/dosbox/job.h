// Running a DOS program of the DOS view under DOSBox. Nothing the user named
// or typed is written into DOSBox's start-up: a private work folder holds one
// link per mapped drive to that drive's folder, DOSBox mounts the links, and
// our own launcher, LAUNCH.COM, reads the program's path, its command tail,
// the drives' current directories and the environment from JOB.DAT, runs the
// program with DOS's EXEC and writes what came of it to RESULT.DAT.
#pragma once

#include "host/child/dosbox/launcher_layout.h"
#include "host/dosview/dos_drives.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Whether every name of a DOS path below its drive ("KAVORN\SUB"), between
// backslashes, is a valid 8.3 name: DOSBox shows longer names only under
// names of its own making.
bool dosbox_shows_names(const std::string& path);

// The letter DOSBox can lend the work folder: one the view leaves free,
// taken from Y: down. -1 when there is none.
int dosbox_work_drive(const DosView& view);

// The folder under which the work folder is made: TMPDIR when it is a plain
// absolute folder name (letters, digits, '.', '_', '-' and '/', at most 64
// characters, naming a folder), else /tmp. DOSBox reads the work folder's
// name from its configuration, so nothing else may reach it.
std::string dosbox_work_base(const char* tmpdir, bool tmpdir_is_folder);

// The name of the link to a drive's folder inside the work folder ("C"),
// and of the folder mounted on the work drive, which holds the launcher,
// the job and the result.
std::string dosbox_link_name(int drive);
inline constexpr const char* dosbox_run_folder = "RUN";

// The configuration: the links and the run folder mounted, the launcher
// started from the work drive, DOSBox left when it ends. work_folder is one
// LOFTEX made under dosbox_work_base.
std::string dosbox_config(const DosView& view, int work_drive, const std::string& work_folder);

// The configuration that makes the pseudo-terminal port ("pts/3") DOSBox's
// COM1, and the one that keeps DOSBox without a window of its own unless
// the user asks for it.
std::string dosbox_serial_config(const std::string& port);
std::vector<std::string> dosbox_line_settings(const char* window_setting);

// Whether DOSBox's window can open: an X or Wayland display is named, or
// SDL is told to draw without one (the framebuffer, a dummy window). The
// arguments are DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER; any may be
// null.
bool dosbox_window_can_open(const char* display, const char* wayland, const char* sdl_driver);

// The exit note for a program that ran, from what os_run_and_wait gives
// back: "C:\KAVORN\BRASKO.EXE ended with exit code 3.", or how DOS or the
// launcher ended it (dosbox_ending_ctrl_c and the faults below).
std::string dosbox_ending_note(const std::string& program, int result);

// The absolute DOS path of program ("C:\KAVORN\BRASKO.EXE"), '/' read as
// '\'. False, with the reason, for a drive DOSBox cannot mount (Z: is its
// own) or a path or current directory with a name that is not an 8.3 name
// (DOSBox shows longer ones only under names of its own making).
bool dosbox_program_path(const DosView& view, const char* program, std::string& out,
                         std::string& reason);

// The program as LOFTEX checked it, from the descriptor it was checked
// through: the launcher runs it only if the file DOS opens by its name has
// as many bytes, with the same CRC-32 (crc32.h).
struct ProgramCheck {
    std::uint32_t size;
    std::uint32_t crc;
};

// The bytes of JOB.DAT as the launcher reads them (launcher_layout.h has
// the layout): the program's path, the tail (blank first, as DOS passes it; at
// most 126 characters), the current directory of every mapped drive, the
// current drive, the program's size and CRC, and the environment's
// variables, each NUL-terminated.
std::string dosbox_job(const DosView& view, const std::string& program, const char* tail,
                       const ProgramCheck& check, const std::string& variables);

// What RESULT.DAT holds before DOSBox starts: the launcher never got as
// far as the program, with the run's mark, which the launcher reads from
// there. Made in advance, it also keeps the room the result takes, which
// the launcher overwrites in place: a program that fills the work drive
// cannot leave its end untold.
std::string dosbox_result_not_reached(const std::string& mark);

// What os_run_and_wait gives back for a program that ran under DOSBox
// but whose end was not recorded: no exit code, and "how it ended" 0xFF.
inline constexpr int dosbox_end_unknown = 0xFF00;

// How it ended, in the high byte: DOS's own types (0 by itself, 1 Ctrl+C,
// 2 a critical error, 3 stayed resident), and the launcher's for a fault
// it ended the program after: 80h and the vector.
inline constexpr int dosbox_ending_ctrl_c = 0x0100;
inline constexpr int dosbox_ending_divide_error = 0x8000;
inline constexpr int dosbox_ending_invalid_opcode = 0x8600;

// What the launcher's record tells (none: it could not be read), taken only
// when it carries the run's mark: the program ran
// (result: what os_run_and_wait gives back; reason, when not empty, why
// its end is unknown: "its result cannot be read"), or it did not (reason,
// a clause: "DOS could not load it under DOSBox: not enough memory (DOS
// error 8)"). Only the launcher's word, or the host's untouched, that the
// program never started is taken for "did not run"; a result that is
// missing, unreadable or garbled comes from after the start, and leaves
// the program's end unknown.
struct DosboxOutcome {
    bool ran;
    int result;
    std::string reason;
};
DosboxOutcome dosbox_outcome(const std::optional<std::string>& result_file,
                             const std::string& mark);

// Runs program (a DOS path), open for reading as program_fd, with tail
// (blank first, as DOS passes it) under DOSBox and waits for it; the
// launcher refuses whatever DOSBox finds at the path by then unless it has
// the bytes read through program_fd. True with what os_run_and_wait gives back (the
// program's exit code in the low byte, how it ended in the high one); false
// with the reason, a sentence for the user, when it could not be run.
bool run_under_dosbox(const char* program, int program_fd, const char* tail, int& code,
                      std::string& reason);

} // namespace host
