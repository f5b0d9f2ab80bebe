// The program's entry point, called by each target's main with the DOS argument vector.
#include "update/program.h"

#include "os/format.h"
#include "os/os.h"
#include "screen/screen.h"
#include "screen/text.h"
#include "screen/window.h"
#include "update/sequence.h"
#include "update/state.h"

namespace {

// Writable: the centred writer turns tabs into spaces in the text itself.
char title_text[] = "KAVORN Print Driver Update Utility v1.05";

// Text through the window library never moves the hardware cursor; at the
// end it goes where the last output ended, so DOS's prompt follows it.
void exit_place_cursor() {
    scr_set_hw_cursor(scr_cursor_row(), scr_cursor_col());
}

// A window is the only way to show a message, so a window that cannot be set
// up is reported on the standard error stream instead.
std::int16_t open_window(std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t frame) {
    std::int16_t handle = win_create(top, left, bottom, right, frame, ring_as_drawn, nullptr);
    if (handle < 0 || win_open(handle) != 0) {
        os_write_error("LOFTEX: not enough memory for the screen windows.\n");
        os_exit(1);
    }
    return handle;
}

} // namespace

std::int16_t open_screen_frame() {
    scr_detect_adapter();
    scr_full_screen();
    scr_clear_bounds();
    open_window(1, 1, 1, 78, box_single);
    txt_put_centered(title_text);
    os_at_exit(exit_place_cursor);
    return open_window(4, 0, 22, 79, frame_none);
}

void loftex_main(int argc, char** argv) {
    if (os_get_env("DEBUG")) debug_flag = 1;
    std::int16_t body = open_screen_frame();
    run_update_sequence(argc, argv, body);
    os_exit(exit_status);
}
