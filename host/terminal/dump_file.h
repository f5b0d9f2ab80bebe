// LOFTEX_DUMP written safely: into a new file beside the one named, then
// renamed into its place, so that nothing waits on a FIFO, no link is
// written through or replaced, and a reader never sees half a dump.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace host {

// Why an entry already at the dump's place, of the type in mode, may not be
// replaced: a folder, a FIFO, a device or a socket is someone's, not an old
// dump, and so is a link (/dev/stdout is one), which is not followed
// either. Empty when it may be: a regular file.
std::string dump_place_problem(mode_t mode);

// Writes size bytes to path as above. False, with the reason in problem and
// nothing left behind, when it could not.
bool write_dump_file(const char* path, const void* bytes, std::size_t size, std::string& problem);

} // namespace host
