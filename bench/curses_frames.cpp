// The reference: ncurses drawing the frames that bench_frames recorded, one
// refresh for each, on whatever terminal TERM names. Cells become wide
// characters with the same code page 437 glyphs; attributes become colour
// pairs, the terminal's default colours standing for light grey on black as
// they do for the program.
//
//   bench_curses FRAMES
#include "host/machine/vpc.h"
#include "host/terminal/cp437.h"
#include "host/terminal/rendition.h"

#include <clocale>
#include <cstdio>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

constexpr std::size_t frame_bytes = host::screen_bytes + 2;

// One pair for each attribute met, made on first use, in the colours the
// program gives the attribute.
short pair_for(std::uint8_t attr) {
    static short pairs[256] = {};
    static short next_pair = 1;
    host::Look look = host::look_of(attr, host::Colours::full);
    if (look.fg < 0 && look.bg < 0) return 0;
    if (pairs[attr] == 0) {
        init_pair(next_pair, look.fg, look.bg);
        pairs[attr] = next_pair++;
    }
    return pairs[attr];
}

void draw(const std::uint8_t* frame) {
    for (int r = 0; r < host::screen_rows; ++r)
        for (int c = 0; c < host::screen_cols; ++c) {
            const std::uint8_t* cell = frame + (r * host::screen_cols + c) * 2;
            wchar_t text[2] = {static_cast<wchar_t>(host::cp437_code_point(cell[0])), 0};
            cchar_t cc;
            setcchar(&cc, text, cell[1] & 0x80 ? A_BLINK : A_NORMAL, pair_for(cell[1]), nullptr);
            mvadd_wch(r, c, &cc);
        }
    move(frame[host::screen_bytes], frame[host::screen_bytes + 1]);
    refresh();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_curses FRAMES\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) return 2;
    std::vector<std::uint8_t> frame(frame_bytes);
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    start_color();
    use_default_colors();
    while (std::fread(frame.data(), 1, frame_bytes, in) == frame_bytes) draw(frame.data());
    std::fclose(in);
    // The terminal settings go back without endwin's own output (which would
    // also move the cursor to the bottom row), so only the drawing counts.
    reset_shell_mode();
    return 0;
}
