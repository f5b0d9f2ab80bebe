// Setting up the drive table from the drive configuration and the host's
// current directory.
#include "host/dosview/dos_drives.h"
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

constexpr std::size_t dos_current_dir_size = 64;

static_assert(host_path_size >= PATH_MAX, "a real path must fit a drive's folder");

// The real path of one drive's folder; a relative folder is taken from the
// host's current directory.
bool map_drive(const DriveEntry& entry, const char* host_cwd, DosDrive& drive, char* error,
               std::size_t error_size) {
    char text[host_path_size];
    int n = entry.folder[0] == '/'
                ? std::snprintf(text, sizeof text, "%.*s", static_cast<int>(entry.folder_length),
                                entry.folder)
                : std::snprintf(text, sizeof text, "%s/%.*s", host_cwd,
                                static_cast<int>(entry.folder_length), entry.folder);
    char letter = static_cast<char>('A' + entry.drive);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        std::snprintf(error, error_size, "LOFTEX_DRIVES: folder of %c: is too long", letter);
        return false;
    }
    struct stat st;
    if (!realpath(text, drive.folder) || stat(drive.folder, &st) != 0) {
        std::snprintf(error, error_size, "LOFTEX_DRIVES: folder of %c: %s: %s", letter, text,
                      errno == ENOENT ? "not found" : std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::snprintf(error, error_size, "LOFTEX_DRIVES: folder of %c: %s: not a folder", letter,
                      text);
        return false;
    }
    drive.mapped = true;
    drive.directory[0] = '\0';
    return true;
}

bool load_drives(const char* drives, const char* host_cwd, DosView& view, char* error,
                 std::size_t error_size) {
    DriveEntry entries[dos_drive_count];
    int count = 0;
    if (!drives) {
        entries[0] = {'C' - 'A', "/", 1};
        count = 1;
    } else if (!parse_drive_table(drives, entries, count, error, error_size)) {
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!map_drive(entries[i], host_cwd, view.drives[entries[i].drive], error, error_size))
            return false;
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
    // DOS keeps at most 63 characters of current directory below the root, so
    // that a directory string made of it still fits the path splitter.
    if (!dos_form_of(rest, view.drives[drive].directory, dos_current_dir_size, &bad)) {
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
    view.current = drive;
    return true;
}

// The DOS form, looked up again, must lead back to the same folder: it does
// not when another folder on the way has the same name in other letter case.
bool round_trip(const char* real_cwd, char* error, std::size_t error_size) {
    DosResolved resolved;
    char real[PATH_MAX];
    if (dos_resolve("", resolved) && realpath(resolved.host, real) &&
        std::strcmp(real, real_cwd) == 0)
        return true;
    std::snprintf(error, error_size,
                  "current directory %s has a name DOS cannot tell from another's by case",
                  real_cwd);
    return false;
}

} // namespace

bool dos_view_configure(const char* drives, const char* host_cwd, char* error,
                        std::size_t error_size) {
    DosView& view = dos_view();
    std::memset(&view, 0, sizeof view);
    char real_cwd[PATH_MAX];
    if (!host_cwd || !realpath(host_cwd, real_cwd)) {
        std::snprintf(error, error_size, "current directory %s: %s", host_cwd ? host_cwd : "",
                      host_cwd ? std::strerror(errno) : "unknown");
        return false;
    }
    bool ok = load_drives(drives, real_cwd, view, error, error_size) &&
              place_cwd(real_cwd, view, error, error_size);
    view.configured = ok;
    if (ok && !round_trip(real_cwd, error, error_size)) ok = false;
    if (!ok) std::memset(&view, 0, sizeof view);
    return ok;
}

} // namespace host
