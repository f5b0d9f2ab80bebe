// The benchmark's rows for the drive table: DOS paths resolved through it,
// in this process, against the kernel's own lookup of the same host paths.
#pragma once

#include <string>

namespace bench {

// Maps every letter onto a folder below work (made there) and prints the
// rows; false when the table could not be made or a path not resolved.
bool print_drive_table_rows(const std::string& work);

} // namespace bench
