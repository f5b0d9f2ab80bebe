// The shell's advice after a guidance screen, for the command line as it
// was typed, among the notes written once the terminal is the user's again;
// first, for a place on a drive that is not mapped, how to map it.
#include "host/io/exit_notes.h"
#include "host/terminal/drive_advice.h"
#include "host/terminal/shell_advice.h"
#include "os/os.h"

namespace host {
namespace {

std::vector<std::string>& typed() {
    static std::vector<std::string> words;
    return words;
}

} // namespace

void keep_command_line(int argc, const char* const* argv) {
    typed().assign(argv, argv + argc);
}

} // namespace host

void os_after_guidance() {
    const std::vector<std::string>& typed = host::typed();
    std::vector<std::string> places(typed.begin() + (typed.empty() ? 0 : 1), typed.end());
    for (std::string& line : host::unmapped_drive_advice(places, host::kept_drive_table()))
        host::add_exit_note(line);
    for (std::string& line : host::shell_advice(typed)) host::add_exit_note(line);
}
