// A valid 8.3 name as one fixed-width key.
#include "host/driveview/dos_name_key.h"

#include "os/dos_name.h"

#include <array>
#include <cstring>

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

constexpr std::size_t high_symbols = 10;

std::uint32_t lower_bit(std::size_t at) {
    return std::uint32_t{1} << (19 - at);
}

// A key put together a character at a time.
struct Packer {
    std::uint64_t high = 0;
    std::uint32_t low = 0;

    void put(std::size_t at, std::uint32_t code) {
        if (at < high_symbols)
            high |= std::uint64_t{code} << (58 - 6 * at);
        else
            low |= code << (26 - 6 * (at - high_symbols));
    }
    DosNameKey key() const {
        return {static_cast<std::uint32_t>(high >> 32), static_cast<std::uint32_t>(high), low};
    }
};

std::uint32_t code_at(const DosNameKey& key, std::size_t at) {
    if (at < high_symbols) return static_cast<std::uint32_t>(key.high() >> (58 - 6 * at)) & 63;
    return key.low >> (26 - 6 * (at - high_symbols)) & 63;
}

} // namespace

// One pass over the name: each byte's code both checks it and goes into
// the key.
bool dos_name_key(const char* name, DosNameKey& key) {
    Packer packer;
    std::size_t length = 0, dot = 0; // dot: where the dot is, 0 for none
    for (; name[length]; ++length) {
        char c = name[length];
        int code = code_of(c);
        if (length == dos_name_longest || code == not_a_symbol) return false;
        if (c == '.') {
            if (dot != 0 || length == 0) return false;
            dot = length;
        }
        packer.put(length, static_cast<std::uint32_t>(code));
        if (is_lower_letter(c)) packer.low |= lower_bit(length);
    }
    std::size_t base = dot ? dot : length;
    std::size_t ext = dot ? length - dot - 1 : 0;
    if (base < 1 || base > 8 || (dot && (ext < 1 || ext > 3))) return false;
    key = packer.key();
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
    Packer key, mask;
    std::size_t compared = length < dos_name_longest ? length : dos_name_longest;
    for (std::size_t i = 0; i < compared; ++i) mask.put(i, 63);
    for (std::size_t i = 0; i < compared && text[i] != '\0'; ++i) {
        // Past the text's end the code is 0, as past a name's.
        int code = code_of(text[i]);
        if (code == not_a_symbol) return false;
        key.put(i, static_cast<std::uint32_t>(code));
    }
    prefix = {key.key(), mask.key()};
    // Every name ends by its twelfth character.
    return length <= dos_name_longest || std::memchr(text, '\0', dos_name_longest + 1);
}

} // namespace host
