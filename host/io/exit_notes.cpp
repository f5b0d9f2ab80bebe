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

void write_exit_notes(int fd, bool eight_bit) {
    // A note may carry folder names and settings as given: shown, not acted
    // on by the terminal. All of them go in one write.
    std::string lines;
    for (const std::string& note : notes())
        lines += "loftex: " + printable_text(note.c_str(), eight_bit) + "\n";
    if (!lines.empty()) write_all(fd, lines.data(), lines.size());
}

} // namespace host
