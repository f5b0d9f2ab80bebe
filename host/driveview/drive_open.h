// Opening an entry of the drive view in one step that no link swapped in or
// rename can redirect: beneath its drive's folder, following the links that
// stay inside it and none that leads out. What was checked is then what is
// used, through the descriptor.
#pragma once

#include "host/driveview/drive_resolve.h"

namespace host {

// Opens relative (names separated by '/', "" for the folder itself) beneath
// the folder open as root (any descriptor of it, O_PATH will do), whose
// real path was folder when it was opened, with the open flags given
// (close-on-exec is added). Names are looked up from root, never from
// folder's path, so a folder moved or swapped at that path meanwhile
// changes nothing. A link is followed when what it names lies within the
// folder: a relative one that climbs above it, or an absolute one that
// names a place outside folder's path, fails with EXDEV; an absolute one
// inside is followed from root. The final entry is opened as it is, whatever its
// type: flags decide whether that may block. Returns the descriptor, or -1
// with errno set.
int open_beneath(int root, const char* folder, const char* relative, int flags);

// The same, done one name at a time with the links read and followed here
// rather than by the kernel: for kernels without openat2, and for absolute
// links, which the kernel's own walk beneath a folder refuses outright.
int open_beneath_by_walk(int root, const char* folder, const char* relative, int flags);

// Opens the entry that drive_resolve found, beneath its drive's folder as it
// was opened when the table was made.
int drive_open(const DriveResolved& entry, int flags);

// The folder that drive_resolve found, open (O_PATH) while this lives: the
// descriptor the lookup left open for the run, or else one opened beneath
// its drive's folder and closed at the end. fd() is -1 with errno set when
// it cannot be opened.
class OpenFolder {
  public:
    explicit OpenFolder(const DriveResolved& place);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
    bool owned_;
};

} // namespace host
