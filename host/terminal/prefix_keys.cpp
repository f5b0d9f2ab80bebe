// The keys a terminal cannot send to a DOS program whose screen it shows, typed after a prefix key
// as terminal-mode programs take them.
#include "host/terminal/prefix_keys.h"

#include "host/terminal/key_decoder.h"
#include "pc/keys.h"

namespace host {
namespace {

constexpr std::uint16_t ctrl_c = 0x2E03;
constexpr std::uint16_t full_stop = 0x342E;

ProgramKey key(std::uint16_t word) {
    return {ProgramKey::Kind::key, word};
}

ProgramKey after_prefix(std::uint16_t prefix, std::uint16_t word) {
    if (word == prefix) return key(prefix);
    switch (word) {
    case pc::key_f1:
        return key(pc::key_f11);
    case pc::key_f2:
        return key(pc::key_f12);
    case ctrl_c:
        return {ProgramKey::Kind::ctrl_break, 0};
    case full_stop:
        return {ProgramKey::Kind::end_all, 0};
    default:
        return key(key_with_alt(word));
    }
}

} // namespace

bool prefix_setting(const char* setting, std::uint16_t& word) {
    word = prefix_key;
    if (!setting || !*setting) return true;
    if (setting[0] != '^' || !setting[1] || setting[2]) return false;
    char c = setting[1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < '@' || c > '_') return false;
    auto code = static_cast<std::uint8_t>(c - '@');
    switch (code) {
    case 0x03: // Ctrl+C: after the prefix it is Ctrl+Break
    case 0x08: // Backspace
    case 0x09: // Tab
    case 0x0A: // Enter, as a line feed
    case 0x0D: // Enter
    case 0x1B: // Esc, which also starts the terminal's sequences
        return false;
    default:
        KeyDecoder decoder;
        key_feed(decoder, code, 0);
        key_flush(decoder);
        word = key_take(decoder);
        return true;
    }
}

ProgramKey through_prefix(PrefixKeys& keys, std::uint16_t word, bool pasted) {
    if (word == 0) return {ProgramKey::Kind::none, 0};
    if (pasted) {
        keys.armed = false;
        return key(word);
    }
    if (keys.armed) {
        keys.armed = false;
        return after_prefix(keys.prefix, word);
    }
    if (word == keys.prefix) {
        keys.armed = true;
        return {ProgramKey::Kind::none, 0};
    }
    return key(word);
}

} // namespace host
