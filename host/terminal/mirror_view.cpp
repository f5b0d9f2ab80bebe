// What the terminal shows of a DOS program's screen (VirtualPC::mirror).
#include "host/terminal/mirror_view.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::vector<std::string> mirror_mode_notice(unsigned mode, int cols, int rows) {
    char first[page_cols_max + 1];
    if (mode <= 3 || mode == 7)
        std::snprintf(first, sizeof first, "Text mode %dx%d is larger than the terminal shows.",
                      cols, rows);
    else
        std::snprintf(first, sizeof first,
                      "Video mode %02Xh is a graphics mode, which the terminal cannot show.",
                      mode & 0xFF);
    return {first, "LOFTEX_DOSBOX_WINDOW=1 shows it in DOSBox's own window."};
}

MirrorView mirror_view(const Mirror& m, const std::uint8_t* video,
                       std::uint8_t (&scratch)[screen_bytes]) {
    MirrorView view{};
    if (!m.text) {
        // A page of LOFTEX's size with the notice on its top rows, in the
        // colours of LOFTEX's own notices; nothing of the program's last
        // text, which it no longer shows.
        for (std::size_t i = 0; i < screen_bytes; i += 2) {
            scratch[i] = ' ';
            scratch[i + 1] = 7;
        }
        std::vector<std::string> lines = mirror_mode_notice(m.mode, m.mode_cols, m.mode_rows);
        for (std::size_t r = 0; r < lines.size(); ++r)
            for (std::size_t c = 0; c < lines[r].size() && c < screen_cols; ++c) {
                scratch[(r * screen_cols + c) * 2] = static_cast<std::uint8_t>(lines[r][c]);
                scratch[(r * screen_cols + c) * 2 + 1] = 0x70;
            }
        view.page = TextPage{scratch};
        view.need = {1, 1}; // clipped rather than refused: it is only a notice
        view.cursor_hidden = true;
        view.cursor_row = static_cast<int>(lines.size()); // the prompt goes below the notice
        return view;
    }
    // Mode 7 is the monochrome adapter's: its attributes are underline,
    // intensity and reverse, not colours.
    view.page =
        TextPage{video, m.cols, m.rows, m.bright_backgrounds ? Blink::off : Blink::on, m.mode == 7};
    view.need = {m.rows, m.cols};
    view.cursor_row = m.cursor_row;
    view.cursor_col = std::min(m.cursor_col, m.cols - 1);
    view.cursor_hidden = m.cursor_hidden || m.cursor_row >= m.rows;
    view.shape = m.shape;
    return view;
}

void mirror_end_cursor(const MirrorView& view, int& row, int& col) {
    if (view.cursor_row < view.page.rows) {
        row = view.cursor_row;
        col = view.cursor_col;
        return;
    }
    row = view.page.rows - 1;
    col = view.page.cols - 1;
}

} // namespace host
