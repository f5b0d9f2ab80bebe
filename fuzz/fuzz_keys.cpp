// The terminal key decoder over arbitrary bytes arriving at arbitrary
// moments. Each input byte pair is a byte and what happens with it: how much
// time passes first, and whether the byte is fed, a key taken, the timeout
// run or the input ended.
#include "check.h"
#include "host/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>

namespace {

using host::KeyDecoder;

void check_state(const KeyDecoder& d) {
    FUZZ_CHECK(d.count >= 0 && d.count <= 64);
    FUZZ_CHECK(d.head >= 0 && d.head < 64);
    FUZZ_CHECK(d.param_len >= 0 && d.param_len <= static_cast<int>(sizeof d.params));
    FUZZ_CHECK(d.pending_bytes >= 0 && d.pending_bytes <= 3);
    if (d.state == KeyDecoder::State::utf8 || d.state == KeyDecoder::State::mouse)
        FUZZ_CHECK(d.pending_bytes > 0);
}

// A byte that always stands for exactly one key: below 0x80 and not Esc,
// outside any sequence.
bool single_key_byte(std::uint8_t b) {
    return b < 0x80 && b != 0x1B;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder d;
    std::uint64_t now = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t byte = data[i];
        const std::uint8_t how = data[i + 1];
        // Steps from nothing up to several times the Esc timeout.
        now += static_cast<std::uint64_t>(how & 0x1F) * ((how & 0x20) ? 16 : 1);
        switch (how >> 6) {
        case 0:
        case 1: {
            const bool plain = d.state == KeyDecoder::State::ground && single_key_byte(byte);
            const int before = d.count;
            host::key_feed(d, byte, now);
            if (plain && !d.paste) {
                FUZZ_CHECK(d.count == (before < 64 ? before + 1 : 64));
                if (byte >= 0x20 && byte < 0x7F && before < 64)
                    FUZZ_CHECK((d.queue[(d.head + d.count - 1) % 64] & 0xFF) == byte);
            }
            if (how >> 6 == 1) {
                if (d.count > 0) FUZZ_CHECK(host::key_take(d) != 0);
            }
            break;
        }
        case 2:
            host::key_expire(d, now);
            if (now - d.last_ms >= host::escape_timeout_ms)
                FUZZ_CHECK(d.state == KeyDecoder::State::ground);
            break;
        case 3:
            host::key_flush(d);
            FUZZ_CHECK(!host::key_incomplete(d));
            break;
        }
        check_state(d);
    }
    host::key_flush(d);
    FUZZ_CHECK(!host::key_incomplete(d));
    while (d.count > 0) FUZZ_CHECK(host::key_take(d) != 0);
    FUZZ_CHECK(host::key_take(d) == 0);
    return 0;
}
