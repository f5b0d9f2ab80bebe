// The reader of a compiled terminfo entry over arbitrary bytes.
//
// What must hold: it never reads outside the entry, and what it answers of
// an entry it can read (cursor addressing, the extended cursor shapes) is
// what it answers of the same entry followed by other bytes: zeros, 0xFF,
// or the input's own last bytes, its first byte telling how many. (A read past the end is ended by the checked indexing
// the fuzz build turns on, one just at the end by the answer changing with
// what follows.)
#include "check.h"
#include "host/terminal/terminfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using host::CursorAddressing;

struct Reading {
    std::string entry;
    std::string trailing;
};

bool same_with(const Reading& r, const std::string& more) {
    CursorAddressing alone = host::entry_cursor_addressing(r.entry);
    if (alone != CursorAddressing::unknown && host::entry_cursor_addressing(r.entry + more) != alone)
        return false;
    host::CursorShapes shapes = host::entry_cursor_shapes(r.entry);
    if (shapes.reset.empty()) return true;
    host::CursorShapes longer = host::entry_cursor_shapes(r.entry + more);
    return longer.block == shapes.block && longer.underline == shapes.underline &&
           longer.reset == shapes.reset;
}

bool same_with_zeros(const Reading& r) {
    return same_with(r, std::string(64, '\0'));
}

bool same_with_ones(const Reading& r) {
    return same_with(r, std::string(64, '\xFF'));
}

bool same_with_its_tail(const Reading& r) {
    return same_with(r, r.trailing);
}

constexpr FuzzProperty<Reading> properties[] = {
    {"the same answer with zeros after the entry", same_with_zeros},
    {"the same answer with 0xFF bytes after the entry", same_with_ones},
    {"the same answer with other bytes after the entry", same_with_its_tail},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t trailing = data[0] % 32 <= bytes.size() ? data[0] % 32 : bytes.size();
    Reading r{bytes.substr(0, bytes.size() - trailing), bytes.substr(bytes.size() - trailing)};
    fuzz_check_all(properties, r);
    return 0;
}
