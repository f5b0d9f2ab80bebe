// The drives of a DOSBox configuration.
#include "host/driveview/dosbox_conf.h"

#include "host/driveview/dosbox_reading.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace host {

namespace {

// Replays the [autoexec] commands of a configuration to learn which drives are mounted at their
// end, and also yields the text without that section or its first unacceptable byte. The drive and
// settings readers feed every line, in file order, to one DosboxSections, which carries the
// current section from line to line. An [autoexec] command is split into words, its program name
// normalised and a mount's options set apart from its operands; then Mounts changes the letter's
// slot or records a problem. Each mount is judged against the slots left by earlier lines.
constexpr int drive_count = 26;

// Wider than the trimming in dosbox_line, which keeps a vertical tab: a line of "\v" and then
// "mount c /x" is of kind other there, and still runs as a mount once this set has trimmed it.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 name pass unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The words of a command line as DOSBox's shell splits them: blanks
// separate, double quotes hold blanks and are dropped.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i == line.size()) break;
        std::string word;
        bool quoted = false;
        // A quote may open or close inside a word: a"b c"d gives the one word "ab cd". An unclosed
        // quote runs to the end of the line. A bare "" still gives an empty word, which keeps the
        // later operands in their places.
        for (; i < line.size() && (quoted || !is_blank(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                word += line[i];
        }
        words.push_back(word);
    }
    return words;
}

// The program a command names, as "mount" or "imgmount": the name without
// Z:\ before it and .COM after it, in lower case.
std::string command_of(std::string_view word) {
    // Lower case comes first because the prefix and suffix are compared in lower case, and '@'
    // goes before the Z: test, which looks only at the start: "@Z:\MOUNT.COM" becomes
    // "z:\mount.com", then "mount.com", then "mount".
    std::string name = lower(word);
    if (!name.empty() && name.front() == '@') name.erase(0, 1);
    if (name.rfind("z:\\", 0) == 0)
        name.erase(0, 3);
    else if (name.rfind("z:", 0) == 0)
        name.erase(0, 2);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".com") == 0)
        name.erase(name.size() - 4);
    return name;
}

// A mount line's words after the command: the options apart, the letter
// and the folder in order.
struct MountLine {
    bool unmount = false;
    std::string type;
    std::vector<std::string> operands;
};

MountLine mount_line(const std::vector<std::string>& words) {
    // The options that take the word after them.
    static constexpr std::array<std::string_view, 5> with_value = {"t", "label", "freesize", "size",
                                                                   "usecd"};
    MountLine mount;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The size test also guards front() against an empty word from "". Such a word, like a
        // lone "-", counts as an operand.
        if (word.size() < 2 || word.front() != '-') {
            mount.operands.push_back(word);
            continue;
        }
        std::string option = lower(word.substr(1));
        if (option == "u") {
            mount.unmount = true;
            continue;
        }
        for (std::string_view name : with_value) {
            if (option != name) continue;
            // Stepping i past the value keeps it out of the operands: in "mount -t dir c /games"
            // the operands are "c" and "/games". An option that ends the line gets an empty value.
            // Options not in the list are dropped alone, so a word after one is an operand.
            std::string value = i + 1 < words.size() ? words[++i] : "";
            if (option == "t") mount.type = lower(value);
        }
    }
    return mount;
}

