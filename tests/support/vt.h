// A small terminal that understands exactly what the presenter may send and
// records anything else as an error: control bytes, unknown sequences, moves
// off the screen, a cell that wraps the screen. What scrolls off the top is
// kept, as a terminal's scrollback keeps it. While strict is off (another
// program writes), a line feed is a line feed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Rendition {
    int fg = -1, bg = -1; // -1: the terminal's default colour
    bool bold = false, underline = false, blink = false, reverse = false, hidden = false;
    bool operator==(const Rendition&) const = default;
};

struct VtCell {
    std::uint32_t cp;
    Rendition r;
};

struct Vt {
    int rows, cols;
    std::vector<VtCell> grid;
    int row = 0, col = 0;
    bool wrap_pending = false;
    int top = 0, bottom; // scrolling region
    Rendition cur;
    bool autowrap = true, cursor_visible = true;
    std::vector<std::string> errors;
    std::size_t sequences = 0; // escape sequences seen
    bool strict = true;        // false while another program writes
    // An 8-bit terminal that is not UTF-8: every byte is a character of its
    // own, and one from 0x80 up is an error (0x80-0x9F would be controls).
    bool utf8 = true;
    bool lines = false; // DEC's line-drawing set is in G0 (ESC ( 0)
    // The lines scrolled off the top, oldest first: a new line at the
    // bottom of a scrolling region that is the whole screen scrolls, as in
    // every terminal; one at the bottom of a smaller region is an error.
    std::vector<std::string> history;

    // The screen starts full of old text, which a first paint must cover.
    Vt(int r, int c);

    // The terminal keeps its modes on a resize but reflows its text.
    void resize(int r, int c);

    // A shell's output before the program: the screen cleared, 60 numbered
    // lines and the command line, each ended by a new line. The lines, in
    // order.
    std::vector<std::string> earlier_output(const std::string& command);

    VtCell& at(int r, int c) { return grid[r * cols + c]; }
    // A row's text as UTF-8, trailing blanks cut.
    std::string text(int r) const;
    void feed(const std::string& bytes);

  private:
    void error(const std::string& what) { errors.push_back(what); }
    void put(std::uint32_t cp);
    void line_feed();
    void scroll_up();
    void erase_line_from(int r, int c);
    void sgr(const std::vector<int>& ps);
    void move(int r, int c);
    void csi(const std::string& params, char final);
};

// The code point DEC's line-drawing set shows for a character ('q' is ─),
// the character itself for one it does not change.
std::uint32_t dec_line_glyph(char c);

// The rendition a terminal takes on from an SGR sequence, from its default.
Rendition rendition_after(const std::string& sgr);

} // namespace testing_support
