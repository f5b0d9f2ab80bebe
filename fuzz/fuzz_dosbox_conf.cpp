// The reader of a DOSBox configuration (its drives and its settings) over
// arbitrary text.
//
// What must hold: every mount it returns names a folder that is text of its
// own line (once the line's double quotes, which the shell drops, are taken
// out; a folder made from "~" is the home folder and the text after the
// "~"), and that line and the line of every problem are lines of the input;
// each letter is mounted at most once, A: first, never Z:, and only on a
// folder that is there; and the settings are lines of the input, in their
// order. As DOSBox mounts: a letter mounted keeps its folder when a later
// line mounts it again, a letter free takes the later line's folder, and a
// letter unmounted is free. As DOSBox reads the file: the
// lines taken for [autoexec] are those of a transcription of DOSBox's own
// loop over a file's lines; the settings hold no line DOSBox would take for
// part of [autoexec] and are exactly the input's other lines; every mount
// and problem comes from an [autoexec] line; and a file is refused exactly
// when it holds a control byte other than tab, CR and LF, at the first line
// holding one.
#include "check.h"
#include "host/driveview/dosbox_conf.h"
#include "host/driveview/dosbox_reading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

constexpr std::string_view home = "/home/fuzz";

// A folder is there unless its name holds an 'x': inputs reach both.
bool is_folder(const std::string& folder) {
    return folder.find('x') == std::string::npos;
}

// What the reader was given and what it gave back.
struct Reading {
    std::string_view text;
    std::vector<std::string_view> lines; // the input's, without their ends
    host::ConfDrives drives;
    std::string settings;
    std::vector<int> autoexec; // the lines the model takes for [autoexec]
    std::optional<host::ConfProblem> refusal;
    host::ConfDrives mounted_again; // the input, then every letter mounted on /again
    host::ConfDrives unmounted;     // the input, then every letter unmounted
};

// The input with an [autoexec] section after it holding each line.
std::string followed_by(std::string_view text, const char* command, const char* folder) {
    std::string out(text);
    out += "\n[autoexec]\n";
    for (char letter = 'a'; letter < 'z'; ++letter)
        out += std::string(command) + ' ' + letter + folder + '\n';
    return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool is_line(const Reading& r, int line) {
    return line >= 1 && static_cast<std::size_t>(line) <= r.lines.size();
}

bool mounts_are_folders_of_their_lines(const Reading& r) {
    for (const host::ConfMount& m : r.drives.mounts) {
        if (!is_line(r, m.line) || m.folder.empty()) return false;
        std::string line(r.lines[static_cast<std::size_t>(m.line - 1)]);
        std::erase(line, '"');
        bool as_written = line.find(m.folder) != std::string::npos;
        bool from_home = m.folder.starts_with(home) &&
                         line.find("~" + m.folder.substr(home.size())) != std::string::npos;
        if (!as_written && !from_home) return false;
    }
    return true;
}

bool problems_are_on_lines_of_the_input(const Reading& r) {
    for (const host::ConfProblem& p : r.drives.problems)
        if (!is_line(r, p.line) || p.reason.empty()) return false;
    return true;
}

bool each_letter_once_in_order(const Reading& r) {
    int last = -1;
    for (const host::ConfMount& m : r.drives.mounts) {
        if (m.drive <= last || m.drive >= 'Z' - 'A') return false;
        last = m.drive;
    }
    return true;
}

bool mounts_are_folders_that_are_there(const Reading& r) {
    for (const host::ConfMount& m : r.drives.mounts)
        if (!is_folder(m.folder)) return false;
    return true;
}

bool a_later_mount_takes_only_a_free_letter(const Reading& r) {
    const std::vector<host::ConfMount>& after = r.mounted_again.mounts;
    if (after.size() != 'Z' - 'A') return false;
    std::size_t kept = 0;
    for (const host::ConfMount& m : after) {
        bool was = kept < r.drives.mounts.size() && r.drives.mounts[kept].drive == m.drive;
        if (!was) {
            if (m.folder != "/again" || is_line(r, m.line)) return false;
            continue;
        }
        const host::ConfMount& before = r.drives.mounts[kept++];
        if (m.folder != before.folder || m.line != before.line) return false;
    }
    return kept == r.drives.mounts.size();
}

bool an_unmounted_letter_is_free(const Reading& r) {
    return r.unmounted.mounts.empty();
}

bool settings_are_lines_of_the_input(const Reading& r) {
    std::size_t next = 0;
    for (std::string_view line : lines_of(r.settings)) {
        while (next < r.lines.size() && r.lines[next] != line) ++next;
        if (next == r.lines.size()) return false;
        ++next;
    }
    return true;
}

// DOSBox's loop as its source reads: getline, trim blanks, CRs, tabs and
// form feeds, take "[...]" up to the first ']' as a header and look the
// name up as a C string without case among DOSBox's sections, keep the
// section in force when none has that name.
std::vector<int> dosbox_loop(std::string_view text) {
    static const char* const sections[] = {"sdl",    "dosbox",   "render", "cpu",     "mixer",
                                           "midi",   "sblaster", "gus",    "speaker", "joystick",
                                           "serial", "dos",      "ipx",    "autoexec"};
    std::vector<int> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    const char* current = "";
    for (int number = 1; std::getline(in, line); ++number) {
        std::string::size_type first = line.find_first_not_of(" \r\t\f\n");
        if (first != std::string::npos) line.erase(0, first);
        std::string::size_type last = line.find_last_not_of(" \r\t\f\n");
        if (last != std::string::npos) line.erase(last + 1);
        if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos) {
            std::string name = line.substr(1, line.find(']') - 1);
            for (const char* s : sections)
                if (strcasecmp(s, name.c_str()) == 0) current = s;
        }
        if (std::string_view(current) == "autoexec") lines.push_back(number);
    }
    return lines;
}

