// From a DOS path to the host entry it names, through the drive table.
#include "host/driveview/drive_resolve.h"

#include "host/driveview/dos_names.h"
#include "host/driveview/drive_open.h"
#include "host/driveview/folder_listing.h"
#include "host/driveview/held_folders.h"
#include "os/dos_name.h"

#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// Appends one name to a directory of the form "A\B", or takes the last one
// off for "..".
bool step(char* out, std::size_t& used, std::size_t size, const char* name, std::size_t length) {
    if (length == 1 && name[0] == '.') return true;
    if (length == 2 && name[0] == '.' && name[1] == '.') {
        while (used > 0 && out[used - 1] != '\\') --used;
        if (used > 0) --used;
        out[used] = '\0';
        return true;
    }
    // Only names DOS could hold lead anywhere: a blank or a quote in a folder
    // would also split a directory string into other words of a command tail.
    for (std::size_t i = 0; i < length; ++i)
        if (!is_dos_name_char(name[i]) && name[i] != '.') return false;
    std::size_t need = length + (used > 0 ? 1 : 0);
    if (used + need >= size) return false;
    if (used > 0) out[used++] = '\\';
    std::memcpy(out + used, name, length);
    used += length;
    out[used] = '\0';
    return true;
}

bool walk(char* out, std::size_t& used, std::size_t size, const char* text) {
    TextPiece name;
    for (const char* p = text; next_path_name(p, name);)
        if (!step(out, used, size, name.text, name.length)) return false;
    return true;
}

} // namespace

bool join_host_path(char* path, std::size_t size, const char* folder, const char* name) {
    std::size_t n = std::strlen(folder);
    bool slash = n > 0 && folder[n - 1] == '/';
    std::size_t m = std::strlen(name);
    if (n + (slash ? 0 : 1) + m >= size) return false;
    std::memmove(path, folder, n);
    if (!slash) path[n++] = '/';
    std::memcpy(path + n, name, m + 1);
    return true;
}

bool split_mapped_drive(const DriveView& view, const char* path, int& drive, const char*& rest) {
    rest = path;
    drive = view.current;
    if (path[0] != '\0' && path[1] == ':') {
        drive = dos_drive_of(path[0]);
        if (drive < 0) return false;
        rest = path + 2;
    }
    return view.configured && view.is_mapped(drive);
}

bool dos_normalize(const char* directory, const char* rest, char* out, std::size_t size) {
    // Large enough for any directory and any path before ".." takes names off.
    char work[2 * dos_path_size];
    std::size_t used = 0;
    work[0] = '\0';
    if (!is_dos_separator(rest[0]) && !walk(work, used, sizeof work, directory)) return false;
    if (!walk(work, used, sizeof work, rest) || used >= size) return false;
    std::memcpy(out, work, used + 1);
    return true;
}

namespace {

// The name in the listing of the folder open as folder (which is id) equal
// to name without case, the first in byte order of those still there; st
// receives what fstatat says of it.
bool listed_name(int folder, FolderId id, const char* name, char* found, std::size_t size,
                 struct stat& st) {
    const FolderListing* listing = folder_listing(folder, id);
    if (!listing) return false;
    ListingRange range = listing_names_beginning(*listing, name, std::strlen(name) + 1);
    for (std::size_t i = range.first; i < range.last; ++i) {
        char candidate[dos_name_longest + 1];
        listing->name(i, candidate);
        if (std::strlen(candidate) >= size ||
            fstatat(folder, candidate, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        std::strcpy(found, candidate);
        return true;
    }
    return false;
}

// The same for a name longer than 8.3, which no listing holds: the folder
// is read for it.
bool scanned_name(int folder, const char* name, char* found, std::size_t size, struct stat& st) {
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) close(fd);
        return false;
    }
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        const char* candidate = entry->d_name;
        if (std::strcmp(candidate, ".") == 0 || std::strcmp(candidate, "..") == 0) continue;
        if (!dos_same_name(candidate, name) || std::strlen(candidate) >= size) continue;
        if (!any || std::strcmp(candidate, found) < 0) std::strcpy(found, candidate);
        any = true;
    }
    closedir(dir);
    return any && fstatat(folder, found, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Which folder a drive's is: asked of its descriptor the first time a
// lookup needs to know, and kept in the table.
bool drive_folder_id(int drive, FolderId& id) {
    DriveView& view = drive_view();
    if (view.folder_id[drive] == FolderId{}) {
        struct stat st;
        if (fstat(view.folder_fd[drive], &st) != 0) return false;
        view.folder_id[drive] = id_of(st);
    }
    id = view.folder_id[drive];
    return true;
}

// The host name in the folder open as folder (which is id, or, {} for a
// drive's folder not asked yet, drive's) that a DOS name stands for: the
// same name if it is there, else the first in byte order of those equal to
// it without case. st receives what fstatat says of the entry found, a link
// not followed.
bool lookup_in(int folder, FolderId id, int drive, const char* name, char* found, std::size_t size,
               struct stat& st) {
    if (std::strlen(name) >= size) return false;
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        std::strcpy(found, name);
        return true;
    }
    if (!is_valid_83(name)) return scanned_name(folder, name, found, size, st);
    return (id == FolderId{} ? drive_folder_id(drive, id) : true) &&
           listed_name(folder, id, name, found, size, st);
}

// The folder a walk stands in: the drive's own descriptor, which is the
// table's, a held one (held_folders.h), or one opened on the way that the store
// had no room for, which the walk closes.
class Place {
  public:
    explicit Place(int root) : fd_(root) {}
    ~Place() { drop(); }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    int fd() const { return fd_; }
    bool owned() const { return owned_; }
    void move_to(int fd, bool owned) {
        drop();
        fd_ = fd;
        owned_ = owned;
    }

