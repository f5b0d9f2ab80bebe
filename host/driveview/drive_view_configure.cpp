// Setting up the drive table from the drive configuration and the host's
// current directory.
#include "host/driveview/drive_resolve.h"
#include "host/driveview/drive_table.h"
#include "host/driveview/drive_view.h"
#include "host/driveview/folder_listing.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

constexpr std::size_t dos_current_dir_size = 64;

static_assert(host_path_size >= PATH_MAX, "a real path must fit a drive's folder");

// The real path of the folder open as fd, which text named: the kernel's
// own name for the descriptor, read in one call, or where there is no /proc
// the path text resolved name by name.
bool real_path_of(int fd, const char* text, char* real) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(self, real, PATH_MAX - 1);
    if (n > 0 && real[0] == '/') {
        real[n] = '\0';
        return true;
    }
    return realpath(text, real) != nullptr;
}

// The real path of host_cwd: as it is when it is the process's current
// directory as the kernel names it (what getcwd gives, one call that reads
// no /proc), else host_cwd resolved name by name.
bool real_cwd_of(const char* host_cwd, char* real) {
    if (getcwd(real, PATH_MAX) && std::strcmp(real, host_cwd) == 0) return true;
    return realpath(host_cwd, real) != nullptr;
}

// What to say of a folder that cannot be opened.
std::string why_not_opened(int error) {
    return error == ENOENT ? "not found" : error == ENOTDIR ? "not a folder" : std::strerror(error);
}

// The names of an absolute path with "." and "..", doubled and trailing
// slashes taken out; for a path on whose way no name is a link and every
// name is there, its real path.
std::string plain_path(const std::string& text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('/', at);
        if (end == std::string::npos) end = text.size();
        std::string_view name(text.data() + at, end - at);
        if (name == "..")
            plain.resize(plain.empty() ? 0 : plain.rfind('/'));
        else if (!name.empty() && name != ".")
            (plain += '/') += name;
        at = end + 1;
    }
    return plain.empty() ? "/" : plain;
}

// The folder an absolute text names, opened in one call that follows no
// link: its real path is then the text made plain, as the open walked just
// those names. -1 where a link is on the way (ELOOP), or where the kernel
// has no openat2 or a filter forbids it.
int open_without_links(const std::string& text, char* real) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    int fd = static_cast<int>(syscall(SYS_openat2, AT_FDCWD, text.c_str(), &how, sizeof how));
    if (fd < 0) return -1;
    std::string plain = plain_path(text);
    if (plain.size() >= host_path_size) {
        close(fd);
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(real, plain.c_str(), plain.size() + 1);
    return fd;
}

// The folder open, its real path and which folder it is: the descriptor and
// the path must be the same folder, one that did not change while they were
// taken (a folder removed meanwhile has no path). Opened without a link on
// its way, which folder it is stays unknown ({}) until a lookup needs it:
// the descriptor holds it. -1 with the reason's tail when it cannot be
// opened or is no folder.
int open_folder(const std::string& text, char* real, FolderId& id, std::string& why) {
    id = FolderId{};
    int fd = open_without_links(text, real);
    if (fd >= 0) return fd;
    if (errno == ENOENT || errno == ENOTDIR) {
        why = why_not_opened(errno);
        return -1;
    }
    struct stat opened, named;
    fd = open(text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &opened) != 0 || !real_path_of(fd, text.c_str(), real) ||
        stat(real, &named) != 0) {
        why = why_not_opened(errno);
        if (fd >= 0) close(fd);
        return -1;
    }
    if (!(id_of(opened) == id_of(named))) {
        why = "changed while it was opened";
        close(fd);
        return -1;
    }
    id = id_of(opened);
    return fd;
}

// The real path of one drive's folder and the folder itself, open; a
// relative folder is taken from the host's current directory.
bool map_drive(const DriveEntry& entry, const char* source, const char* host_cwd, DriveView& view,
               std::string& reason) {
    std::string folder(entry.folder, entry.folder_length);
    std::string text = entry.folder[0] == '/' ? folder : std::string(host_cwd) + "/" + folder;
    std::string where =
        std::string(source) + ": folder of " + static_cast<char>('A' + entry.drive) + ":";
    if (text.size() >= host_path_size) {
        reason = where + " is too long";
        return false;
    }
    char real[host_path_size];
    std::string why;
    FolderId id;
    int fd = open_folder(text, real, id, why);
    if (fd < 0) {
        reason = where + " " + text + ": " + why;
        return false;
    }
    if (!drive_view_map(view, entry.drive, real, id, fd)) {
        close(fd);
        return false;
    }
    return true;
}

