// The folders one run has read. Each host folder is read at most once per
// run (per configuration of the DOS view): its valid 8.3 names are kept in
// one buffer, sorted, and every find-first and lookup on that folder
// searches them. The names are only candidates: whatever is done with one
// looks at the entry itself again, so a stale name can be missed or
// refused, but never lead anywhere the live folder does not.
#pragma once

#include "host/dosview/dos_drives.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The valid 8.3 names of one folder as the run first read it, each ending
// in '\0', in the order of dos_name_order.
struct FolderListing {
    const char* names;
    const std::uint32_t* starts; // where each name begins in names
    std::size_t count;
    const char* name(std::size_t i) const { return names + starts[i]; }
};

// The listing of the folder open as folder (O_PATH will do), which is id;
// read on first use. nullptr when the folder could not be read whole (or
// there was no memory for its names), which holds for the rest of the run.
const FolderListing* folder_listing(int folder, FolderId id);

// Tells at the end (an exit note) that the folder at path, which is there,
// could not be opened or read, and why (error, an errno); once for each
// folder. A folder that is gone (ENOENT, ENOTDIR) is only a place where
// nothing is found, and is not told. folder_listing tells its own.
void note_unreadable_folder(const char* path, int error);

// The index of the first name whose first length characters, without
// case, come at or after those of upper; count when there is none.
std::size_t listing_lower_bound(const FolderListing& listing, const char* upper,
                                std::size_t length);

// Drops every listing: the next run reads its folders afresh.
void forget_folder_listings();

} // namespace host
