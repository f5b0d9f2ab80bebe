// The environment block: NAME=value strings one after another, ended by an
// empty string, in a segment of its own.
#include "dos/services.h"
#include "dos/start.h"
#include "os/os.h"
#include "pc/machine.h"

#include <cstring>

namespace {

// DOS keeps an environment within 32 KiB.
constexpr std::uint16_t block_limit = 0x8000;

// Values are copied into the program's own segment; each call overwrites
// the last value. A value too long for the buffer is cut there.
constexpr std::size_t value_size = 256;
char value[value_size];

// The offset just past "NAME=" when the string at start is that variable.
bool names(std::uint16_t start, const char* name, std::uint16_t& value_at) {
    std::uint16_t at = start;
    for (; *name; ++name, ++at)
        if (dos::env_byte(at) != static_cast<std::uint8_t>(*name)) return false;
    if (dos::env_byte(at) != '=') return false;
    value_at = static_cast<std::uint16_t>(at + 1);
    return true;
}

std::uint16_t next_string(std::uint16_t at) {
    while (at < block_limit && dos::env_byte(at) != 0) ++at;
    return static_cast<std::uint16_t>(at + 1);
}

} // namespace

namespace dos {

std::uint8_t env_byte(std::uint16_t offset) {
    return offset < block_limit ? pc::peek8(environment_segment(), offset) : 0;
}

bool find_variable(const char* name, std::uint16_t& value_at) {
    if (!name || !*name || std::strchr(name, '=')) return false;
    for (std::uint16_t at = 0; at < block_limit && env_byte(at) != 0; at = next_string(at))
        if (names(at, name, value_at)) return true;
    return false;
}

std::size_t environment_size() {
    std::uint16_t at = 0;
    while (at < block_limit && env_byte(at) != 0) at = next_string(at);
    return static_cast<std::size_t>(at) + 1;
}

} // namespace dos

const char* os_get_env(const char* name) {
    std::uint16_t from;
    if (!dos::find_variable(name, from)) return nullptr;
    std::size_t i = 0;
    for (; i + 1 < value_size && dos::env_byte(from) != 0; ++i, ++from)
        value[i] = static_cast<char>(dos::env_byte(from));
    value[i] = '\0';
    return value;
}
