// The DOS view of the host's folders: drive letters mapped onto host folders,
// each drive with its own current directory. A configuration is one run:
// the folders read under it are read once and kept until the next.
#pragma once

#include "host/dosview/dos_drives.h"

#include <string>

namespace host {

// Sets up the drive table from drives, the text of LOFTEX_DRIVES
// ("C=/;B=/media/floppy"; nullptr means C: is "/"), and the current drive and
// directory from host_cwd. A relative folder is taken from host_cwd. On a
// malformed entry, a missing folder or a current directory that no drive
// holds (or whose DOS form does not fit), returns false with the reason, one
// line.
bool dos_view_configure(const char* drives, const char* host_cwd, std::string& reason);

// The same from entries, whatever text they came from; source names that
// text in the reason ("LOFTEX_DRIVES").
bool dos_view_configure_entries(const char* source, const DriveEntry* entries, int count,
                                const char* host_cwd, std::string& reason);

} // namespace host
