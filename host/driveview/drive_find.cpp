// Find-first over the drive view: the pattern's directory is resolved, then
// the run's listing of its folder is searched and the first matching name in
// sorted order is taken, so that every machine gives the same answer.
#include "host/driveview/dos_names.h"
#include "host/driveview/drive_open.h"
#include "host/driveview/drive_resolve.h"
#include "host/driveview/folder_listing.h"
#include "os/dos_name.h"
#include "os/os.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t attribute_directory = 0x10;
constexpr std::uint8_t attribute_archive = 0x20;

// Where the name of a pattern begins: after its last separator or its
// drive's colon.
const char* name_part(const char* pattern) {
    const char* name = pattern[0] != '\0' && pattern[1] == ':' ? pattern + 2 : pattern;
    for (const char* p = name; *p; ++p)
        if (is_dos_separator(*p)) name = p + 1;
    return name;
}

// The attribute an entry of that kind has when the mask lets it through, or -1.
int attribute_of(const struct stat& st, std::uint16_t mask) {
    if (S_ISREG(st.st_mode)) return attribute_archive;
    if (S_ISDIR(st.st_mode) && (mask & attribute_directory)) return attribute_directory;
    return -1;
}

// The attribute of the entry name of the folder open as folder, or -1. An
// entry that is no link is known by what fstatat says of it; a link is
// followed beneath its drive's folder (entry names it there), and only to
// entries inside the drive.
int visible_attribute(int folder, const char* name, const host::DriveResolved& entry,
                      std::uint16_t mask) {
    struct stat st;
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!S_ISLNK(st.st_mode)) return attribute_of(st, mask);
    int fd = host::drive_open(entry, O_PATH);
    if (fd < 0) return -1;
    bool known = fstat(fd, &st) == 0;
    close(fd);
    return known ? attribute_of(st, mask) : -1;
}

// The characters every name the template matches begins with, upper
// case: the base name up to its first wildcard or blank.
std::size_t fixed_lead(const char templ[11]) {
    std::size_t n = 0;
    while (n < 8 && templ[n] != '?' && templ[n] != ' ') ++n;
    return n;
}

} // namespace

std::int16_t os_find_first(const char* pattern, std::uint16_t attributes, FindRecord* record) {
    if (!pattern || !record || std::strlen(pattern) > host::dos_path_max) return -1;
    const char* name = name_part(pattern);
    char templ[11];
    if (!host::make_find_template(name, templ)) return -1;

    char directory[host::dos_path_size];
    std::size_t length = static_cast<std::size_t>(name - pattern);
    std::memcpy(directory, pattern, length);
    directory[length] = '\0';
    host::DriveResolved place;
    if (!host::drive_resolve(directory, place)) return -1;
    host::OpenFolder folder(place);
    if (folder.fd() < 0) {
        host::note_unreadable_folder(place.host, errno);
        return -1;
    }
    const host::FolderListing* listing = host::folder_listing(folder.fd(), place.id);
    if (!listing) return -1;

    // The listing is in the order matches are reported in, so the first
    // match that is still there and visible is the one.
    host::ListingRange range = host::listing_names_beginning(*listing, templ, fixed_lead(templ));
    for (std::size_t i = range.first; i < range.last; ++i) {
        char candidate[host::dos_name_longest + 1];
        listing->name(i, candidate);
        host::DriveResolved entry;
        entry.drive = place.drive;
        if (!host::matches_find_template(templ, candidate) ||
            !host::join_host_path(entry.host, sizeof entry.host, place.host, candidate))
            continue;
        int attribute = visible_attribute(folder.fd(), candidate, entry, attributes);
        if (attribute < 0) continue;
        record->attribute = static_cast<std::uint8_t>(attribute);
        host::dos_upper_copy(candidate, record->name, sizeof record->name);
        return 0;
    }
    return -1;
}
