// The drive view of the host's folders: drive letters mapped onto host folders,
// each drive with its own current directory. A configuration is one run:
// the folders read under it are read once and kept until the next.
#pragma once

#include "host/driveview/drive_table.h"

#include <string>
#include <vector>

namespace host {

// Sets up the drive table from drives, the text of LOFTEX_DRIVES
// ("C=/;B=/media/floppy"; nullptr means C: is "/"), and the current drive and
// directory from host_cwd (nullptr: the process's own). A relative folder is
// taken from host_cwd. On a malformed entry, a missing folder or a current
// directory that no drive holds (or whose DOS form does not fit), returns
// false with the reason, one line.
bool drive_view_configure(const char* drives, const char* host_cwd, std::string& reason);

// The same from entries already split; source names where they came from in
// a reason ("LOFTEX_DRIVES").
bool drive_view_configure(const DriveEntry* entries, int count, const char* source,
                          const char* host_cwd, std::string& reason);

// The drive table from the mounts of the DOSBox configuration file at path,
// home standing for a leading "~". Each line the table cannot hold, and each
// mount of a folder that is not there, is left out and adds a note
// ("FILE:LINE: reason"). False with the reason when the file cannot be read,
// no drive is left, or the drives left do not make a view.
bool drive_view_configure_dosbox(const char* path, const char* home, const char* host_cwd,
                                 std::vector<std::string>& notes, std::string& reason);

// The settings of that configuration, every section but [autoexec], for
// running a DOS program as the user's DOSBox would; "" when the drive table
// came from elsewhere.
const std::string& drive_view_dosbox_settings();

} // namespace host
