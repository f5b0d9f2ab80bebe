// Setting up the drive table from the drive configuration and the host's
// current directory.
#include "host/dosview/dos_drives.h"
#include "host/dosview/dos_listing.h"
#include "host/dosview/dos_resolve.h"
#include "host/dosview/dos_view.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace host {

namespace {

// Counts the terminator, so dos_form_of accepts up to 63 characters, the figure the message in
// place_cwd prints.
constexpr std::size_t dos_current_dir_size = 64;

static_assert(host_path_size >= PATH_MAX, "a real path must fit a drive's folder");

// The real path of one drive's folder; a relative folder is taken from the
// host's current directory.
bool map_drive(const char* source, const DriveEntry& entry, const char* host_cwd, DosView& view,
               char* error, std::size_t error_size) {
    char text[host_path_size];
    // The folder is not terminated, so its length limits the copy. With the current directory
    // /srv/dos, the folder games becomes /srv/dos/games.
    int n = entry.folder[0] == '/'
                ? std::snprintf(text, sizeof text, "%.*s", static_cast<int>(entry.folder_length),
                                entry.folder)
                : std::snprintf(text, sizeof text, "%s/%.*s", host_cwd,
                                static_cast<int>(entry.folder_length), entry.folder);
    char letter = static_cast<char>('A' + entry.drive);
    // snprintf returns the length the whole text needs, so a result of the buffer's size or more
    // means the path was cut and could name another folder.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        std::snprintf(error, error_size, "%s: folder of %c: is too long", source, letter);
        return false;
    }
    char real[host_path_size];
    struct stat st;
    // The real path has no links, dots or spare slashes left, which folder_holds relies on because
    // it compares plain text. errno comes from whichever of the two calls failed.
    if (!realpath(text, real) || stat(real, &st) != 0) {
        std::snprintf(error, error_size, "%s: folder of %c: %s: %s", source, letter, text,
                      errno == ENOENT ? "not found" : std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::snprintf(error, error_size, "%s: folder of %c: %s: not a folder", source, letter,
                      text);
        return false;
    }
    // Device and inode name the folder itself rather than its path; dos_resolve checks a drive's
    // folder against such a pair before walking down from it.
    FolderId id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (!dos_view_map(view, entry.drive, real, id)) {
        std::snprintf(error, error_size, "%s: the folders of the drives are too long together",
                      source);
        return false;
    }
    return true;
}

// The current drive and its directory from the real host directory.
bool place_cwd(const char* real_cwd, DosView& view, char* error, std::size_t error_size) {
    const char* rest = nullptr;
    int drive = drive_holding(view, real_cwd, &rest);
    if (drive < 0) {
        std::snprintf(error, error_size, "current directory %s is on no drive of LOFTEX_DRIVES",
                      real_cwd);
        return false;
    }
    const char* bad = nullptr;
    char directory[dos_current_dir_size];
    // DOS keeps at most 63 characters of current directory below the root, so
    // that a directory string made of it still fits the path splitter.
    if (!dos_form_of(rest, directory, sizeof directory, &bad)) {
        // dos_form_of sets bad only for a name it cannot show, so null here means the text was too
        // long. bad points into the rest of the path, hence the cut at the next slash.
        if (bad)
            std::snprintf(error, error_size,
                          "current directory %s: the name \"%.*s\" has no DOS form", real_cwd,
                          static_cast<int>(std::strcspn(bad, "/")), bad);
        else
            std::snprintf(error, error_size,
                          "current directory %s is too long for DOS (over %d characters)", real_cwd,
                          static_cast<int>(dos_current_dir_size - 1));
        return false;
    }
    if (!dos_view_set_directory(view, drive, directory)) {
        std::snprintf(error, error_size, "the drive table has no room for the current directory");
        return false;
    }
    view.current = static_cast<std::int8_t>(drive);
    return true;
}

// The DOS form, looked up again, must lead back to the same folder: it does
// not when another folder on the way has the same name in other letter case.
bool round_trip(const char* real_cwd, char* error, std::size_t error_size) {
    // An empty path has no drive and no leading separator, so dos_resolve starts from the current
    // drive and directory just set. With C: on / and both /Sub and /SUB present, a run in /Sub
    // gets the directory SUB, which finds /SUB first; the ids differ and the run is refused.
    DosResolved resolved;
    struct stat st;
    if (dos_resolve("", resolved) && stat(real_cwd, &st) == 0 &&
        resolved.id ==
            FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)})
        return true;
    std::snprintf(error, error_size,
                  "current directory %s has a name DOS cannot tell from another's by case",
                  real_cwd);
    return false;
}

} // namespace

bool dos_view_configure(const char* drives, const char* host_cwd, char* error,
                        std::size_t error_size) {
    DriveEntry entries[dos_drive_count];
    int count = 0;
    if (!drives) {
        entries[0] = {'C' - 'A', "/", 1};
        count = 1;
    } else if (!parse_drive_table(drives, entries, count, error, error_size)) {
        // dos_view_configure_entries, which clears the old table, is not reached on this path, so
        // the clearing is done here.
        dos_view_clear(dos_view());
        return false;
    }
    return dos_view_configure_entries("LOFTEX_DRIVES", entries, count, host_cwd, error, error_size);
}

bool dos_view_configure_entries(const char* source, const DriveEntry* entries, int count,
                                const char* host_cwd, char* error, std::size_t error_size) {
    DosView& view = dos_view();
    dos_view_clear(view);
    // Listings are remembered by folder id, failed reads included, so they must go before a new
    // table is used.
    forget_folder_listings();
    char real_cwd[PATH_MAX];
    if (!host_cwd || !realpath(host_cwd, real_cwd)) {
        std::snprintf(error, error_size, "current directory %s: %s", host_cwd ? host_cwd : "",
                      host_cwd ? std::strerror(errno) : "unknown");
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < count; ++i)
        ok = map_drive(source, entries[i], real_cwd, view, error, error_size);
    ok = ok && place_cwd(real_cwd, view, error, error_size);
    // Set before round_trip because dos_split_drive refuses every path while this is false.
    view.configured = ok;
    if (ok && !round_trip(real_cwd, error, error_size)) ok = false;
    // round_trip may already have read folders, so the listings are dropped along with the table.
    if (!ok) {
        dos_view_clear(view);
        forget_folder_listings();
    }
    return ok;
}

} // namespace host
