// The program's procedure from the command line to the launch of the install
// program. It ends the process itself on the help path, on every failure and
// when the user declines the launch; it returns after the launch.
#pragma once

#include <cstdint>

void run_update_sequence(int argc, char** argv, std::int16_t window);

// The product version as a number, read as the standard decimal conversion
// reads it: leading white space, an optional sign, digits up to the first
// other character; no digits give 0.
long version_number(const char* text);
