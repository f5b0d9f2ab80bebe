// From a DOS path to the host entry it names, through the drive table:
// drive, then the drive's current directory unless the path is absolute,
// then each name looked up without case.
#pragma once

#include "host/driveview/drive_table.h"

#include <cstddef>

namespace host {

// A DOS path longer than this is refused whole.
inline constexpr std::size_t dos_path_max = dos_path_size - 1;

// The drive a DOS path names ("B:..." or the current drive) and the text
// after it. False when the letter has no mapping.
bool split_mapped_drive(const DriveView& view, const char* path, int& drive, const char*& rest);

// The directory reached from a drive's current directory ("KAVORN\SUB", ""
// for the root) by rest: '\' or '/' separate, a leading one starts at the
// root, "." is dropped and ".." takes a name off, staying at the root. The
// result has the form of directory. False on a name that holds anything but
// DOS name characters and dots (wildcards, colons, blanks, quotes, bytes above
// 127; names may be longer than 8.3) or when the result needs size characters
// or more.
bool dos_normalize(const char* directory, const char* rest, char* out, std::size_t size);

// The host path of name in folder: one slash between them. False when it
// needs size characters or more.
bool join_host_path(char* path, std::size_t size, const char* folder, const char* name);

struct DriveResolved {
    int drive;
    char host[host_path_size];
    FolderId id; // the entry's identity, a link followed
    // When the entry is a folder, a descriptor of it (O_PATH) that stays
    // open for the rest of the run and is not the caller's to close: the
    // drive's own or a held one (held_folders.h). -1 otherwise.
    int folder_fd = -1;
};

// The existing host entry, of any type, that a DOS path names, found
// beneath the drive's folder as the table opened it. False for an unmapped
// drive, a name that is not there, an entry that lies outside its drive's
// folder, or a path longer than dos_path_max. Each name on the way is
// looked at anew; only the names a folder holds come from the run's
// listing of it, and only a folder that name still is may be reached
// through the descriptor an earlier lookup held.
bool drive_resolve(const char* dos_path, DriveResolved& out);

} // namespace host
