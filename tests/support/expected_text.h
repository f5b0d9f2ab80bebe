// Texts the program shows, row by row, as the tests expect to see them.
#pragma once

#include <string>
#include <vector>

namespace expected {

// The first row of the guidance for each file the program looks for, with
// product version 300.
inline constexpr const char* product_missing = " Cannot locate KAVORN directory path.";
inline constexpr const char* program_missing =
    " Cannot locate Print Driver Install program BRASKO.EXE";
inline constexpr const char* library_missing =
    " Cannot locate Installed Print Driver library file DRVL300.KVL";
inline constexpr const char* update_missing =
    " Cannot locate Print Driver Update library file DRVL300U.UPK";

// The guidance screen for a missing file, trailing blanks cut; example is
// what follows "Example: " ("LOFTEX B: (path)").
inline std::vector<std::string> guidance_rows(const std::string& description,
                                              const std::string& example) {
    return {
        " Cannot locate " + description,
        "",
        "Run this program again, adding the update library path on the command line",
        "Example: " + example,
        "   -or-",
        "Run this program again, adding a question mark (?) on the command line",
        " for help with the information needed to update your library.",
        "",
        "EXAMPLES:",
        " Type LOFTEX ? then press [ENTER] or [RETURN] for HELP",
        "    -or-",
        " press F3, [SPACE], type the drive:\\path, then press [ENTER] or [RETURN]",
    };
}

} // namespace expected
