// The note for a place on the command line that names a drive no folder is
// mapped to: the guidance screen only says the file was not found, as DOS
// would, and nothing there tells that the drive itself is missing.
#pragma once

#include <string>
#include <vector>

namespace host {

struct MappedDrive {
    char letter;
    std::string folder;
};

// Where the drive table came from: LOFTEX_DRIVES, the mounts of a DOSBox
// configuration file, or neither (C: is the root folder).
struct DriveTable {
    enum class Source { default_root, variable, dosbox_conf } source = Source::default_root;
    std::string conf_path; // the configuration file, for Source::dosbox_conf
    std::vector<MappedDrive> drives;
};

// Two lines for each drive letter the arguments name (a place such as "B:"
// or "b:\path") that the table does not map, once each in the order first
// named: what the drives are, and how to map the missing one.
std::vector<std::string> unmapped_drive_advice(const std::vector<std::string>& args,
                                               const DriveTable& table);

// The table of this run, kept once the drives are set up, for the notes
// os_after_guidance adds.
void keep_drive_table(DriveTable table);
const DriveTable& kept_drive_table();

} // namespace host
