// The install program as it is run: opened once through the drive view, told
// apart by what the descriptor shows and by its first bytes, and run from
// that same descriptor, so that nothing put in its place meanwhile runs.
#pragma once

#include "host/driveview/drive_resolve.h"

#include <cstddef>
#include <sys/types.h>

namespace host {

enum class ProgramKind {
    none, // not a program: a folder, a FIFO, a device, a file nobody may run
    host, // a file with an execute bit, run by the host
    dos,  // a DOS executable, run under DOSBox
};

// A DOS executable: a file that begins with an MZ (or ZM) header, or one
// whose DOS name ends in .COM.
bool is_dos_executable(const unsigned char* head, std::size_t length, const char* dos_path);

// What an entry of the type and permissions in mode is as a program, with
// the first length bytes of it in head and its DOS path. Only a regular
// file is a program: a DOS one when is_dos_executable says so, else a host
// one when some execute bit is set.
ProgramKind program_kind(mode_t mode, const unsigned char* head, std::size_t length,
                         const char* dos_path);

// Whether the program must keep its descriptor across exec: a script is
// read by its interpreter through /dev/fd, so a descriptor closed on exec
// would leave it nothing to read. A binary does not get it.
bool exec_needs_descriptor(const unsigned char* head, std::size_t length);

struct ProgramFile {
    DriveResolved entry{};
    int fd = -1;
    ProgramKind kind = ProgramKind::none;
    bool keep_descriptor = false;
};

// Opens the program a DOS path names, beneath its drive's folder, without
// opening a FIFO or a device that stands there, and tells what it is.
// False, with nothing left open, when the path names nothing or nothing
// that can be opened; otherwise the caller closes it with close_program,
// whatever its kind.
bool open_program(const char* dos_path, ProgramFile& out);
void close_program(ProgramFile& program);

} // namespace host
