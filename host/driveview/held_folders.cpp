// The held folders: a short array searched from the front, as a run holds
// a few folders (those on the way to its current directory and the places
// it searches).
#include "host/driveview/held_folders.h"

#include <unistd.h>

namespace host {
namespace {

struct Held {
    FolderId id;
    int fd;
};

Held held[held_folders_most];
int held_count = 0;

} // namespace

int held_folder(FolderId id) {
    for (int i = 0; i < held_count; ++i)
        if (held[i].id == id) return held[i].fd;
    return -1;
}

bool hold_folder(FolderId id, int fd) {
    if (held_count == held_folders_most) return false;
    held[held_count++] = {id, fd};
    return true;
}

void release_held_folders() {
    for (int i = 0; i < held_count; ++i) close(held[i].fd);
    held_count = 0;
}

} // namespace host
