// Messages for the user that cannot go on the PC screen, because they explain what the virtual PC
// could not do.
#include "host/io/exit_notes.h"

#include "host/io/printable.h"
#include "host/io/write_all.h"

#include <utility>

namespace host {
namespace {

std::vector<std::string>& notes() {
    static std::vector<std::string> kept;
    return kept;
}

} // namespace

void add_exit_note(std::string text) {
    notes().push_back(std::move(text));
}

const std::vector<std::string>& exit_notes() {
    return notes();
}

std::string exit_notes_text(const std::vector<std::string>& notes, bool eight_bit, int width) {
    // A note may carry folder names and settings as given: shown, not acted
    // on by the terminal.
    std::string lines;
    for (const std::string& note : notes) {
        std::string line = "loftex: " + printable_text(note.c_str(), eight_bit);
        if (width > 0) {
            int glyphs = 0;
            for (char c : line) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            line = "\x1b[K" + line + (glyphs % width != 0 ? "\x1b[K" : "");
        }
        lines += line + "\n";
    }
    // And the line the shell's prompt takes after them.
    if (width > 0 && !lines.empty()) lines += "\x1b[K";
    return lines;
}

void write_exit_notes(int fd, bool eight_bit, int width) {
    std::string lines = exit_notes_text(notes(), eight_bit, width);
    if (!lines.empty()) write_all(fd, lines.data(), lines.size());
}

} // namespace host
