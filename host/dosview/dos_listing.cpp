// Reading a folder once: the valid 8.3 names go into one buffer as they
// come, then an index of where each begins is sorted.
#include "host/dosview/dos_listing.h"

#include "host/dosview/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace host {

namespace {

// A buffer that grows by doubling through realloc, which for large blocks
// moves pages instead of copying them.
struct Growing {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;

    bool append(const void* bytes, std::size_t length) {
        if (used + length > capacity) {
            std::size_t grown = capacity ? capacity * 2 : 4096;
            while (grown < used + length) grown *= 2;
            void* moved = std::realloc(data, grown);
            if (!moved) return false;
            data = static_cast<char*>(moved);
            capacity = grown;
        }
        std::memcpy(data + used, bytes, length);
        used += length;
        return true;
    }
};

// One folder read in this run; unreadable folders are kept too, with no
// listing, so that they are not tried again.
struct Read {
    Read* next;
    FolderId id;
    bool readable;
    FolderListing listing;
};

Read* first_read = nullptr;

// Shrinks a buffer to what it holds, so that the listing keeps no slack.
char* trimmed(Growing& g) {
    if (g.used == 0) return g.data;
    void* fitted = std::realloc(g.data, g.used);
    return fitted ? static_cast<char*>(fitted) : g.data;
}

bool read_names(DIR* dir, Growing& names, Growing& starts) {
    for (;;) {
        errno = 0;
        dirent* entry = readdir(dir);
        if (!entry) return errno == 0;
        if (!is_valid_83(entry->d_name)) continue;
        auto at = static_cast<std::uint32_t>(names.used);
        if (!names.append(entry->d_name, std::strlen(entry->d_name) + 1) ||
            !starts.append(&at, sizeof at))
            return false;
    }
}

bool read_listing(const char* path, FolderListing& out) {
    DIR* dir = opendir(path);
    if (!dir) return false;
    Growing names, starts;
    bool whole = read_names(dir, names, starts);
    closedir(dir);
    if (!whole) {
        std::free(names.data);
        std::free(starts.data);
        return false;
    }
    out.names = trimmed(names);
    auto* index = reinterpret_cast<std::uint32_t*>(trimmed(starts));
    out.count = starts.used / sizeof(std::uint32_t);
    const char* text = out.names;
    std::sort(index, index + out.count, [text](std::uint32_t a, std::uint32_t b) {
        return dos_name_order(text + a, text + b) < 0;
    });
    out.starts = index;
    return true;
}

} // namespace

const FolderListing* folder_listing(const char* path, FolderId id) {
    for (Read* r = first_read; r; r = r->next)
        if (r->id == id) return r->readable ? &r->listing : nullptr;
    auto* r = static_cast<Read*>(std::calloc(1, sizeof(Read)));
    if (!r) return nullptr;
    r->id = id;
    r->readable = read_listing(path, r->listing);
    r->next = first_read;
    first_read = r;
    return r->readable ? &r->listing : nullptr;
}

std::size_t listing_lower_bound(const FolderListing& listing, const char* upper,
                                std::size_t length) {
    const std::uint32_t* end = listing.starts + listing.count;
    const std::uint32_t* at = std::partition_point(listing.starts, end, [&](std::uint32_t start) {
        return dos_upper_prefix_order(listing.names + start, upper, length) < 0;
    });
    return static_cast<std::size_t>(at - listing.starts);
}

void forget_folder_listings() {
    while (Read* r = first_read) {
        first_read = r->next;
        std::free(const_cast<char*>(r->listing.names));
        std::free(const_cast<std::uint32_t*>(r->listing.starts));
        std::free(r);
    }
}

} // namespace host
