// The shell's advice after a guidance screen, for the command line as it
// was typed, among the notes written once the terminal is the user's again.
#include "host/io/exit_notes.h"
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
    for (std::string& line : host::shell_advice(host::typed())) host::add_exit_note(line);
}
