// The drive table of the drive view.
#include "host/driveview/drive_table.h"

#include "host/driveview/held_folders.h"
#include "os/dos_name.h"

#include <cstring>
#include <unistd.h>

namespace host {

// Holds the one table, built on first use and shared by all callers, that ties DOS drive letters
// to host folders. Text of the form LETTER=FOLDER is parsed into entries, and mapping a drive
// records its folder, identity and descriptor and sets its bit in mapped, which the other
// functions test before they trust a slot. Lookups then go from a host path back to the drive
// whose folder holds it, and from what is left of the path to its DOS form.
DriveView& drive_view() {
    static DriveView view;
    return view;
}

namespace {

bool parse_entry(const TextPiece& text, DriveEntry& entry) {
    if (text.length < 3 || text.text[1] != '=') return false;
    entry.drive = dos_drive_of(text.text[0]);
    // Points into the caller's text with no terminator of its own, so that text must outlive the
    // entry.
    entry.folder = text.text + 2;
    entry.folder_length = text.length - 2;
    return entry.drive >= 0;
}

} // namespace

void drive_view_clear(DriveView& view) {
    view = DriveView{};
}

void drive_view_release(DriveView& view) {
    // Descriptors are closed before the table is cleared, since clearing forgets their numbers.
    for (int d = 0; d < dos_drive_count; ++d)
        if (view.is_mapped(d) && view.folder_fd[d] >= 0) close(view.folder_fd[d]);
    release_held_folders();
    drive_view_clear(view);
}

// On success the table owns fd and drive_view_release closes it; on false nothing has changed and
// fd stays the caller's.
bool drive_view_map(DriveView& view, int drive, const char* folder, FolderId id, int fd) {
    if (drive < 0 || drive >= dos_drive_count || view.is_mapped(drive)) return false;
    view.folders[drive] = folder;
    view.directories[drive].clear();
    view.folder_id[drive] = id;
    view.folder_fd[drive] = fd;
    view.mapped |= 1u << drive;
    return true;
}

bool drive_view_set_directory(DriveView& view, int drive, const char* directory) {
    if (drive < 0 || drive >= dos_drive_count || !view.is_mapped(drive)) return false;
    view.directories[drive] = directory;
    return true;
}

bool folder_holds(const char* folder, const char* path, const char** rest) {
    std::size_t n = std::strlen(folder);
    if (n == 1 && folder[0] == '/') {
        *rest = path + 1;
        return path[0] == '/';
    }
    // The match must end at a whole name: "/a/b" holds "/a/b/c" (rest "c") and itself (rest ""),
    // but not "/a/bc".
    if (std::strncmp(folder, path, n) != 0 || (path[n] != '\0' && path[n] != '/')) return false;
    *rest = path[n] == '/' ? path + n + 1 : path + n;
    return true;
}

bool parse_drive_table(const char* drives, DriveEntry entries[dos_drive_count], int& count,
                       std::string& reason) {
    count = 0;
    bool seen[dos_drive_count] = {};
    TextPiece item;
    for (const char* p = drives; next_list_item(p, ";", item);) {
        DriveEntry entry;
        if (!parse_entry(item, entry)) {
            reason = "LOFTEX_DRIVES: entry \"" + std::string(item.text, item.length) +
                     "\" is not LETTER=FOLDER";
            return false;
        }
        // Refusing a repeated letter also keeps count within the array.
        if (seen[entry.drive]) {
            reason = std::string("LOFTEX_DRIVES: drive ") + static_cast<char>('A' + entry.drive) +
                     ": is given twice";
            return false;
        }
        seen[entry.drive] = true;
        entries[count++] = entry;
    }
    if (count == 0) {
        reason = "LOFTEX_DRIVES: no drive is given";
        return false;
    }
    return true;
}

int drive_holding(const DriveView& view, const char* real_path, const char** rest) {
    int best = -1;
    std::size_t best_length = 0;
    for (int d = 0; d < dos_drive_count; ++d) {
        const char* below;
        if (!view.is_mapped(d) || !folder_holds(view.folder(d), real_path, &below)) continue;
        std::size_t length = std::strlen(view.folder(d));
        // The deepest folder wins: with C on /d and D on /d/sub, /d/sub/x gives D and "x". On
        // equal lengths the lower letter stays.
        if (best < 0 || length > best_length) {
            best = d;
            best_length = length;
            *rest = below;
        }
    }
    return best;
}

bool dos_form_of(const char* rest, char* out, std::size_t size, const char** bad) {
    if (bad) *bad = nullptr;
    std::size_t used = 0;
    for (const char* p = rest; *p;) {
        const char* name = p;
        // A leading dot rules a name out, "." and ".." included.
        bool shown = *p != '.';
        for (; *p && *p != '/'; ++p)
            if (!is_dos_name_char(*p) && *p != '.') shown = false;
        if (p == name || !shown) {
            if (bad) *bad = name;
            return false;
        }
        std::size_t length = static_cast<std::size_t>(p - name) + (used > 0 ? 1 : 0);
        // Strictly less than size, which leaves room for the closing NUL.
        if (used + length >= size) return false;
        if (used > 0) out[used++] = '\\';
        for (; name < p; ++name) out[used++] = dos_upper(*name);
        if (*p == '/') ++p;
    }
    if (size == 0) return false;
    out[used] = '\0';
    return true;
}

} // namespace host
