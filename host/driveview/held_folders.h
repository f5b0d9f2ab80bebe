// The folders below the drives' folders that lookups have reached, held
// open (O_PATH) for the rest of the run and found again by identity, so
// that a name looked at anew that is still the same folder costs no open.
#pragma once

#include "host/driveview/drive_table.h"

namespace host {

// At most this many are held; a walk past them opens and closes as it goes.
inline constexpr int held_folders_most = 32;

// The held descriptor of the folder id, or -1.
int held_folder(FolderId id);

// Keeps fd, a descriptor of the folder id, for the rest of the run. False
// when the store is full; fd is then still the caller's.
bool hold_folder(FolderId id, int fd);

// Closes every held descriptor.
void release_held_folders();

} // namespace host
