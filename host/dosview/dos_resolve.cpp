#include "host/dosview/dos_resolve.h"

#include "host/dosview/dos_listing.h"
#include "host/dosview/dos_names.h"
#include "os/dos_name.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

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

bool dos_split_drive(const DosView& view, const char* path, int& drive, const char*& rest) {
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

FolderId id_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The name in a folder's listing equal to name without case, the first in
// byte order of those still there; st receives what lstat says of it.
bool listed_name(const char* folder, FolderId id, const char* name, char* found, std::size_t size,
                 struct stat& st) {
    const FolderListing* listing = folder_listing(folder, id);
    if (!listing) return false;
    ListingRange range = listing_names_beginning(*listing, name, std::strlen(name) + 1);
    for (std::size_t i = range.first; i < range.last; ++i) {
        char candidate[dos_name_longest + 1];
        listing->name(i, candidate);
        char path[host_path_size];
        if (std::strlen(candidate) >= size ||
            !join_host_path(path, sizeof path, folder, candidate) || lstat(path, &st) != 0)
            continue;
        std::strcpy(found, candidate);
        return true;
    }
    return false;
}

// The same for a name longer than 8.3, which no listing holds: the folder
// is read for it.
bool scanned_name(const char* folder, const char* name, char* found, std::size_t size,
                  struct stat& st) {
    DIR* dir = opendir(folder);
    if (!dir) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        const char* candidate = entry->d_name;
        if (std::strcmp(candidate, ".") == 0 || std::strcmp(candidate, "..") == 0) continue;
        if (!dos_same_name(candidate, name) || std::strlen(candidate) >= size) continue;
        if (!any || std::strcmp(candidate, found) < 0) std::strcpy(found, candidate);
        any = true;
    }
    closedir(dir);
    char path[host_path_size];
    return any && join_host_path(path, sizeof path, folder, found) && lstat(path, &st) == 0;
}

// dos_lookup in a folder known to be id; st receives what lstat says of
// the entry found.
bool lookup_in(const char* folder, FolderId id, const char* name, char* found, std::size_t size,
               struct stat& st) {
    char path[host_path_size];
    if (std::strlen(name) >= size || !join_host_path(path, sizeof path, folder, name)) return false;
    if (lstat(path, &st) == 0) {
        std::strcpy(found, name);
        return true;
    }
    return is_valid_83(name) ? listed_name(folder, id, name, found, size, st)
                             : scanned_name(folder, name, found, size, st);
}

// A drive's folder is still the folder the table was made with: neither
// replaced nor moved away under a link.
bool drive_folder_intact(const DosView& view, int drive) {
    struct stat st;
    return stat(view.folder(drive), &st) == 0 && S_ISDIR(st.st_mode) &&
           id_of(st) == view.folder_id[drive];
}

// From the drive's folder down the names of directory, each looked up
// without case. Only the drive's folder is a real path known to lie where
// it should; each name below it is an entry of the folder before, and so
// inside the drive, unless it is a link: a link is followed only when its
// real path is inside the drive.
bool walk_down(const DosView& view, int drive, const char* directory, DosResolved& out) {
    char* host = out.host;
    std::strcpy(host, view.folder(drive));
    FolderId id = view.folder_id[drive];
    TextPiece piece;
    for (const char* p = directory; next_path_name(p, piece);) {
        char name[dos_path_size];
        std::memcpy(name, piece.text, piece.length);
        name[piece.length] = '\0';
        char found[NAME_MAX + 1];
        char next[host_path_size];
        struct stat st;
        if (!lookup_in(host, id, name, found, sizeof found, st) ||
            !join_host_path(next, sizeof next, host, found))
            return false;
        std::strcpy(host, next);
        if (S_ISLNK(st.st_mode) && (!dos_inside_drive(view, drive, host) || stat(host, &st) != 0))
            return false;
        id = id_of(st);
    }
    out.drive = drive;
    out.id = id;
    return true;
}

} // namespace

bool dos_lookup(const char* folder, const char* name, char* found, std::size_t size) {
    struct stat st;
    return stat(folder, &st) == 0 && lookup_in(folder, id_of(st), name, found, size, st);
}

bool dos_inside_drive(const DosView& view, int drive, const char* host_path) {
    char real[PATH_MAX];
    if (!realpath(host_path, real)) return false;
    const char* rest;
    return folder_holds(view.folder(drive), real, &rest);
}

bool dos_resolve(const char* dos_path, DosResolved& out) {
    const DosView& view = dos_view();
    int drive;
    const char* rest;
    if (std::strlen(dos_path) > dos_path_max || !dos_split_drive(view, dos_path, drive, rest))
        return false;
    char directory[dos_path_size];
    if (!dos_normalize(view.directory(drive), rest, directory, dos_path_size - 3)) return false;
    return drive_folder_intact(view, drive) && walk_down(view, drive, directory, out);
}

} // namespace host
