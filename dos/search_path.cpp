// The program search: the current directory of the current drive, then each
// element of PATH from left to right. PATH is read in place in the
// environment block, so no length of it is cut.
#include "dos/path_try.h"
#include "dos/services.h"
#include "os/dos_name.h"
#include "os/os.h"

#include <cstring>

namespace {

// Hidden, system and directory entries count as existing too.
constexpr std::uint16_t any_entry = 0x16;

char result[dos::try_size];

bool exists(const char* path) {
    std::uint8_t attribute;
    char name[13];
    return dos::find_first(path, any_entry, attribute, name);
}

bool try_element(const char* element, std::size_t length, const char* name) {
    return dos::path_try(element, length, dos::current_drive(), dos::drive_directory, name,
                         result) &&
           exists(result);
}

// Reads the PATH element starting at `at` into element; an element too
// long for any try is marked by a length past the buffer.
std::uint16_t read_element(std::uint16_t at, char (&element)[dos::try_size], std::size_t& length) {
    length = 0;
    for (char c; (c = static_cast<char>(dos::env_byte(at))) != '\0' && c != ';'; ++at) {
        if (length < sizeof element) element[length] = c;
        ++length;
    }
    return at;
}

} // namespace

const char* os_search_path(const char* name) {
    if (!name || !is_plain_dos_name(name, 12)) return nullptr;
    if (try_element("", 0, name)) return result;
    std::uint16_t at;
    if (!dos::find_variable("PATH", at)) return nullptr;
    for (;;) {
        char element[dos::try_size];
        std::size_t length;
        at = read_element(at, element, length);
        if (length > 0 && length < sizeof element && try_element(element, length, name))
            return result;
        if (dos::env_byte(at) == '\0') return nullptr;
        ++at;
    }
}
