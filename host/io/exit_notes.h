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

// The notes as "loftex: " lines, made printable for a terminal that is UTF-8
// or, with eight_bit, one that is not. On a terminal of width columns (0
// for none) that still shows a screen, each note's lines are erased as it
// is written, so that none ends in what the screen had there: erase to the
// end of the line before the note and after it, unless it ends at the edge
// (where an erase would take its last character); and the line after the
// last note, where the shell's prompt follows.
std::string exit_notes_text(const std::vector<std::string>& notes, bool eight_bit, int width);

// Writes exit_notes_text of the notes so far to file descriptor fd, all in
// one write.
void write_exit_notes(int fd, bool eight_bit = false, int width = 0);

} // namespace host
