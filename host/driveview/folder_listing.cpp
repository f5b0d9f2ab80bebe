// Reading a folder once: the key of each valid 8.3 name goes into one
// buffer as it comes, then the keys are sorted where they lie.
#include "host/driveview/folder_listing.h"

#include "host/io/exit_notes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// A buffer that grows by doubling: a small one from the heap for a folder
// of a few names, then whole pages, which are moved, not copied, when it
// grows again, so a large listing leaves no earlier copy of itself behind
// in memory, and pages never written take none.
struct Growing {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;

    bool append(const void* bytes, std::size_t length) {
        if (used + length > capacity && !grow(used + length)) return false;
        std::memcpy(data + used, bytes, length);
        used += length;
        return true;
    }

    bool grow(std::size_t need) {
        if (!data && need <= small_size) {
            data = static_cast<char*>(std::malloc(small_size));
            capacity = data ? small_size : 0;
            return data != nullptr;
        }
        std::size_t size = mapped() ? capacity * 2 : first_pages;
        while (size < need) size *= 2;
        void* moved = mapped() ? mremap(data, capacity, size, MREMAP_MAYMOVE)
                               : mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (moved == MAP_FAILED) return false;
        if (data && !mapped()) {
            std::memcpy(moved, data, used);
            std::free(data);
        }
        data = static_cast<char*>(moved);
        capacity = size;
        return true;
    }

    bool mapped() const { return capacity > small_size; }

    void release() {
        if (mapped())
            munmap(data, capacity);
        else
            std::free(data);
        *this = {};
    }

    static constexpr std::size_t small_size = 4096;
    static constexpr std::size_t first_pages = 64 * 1024;
};

// One folder read in this run; unreadable folders are kept too, with no
// listing, so that they are not tried again.
struct Read {
    Read* next;
    FolderId id;
    bool readable;
    int error; // why it could not be read
    Growing keys;
    FolderListing listing;
};

Read* first_read = nullptr;

// The folders told as unreadable in this run.
std::vector<std::string> told;

// Reads the folder open as fd with getdents64 straight into one buffer, as
// large as the C library's: its directory stream would also ask for the
// descriptor's status and flags, and take that buffer from the heap.
bool read_keys(int fd, Growing& keys) {
    alignas(dirent64) static char buffer[32 * 1024];
    for (;;) {
        ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            DosNameKey key;
            if (dos_name_key(entry->d_name, key) && !keys.append(&key, sizeof key)) {
                errno = ENOMEM;
                return false;
            }
        }
    }
}

bool read_listing(int folder, Read& r) {
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return false;
    }
    bool whole = read_keys(fd, r.keys);
    r.error = whole ? 0 : errno ? errno : ENOMEM;
    close(fd);
    if (!whole) {
        r.keys.release();
        return false;
    }
    static const DosNameKey no_keys[1] = {};
    auto* keys = reinterpret_cast<DosNameKey*>(r.keys.data);
    std::size_t count = r.keys.used / sizeof(DosNameKey);
    if (keys) std::sort(keys, keys + count);
    r.listing = {keys ? keys : no_keys, count};
    return true;
}

// The path the folder open as fd was opened by, as the kernel knows it.
std::string path_of(int fd) {
    char link[32], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path);
    return n > 0 && static_cast<std::size_t>(n) < sizeof path
               ? std::string(path, static_cast<std::size_t>(n))
               : "(a folder of the drive table)";
}

void note_unreadable(int folder, int error) {
    note_unreadable_folder(path_of(folder).c_str(), error);
}

} // namespace

void note_unreadable_folder(const char* path, int error) {
    // A folder that is gone is a place where nothing is found; one that is
    // there but cannot be read (no descriptor left, no permission, an error
    // of the disk) looks the same on the screen, and is told at the end.
    if (error == ENOENT || error == ENOTDIR) return;
    if (std::find(told.begin(), told.end(), path) != told.end()) return;
    told.emplace_back(path);
    add_exit_note(std::string("the folder ") + path + " cannot be read (" + std::strerror(error) +
                  "): nothing in it was found");
}

const FolderListing* folder_listing(int folder, FolderId id) {
    for (Read* r = first_read; r; r = r->next)
        if (r->id == id) return r->readable ? &r->listing : nullptr;
    Read* r = new (std::nothrow) Read{};
    if (!r) return nullptr;
    r->id = id;
    r->readable = read_listing(folder, *r);
    if (!r->readable) note_unreadable(folder, r->error);
    r->next = first_read;
    first_read = r;
    return r->readable ? &r->listing : nullptr;
}

ListingRange listing_names_beginning(const FolderListing& listing, const char* text,
                                     std::size_t length) {
    DosKeyPrefix prefix;
    if (!dos_key_prefix(text, length, prefix)) return {0, 0};
    const DosNameKey* begin = listing.keys;
    const DosNameKey* end = begin + listing.count;
    const DosNameKey* first = std::partition_point(
        begin, end, [&](const DosNameKey& k) { return prefix.bits(k) < prefix.key; });
    const DosNameKey* last = std::partition_point(
        first, end, [&](const DosNameKey& k) { return !(prefix.key < prefix.bits(k)); });
    return {static_cast<std::size_t>(first - begin), static_cast<std::size_t>(last - begin)};
}

void forget_folder_listings() {
    while (Read* r = first_read) {
        first_read = r->next;
        r->keys.release();
        delete r;
    }
    told.clear();
}

} // namespace host
