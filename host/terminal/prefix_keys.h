// The keys a terminal cannot send to a DOS program whose screen it shows,
// typed after a prefix key as terminal-mode programs take them: Ctrl+]
// and then
//   a letter, digit or other key   that key with Alt
//   F1, F2                         F11, F12
//   Ctrl+C                         Ctrl+Break
//   .                              end DOSBox and LOFTEX at once
//   Ctrl+]                         Ctrl+] itself
// Every other key goes to the program as it is, Ctrl+C as DOS's Ctrl+C.
#pragma once

#include <cstdint>

namespace host {

inline constexpr std::uint16_t prefix_key = 0x1B1D; // Ctrl+]

struct PrefixKeys {
    bool armed = false; // the prefix came, its key has not
};

struct ProgramKey {
    enum class Kind : std::uint8_t { none, key, ctrl_break, end_all };
    Kind kind;
    std::uint16_t word; // for Kind::key
};

// What a key word from the key decoder means for the program.
ProgramKey through_prefix(PrefixKeys& keys, std::uint16_t word);

} // namespace host
