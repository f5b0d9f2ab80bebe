// A fresh virtual PC and a fresh text-window library for every test, and fresh shared values of the
// update procedure for the tests that need them.
#include "support/screen_fixture.h"

#include "host/machine/vpc.h"
#include "screen/reset.h"
#include "support/alloc_fail.h"
#include "update/state.h"

void reset_screen_library(std::uint8_t video_mode) {
    alloc_fail::reset();
    host::reset(video_mode);
    screen_library_reset();
}

void UpdateTest::SetUp() {
    ScreenTest::SetUp();
    reset_update_state();
}
