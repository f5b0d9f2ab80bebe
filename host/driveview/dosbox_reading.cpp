// How DOSBox itself reads the lines of a configuration file, as far as it decides which section a
// line belongs to.
#include "host/driveview/dosbox_reading.h"

#include <array>

namespace host {

namespace {

// What DOSBox trims from a line; a vertical tab stays.
constexpr std::string_view trimmed_bytes = " \r\t\f\n";

std::string_view dosbox_trimmed(std::string_view line) {
    std::size_t first = line.find_first_not_of(trimmed_bytes);
    // With nothing but trimmed bytes there is no first position to cut from. Past this test, last
    // is at least first.
    if (first == std::string_view::npos) return {};
    std::size_t last = line.find_last_not_of(trimmed_bytes);
    return line.substr(first, last - first + 1);
}

std::string lower_to_nul(std::string_view text) {
    // Without a NUL, find gives npos and substr takes the whole text.
    std::string out(text.substr(0, text.find('\0')));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

// The first byte left after trimming decides the kind, so an indented "#" or "[" counts as much as
// one at the line's start.
DosboxLine dosbox_line(std::string_view line) {
    line = dosbox_trimmed(line);
    if (line.empty()) return {DosboxLine::skipped, ""};
    switch (line.front()) {
    case '%':
    case '#':
    case '\0':
        return {DosboxLine::skipped, ""};
    case '[': {
        std::size_t close = line.find(']');
        if (close == std::string_view::npos) return {DosboxLine::skipped, ""};
        // Blanks inside the brackets stay: "[ dos ]" gives " dos ", which is no known section,
        // while "[DOS] x" gives "dos". "[]" gives an empty name.
        return {DosboxLine::header, lower_to_nul(line.substr(1, close - 1))};
    }
    default:
        return {DosboxLine::other, ""};
    }
}

// An exact comparison, so the name must already be in lower case, as dosbox_line leaves it.
bool dosbox_knows_section(std::string_view name) {
    static constexpr std::array<std::string_view, 14> sections = {
        "sdl", "dosbox",  "render",   "cpu",    "mixer", "midi", "sblaster",
        "gus", "speaker", "joystick", "serial", "dos",   "ipx",  "autoexec"};
    for (std::string_view known : sections)
        if (name == known) return true;
    return false;
}

bool DosboxSections::autoexec_line(std::string_view line) {
    DosboxLine read = dosbox_line(line);
    // Only a known header moves the state. Over "[autoexec]", "[games]", "[cpu]" the results are
    // true, true, false.
    if (read.kind == DosboxLine::header && dosbox_knows_section(read.section))
        in_autoexec = read.section == "autoexec";
    return in_autoexec;
}

std::vector<int> dosbox_autoexec_lines(std::string_view text) {
    std::vector<int> lines;
    // One reader serves the whole text and starts outside [autoexec], so lines before the first
    // known header are not listed.
    DosboxSections sections;
    for_each_conf_line(text, [&](std::string_view line, int number) {
        if (sections.autoexec_line(line)) lines.push_back(number);
    });
    return lines;
}

} // namespace host
