// Messages for the user that cannot go on the PC screen, because they
// explain what the virtual PC could not do; they are written to the
// standard error stream once the terminal is the user's again.
#pragma once

#include <string>
#include <vector>

namespace host {

void add_exit_note(std::string text);

// The notes so far, oldest first.
const std::vector<std::string>& exit_notes();

// Writes each note as a "loftex: " line to file descriptor fd, all in one
// write, made printable for a terminal that is UTF-8 or, with eight_bit, one
// that is not.
void write_exit_notes(int fd, bool eight_bit = false);

} // namespace host
