// The benchmark's rows for large folders: a typical run with the product
// in a C:\ that holds many other files, against one `ls -f` of that folder,
// on both routes (a host install program, and a DOS one under DOSBox), on
// the disk and on tmpfs; and the DOSBox route's own part against DOSBox
// alone.
#pragma once

#include <string>

namespace bench {

struct FolderBench {
    std::string loftex, peak, strace, install_program;
    std::string stamp;  // the tool that times DOSBox inside a run
    std::string dosbox; // "" when DOSBox is not installed
    std::string demo;   // the demo installation, for the product's files
    std::string work;   // where the large folders are made and kept
    std::string tmpfs;  // a folder on tmpfs, "" when there is none
};

// Prints the rows; false when a run did not end normally.
bool print_folder_rows(const FolderBench& b);

} // namespace bench
