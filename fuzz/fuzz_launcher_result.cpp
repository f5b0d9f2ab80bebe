// The reader of the launcher's result file (RESULT.DAT) over arbitrary
// bytes.
//
// What must hold: the program ran exactly when the file is three bytes, the
// first 0; then the result is the next two bytes, low byte first, and there
// is no reason; otherwise the result is -1 and the reason is a clause of
// printable ASCII, as it goes into a note for the user.
#include "check.h"
#include "host/child/dosbox/job.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Reading {
    std::string file;
    host::DosboxOutcome outcome;
};

bool ran_only_when_told(const Reading& r) {
    return r.outcome.ran == (r.file.size() == 3 && r.file[0] == '\0');
}

bool result_is_the_word_after(const Reading& r) {
    if (!r.outcome.ran) return r.outcome.result == -1;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(r.file[i]); };
    return r.outcome.result == (byte(1) | byte(2) << 8) && r.outcome.reason.empty();
}

bool reason_is_printable(const Reading& r) {
    if (r.outcome.ran) return true;
    if (r.outcome.reason.empty()) return false;
    for (char c : r.outcome.reason)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

constexpr FuzzProperty<Reading> properties[] = {
    {"it ran only when the file says so", ran_only_when_told},
    {"the result is the word after the kind, or -1", result_is_the_word_after},
    {"a program that did not run has a printable reason", reason_is_printable},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reading r;
    r.file.assign(reinterpret_cast<const char*>(data), size);
    r.outcome = host::dosbox_outcome(r.file);
    fuzz_check_all(properties, r);
    return 0;
}
