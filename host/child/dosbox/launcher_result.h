// What became of the program: the launcher's record read back, taken only
// when it carries the run's mark, and the exit note for it.
#pragma once

#include "host/child/dosbox/launcher_layout.h"

#include <optional>
#include <string>

namespace host {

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

// The exit note for a program that ran, from what os_run_and_wait gives
// back: "C:\KAVORN\BRASKO.EXE ended with exit code 3.", or how DOS or the
// launcher ended it (dosbox_ending_ctrl_c and the faults below).
std::string dosbox_ending_note(const std::string& program, int result);

} // namespace host
