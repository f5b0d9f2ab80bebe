// Finding the product's files: each search tries the current directory, then
// every command-line argument in order, and records the place as a directory
// string (drive, directory ending in a backslash, upper case).
#pragma once

#include <cstdint>

void locate_dir_string(char* out, char* path);
void locate_version_from_name(const char* name);

std::int16_t locate_installation(int argc, char** argv);
std::int16_t locate_product_version();
std::int16_t locate_install_program(int argc, char** argv);
std::int16_t locate_installed_library(int argc, char** argv);
std::int16_t locate_update_library(int argc, char** argv);
