// Find-first over the DOS view: the pattern's directory is resolved, then
// the run's listing of its folder is searched and the first matching name in
// sorted order is taken, so that every machine gives the same answer.
#include "host/dosview/dos_listing.h"
#include "host/dosview/dos_names.h"
#include "host/dosview/dos_resolve.h"
#include "os/dos_name.h"
#include "os/os.h"

#include <cstring>
#include <sys/stat.h>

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

// The attribute of an entry the mask lets through, or -1. Links are
// followed, but only to entries inside the drive.
int visible_attribute(const char* path, int drive, std::uint16_t mask) {
    struct stat st;
    if (lstat(path, &st) != 0) return -1;
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(path, &st) != 0) return -1;
    int attribute = -1;
    if (S_ISREG(st.st_mode)) attribute = attribute_archive;
    if (S_ISDIR(st.st_mode) && (mask & attribute_directory)) attribute = attribute_directory;
    if (attribute >= 0 && link && !host::dos_inside_drive(host::dos_view(), drive, path)) return -1;
    return attribute;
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
    host::DosResolved place;
    if (!host::dos_resolve(directory, place)) return -1;
    const host::FolderListing* listing = host::folder_listing(place.host, place.id);
    if (!listing) return -1;

    // The listing is in the order matches are reported in, so the first
    // match that is still there and visible is the one.
    host::ListingRange range = host::listing_names_beginning(*listing, templ, fixed_lead(templ));
    for (std::size_t i = range.first; i < range.last; ++i) {
        char candidate[host::dos_name_longest + 1];
        listing->name(i, candidate);
        char path[host::host_path_size];
        if (!host::matches_find_template(templ, candidate) ||
            !host::join_host_path(path, sizeof path, place.host, candidate))
            continue;
        int attribute = visible_attribute(path, place.drive, attributes);
        if (attribute < 0) continue;
        record->attribute = static_cast<std::uint8_t>(attribute);
        host::dos_upper_copy(candidate, record->name, sizeof record->name);
        return 0;
    }
    return -1;
}
