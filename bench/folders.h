// The benchmark's rows for large folders: a typical run with the product
// in a C:\ that holds many other files, against one `ls -f` of that folder.
#pragma once

#include <string>

namespace bench {

struct FolderBench {
    std::string loftex, peak, strace, install_program;
    std::string demo; // the demo installation, for the product's files
    std::string work; // where the large folders are made and kept
};

// Prints the rows; false when a run did not end normally.
bool print_folder_rows(const FolderBench& b);

} // namespace bench
