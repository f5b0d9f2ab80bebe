// Host names that differ only in case stand for one DOS name.
#include "host/driveview/drive_case_twin.h"

#include "host/driveview/drive_open.h"
#include "host/driveview/drive_resolve.h"
#include "host/driveview/folder_listing.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// How many of the listed host names for name in the folder are still there.
int host_names_for(const DriveResolved& place, const char* name) {
    OpenFolder open(place);
    int folder = open.fd();
    if (folder < 0) return 0;
    const FolderListing* listing = folder_listing(folder, place.id);
    int count = 0;
    ListingRange range = listing ? listing_names_beginning(*listing, name, std::strlen(name) + 1)
                                 : ListingRange{0, 0};
    for (std::size_t i = range.first; i < range.last; ++i) {
        char candidate[dos_name_longest + 1];
        listing->name(i, candidate);
        struct stat st;
        if (fstatat(folder, candidate, &st, AT_SYMLINK_NOFOLLOW) == 0) ++count;
    }
    return count;
}

} // namespace

std::string drive_case_twin(const std::string& dos_path) {
    // "X:\" first, then the path up to each backslash after it.
    std::size_t start = 3;
    while (start < dos_path.size()) {
        std::size_t end = dos_path.find('\\', start);
        if (end == std::string::npos) end = dos_path.size();
        std::string name = dos_path.substr(start, end - start);
        DriveResolved folder;
        if (!drive_resolve(dos_path.substr(0, start).c_str(), folder)) return "";
        if (host_names_for(folder, name.c_str()) > 1) return name;
        start = end + 1;
    }
    return "";
}

} // namespace host
