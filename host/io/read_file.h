// Reading a whole file the user named, for the settings files the host
// reads (a DOSBox configuration, terminfo entries).
#pragma once

#include <cstddef>
#include <string>

namespace host {

// The bytes of the regular file at path, at most limit of them, into text.
// Anything but a regular file is refused before a byte is read, so that a
// FIFO or a device in its place cannot hold the program up. False with
// errno set when the file cannot be opened or read, EINVAL when it is no
// regular file.
bool read_regular_file(const char* path, std::size_t limit, std::string& text);

} // namespace host
