// The reader of the launcher's result file (RESULT.DAT) over arbitrary
// bytes.
//
// What must hold: the program did not run exactly when the file is a
// record with the run's mark whose first byte says so (1: DOS refused it,
// 2: the job failed, 3: it is not the file LOFTEX checked, 5: the host's
// record that the launcher never got to it), and then the result is -1; a
// marked record whose first byte is 0 gives the next two as the result, low
// byte first, with no reason; anything else comes from after the start, and
// the program's end is unknown (dosbox_end_unknown, with a reason). Every reason
// is a clause of printable ASCII, as it goes into a note for the user.
#include "check.h"
#include "host/child/dosbox/launcher_result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Reading {
    std::string file;
    host::DosboxOutcome outcome;
};

const std::string mark = "run mark";

// The kind of a marked record, 0xFF for anything else.
unsigned char kind(const Reading& r) {
    bool marked = r.file.size() == host::result_bytes && r.file.compare(3, 8, mark) == 0;
    return marked ? static_cast<unsigned char>(r.file[0]) : 0xFF;
}

bool did_not_run_only_when_told(const Reading& r) {
    return !r.outcome.ran == ((kind(r) >= 1 && kind(r) <= 3) || kind(r) == 5);
}

bool result_is_the_word_or_unknown(const Reading& r) {
    if (!r.outcome.ran) return r.outcome.result == -1 && !r.outcome.reason.empty();
    if (kind(r) != 0)
        return r.outcome.result == host::dosbox_end_unknown && !r.outcome.reason.empty();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(r.file[i]); };
    return r.outcome.result == (byte(1) | byte(2) << 8) && r.outcome.reason.empty();
}

bool reason_is_printable(const Reading& r) {
    for (char c : r.outcome.reason)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

constexpr FuzzProperty<Reading> properties[] = {
    {"it did not run only when the file says so", did_not_run_only_when_told},
    {"the result is the word after kind 0, else unknown with a reason, or -1",
     result_is_the_word_or_unknown},
    {"every reason is printable", reason_is_printable},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reading r;
    r.file.assign(reinterpret_cast<const char*>(data), size);
    r.outcome = host::dosbox_outcome(r.file, mark);
    fuzz_check_all(properties, r);
    return 0;
}
