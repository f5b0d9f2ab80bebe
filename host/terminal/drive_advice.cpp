// The unmapped-drive note after a guidance screen: which drives there are
// and how to map the one a place named.
#include "host/terminal/drive_advice.h"

#include "host/terminal/shell_advice.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace host {
namespace {

// The drive letter a place names, upper case; 0 when it names none.
char drive_named(const std::string& place) {
    if (place.size() < 2 || place[1] != ':') return 0;
    unsigned char c = static_cast<unsigned char>(place[0]);
    return std::isalpha(c) && c < 0x80 ? static_cast<char>(std::toupper(c)) : 0;
}

bool is_mapped(const DriveTable& table, char letter) {
    return std::any_of(table.drives.begin(), table.drives.end(),
                       [&](const MappedDrive& d) { return d.letter == letter; });
}

// "C: (/home/you/c) and B: (/media/floppy)".
std::string drive_list(const DriveTable& table) {
    std::string list;
    for (std::size_t i = 0; i < table.drives.size(); ++i) {
        if (i > 0) list += i + 1 == table.drives.size() ? " and " : ", ";
        list += std::string(1, table.drives[i].letter) + ": (" + table.drives[i].folder + ")";
    }
    return list;
}

// What the drives are, and from where.
std::string drives_are(const DriveTable& table) {
    switch (table.source) {
    case DriveTable::Source::default_root:
        return "LOFTEX_DRIVES is unset, so the only drive is " + drive_list(table);
    case DriveTable::Source::variable:
        return "LOFTEX_DRIVES maps only " + drive_list(table);
    case DriveTable::Source::dosbox_conf:
        return "the DOSBox configuration " + table.conf_path + " mounts only " + drive_list(table);
    }
    return "";
}

// LOFTEX_DRIVES with the drives there are and the missing one added.
std::string example_setting(const DriveTable& table, char letter) {
    std::string value;
    for (const MappedDrive& d : table.drives)
        value += std::string(1, d.letter) + "=" + d.folder + ";";
    value += std::string(1, letter) + "=/path/of/its/folder";
    return "LOFTEX_DRIVES=" + shell_word(value);
}

} // namespace

std::vector<std::string> unmapped_drive_advice(const std::vector<std::string>& args,
                                               const DriveTable& table) {
    std::vector<std::string> notes;
    std::string told;
    for (const std::string& place : args) {
        char letter = drive_named(place);
        if (!letter || is_mapped(table, letter) || told.find(letter) != std::string::npos) continue;
        told += letter;
        std::string drive = std::string(1, letter) + ":";
        notes.push_back(drive + " is not a drive here: " + drives_are(table));
        std::string how = "to map " + drive + " to a folder, ";
        if (table.source == DriveTable::Source::dosbox_conf)
            how += "mount it in that configuration's [autoexec] section, or ";
        notes.push_back(how + "set " + example_setting(table, letter) + " (see man loftex)");
    }
    return notes;
}

namespace {

DriveTable& kept() {
    static DriveTable table;
    return table;
}

} // namespace

void keep_drive_table(DriveTable table) {
    kept() = std::move(table);
}

const DriveTable& kept_drive_table() {
    return kept();
}

} // namespace host