// 0 for A: from "c" or "C:", -1 for anything else.
int drive_of(const std::string& word) {
    if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return -1;
    char c = word[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

// Only "~" alone or before a slash is replaced; "~name" stays as written. With home "/home/u",
// "~/dos" keeps its slash and becomes "/home/u/dos".
std::string home_made(const std::string& folder, std::string_view home) {
    if (folder == "~") return std::string(home);
    if (folder.rfind("~/", 0) == 0) return std::string(home) + folder.substr(1);
    return folder;
}

// What one autoexec line does to the table, or the problem it is.
struct Mounts {
    // Indexed by drive number, so walking the slots gives the mounts by letter whatever the order
    // of the lines.
    std::array<std::optional<ConfMount>, drive_count> drives;
    std::vector<ConfProblem> problems;
    // Borrowed, like is_folder, from the caller of dosbox_conf_drives; both must be set before the
    // first run.
    std::string_view home;
    const ConfFolderTest* is_folder = nullptr;

    void problem(int line, std::string reason) { problems.push_back({line, std::move(reason)}); }

    void run(std::string_view text, int line) {
        std::vector<std::string> words = words_of(text);
        if (words.empty()) return;
        std::string command = command_of(words[0]);
        if (command == "imgmount")
            return problem(line, "imgmount is not supported (disk images cannot be drives)");
        if (command == "mount") mount(mount_line(words), line);
    }

    void mount(const MountLine& m, int line) {
        // "mount" alone lists the drives.
        if (m.operands.empty() && !m.unmount) return;
        // "mount -u" without a letter gets -1 here and ends as a problem, before drive can index
        // the table.
        int drive = m.operands.empty() ? -1 : drive_of(m.operands[0]);
        if (drive < 0) return problem(line, "mount names no drive letter");
        char letter = static_cast<char>('A' + drive);
        // Handled before the checks on type and folder, which an unmount does not need. Emptying a
        // free slot changes nothing and is no problem.
        if (m.unmount) {
            drives[drive].reset();
            return;
        }
        if (drive == 'Z' - 'A')
            return problem(line, "mount Z: is not supported (Z: is DOSBox's own drive)");
        if (m.type == "overlay")
            return problem(line, std::string("mount ") + letter +
                                     ": -t overlay is not supported (an overlay is no folder)");
        if (m.operands.size() < 2 || m.operands[1].empty())
            return problem(line, std::string("mount ") + letter + ": names no folder");
        // Without a home folder "~" would be read as a folder of that name,
        // or the current one.
        if (home.empty() && home_made(m.operands[1], "") != m.operands[1])
            return problem(line, std::string("mount ") + letter + ": " + m.operands[1] +
                                     ": ~ is the home folder, and HOME is not set");
        std::string folder = home_made(m.operands[1], home);
        std::string where = std::string("mount ") + letter + ": " + folder + ": ";
        // DOSBox looks for the folder first, then refuses a letter in use.
        if (!(*is_folder)(folder)) return problem(line, where + "no such folder");
        if (drives[drive])
            return problem(line, where + "the drive is already mounted by line " +
                                     std::to_string(drives[drive]->line));
        drives[drive] = ConfMount{drive, folder, line};
    }
};

} // namespace

ConfDrives dosbox_conf_drives(std::string_view text, std::string_view home,
                              const ConfFolderTest& is_folder) {
    Mounts mounts;
    mounts.home = home;
    mounts.is_folder = &is_folder;
    DosboxSections sections;
    for_each_conf_line(text, [&](std::string_view line, int number) {
        // autoexec_line must stay on the left of the &&, since it moves the section state and has
        // to see every line. It is also true for headers and comments inside the section, which
        // the test of the kind keeps from being run.
        if (sections.autoexec_line(line) && dosbox_line(line).kind == DosboxLine::other)
            mounts.run(trimmed(line), number);
    });
    ConfDrives out;
    for (const std::optional<ConfMount>& drive : mounts.drives)
        if (drive) out.mounts.push_back(*drive);
    out.problems = std::move(mounts.problems);
    return out;
}

std::string dosbox_conf_settings(std::string_view text) {
    std::string out;
    DosboxSections sections;
    for_each_conf_line(text, [&](std::string_view line, int) {
        if (sections.autoexec_line(line)) return;
        // The line still has its CR, if any, so CRLF endings survive; a last line without a
        // newline gains one.
        out.append(line);
        out += '\n';
    });
    return out;
}

std::optional<ConfProblem> dosbox_conf_refusal(std::string_view text) {
    std::optional<ConfProblem> refusal;
    for_each_conf_line(text, [&](std::string_view line, int number) {
        for (char c : line) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall below
            // 0x20; as unsigned it passes.
            auto byte = static_cast<unsigned char>(c);
            // The walk cannot stop early, so testing refusal first keeps the earliest byte found.
            if (refusal || (byte >= 0x20 && byte != 0x7F) || c == '\t' || c == '\r') continue;
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            refusal = ConfProblem{number, std::string("holds the control byte ") + hex +
                                              ", which DOSBox does not read as text"};
        }
    });
    return refusal;
}

} // namespace host