  private:
    void drop() {
        if (owned_) close(fd_);
    }
    int fd_;
    bool owned_ = false;
};

// The entry name of the folder open as folder, which fstatat described as
// st (a link not followed), opened as a place: an entry that is a link is
// followed only beneath the drive's folder (open as root, whose path is
// drive_folder, below which the entry's path is below), and st then
// describes what it leads to. -1 when it cannot be, or leads out.
int open_entry(int folder, const char* name, int root, const char* drive_folder, const char* below,
               struct stat& st) {
    int fd = S_ISLNK(st.st_mode) ? open_beneath(root, drive_folder, below, O_PATH)
                                 : openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &st) == 0) {
        // Swapped for a link since it was looked at: followed as one.
        if (!S_ISLNK(st.st_mode)) return fd;
        close(fd);
        return open_beneath(root, drive_folder, below, O_PATH);
    }
    if (fd >= 0) close(fd);
    return -1;
}

// Steps into the folder the entry name of here is, described by st: a held
// folder of that identity is the one (it is open, so no other folder can
// have its identity), else it is opened and held. st then describes the
// folder stepped into. False when it cannot be opened or is no folder.
bool step_into(Place& here, const char* name, int root, const char* drive_folder, const char* below,
               struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        int held = held_folder(id_of(st));
        if (held >= 0) {
            here.move_to(held, false);
            return true;
        }
    }
    int fd = open_entry(here.fd(), name, root, drive_folder, below, st);
    if (fd < 0) return false;
    bool held = S_ISDIR(st.st_mode) && hold_folder(id_of(st), fd);
    here.move_to(fd, !held);
    return true;
}

// From the drive's folder down the names of directory, each looked up
// without case, each folder reached through the descriptor of the one
// before and the first through the descriptor the table opened: what the
// drive's folder's path names by now plays no part. Each name below it is
// an entry of the folder before, and so inside the drive, unless it is a
// link: a link is followed only when it leads to a place inside the drive.
// A last name that is neither a link nor a folder is known by what fstatat
// said of it, and not opened.
bool walk_down(const DriveView& view, int drive, const char* directory, DriveResolved& out) {
    const char* folder = view.folder(drive);
    int root = view.folder_fd[drive];
    if (root < 0) return false;
    Place here(root);
    bool in_folder = true;
    char* host = out.host;
    std::strcpy(host, folder);
    FolderId id = view.folder_id[drive];
    TextPiece piece;
    for (const char* p = directory; next_path_name(p, piece);) {
        if (!in_folder) return false;
        char name[dos_path_size];
        std::memcpy(name, piece.text, piece.length);
        name[piece.length] = '\0';
        char found[NAME_MAX + 1];
        char next[host_path_size];
        struct stat st;
        const char* below = nullptr;
        if (!lookup_in(here.fd(), id, drive, name, found, sizeof found, st) ||
            !join_host_path(next, sizeof next, host, found) || !folder_holds(folder, next, &below))
            return false;
        in_folder = S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
        if (in_folder && !step_into(here, found, root, folder, below, st)) return false;
        in_folder = S_ISDIR(st.st_mode);
        std::strcpy(host, next);
        id = id_of(st);
    }
    if (id == FolderId{} && !drive_folder_id(drive, id)) return false;
    out.drive = drive;
    out.id = id;
    out.folder_fd = in_folder && !here.owned() ? here.fd() : -1;
    return true;
}

} // namespace

bool drive_resolve(const char* dos_path, DriveResolved& out) {
    const DriveView& view = drive_view();
    int drive;
    const char* rest;
    if (std::strlen(dos_path) > dos_path_max || !split_mapped_drive(view, dos_path, drive, rest))
        return false;
    char directory[dos_path_size];
    if (!dos_normalize(view.directory(drive), rest, directory, dos_path_size - 3)) return false;
    return walk_down(view, drive, directory, out);
}

} // namespace host
