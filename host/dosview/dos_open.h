// Opening an entry of the DOS view in one step that no link swapped in or
// rename can redirect: beneath its drive's folder, following the links that
// stay inside it and none that leads out. What was checked is then what is
// used, through the descriptor.
#pragma once

#include "host/dosview/dos_resolve.h"

namespace host {

// Opens relative (names separated by '/', "" for the folder itself) beneath
// folder, a real path, with the open flags given (close-on-exec is added).
// A link is followed when what it names lies within folder: a relative one
// that climbs above folder, or an absolute one that names a place outside
// it, fails with EXDEV. The final entry is opened as it is, whatever its
// type: flags decide whether that may block. Returns the descriptor, or -1
// with errno set.
int open_beneath(const char* folder, const char* relative, int flags);

// The same, done one name at a time with the links read and followed here
// rather than by the kernel: for kernels without openat2, and for absolute
// links, which the kernel's own walk beneath a folder refuses outright.
int open_beneath_by_walk(const char* folder, const char* relative, int flags);

// Opens the entry that dos_resolve found, beneath its drive's folder.
int dos_open(const DosResolved& entry, int flags);

} // namespace host
