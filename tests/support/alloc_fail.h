// Allocation failures on demand. The library takes its window records and
// save buffers with the nothrow forms of operator new; the tests replace those
// forms so that a chosen one of them fails.
#pragma once

namespace alloc_fail {

// The nth nothrow allocation from now on (1 = the next one) returns null;
// the ones before and after it succeed.
void fail_nth(int nth);

// No nothrow allocation fails.
void reset();

} // namespace alloc_fail
