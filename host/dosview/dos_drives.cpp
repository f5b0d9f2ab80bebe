/*
 * Holds the one drive table and does the text work that fills it. Setup first splits the
 * configuration into entries; once their folders are mapped, drive_holding picks the drive for the
 * current directory and dos_form_of turns the part below its folder into DOS form. These steps
 * compare and copy text without asking the file system, so folders and paths must already be real
 * paths.
 */
#include "host/dosview/dos_drives.h"

#include "host/dosview/dos_names.h"

#include <cstdio>
#include <cstring>

namespace host {

DosView& dos_view() {
    static DosView view;
    return view;
}

namespace {

int drive_index(char letter) {
    char up = dos_upper(letter);
    return up >= 'A' && up <= 'Z' ? up - 'A' : -1;
}

bool parse_entry(const char* text, std::size_t length, DriveEntry& entry) {
    // The shortest entry is a letter, the equals sign and one character of folder, as in C=/.
    if (length < 3 || text[1] != '=') return false;
    entry.drive = drive_index(text[0]);
    entry.folder = text + 2;
    entry.folder_length = length - 2;
    return entry.drive >= 0;
}

} // namespace

bool folder_holds(const char* folder, const char* path, const char** rest) {
    std::size_t n = std::strlen(folder);
    // The root ends in its own slash, so the test below, which wants a slash after the folder,
    // would refuse /media here.
    if (n == 1 && folder[0] == '/') {
        *rest = path + 1;
        return path[0] == '/';
    }
    // The character after the match must end a name, or /media/flop would hold /media/floppy.
    if (std::strncmp(folder, path, n) != 0 || (path[n] != '\0' && path[n] != '/')) return false;
    *rest = path[n] == '/' ? path + n + 1 : path + n;
    return true;
}

bool parse_drive_table(const char* drives, DriveEntry entries[dos_drive_count], int& count,
                       char* error, std::size_t error_size) {
    count = 0;
    bool seen[dos_drive_count] = {};
    for (const char* p = drives; *p;) {
        const char* end = std::strchr(p, ';');
        std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (length > 0) {
            DriveEntry entry;
            if (!parse_entry(p, length, entry)) {
                std::snprintf(error, error_size,
                              "LOFTEX_DRIVES: entry \"%.*s\" is not LETTER=FOLDER",
                              static_cast<int>(length), p);
                return false;
            }
            // Refusing a repeated letter also keeps count within the 26 places of entries.
            if (seen[entry.drive]) {
                std::snprintf(error, error_size, "LOFTEX_DRIVES: drive %c: is given twice",
                              'A' + entry.drive);
                return false;
            }
            seen[entry.drive] = true;
            entries[count++] = entry;
        }
        p += end ? length + 1 : length;
    }
    if (count == 0) {
        std::snprintf(error, error_size, "LOFTEX_DRIVES: no drive is given");
        return false;
    }
    return true;
}

int drive_holding(const DosView& view, const char* real_path, const char** rest) {
    int best = -1;
    std::size_t best_length = 0;
    for (int d = 0; d < dos_drive_count; ++d) {
        const DosDrive& drive = view.drives[d];
        const char* below;
        if (!drive.mapped || !folder_holds(drive.folder, real_path, &below)) continue;
        std::size_t length = std::strlen(drive.folder);
        // Only a longer folder replaces the best, so equal ones keep the first letter. With B: on
        // /media/floppy (13) and C: on / (1), /media/floppy/sub stays with B: and rest is sub.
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
        bool shown = *p != '.';
        for (; *p && *p != '/'; ++p)
            if (!is_dos_name_char(*p) && *p != '.') shown = false;
        if (p == name || !shown) {
            if (bad) *bad = name;
            return false;
        }
        // Counts the backslash before each name but the first. For kavorn/sub that is 6 and then
        // 4, so the text needs a size of at least 11 with its terminator.
        std::size_t length = static_cast<std::size_t>(p - name) + (used > 0 ? 1 : 0);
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
