/*
 * Turns decoder key words into program keys through a one-shot latch: the prefix key arms it and
 * yields nothing, and the next nonzero word disarms it and is translated by after_prefix.
 */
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

ProgramKey after_prefix(std::uint16_t word) {
    switch (word) {
    case prefix_key:
        return key(prefix_key);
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

ProgramKey through_prefix(PrefixKeys& keys, std::uint16_t word) {
    // Returns before the latch is read, so polling with no key waiting leaves a pending prefix
    // armed.
    if (word == 0) return {ProgramKey::Kind::none, 0};
    if (keys.armed) {
        keys.armed = false;
        return after_prefix(word);
    }
    if (word == prefix_key) {
        keys.armed = true;
        return {ProgramKey::Kind::none, 0};
    }
    return key(word);
}

} // namespace host
