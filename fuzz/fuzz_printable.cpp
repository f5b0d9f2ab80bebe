// Text from outside on its way to standard error, over arbitrary bytes.
//
// What must hold of the result: no C0 control or DEL; no byte 0x80-0x9F
// but inside a well-formed UTF-8 sequence, and no such sequence that
// decodes to a C1 control (U+0080-U+009F); and text that is well-formed
// UTF-8 without controls comes through unchanged. For a terminal that is
// not UTF-8: no control byte at all, 0x80-0x9F included.
#include "check.h"
#include "host/io/printable.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The length of the well-formed sequence at text[at] by the table of
// RFC 3629, with its code point; 0 when there is none.
std::size_t sequence_at(const std::string& text, std::size_t at, std::uint32_t& code) {
    auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    unsigned lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Each lead byte with the range its second byte must lie in.
    struct Form {
        unsigned lead_low, lead_high, second_low, second_high;
        std::size_t length;
    };
    static constexpr Form forms[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Form& f : forms) {
        if (lead < f.lead_low || lead > f.lead_high) continue;
        if (byte(1) < f.second_low || byte(1) > f.second_high) return 0;
        code = lead & (0xFFu >> (f.length + 1));
        for (std::size_t i = 1; i < f.length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return 0;
            code = code << 6 | (byte(i) & 0x3F);
        }
        return f.length;
    }
    return 0;
}

bool is_control(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Well-formed UTF-8 with no control in it.
bool clean(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        std::size_t length = sequence_at(text, at, code);
        if (length == 0 || is_control(code)) return false;
        at += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The text as it arrives: a C string, so up to the first zero byte.
    std::string in(reinterpret_cast<const char*>(data), size);
    in = in.substr(0, in.find('\0'));
    std::string out = host::printable_text(in.c_str());

    for (std::size_t at = 0; at < out.size();) {
        std::uint32_t code = 0;
        std::size_t length = sequence_at(out, at, code);
        auto byte = static_cast<unsigned char>(out[at]);
        if (length == 0) {
            // A stray byte passes only where no terminal reads a control.
            FUZZ_CHECK(byte >= 0xA0);
            ++at;
            continue;
        }
        FUZZ_CHECK(!is_control(code));
        at += length;
    }
    if (clean(in)) FUZZ_CHECK(out == in);

    // For a terminal that is not UTF-8: no control byte at all.
    for (unsigned char byte : host::printable_text(in.c_str(), true))
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte > 0x9F));
    return 0;
}
