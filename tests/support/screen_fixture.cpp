#include "support/screen_fixture.h"

#include "host/machine/vpc.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "support/alloc_fail.h"
#include "update/state.h"

void reset_screen_library(std::uint8_t video_mode) {
    alloc_fail::reset();
    host::reset(video_mode);
    screen_state = ScreenState{};
    for (Window*& w : window_table) {
        if (w == nullptr) continue;
        delete[] w->image;
        delete[] w->under;
        delete w;
        w = nullptr;
    }
    current_window = 0;
}

void UpdateTest::SetUp() {
    ScreenTest::SetUp();
    reset_update_state();
}
