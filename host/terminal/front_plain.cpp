// The route where nothing is drawn (standard output a pipe, a file or a
// terminal that cannot place its cursor): every screen is printed as plain
// lines of text when it is to be read.
#include "host/machine/vpc.h"
#include "host/terminal/front_state.h"
#include "host/terminal/mirror_view.h"

#include <cstring>
#include <string>
#include <vector>

namespace host::front_detail {
namespace {

// What the reader has been given.
struct Printed {
    std::string screen; // the screen last printed as text
    // The DOS program's page as its text was last printed, at its own size.
    std::vector<std::string> program;
    std::uint8_t scratch[screen_bytes] = {}; // where the notice of a mode not shown is laid out
};

Printed printed;

bool start(const std::string&, std::string&) {
    return true;
}

int no_width() {
    return 0;
}

void nothing(const char*) {}

void nothing() {}

// The screen as text, unless it is the one printed last: before a key is
// awaited, what the user is to read; before the install program starts,
// what stood before its output; before a DOS program starts, the screen it
// starts on.
void print_screen() {
    std::string text = screen_text(vpc().video, front.ascii);
    if (text == printed.screen) return;
    write_out(text.data(), text.size());
    printed.screen = text;
}

// A terminal that cannot place its cursor still has a bell.
void ring() {
    if (front.plan.plain_terminal) write_out("\a", 1);
}

// Only what the DOS program adds is printed after its first screen.
void program_begin() {
    print_screen();
    printed.program = page_lines(TextPage{vpc().video}, front.ascii);
}

// The rows of the DOS program's page not printed yet, at the page's own
// size; for a mode that is not shown, the notice that says so.
void print_program_rows() {
    MirrorView view = mirror_view(vpc().mirror, vpc().video, printed.scratch);
    std::vector<std::string> lines = page_lines(view.page, front.ascii);
    std::string text = new_lines_text(printed.program, lines);
    printed.program = lines;
    write_out(text.data(), text.size());
}

// The rows not printed yet, once at the end; LOFTEX's own screen after it
// is printed only where it differs.
void program_end() {
    print_program_rows();
    printed.screen = screen_text(vpc().video, front.ascii);
}

// After an install program, only what changed below its output.
void finish() {
    std::string text = front.child_ran
                           ? changed_text(front.video_at_return, vpc().video, front.ascii)
                           : screen_text(vpc().video, front.ascii);
    if (!front.child_ran && text == printed.screen) text.clear();
    write_out(text.data(), text.size());
}

} // namespace

const Route& plain_route() {
    static const Route route{.start = start,
                             .sync = nothing,
                             .key_wait = print_screen,
                             .tone = ring,
                             .hand_over = print_screen,
                             .take_back = nothing,
                             .program_begin = program_begin,
                             .program_sync = nothing,
                             .program_waits = print_program_rows,
                             .program_end = program_end,
                             .finish = finish,
                             .note_width = no_width,
                             .at_exit = nothing};
    return route;
}

} // namespace host::front_detail
