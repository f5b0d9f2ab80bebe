// The text-window library as the program finds it at start-up.
#include "screen/reset.h"

#include "screen/screen.h"
#include "screen/window.h"

void screen_library_reset() {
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
