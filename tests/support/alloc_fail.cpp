// Allocation failures on demand.
#include "support/alloc_fail.h"

#include <cstddef>
#include <new>

namespace {
int countdown = 0; // 0: nothing armed

bool this_one_fails() {
    if (countdown == 0) return false;
    return --countdown == 0;
}
} // namespace

namespace alloc_fail {
void fail_nth(int nth) {
    countdown = nth;
}
void reset() {
    countdown = 0;
}
} // namespace alloc_fail

// The throwing forms do the work, so the ordinary delete frees what these
// return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (this_one_fails()) return nullptr;
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (this_one_fails()) return nullptr;
    return ::operator new[](size);
}
