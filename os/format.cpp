// Formatting into a bounded buffer and writing to the standard error stream, for the few places
// that need them outside the text windows.
#include "os/format.h"

#include "pc/machine.h"

#include <cstdarg>
#include <cstring>

int os_format(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int length = pc::format_v(buffer, size, format, args);
    va_end(args);
    return length;
}

void os_write_error(const char* text) {
    pc::stderr_write(text, std::strlen(text));
}