bool taken_for_autoexec(const Reading& r, int line) {
    return std::find(r.autoexec.begin(), r.autoexec.end(), line) != r.autoexec.end();
}

bool autoexec_as_dosbox_reads_it(const Reading& r) {
    return r.autoexec == dosbox_loop(r.text);
}

bool settings_hold_nothing_dosbox_runs(const Reading& r) {
    return host::dosbox_autoexec_lines(r.settings).empty();
}

bool settings_are_the_lines_outside_autoexec(const Reading& r) {
    std::vector<std::string_view> outside;
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        if (!taken_for_autoexec(r, static_cast<int>(i) + 1)) outside.push_back(r.lines[i]);
    return lines_of(r.settings) == outside;
}

bool drives_come_from_autoexec(const Reading& r) {
    for (const host::ConfMount& m : r.drives.mounts)
        if (!taken_for_autoexec(r, m.line)) return false;
    for (const host::ConfProblem& p : r.drives.problems)
        if (!taken_for_autoexec(r, p.line)) return false;
    return true;
}

bool refused_at_the_first_control_byte(const Reading& r) {
    int first = 0;
    for (std::size_t i = 0; i < r.lines.size() && first == 0; ++i)
        for (char c : r.lines[i]) {
            auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 || byte == 0x7F) && c != '\t' && c != '\r')
                first = static_cast<int>(i) + 1;
        }
    return r.refusal ? r.refusal->line == first : first == 0;
}

constexpr FuzzProperty<Reading> properties[] = {
    {"every mount names a folder written on its line, a line of the input",
     mounts_are_folders_of_their_lines},
    {"every problem is on a line of the input", problems_are_on_lines_of_the_input},
    {"each letter is mounted once, in order, never Z:", each_letter_once_in_order},
    {"every mount is of a folder that is there", mounts_are_folders_that_are_there},
    {"a later mount keeps a mounted letter's folder and takes a free letter",
     a_later_mount_takes_only_a_free_letter},
    {"a letter unmounted is free", an_unmounted_letter_is_free},
    {"the settings are lines of the input, in order", settings_are_lines_of_the_input},
    {"the lines taken for [autoexec] are those DOSBox's own loop takes",
     autoexec_as_dosbox_reads_it},
    {"the settings hold no line DOSBox takes for [autoexec]", settings_hold_nothing_dosbox_runs},
    {"the settings are the input's lines outside [autoexec]",
     settings_are_the_lines_outside_autoexec},
    {"every mount and problem is on an [autoexec] line", drives_come_from_autoexec},
    {"a file is refused exactly at its first line with a control byte",
     refused_at_the_first_control_byte},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reading r;
    r.text = std::string_view(reinterpret_cast<const char*>(data), size);
    r.lines = lines_of(r.text);
    r.drives = host::dosbox_conf_drives(r.text, home, is_folder);
    r.settings = host::dosbox_conf_settings(r.text);
    r.autoexec = host::dosbox_autoexec_lines(r.text);
    r.refusal = host::dosbox_conf_refusal(r.text);
    r.mounted_again =
        host::dosbox_conf_drives(followed_by(r.text, "mount", " /again"), home, is_folder);
    r.unmounted = host::dosbox_conf_drives(followed_by(r.text, "mount -u", ""), home, is_folder);
    fuzz_check_all(properties, r);
    return 0;
}
