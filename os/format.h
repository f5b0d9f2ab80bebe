// Formatting into a bounded buffer and writing to the standard error stream,
// for the few places that need them outside the text windows.
#pragma once

#include <cstddef>

// printf conversions into buffer, cut to size with its terminator; returns the
// length the whole text would have had.
int os_format(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void os_write_error(const char* text);
