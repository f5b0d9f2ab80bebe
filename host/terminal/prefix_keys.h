// The keys a terminal cannot send to a DOS program whose screen it shows,
// typed after a prefix key as terminal-mode programs take them: Ctrl+]
// (or the key LOFTEX_PREFIX names) and then
//   a letter, digit or other key   that key with Alt
//   F1, F2                         F11, F12
//   Ctrl+C                         Ctrl+Break
//   .                              end DOSBox and LOFTEX at once
//   the prefix again               the prefix key itself
// Every other key goes to the program as it is, Ctrl+C as DOS's Ctrl+C.
#pragma once

#include <cstdint>

namespace host {

inline constexpr std::uint16_t prefix_key = 0x1B1D; // Ctrl+], unless the setting names another

struct PrefixKeys {
    std::uint16_t prefix = prefix_key;
    bool armed = false; // the prefix came, its key has not
};

// The prefix key's word from LOFTEX_PREFIX, a control key in caret
// notation as terminals name them ("^]", "^^", "^A" or "^a"): true with the
// word the key decoder gives for it, or with Ctrl+]'s when the setting is
// unset or empty; false, with Ctrl+]'s, for anything else. Keys a terminal
// sends as another key (^H, ^I, ^J, ^M, ^[), and ^C, which the prefix
// itself turns into Ctrl+Break, are not taken.
bool prefix_setting(const char* setting, std::uint16_t& word);

struct ProgramKey {
    enum class Kind : std::uint8_t { none, key, ctrl_break, end_all };
    Kind kind;
    std::uint16_t word; // for Kind::key
};

// What a key word from the key decoder means for the program. A pasted key
// is the program's as it is: pasted text never commands LOFTEX, and a
// prefix typed before the paste is dropped rather than completed by it.
ProgramKey through_prefix(PrefixKeys& keys, std::uint16_t word, bool pasted = false);

} // namespace host
