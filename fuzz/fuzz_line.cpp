// The serial line's decoder over arbitrary bytes, as line noise or a
// program that writes to COM1 itself would send them: every message it
// passes on is one the launcher could have sent, frames the same again, and
// leaves the virtual PC's screen and cursor inside their bounds; of the
// results only the first with the run's mark is taken.
#include "check.h"
#include "host/child/dosbox/line_codec.h"
#include "host/child/dosbox/line_screen.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check_message(const host::LineMessage& m) {
    using host::LineType;
    switch (m.type) {
    case LineType::hello:
        FUZZ_CHECK(m.length == 1);
        break;
    case LineType::state:
        FUZZ_CHECK(m.length == host::line_state_bytes);
        break;
    case LineType::result:
        FUZZ_CHECK(m.length == host::line_result_bytes);
        break;
    case LineType::key:
        FUZZ_CHECK(m.length == 2);
        break;
    case LineType::cells:
        FUZZ_CHECK(m.length >= 4 && m.length % 2 == 0);
        FUZZ_CHECK(host::line_word(m.payload) + m.length - 2 <= host::line_page_max);
        break;
    default:
        FUZZ_CHECK(!"a message of no known type");
    }
    // Framed again, it decodes to itself alone.
    std::string again = host::line_frame(m.type, m.payload, m.length);
    host::LineDecoder d;
    host::LineMessage back;
    int count = 0;
    for (char c : again)
        if (host::line_take(d, static_cast<std::uint8_t>(c), back)) ++count;
    FUZZ_CHECK(count == 1);
    FUZZ_CHECK(back.type == m.type && back.length == m.length);
    FUZZ_CHECK(std::memcmp(back.payload, m.payload, m.length) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::reset(3);
    host::LineDecoder decoder;
    host::LineScreen screen;
    screen.mark = "run mark";
    std::string first_result;
    for (std::size_t i = 0; i < size; ++i) {
        host::LineMessage m;
        if (!host::line_take(decoder, data[i], m)) continue;
        check_message(m);
        host::apply_line_message(screen, m, host::vpc());
        FUZZ_CHECK(host::vpc().hw_row < host::screen_rows);
        FUZZ_CHECK(host::vpc().hw_col < host::screen_cols);
        FUZZ_CHECK(screen.result.size() == (screen.has_result ? host::line_result_bytes : 0));
        // Only the first result with the run's mark is taken, and kept.
        if (first_result.empty()) first_result = screen.result;
        FUZZ_CHECK(screen.result == first_result);
        FUZZ_CHECK(!screen.has_result || screen.result.compare(3, 8, screen.mark) == 0);
    }
    FUZZ_CHECK(decoder.length <= sizeof decoder.frame);
    return 0;
}
