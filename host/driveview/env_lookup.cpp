// Environment lookup: the host's own environment, by exact name.
#include "os/os.h"

#include <cstdlib>
#include <cstring>

const char* os_get_env(const char* name) {
    // A name holding '=' names no variable; getenv would match a prefix of
    // some other entry.
    if (!name || name[0] == '\0' || std::strchr(name, '=')) return nullptr;
    return std::getenv(name);
}
