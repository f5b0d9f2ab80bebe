// The drive table of the DOS view: which host folder each letter stands
// for and each drive's current directory, and the pure steps that set it
// up from the drive configuration and the host's current directory.
#pragma once

#include <cstddef>
#include <string>

namespace host {

inline constexpr int dos_drive_count = 26;
// A DOS path with its terminator: drive, colon, backslash and up to 76 more.
inline constexpr std::size_t dos_path_size = 80;
inline constexpr std::size_t host_path_size = 4096;

struct DosDrive {
    bool mapped;
    char folder[host_path_size];   // a real path, without trailing slash unless "/"
    char directory[dos_path_size]; // the current directory below the root, "" or "KAVORN\SUB"
};

struct DosView {
    bool configured;
    int current; // index of the current drive, 0 for A:
    DosDrive drives[dos_drive_count];
};

// The one table; dos_view_configure fills it. Until it succeeds no drive is
// mapped and every service fails.
DosView& dos_view();

// One entry of the configuration text, pointing into it.
struct DriveEntry {
    int drive;          // 0 for A:
    const char* folder; // not terminated
    std::size_t folder_length;
};

// Splits "C=/;B=/media/floppy" into entries: letters in either case, the
// folder everything after the first '='; empty entries are skipped. False
// with the reason on a malformed entry, a letter given twice or no entry
// at all.
bool parse_drive_table(const char* drives, DriveEntry entries[dos_drive_count], int& count,
                       std::string& reason);

// Whether the real path folder is path or a parent of it; rest then
// receives the part of path below it, without a leading slash.
bool folder_holds(const char* folder, const char* path, const char** rest);

// The drive whose folder holds real_path most closely (the longest folder
// that equals it or is a parent of it; of equal folders the first letter),
// or -1. rest receives the part of real_path below that folder, without a
// leading slash.
int drive_holding(const DosView& view, const char* real_path, const char** rest);

// The DOS form of a host path below a drive's folder ("kavorn/sub" gives
// "KAVORN\SUB"). Folder names may be long, but each must be made of DOS
// name characters and dots and must not begin with a dot. False when a
// name cannot be shown or the text needs size characters or more; bad, when
// given, then points at the offending name.
bool dos_form_of(const char* rest, char* out, std::size_t size, const char** bad = nullptr);

} // namespace host
