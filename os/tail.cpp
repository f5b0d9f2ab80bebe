// The command tail DOS hands a child program, built from an argument vector.
#include "os/tail.h"

#include <cstring>

std::size_t os_command_tail(const char* const* argv, char tail[os_tail_max + 1]) {
    std::size_t used = 0;
    for (const char* const* arg = argv && argv[0] ? argv + 1 : argv; arg && *arg; ++arg) {
        std::size_t length = std::strlen(*arg);
        // The blank counts too: with 120 used, 5 characters just fit and 6 do not.
        if (length + 1 > os_tail_max - used) break;
        tail[used++] = ' ';
        std::memcpy(tail + used, *arg, length);
        used += length;
    }
    tail[used] = '\0';
    return used;
}