bool map_drives(const DriveEntry* entries, int count, const char* source, const char* host_cwd,
                DriveView& view, std::string& reason) {
    for (int i = 0; i < count; ++i)
        if (!map_drive(entries[i], source, host_cwd, view, reason)) return false;
    return true;
}

// The drives of the table and their folders, " C: /x, D: /y", so that a
// user whose current directory is on none sees where each drive leads.
std::string mapped_drives(const DriveView& view) {
    std::string list;
    for (int d = 0; d < dos_drive_count; ++d) {
        if (!view.is_mapped(d)) continue;
        list += list.empty() ? " " : ", ";
        list += static_cast<char>('A' + d);
        list += ": ";
        list += view.folder(d);
    }
    return list;
}

// The current drive and its directory from the real host directory.
bool place_cwd(const char* real_cwd, const char* source, DriveView& view, std::string& reason) {
    const char* rest = nullptr;
    int drive = drive_holding(view, real_cwd, &rest);
    std::string where = std::string("current directory ") + real_cwd;
    if (drive < 0) {
        reason =
            where + " is on no drive; the drives mapped from " + source + ":" + mapped_drives(view);
        return false;
    }
    const char* bad = nullptr;
    char directory[dos_current_dir_size];
    // DOS keeps at most 63 characters of current directory below the root, so
    // that a directory string made of it still fits the path splitter.
    if (!dos_form_of(rest, directory, sizeof directory, &bad)) {
        if (bad)
            reason = where + ": the name \"" + std::string(bad, std::strcspn(bad, "/")) +
                     "\" has no DOS form";
        else
            reason = where + " is too long for DOS (over " +
                     std::to_string(dos_current_dir_size - 1) + " characters)";
        return false;
    }
    if (!drive_view_set_directory(view, drive, directory)) {
        reason = "the drive table has no room for the current directory";
        return false;
    }
    view.current = static_cast<std::int8_t>(drive);
    return true;
}

// The DOS form, looked up again, must lead back to the same folder: it does
// not when another folder on the way has the same name in other letter case.
// A lookup that fails for want of descriptors, or of permission, says so.
bool round_trip(const char* real_cwd, std::string& reason) {
    DriveResolved resolved;
    struct stat st;
    errno = 0;
    bool found = drive_resolve("", resolved);
    int error = errno;
    if (found && stat(real_cwd, &st) == 0 && resolved.id == id_of(st)) return true;
    reason = std::string("current directory ") + real_cwd;
    if (!found && error != 0 && error != ENOENT && error != ENOTDIR)
        reason += std::string(" cannot be looked up: ") + std::strerror(error);
    else
        reason += " has a name DOS cannot tell from another's by case";
    return false;
}

} // namespace

bool drive_view_configure(const DriveEntry* entries, int count, const char* source,
                          const char* host_cwd, std::string& reason) {
    DriveView& view = drive_view();
    drive_view_release(view);
    forget_folder_listings();
    char real_cwd[PATH_MAX];
    // The process's own, as getcwd gives it, is real already.
    if (!host_cwd && !getcwd(real_cwd, sizeof real_cwd)) {
        reason = "the current directory cannot be read";
        return false;
    }
    if (host_cwd && !real_cwd_of(host_cwd, real_cwd)) {
        reason = std::string("current directory ") + host_cwd + ": " + std::strerror(errno);
        return false;
    }
    bool ok = map_drives(entries, count, source, real_cwd, view, reason) &&
              place_cwd(real_cwd, source, view, reason);
    view.configured = ok;
    if (ok && !round_trip(real_cwd, reason)) ok = false;
    if (!ok) {
        drive_view_release(view);
        forget_folder_listings();
    }
    return ok;
}

bool drive_view_configure(const char* drives, const char* host_cwd, std::string& reason) {
    DriveEntry entries[dos_drive_count];
    int count = 0;
    if (!drives) {
        entries[0] = {'C' - 'A', "/", 1};
        count = 1;
    } else if (!parse_drive_table(drives, entries, count, reason)) {
        drive_view_release(drive_view());
        forget_folder_listings();
        return false;
    }
    return drive_view_configure(entries, count, "LOFTEX_DRIVES", host_cwd, reason);
}

} // namespace host
