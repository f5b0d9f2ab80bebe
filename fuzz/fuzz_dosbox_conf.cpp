// The reader of a DOSBox configuration (its drives and its settings) over
// arbitrary text.
//
// What must hold: every mount it returns names a folder that is text of its
// own line (once the line's double quotes, which the shell drops, are taken
// out; a folder made from "~" is the home folder and the text after the
// "~"), and that line and the line of every problem are lines of the input;
// each letter is mounted at most once, A: first, never Z:; and the settings
// are lines of the input, in their order.
#include "check.h"
#include "host/dosview/dosbox_conf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view home = "/home/fuzz";

// What the reader was given and what it gave back.
struct Reading {
    std::string_view text;
    std::vector<std::string_view> lines; // the input's, without their ends
    host::ConfDrives drives;
    std::string settings;
};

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

bool settings_are_lines_of_the_input(const Reading& r) {
    std::size_t next = 0;
    for (std::string_view line : lines_of(r.settings)) {
        while (next < r.lines.size() && r.lines[next] != line) ++next;
        if (next == r.lines.size()) return false;
        ++next;
    }
    return true;
}

constexpr FuzzProperty<Reading> properties[] = {
    {"every mount names a folder written on its line, a line of the input",
     mounts_are_folders_of_their_lines},
    {"every problem is on a line of the input", problems_are_on_lines_of_the_input},
    {"each letter is mounted once, in order, never Z:", each_letter_once_in_order},
    {"the settings are lines of the input, in order", settings_are_lines_of_the_input},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reading r;
    r.text = std::string_view(reinterpret_cast<const char*>(data), size);
    r.lines = lines_of(r.text);
    r.drives = host::dosbox_conf_drives(r.text, home);
    r.settings = host::dosbox_conf_settings(r.text);
    fuzz_check_all(properties, r);
    return 0;
}
