// The screens that tell the user what to do: the guidance for a file that
// cannot be found, and the two help pages.
#pragma once

#include <cstdint>

void show_cannot_locate(int argc, char** argv, const char* description);
void show_help(std::int16_t window);
