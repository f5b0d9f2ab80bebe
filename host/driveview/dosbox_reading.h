// How DOSBox itself reads the lines of a configuration file, as far as it
// decides which section a line belongs to: the reader of the drive table and
// of the settings follows it, and the checks of what is handed to DOSBox are
// made against it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// One line as DOSBox takes it, once it has trimmed blanks, tabs, CRs and
// form feeds (but not vertical tabs) from both ends.
struct DosboxLine {
    enum Kind {
        skipped, // empty, a comment ('#', '%'), or '[' without a ']'
        header,  // "[name]": section names the section, whatever follows ']'
        other,   // a setting or an [autoexec] command, for the current section
    } kind;
    // A header's name in lower case, cut at a NUL byte: DOSBox compares
    // names as C strings, without case.
    std::string section;
};
DosboxLine dosbox_line(std::string_view line);

// Whether DOSBox has a section of that name (in lower case). A header that
// names no section of DOSBox's leaves the current section as it was: the
// lines after it still belong to the section before.
bool dosbox_knows_section(std::string_view name);

// The numbers (from 1) of the lines of text that DOSBox takes as lines of
// its [autoexec] section, headers included, reading text as one file: it
// starts in no section.
std::vector<int> dosbox_autoexec_lines(std::string_view text);

// Where DOSBox's section is, line by line: feed each line in turn.
struct DosboxSections {
    bool in_autoexec = false;
    // Reads the next line; true when DOSBox takes it as part of [autoexec]
    // (its header, or a line within it).
    bool autoexec_line(std::string_view line);
};

// Calls each(line, number) for every line of text, without its '\n', as
// DOSBox splits a file into lines.
template <typename Each> void for_each_conf_line(std::string_view text, Each each) {
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        ++number;
        each(text.substr(0, end), number);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

} // namespace host
