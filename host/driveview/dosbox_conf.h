// The drives of a DOSBox configuration: the mount lines of its [autoexec]
// section, read as DOSBox's shell would run them at start, turned into a
// drive table; and the rest of the configuration, for running a DOS program
// with the user's own settings.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One drive the configuration mounts: the host folder as written, with a
// leading "~" made the home folder, and the line that mounted it.
struct ConfMount {
    int drive; // 0 for A:
    std::string folder;
    int line;
};

// A line the drive table cannot hold, with what is wrong with it.
struct ConfProblem {
    int line;
    std::string reason;
};

struct ConfDrives {
    std::vector<ConfMount> mounts; // by letter, A: first
    std::vector<ConfProblem> problems;
};

// DOSBox's own configuration files take a few KB; a larger one is refused
// before it is read whole.
inline constexpr std::size_t dosbox_conf_size_max = 1024 * 1024;

// The first line holding a byte DOSBox would not read as LOFTEX does: NUL,
// which ends a section's name for DOSBox, or any other control byte but
// tab, CR and LF. Nothing when there is none.
std::optional<ConfProblem> dosbox_conf_refusal(std::string_view text);

// Whether DOSBox finds a folder where a mount line names one (the folder as
// written, a leading "~" made the home folder).
using ConfFolderTest = std::function<bool(const std::string& folder)>;

// The drives mounted once the [autoexec] section has run, the sections
// told apart as DOSBox tells them (dosbox_reading.h) and each line's mount
// made or refused as DOSBox makes or refuses it: "mount LETTER FOLDER"
// lines with options such as -t, -label and -freesize taken and left
// aside; "mount -u LETTER" unmounts; a mount of a letter already mounted
// changes nothing, the first stays until it is unmounted. A mount of a
// folder that is_folder does not find, imgmount lines, overlay mounts and
// mount lines that name no usable letter and folder are problems and leave
// the letter as it was; every other line is not about drives and is passed
// over. home replaces a leading "~"; when it is empty (HOME unset or
// empty), a mount of "~" or "~/..." is a problem.
ConfDrives dosbox_conf_drives(std::string_view text, std::string_view home,
                              const ConfFolderTest& is_folder);

// The configuration without every line DOSBox takes for a line of its
// [autoexec] section (a header naming no section of DOSBox's does not end
// it), every other section kept as written: the user's settings, none of
// the user's start-up.
std::string dosbox_conf_settings(std::string_view text);

} // namespace host
