// For the hostile-input tests: an installation fenced in by a folder outside every drive.
#include "support/hostile.h"

#include "support/expected_text.h"

namespace testing_support {

// Adds copies of the program's files beside the drives of the typical installation, and checks
// what a run left on its screen. The base constructor has already filled drives C and B, and the
// drive list names only those two, so "outside" lies on neither. The checks work on the screen
// dump and cursor in an Outcome and stop at the first difference, which goes into the failure
// message.
FencedInstallation::FencedInstallation() {
    tree.file("outside/KAVORN.EXE");
    tree.file("outside/DRVL300.KVL");
    tree.file("outside/DRVL300U.UPK");
    tree.recording_install_program("outside/BRASKO.EXE");
}

namespace {

// A text that must stand on the screen from this row and column on, both counted from 0.
struct Piece {
    int row, col;
    const char* text;
};

// The corners and sides of the title window's frame, and its title.
const Piece title_window[] = {
    {.row = 0, .col = 0, .text = "┌"},
    {.row = 0, .col = 79, .text = "┐"},
    {.row = 1, .col = 0, .text = "│"},
    {.row = 1, .col = 79, .text = "│"},
    {.row = 2, .col = 0, .text = "└"},
    {.row = 2, .col = 79, .text = "┘"},
    {.row = 1, .col = 20, .text = "KAVORN Print Driver Update Utility v1.05"},
};

// The rows start-up leaves blank in attribute 0x07.
constexpr int blank_rows[] = {3, 23, 24};

} // namespace

testing::AssertionResult frame_intact(const Outcome& o) {
    if (!o.screen) return testing::AssertionFailure() << "no screen dump; " << o.err;
    const picture::Screen& screen = *o.screen;
    for (const Piece& p : title_window)
        if (auto shown = picture::shows(screen, p.row, p.col, {p.text}); !shown)
            return testing::AssertionFailure() << "the title window is broken: " << shown.message();
    // The blank rows are compared in attributes as well as text, so blanks left in another colour
    // fail too.
    const std::string blank(picture::Screen::cols, ' '), normal(picture::Screen::cols, '.');
    for (int r : blank_rows)
        if (auto shown = picture::shows(screen, r, 0, {blank}, {normal}); !shown)
            return testing::AssertionFailure()
                   << "a row start-up left blank changed: " << shown.message();
    if (o.cursor_row() < 4 || o.cursor_row() > 23 || o.cursor_col() < 0 || o.cursor_col() > 79)
        return testing::AssertionFailure()
               << "cursor at " << o.cursor_row() << ", " << o.cursor_col();
    return testing::AssertionSuccess();
}

testing::AssertionResult guidance_ends_at_cursor(const Outcome& o) {
    // The description and example appear only in the first and fourth rows, so they can be empty
    // here: the last four rows are the same for every missing file.
    std::vector<std::string> all = expected::guidance_rows("", "");
    std::vector<std::string> tail(all.end() - 4, all.end());
    if (o.cursor_col() != 0)
        return testing::AssertionFailure() << "cursor at column " << o.cursor_col();
    // With the cursor on row 20, rows 16 to 19 must hold the four lines.
    return rows_are(o, o.cursor_row() - 4, tail);
}

std::string upper(std::string text) {
    // Only the letters a-z change, whatever the locale; digits, signs and bytes above 7Fh stay as
    // they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace testing_support
