// DOS file names as the drive view of the host sees them: the 8.3 form and
// find-first's wildcard matching. Upper case and the name characters are
// the portable kit's (os/dos_name.h).
#pragma once

#include "os/dos_name.h"

#include <cstddef>

namespace host {

// A name of one to eight name characters, optionally a dot and one to three
// more. A host name of that form is visible to find-first; any other
// (dot files, long names, names with blanks) is not.
bool is_valid_83(const char* name);

// The eleven-byte template of a find pattern: name and extension padded
// with blanks, '*' filling the rest of its field with '?'. Characters after
// a '*' in the same field are ignored. False when a field would pass its
// width or the pattern holds more than one dot: such a pattern matches
// nothing.
bool make_find_template(const char* pattern, char out[11]);

// Whether a valid 8.3 name matches the template; letters compared without
// case, '?' matching any character and the blank padding.
bool matches_find_template(const char templ[11], const char* name);

// Name upper-cased into out, at most size - 1 characters; false if it did
// not fit.
bool dos_upper_copy(const char* name, char* out, std::size_t size);

} // namespace host
