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

void write_exit_notes(int fd) {
    for (const std::string& note : notes()) {
        // A note may carry folder names and settings as given: shown, not
        // acted on by the terminal.
        std::string line = "loftex: " + printable_text(note.c_str()) + "\n";
        write_all(fd, line.data(), line.size());
    }
}

} // namespace host
