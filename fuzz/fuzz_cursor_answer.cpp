// The reader of the terminal's answer to the cursor-position question over
// arbitrary bytes read from the terminal, as they arrive.
//
// What must hold: a column it finds is one the bytes name (an ESC [ before
// it, the column's number and R in them); once an answer has come, bytes
// that arrive later change nothing; and an answer that comes after bytes
// holding none is found.
#include "check.h"
#include "host/terminal/terminal_decisions.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Reading {
    std::string input;
    std::string later; // bytes that arrive after it
    int col;
};

bool the_column_is_in_the_bytes(const Reading& r) {
    if (r.col < 0) return r.col == -1;
    return r.input.find("\x1b[") != std::string::npos &&
           r.input.find(std::to_string(r.col + 1) + "R") != std::string::npos;
}

bool later_bytes_change_nothing(const Reading& r) {
    return r.col < 0 || host::reported_cursor_col(r.input + r.later) == r.col;
}

bool an_answer_after_them_is_found(const Reading& r) {
    return r.col >= 0 || host::reported_cursor_col(r.input + "\x1b[24;7R") == 6;
}

constexpr FuzzProperty<Reading> properties[] = {
    {"a column found is named in the bytes", the_column_is_in_the_bytes},
    {"bytes after the answer change nothing", later_bytes_change_nothing},
    {"an answer after bytes without one is found", an_answer_after_them_is_found},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t split = data[0] <= bytes.size() ? data[0] : bytes.size();
    Reading r{bytes.substr(0, split), bytes.substr(split), -1};
    r.col = host::reported_cursor_col(r.input);
    fuzz_check_all(properties, r);
    return 0;
}
