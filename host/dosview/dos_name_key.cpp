#include "host/dosview/dos_name_key.h"

#include "os/dos_name.h"

#include <array>

namespace host {

namespace {

// Every byte an upper-case 8.3 name holds, in byte order, after the code 0
// that follows a name's end.
constexpr char symbols[] = "!#$%&'()-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~";
constexpr int symbol_count = sizeof symbols; // with the code 0
static_assert(symbol_count <= 64, "a character's code takes six bits");

constexpr int not_a_symbol = -1;

// The code of each upper-case byte, not_a_symbol for those no name holds.
constexpr std::array<signed char, 256> make_codes() {
    std::array<signed char, 256> codes{};
    for (signed char& c : codes) c = not_a_symbol;
    for (int i = 0; i + 1 < symbol_count; ++i)
        codes[static_cast<unsigned char>(symbols[i])] = static_cast<signed char>(i + 1);
    return codes;
}
constexpr std::array<signed char, 256> codes = make_codes();

int code_of(char c) {
    return codes[static_cast<unsigned char>(dos_upper(c))];
}

bool is_lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr int high_symbols = 10;

// Where a character's code goes in the key, and its letter-case bit.
void put_code(DosNameKey& key, std::size_t at, std::uint32_t code) {
    if (at < high_symbols) {
        std::uint64_t high = key.high() | std::uint64_t{code} << (58 - 6 * at);
        key.high_word = static_cast<std::uint32_t>(high >> 32);
        key.middle_word = static_cast<std::uint32_t>(high);
    } else {
        key.low |= code << (26 - 6 * (at - high_symbols));
    }
}

std::uint32_t code_at(const DosNameKey& key, std::size_t at) {
    if (at < high_symbols) return static_cast<std::uint32_t>(key.high() >> (58 - 6 * at)) & 63;
    return key.low >> (26 - 6 * (at - high_symbols)) & 63;
}

std::uint32_t lower_bit(std::size_t at) {
    return std::uint32_t{1} << (19 - at);
}

// Length of the run of name characters at name, which must end at stop
// or at the end of the name.
std::size_t field(const char* name, char stop) {
    std::size_t n = 0;
    while (name[n] && name[n] != stop) {
        if (!is_dos_name_char(name[n])) return 0;
        ++n;
    }
    return n;
}

} // namespace

bool dos_name_key(const char* name, DosNameKey& key) {
    std::size_t base = field(name, '.');
    if (base < 1 || base > 8) return false;
    std::size_t length = base;
    if (name[base] == '.') {
        std::size_t ext = field(name + base + 1, '\0');
        if (ext < 1 || ext > 3) return false;
        length += 1 + ext;
    }
    key = {};
    for (std::size_t i = 0; i < length; ++i) {
        put_code(key, i, static_cast<std::uint32_t>(code_of(name[i])));
        if (is_lower_letter(name[i])) key.low |= lower_bit(i);
    }
    return true;
}

void dos_name_of_key(const DosNameKey& key, char out[dos_name_longest + 1]) {
    std::size_t i = 0;
    for (; i < dos_name_longest; ++i) {
        std::uint32_t code = code_at(key, i);
        if (code == 0) break;
        char c = symbols[code - 1];
        out[i] = (key.low & lower_bit(i)) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[i] = '\0';
}

bool dos_key_prefix(const char* text, std::size_t length, DosKeyPrefix& prefix) {
    prefix = {};
    DosNameKey all_bits{~0u, ~0u, ~0u};
    for (std::size_t i = 0; i < length && i < dos_name_longest; ++i) {
        put_code(prefix.mask, i, code_at(all_bits, i));
        if (text[i] == '\0') {
            // Past the end the code is 0 to the end of the key.
            for (std::size_t j = i + 1; j < length && j < dos_name_longest; ++j)
                put_code(prefix.mask, j, code_at(all_bits, j));
            return true;
        }
        int code = code_of(text[i]);
        if (code == not_a_symbol) return false;
        put_code(prefix.key, i, static_cast<std::uint32_t>(code));
    }
    // Every name ends by its twelfth character.
    return length <= dos_name_longest || text[dos_name_longest] == '\0';
}

} // namespace host
