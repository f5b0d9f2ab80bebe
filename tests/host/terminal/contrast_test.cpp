// Every screen the program draws, as a terminal in a light and in a dark
// theme shows it with xterm's sixteen colours: each visible glyph must stand
// out from its background by a contrast ratio of at least 3:1.
#include <gtest/gtest.h>

#include "host/terminal/presenter.h"
#include "support/loftex_run.h"
#include "support/vt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

using testing_support::FixtureTree;
using testing_support::Installation;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::Rendition;
using testing_support::run_loftex;
using testing_support::Vt;

namespace {

struct Rgb {
    int r, g, b;
};

// xterm's default sixteen colours, ANSI order.
const Rgb xterm_palette[16] = {
    {0x00, 0x00, 0x00}, {0xcd, 0x00, 0x00}, {0x00, 0xcd, 0x00}, {0xcd, 0xcd, 0x00},
    {0x00, 0x00, 0xee}, {0xcd, 0x00, 0xcd}, {0x00, 0xcd, 0xcd}, {0xe5, 0xe5, 0xe5},
    {0x7f, 0x7f, 0x7f}, {0xff, 0x00, 0x00}, {0x00, 0xff, 0x00}, {0xff, 0xff, 0x00},
    {0x5c, 0x5c, 0xff}, {0xff, 0x00, 0xff}, {0x00, 0xff, 0xff}, {0xff, 0xff, 0xff},
};

struct Theme {
    const char* name;
    Rgb fg, bg; // the terminal's default colours
};

const Theme themes[] = {
    {"light", {0x00, 0x00, 0x00}, {0xff, 0xff, 0xff}},
    {"dark", {0xe5, 0xe5, 0xe5}, {0x00, 0x00, 0x00}},
};

// Turns one sRGB channel, 0 to 255, into linear light from 0 to 1. Values up to 10 take the
// straight segment (10/255 is 0.0392), higher ones the power curve: 0xCD is 205/255 = 0.804 and
// comes out near 0.61.
double channel(int v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so white gives 1 and black 0, the range contrast() counts on.
double luminance(Rgb c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the arguments does not matter, since the lighter one is put on top. The 0.05 keeps
// the divisor above zero for black: white on black is 1.05/0.05 = 21, two equal colours give 1,
// and xterm's blue 0x0000EE on black gives about 2.2, which legible() refuses.
double contrast(Rgb a, Rgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours a cell is drawn in, as xterm draws them: bold makes the eight
// ANSI colours bright (not the default foreground), reverse swaps the two.
void colours_of(const Rendition& r, const Theme& t, Rgb& fg, Rgb& bg) {
    // A negative number means the terminal's default colour, so it must miss the bold shift and
    // never index the palette. Bold blue, for example, goes from 4 to 12; numbers from 8 up stay
    // as they are.
    int f = r.fg >= 0 && r.fg < 8 && r.bold ? r.fg + 8 : r.fg;
    fg = f < 0 ? t.fg : xterm_palette[f];
    bg = r.bg < 0 ? t.bg : xterm_palette[r.bg];
    // The swap comes last, so that it also exchanges the theme's defaults, and a colour made
    // bright by bold stays bright as the background.
    if (r.reverse) std::swap(fg, bg);
}

// What the terminal shows for a screen the program left, painted from a
// terminal full of other text.
Vt shown(const Outcome& o) {
    // The screen goes through the presenter's byte stream and back through the emulator, so the
    // cells judged are what the escape sequences produce, not the attributes in video memory. The
    // outcome must hold a screen, which legible() checks first.
    Vt vt(host::screen_rows, host::screen_cols);
    host::Shown state;
    std::string out;
    host::present(o.screen->video.data(), o.cursor_row(), o.cursor_col(),
                  {host::screen_rows, host::screen_cols}, state, out);
    vt.feed(out);
    return vt;
}

::testing::AssertionResult legible(const Outcome& o) {
    if (!o.screen) return ::testing::AssertionFailure() << "no screen: " << o.err;
    Vt vt = shown(o);
    // A stream the emulator could not follow makes its cells meaningless, so this is reported
    // before any of them is measured.
    if (!vt.errors.empty()) return ::testing::AssertionFailure() << vt.errors[0];
    int glyphs = 0;
    for (int r = 0; r < vt.rows; ++r)
        for (int c = 0; c < vt.cols; ++c) {
            const testing_support::VtCell& cell = vt.at(r, c);
            // Blanks have no strokes to tell from the background. 0xA0 is the no-break space, the
            // glyph for byte 0xFF.
            if (cell.cp == ' ' || cell.cp == 0xA0) continue;
            ++glyphs;
            // colours_of() takes no account of the hidden flag, so such a glyph could pass on its
            // colours alone.
            if (cell.r.hidden)
                return ::testing::AssertionFailure() << "hidden glyph at " << r << "," << c;
            for (const Theme& t : themes) {
                Rgb fg, bg;
                colours_of(cell.r, t, fg, bg);
                double ratio = contrast(fg, bg);
                if (ratio < 3.0) {
                    char attr[8];
                    // The attribute is read from the program's screen, not from the emulator, so
                    // the message names the value that led to the poor colours.
                    std::snprintf(attr, sizeof attr, "0x%02X", o.attr(r, c));
                    return ::testing::AssertionFailure()
                           << t.name << " theme: contrast " << ratio << " at " << r << "," << c
                           << " (attribute " << attr << ")";
                }
            }
        }
    // Without this count a blank screen would pass, as no glyph in it could fail.
    if (glyphs == 0) return ::testing::AssertionFailure() << "nothing drawn";
    return ::testing::AssertionSuccess();
}

void remove_file(const FixtureTree& t, const char* relative) {
    std::remove(t.path(relative).c_str());
}

TEST(Contrast, EveryScreenIsLegibleInALightAndADarkTheme) {
    struct Screen {
        const char* name;
        // A plain function pointer: the lambdas in the table can capture nothing and get all they
        // work on through the tree.
        void (*prepare)(const FixtureTree&);
        std::vector<std::string> args;
        bool debug;
        // Bytes given to the program as typed input. For the floppy help page they are ESC [ 6 ~,
        // the PgDn key.
        const char* keys;
    };
    auto nothing = [](const FixtureTree&) {};
    const Screen screens[] = {
        {"the frame after the install program", nothing, {"B:"}, false, ""},
        {"product missing",
         [](const FixtureTree& t) { remove_file(t, "C/KAVORN/KAVORN.EXE"); },
         {"B:"},
         false,
         ""},
        {"install program missing",
         [](const FixtureTree& t) { remove_file(t, "C/KAVORN/BRASKO.EXE"); },
         {"B:"},
         false,
         ""},
        {"installed library missing, with its note",
         [](const FixtureTree& t) { remove_file(t, "C/KAVORN/DRVL300.KVL"); },
         {"B:"},
         false,
         ""},
        {"update library missing", nothing, {}, false, ""},
        {"version below 300",
         [](const FixtureTree& t) {
             // Version 299 takes the place of 300, just below the limit the case is about.
             remove_file(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMD299.KVL");
         },
         {"B:"},
         false,
         ""},
        {"install program that cannot start",
         [](const FixtureTree& t) { chmod(t.path("C/KAVORN/BRASKO.EXE").c_str(), 0644); },
         {"B:"},
         false,
         ""},
        {"hard disk help page", nothing, {"?"}, false, ""},
        {"floppy help page", nothing, {"?"}, false, "\x1b[6~"},
        {"debug summary and prompt", nothing, {"B:"}, true, "x"},
        {"debug trace of a failed search",
         [](const FixtureTree& t) { remove_file(t, "C/KAVORN/BRASKO.EXE"); },
         {"B:"},
         true,
         ""},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // A new installation for each screen keeps the files one case removes from being missing
        // in the next. The tree has to be prepared before the run starts.
        Installation inst;
        s.prepare(inst.tree);
        Invocation run = inst.typical(s.args);
        run.debug = s.debug;
        run.input = s.keys;
        EXPECT_TRUE(legible(run_loftex(inst.tree, run)));
    }
}

} // namespace
