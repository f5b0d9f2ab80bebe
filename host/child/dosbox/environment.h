// The environment a DOS program gets under DOSBox: a copy of LOFTEX's own,
// as far as DOS can hold it.
#pragma once

#include "host/driveview/drive_table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// PATH for DOS: each host folder of the host PATH that lies in a drive's
// folder, in DOS form ("C:\BIN"), ';'-separated. real_folders holds the
// elements as real paths, "" for one that names nothing; those outside
// every drive, and those with a name DOSBox does not show, are left out.
std::string dos_path_value(const DriveView& view, const std::vector<std::string>& real_folders);

// The variables, each "NAME=VALUE" and a NUL, in the order of environment:
// those whose name and value are printable ASCII, with PATH's value given
// as dos_path (left out when empty) and COMSPEC left to DOSBox; a variable
// that would take the whole past limit bytes is left out.
std::string dos_variables(const std::vector<std::string>& environment, const std::string& dos_path,
                          std::size_t limit);

} // namespace host
