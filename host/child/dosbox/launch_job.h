// The job the launcher is given: the program's DOS path as DOSBox shows it
// and the bytes of JOB.DAT.
#pragma once

#include "host/child/dosbox/launcher_layout.h"
#include "host/driveview/drive_table.h"

#include <cstdint>
#include <string>

namespace host {

// Whether every name of a DOS path below its drive ("KAVORN\SUB"), between
// backslashes, is a valid 8.3 name: DOSBox shows longer names only under
// names of its own making.
bool dosbox_shows_names(const std::string& path);

// The absolute DOS path of program ("C:\KAVORN\BRASKO.EXE"), '/' read as
// '\'. False, with the reason, for a drive DOSBox cannot mount (Z: is its
// own) or a path or current directory with a name that is not an 8.3 name
// (DOSBox shows longer ones only under names of its own making).
bool dosbox_program_path(const DriveView& view, const char* program, std::string& out,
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
std::string dosbox_job(const DriveView& view, const std::string& program, const char* tail,
                       const ProgramCheck& check, const std::string& variables);

} // namespace host
