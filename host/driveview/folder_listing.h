// The folders one run has read. Each host folder is read at most once per
// run (per configuration of the drive view): the key of each of its valid 8.3
// names is made as it is read, and the keys are kept sorted, one array of
// them, every find-first and lookup on that folder searching them. The names
// are only candidates: whatever is done with one looks at the entry itself
// again, so a stale name can be missed or refused, but never lead anywhere
// the live folder does not.
#pragma once

#include "host/driveview/dos_name_key.h"
#include "host/driveview/drive_table.h"

#include <cstddef>

namespace host {

// The valid 8.3 names of one folder as the run first read it, in the order
// of their keys.
struct FolderListing {
    const DosNameKey* keys;
    std::size_t count;
    // The name at i, with its terminator.
    void name(std::size_t i, char out[dos_name_longest + 1]) const {
        dos_name_of_key(keys[i], out);
    }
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

// The names from first up to last, in order, whose first length characters
// equal text's without case (see dos_key_prefix); none when no name can.
struct ListingRange {
    std::size_t first, last;
    std::size_t size() const { return last - first; }
};
ListingRange listing_names_beginning(const FolderListing& listing, const char* text,
                                     std::size_t length);

// Drops every listing: the next run reads its folders afresh.
void forget_folder_listings();

} // namespace host
