// A valid 8.3 name as one fixed-width key: its upper-case form and the case
// of each letter, packed into twelve bytes. Keys compare as the names do in
// the order find-first reports them (by the upper-case forms, and of names
// equal but for case, by their bytes), so a folder's names are sorted by
// comparing two integers each step, and the key alone gives the name back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The longest valid 8.3 name: eight characters, a dot and three more.
inline constexpr std::size_t dos_name_longest = 12;

// high: the first ten characters, six bits each from the top (a code that
// keeps the order of the upper-case bytes, 0 after the name's end); low: the
// last two the same way from bit 31, then one bit per character from bit 19,
// set where the host name has a lower-case letter. A lower-case letter's byte
// comes after its upper-case one's, so of names equal but for case these bits
// compare as the bytes do. Three 32-bit words, not a 64-bit one and another,
// so that an array of keys holds no padding.
struct DosNameKey {
    std::uint32_t high_word, middle_word, low;
    std::uint64_t high() const { return std::uint64_t{high_word} << 32 | middle_word; }
};

inline bool operator<(const DosNameKey& a, const DosNameKey& b) {
    return a.high() != b.high() ? a.high() < b.high() : a.low < b.low;
}

// The key of a valid 8.3 name (see is_valid_83); false for any other name.
bool dos_name_key(const char* name, DosNameKey& key);

// The host name a key was made from, with its terminator.
void dos_name_of_key(const DosNameKey& key, char out[dos_name_longest + 1]);

// The keys of the names whose first length characters equal text's without
// case, a text that ends first matching only names that end there too: the
// names n for which key.bits(n) == prefix.key. False when no valid 8.3 name
// can match (a character no name holds, or more than a name's length).
struct DosKeyPrefix {
    DosNameKey key, mask; // the bits of the characters compared
    DosNameKey bits(const DosNameKey& name) const {
        return {name.high_word & mask.high_word, name.middle_word & mask.middle_word,
                name.low & mask.low};
    }
};
bool dos_key_prefix(const char* text, std::size_t length, DosKeyPrefix& prefix);

} // namespace host
