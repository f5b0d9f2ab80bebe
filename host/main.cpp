// The host program: a drive view of the host's folders, the virtual PC on the
// user's terminal, and the portable program above them.
#include "host/driveview/drive_view.h"
#include "host/io/exit_notes.h"
#include "host/io/printable.h"
#include "host/terminal/drive_advice.h"
#include "host/terminal/front.h"
#include "host/terminal/shell_advice.h"
#include "options.h"
#include "screen/screen.h"
#include "update/program.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Why the program cannot start, on standard error before anything is drawn,
// after the notes kept so far. The reason may carry folder names and the
// drive table as given: shown, not acted on by the terminal.
int cannot_start(const std::string& reason) {
    bool eight_bit = !host::locale_is_utf8();
    std::fflush(stderr);
    host::write_exit_notes(2, eight_bit);
    std::fprintf(stderr, "loftex: %s\n", host::printable_text(reason.c_str(), eight_bit).c_str());
    return 1;
}

// The drive table from LOFTEX_DRIVES, else from the mounts of the DOSBox
// configuration LOFTEX_DOSBOX_CONF names, else C: as "/". The lines of that
// configuration no table can hold are passed over, and told at the end with
// the other notes: written now, they would be drawn over a moment later.
// The current directory is the process's own.
bool configure_drives(std::string& reason) {
    const char* drives = std::getenv("LOFTEX_DRIVES");
    const char* conf = std::getenv("LOFTEX_DOSBOX_CONF");
    if (drives || !conf || !*conf) return host::drive_view_configure(drives, nullptr, reason);
    std::vector<std::string> notes;
    bool ok = host::drive_view_configure_dosbox(conf, std::getenv("HOME"), nullptr, notes, reason);
    for (std::string& note : notes) host::add_exit_note(std::move(note));
    return ok;
}

// The drives as configured, and from where, for the note on a place whose
// drive is not among them.
host::DriveTable drive_table() {
    host::DriveTable table;
    const char* conf = std::getenv("LOFTEX_DOSBOX_CONF");
    if (std::getenv("LOFTEX_DRIVES")) {
        table.source = host::DriveTable::Source::variable;
    } else if (conf && *conf) {
        table.source = host::DriveTable::Source::dosbox_conf;
        table.conf_path = conf;
    }
    const host::DriveView& view = host::drive_view();
    for (int d = 0; d < host::dos_drive_count; ++d)
        if (view.is_mapped(d)) table.drives.push_back({static_cast<char>('A' + d), view.folder(d)});
    return table;
}

// The text-window library's cursor, for the front end, which sees no layer
// above the PC.
host::TextCursor text_cursor() {
    return {scr_cursor_row(), scr_cursor_col()};
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the drives or the terminal are looked at: nothing is
    // drawn.
    host::OptionChoice choice = host::host_option(argc, argv);
    switch (choice.option) {
    case host::HostOption::unknown:
        return cannot_start(std::string("unknown option '") + choice.word +
                            "'; try 'loftex --help'");
    case host::HostOption::help:
        return std::fputs(host::help_text(), stdout) < 0 || std::fflush(stdout) != 0;
    case host::HostOption::version:
        return std::fputs(host::version_text(), stdout) < 0 || std::fflush(stdout) != 0;
    case host::HostOption::none:
        break;
    }
    // Checked before the screen is touched: a message on the PC screen would
    // need the very drives that are wrong.
    std::string reason;
    if (!configure_drives(reason) || !host::front_start(text_cursor, reason))
        return cannot_start(reason);
    // As typed: the DOS program upper-cases its arguments in place.
    host::keep_command_line(argc, argv);
    host::keep_drive_table(drive_table());
    loftex_main(argc, argv);
}
