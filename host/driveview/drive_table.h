// The drive table of the drive view: which host folder each letter stands
// for and each drive's current directory, the steps that build it from
// drive entries, and the pure steps that place host paths on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace host {

inline constexpr int dos_drive_count = 26;
// A DOS path with its terminator: drive, colon, backslash and up to 76 more.
inline constexpr std::size_t dos_path_size = 80;
inline constexpr std::size_t host_path_size = 4096;

// Which host folder an entry is: a drive's folder when the table was made,
// a folder reached below it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

inline bool operator==(const FolderId& a, const FolderId& b) {
    return a.device == b.device && a.inode == b.inode;
}

// The identity of what st describes.
inline FolderId id_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A descriptor for every drive, each -1: none open.
constexpr std::array<int, dos_drive_count> no_folder_fds() {
    std::array<int, dos_drive_count> fds{};
    fds.fill(-1);
    return fds;
}

// One drive as the table shows it.
struct DriveRow {
    bool mapped;
    const char* folder;    // a real path, without trailing slash unless "/"
    const char* directory; // the current directory below the root, "" or "KAVORN\SUB"
};

// The table: the mapped letters as one set of bits, and each drive's
// folder and directory, as long as they are; an unmapped drive reads as an
// empty folder and directory. Made once at start-up and only read after,
// so that a lookup is a load, as from a fixed array.
struct DriveView {
    bool configured = false;
    std::int8_t current = 0;  // index of the current drive, 0 for A:
    std::uint32_t mapped = 0; // bit d set: drive d has a folder
    // Which folder each drive's is; {} where the table did not need to ask
    // (a lookup asks its descriptor when it must know).
    FolderId folder_id[dos_drive_count] = {};
    // The drive's folder, opened (O_PATH) once when the table was made:
    // every DOS path is resolved beneath it, whatever its path names by
    // now. -1 for none.
    std::array<int, dos_drive_count> folder_fd = no_folder_fds();
    std::string folders[dos_drive_count];
    std::string directories[dos_drive_count];

    bool is_mapped(int d) const { return (mapped >> d) & 1u; }
    const char* folder(int d) const { return folders[d].c_str(); }
    const char* directory(int d) const { return directories[d].c_str(); }
    DriveRow drive(int d) const { return {is_mapped(d), folder(d), directory(d)}; }
};

// The one table; drive_view_configure fills it. Until it succeeds no drive is
// mapped and every service fails.
DriveView& drive_view();

// An empty table: no drive mapped, not configured. The descriptors are
// the caller's to close (drive_view_release).
void drive_view_clear(DriveView& view);

// Closes the descriptors of the drives' folders and of the folders held
// below them (held_folders.h), and clears the table.
void drive_view_release(DriveView& view);

// Maps a drive onto a folder (a real path) that was id when it was opened
// as fd. False when the drive is out of range or already mapped; fd is
// then still the caller's.
bool drive_view_map(DriveView& view, int drive, const char* folder, FolderId id = {}, int fd = -1);

// Sets a mapped drive's current directory ("" for the root). False when the
// drive is not mapped.
bool drive_view_set_directory(DriveView& view, int drive, const char* directory);

// One drive of a configuration, pointing into the text it came from.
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
int drive_holding(const DriveView& view, const char* real_path, const char** rest);

// The DOS form of a host path below a drive's folder ("kavorn/sub" gives
// "KAVORN\SUB"). Folder names may be long, but each must be made of DOS
// name characters and dots and must not begin with a dot. False when a
// name cannot be shown or the text needs size characters or more; bad, when
// given, then points at the offending name.
bool dos_form_of(const char* rest, char* out, std::size_t size, const char** bad = nullptr);

} // namespace host
