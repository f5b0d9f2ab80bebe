// Tests of the terminal front end's decisions, kept apart from the system calls that carry them
// out.
#include <gtest/gtest.h>

#include "host/terminal/terminal_decisions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TerminalDecisions, ColourUnlessTermIsDumbOrNoColorIsSet) {
    struct Row {
        const char* term;
        const char* no_color;
        host::Colours colours;
    } rows[] = {
        {"xterm-256color", nullptr, host::Colours::full},
        {nullptr, nullptr, host::Colours::full},
        {"dumb", nullptr, host::Colours::mono},
        {"xterm", "1", host::Colours::mono},
        {"xterm", "0", host::Colours::mono}, // any value but the empty one
        {"xterm", "", host::Colours::full},
        {"dumb-ish", nullptr, host::Colours::full},
        {"", nullptr, host::Colours::full},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::colours_for(r.term, r.no_color), r.colours)
            << "TERM=" << (r.term ? r.term : "(unset)")
            << " NO_COLOR=" << (r.no_color ? r.no_color : "(unset)");
}

TEST(TerminalDecisions, SizeNeedsEightyColumnsAndTwentyFourRows) {
    struct Row {
        int rows, cols;
        const char* problem;
    } rows[] = {
        {25, 80, ""},
        {24, 80, ""},
        {60, 200, ""},
        {0, 0, ""}, // no size reported: taken to be enough
        {23, 80, "the terminal is 80x23; at least 80 columns and 24 rows are needed"},
        {25, 79, "the terminal is 79x25; at least 80 columns and 24 rows are needed"},
        {1, 1, "the terminal is 1x1; at least 80 columns and 24 rows are needed"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::size_problem(r.rows, r.cols), r.problem) << r.cols << "x" << r.rows;
}

// The terminal's answer to where its cursor is may come among keys typed
// ahead, or in pieces; only a whole answer counts.
TEST(TerminalDecisions, TheCursorColumnFromTheTerminalsReport) {
    struct Row {
        const char* input;
        int col;
    } rows[] = {
        // Whole answers, alone or between keys (one of them a sequence).
        {"\x1b[5;1R", 0},
        {"\x1b[25;80R", 79},
        {"ab\x1b[A\x1b[12;19Rcd", 18},
        // Not all there yet, or no column in it.
        {"\x1b[12;1", -1},
        {"\x1b[12R", -1},
        {"\x1b[;5R", -1},
        {"\x1b[3;0R", -1},
        {"\x1b[1;2;3R", -1},
        {"", -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::reported_cursor_col(r.input), r.col) << testing::PrintToString(r.input);
}

// Keys come raw from standard input whenever it is a terminal; the screen
// is drawn only on a terminal that can place its cursor.
TEST(TerminalDecisions, WhatEachKindOfStreamGets) {
    struct Row {
        bool in_tty, out_tty, plain;
        bool draw;
        int termios_fd;
        bool plain_terminal;
    } rows[] = {
        {true, true, false, true, 0, false},     // a terminal
        {true, true, true, false, 0, true},      // TERM=dumb
        {true, false, false, false, 0, false},   // loftex | cat: keys still raw
        {false, true, false, true, 1, false},    // keys from a pipe, the screen drawn
        {false, true, true, false, 1, true},     //
        {false, false, false, false, -1, false}, // no terminal at all
        {false, false, true, false, -1, false},  // plain says nothing without one
    };
    for (const Row& r : rows) {
        host::FrontPlan plan = host::plan_front(r.in_tty, r.out_tty, r.plain);
        EXPECT_EQ(plan.draw, r.draw) << r.in_tty << r.out_tty << r.plain;
        EXPECT_EQ(plan.termios_fd, r.termios_fd) << r.in_tty << r.out_tty << r.plain;
        EXPECT_EQ(plan.plain_terminal, r.plain_terminal) << r.in_tty << r.out_tty << r.plain;
    }
}

// A screen for the text forms: rows given, every other row blank.
std::vector<std::uint8_t> video_with(const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::uint8_t> video(host::screen_bytes);
    for (std::size_t i = 0; i < video.size(); i += 2) {
        video[i] = i % 4 ? ' ' : 0; // blanks either way
        video[i + 1] = 7;
    }
    for (const auto& [r, text] : rows)
        for (std::size_t c = 0; c < text.size(); ++c)
            video[(r * host::screen_cols + c) * 2] = static_cast<std::uint8_t>(text[c]);
    return video;
}

TEST(TerminalDecisions, ScreensAsTextNeverEndInBlankRows) {
    struct Row {
        const char* what;
        std::vector<std::pair<int, std::string>> before, after;
        std::string whole, changed;
    } rows[] = {
        {"blank", {}, {}, "", ""},
        {"the frame only", {}, {{0, "top"}, {2, "bottom  "}}, "top\n\nbottom\n", "top\n\nbottom\n"},
        {"nothing changed",
         {{0, "top"}, {4, "body"}},
         {{0, "top"}, {4, "body"}},
         "top\n\n\n\nbody\n",
         ""},
        {"a change below the frame",
         {{0, "top"}},
         {{0, "top"}, {5, "later"}},
         "top\n\n\n\n\nlater\n",
         "later\n"},
        {"a row cleared at the end", {{0, "top"}, {9, "gone"}}, {{0, "top"}}, "top\n", ""},
        {"a row changed above the last",
         {{0, "top"}, {3, "a"}, {6, "b"}},
         {{0, "top"}, {3, "A"}, {6, "b"}},
         "top\n\n\nA\n\n\nb\n",
         "A\n\n\nb\n"},
        {"a glyph outside ASCII", {}, {{24, "\xC4"}}, std::string(24, '\n') + "─\n", "─\n"},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> before = video_with(r.before), after = video_with(r.after);
        EXPECT_EQ(host::screen_text(after.data()), r.whole) << r.what;
        EXPECT_EQ(host::changed_text(before.data(), after.data()), r.changed) << r.what;
    }
}

// The rows of a DOS program's screen a reader of the plain lines has not
// seen: each changed row that holds text, once; a screen scrolled up is
// compared with the rows it scrolled from, so each line comes once.
TEST(TerminalDecisions, NewRowsArePrintedOnceEvenWhenTheScreenScrolls) {
    struct Row {
        const char* what;
        std::vector<std::pair<int, std::string>> before, after;
        std::string text;
        bool ascii = false;
    } rows[] = {
        {"nothing changed", {{0, "top"}, {4, "body"}}, {{0, "top"}, {4, "body"}}, ""},
        {"a prompt below the frame", {{0, "top"}}, {{0, "top"}, {4, "Install? "}}, "Install?\n"},
        {"one row of several changed",
         {{0, "top"}, {3, "a"}, {6, "b"}},
         {{0, "top"}, {3, "A"}, {6, "b"}},
         "A\n"},
        {"rows changed apart",
         {{0, "top"}, {12, "50%"}},
         {{0, "top"}, {3, "copying"}, {12, "75%"}},
         "copying\n75%\n"},
        {"a row cleared", {{0, "top"}, {9, "gone"}}, {{0, "top"}}, ""},
        {"the screen cleared and written anew", {{0, "top"}, {4, "old"}}, {{0, "new"}}, "new\n"},
        {"scrolled by one line",
         {{0, "one"}, {1, "two"}, {24, "three"}},
         {{0, "two"}, {23, "three"}, {24, "four"}},
         "four\n"},
        {"scrolled by two lines, one of them blank",
         {{20, "a"}, {21, "b"}, {22, "c"}},
         {{18, "a"}, {19, "b"}, {20, "c"}, {24, "d"}},
         "d\n"},
        {"a glyph outside ASCII", {}, {{5, "\xC4\xC4"}}, "──\n"},
        {"its stand-in", {}, {{5, "\xC4\xC4"}}, "--\n", true},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> before = video_with(r.before), after = video_with(r.after);
        EXPECT_EQ(host::new_rows_text(before.data(), after.data(), r.ascii), r.text) << r.what;
    }
}

// Pages of other sizes: a row of a taller page beyond the old one's is new,
// and a 40-column page's rows are its own.
TEST(TerminalDecisions, NewLinesOfPagesOfAnySize) {
    std::vector<std::string> short_page(25), tall_page(50);
    short_page[0] = tall_page[0] = "top";
    tall_page[40] = "row 40";
    EXPECT_EQ(host::new_lines_text(short_page, tall_page), "row 40\n");
    EXPECT_EQ(host::new_lines_text(tall_page, short_page), "");
    std::vector<std::uint8_t> cells(40 * 25 * 2, ' ');
    for (std::size_t c = 0; c < 40; ++c) cells[(40 + c) * 2] = 'x'; // row 1
    std::vector<std::string> lines = host::page_lines(host::TextPage{cells.data(), 40, 25});
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(40, 'x'));
}

// The notice of a terminal too small at a wait: one line at its top, naming
// the size needed, short of its last column so that nothing waits to wrap,
// the rest cleared.
TEST(TerminalDecisions, TheTooSmallNoticeFitsItsLine) {
    struct Row {
        int cols;
        host::TermSize need;
        bool ascii;
        std::string tail;
        std::string text;
    } rows[] = {
        {79, {24, 80}, false, "", "enlarge the terminal to 80\u00D724"},
        {79, {24, 80}, true, "", "enlarge the terminal to 80x24"},
        {29, {24, 80}, false, "", "enlarge the terminal to 80\u00D72"}, // 28 columns of glyphs
        {28, {24, 80}, false, "", "enlarge the terminal to 80\u00D7"},
        {27, {24, 80}, false, "", "enlarge the terminal to 80"},
        {28, {24, 80}, true, "", "enlarge the terminal to 80x"},
        {8, {24, 80}, true, "", "enlarge"},
        {1, {24, 80}, false, "", ""},
        {79, {50, 80}, false, "", "enlarge the terminal to 80\u00D750"},
        {30, {25, 40}, true, "", "enlarge the terminal to 40x25"},
        {42,
         {43, 80},
         false,
         " for the last screen",
         "enlarge the terminal to 80\u00D743 for the las"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::too_small_notice({20, r.cols}, r.need, r.ascii, r.tail),
                  "\x1b[H\x1b[J" + r.text)
            << r.cols << (r.ascii ? " ascii" : "");
}

// Once standard input has ended, a program blocked in a key read is ended
// at once; one that polls only after its screen has stood still long, so
// that one copying files behind a still screen goes on; while input lasts,
// never.
TEST(TerminalDecisions, AWaitIsInVainOnlyOnceInputHasEnded) {
    struct Row {
        const char* name;
        bool input_ended, blocked;
        std::uint64_t still_ms;
        bool in_vain;
    } rows[] = {
        {"blocked, input ended", true, true, 0, true},
        {"blocked, input open", false, true, 60000, false},
        {"polling, a still screen a few seconds", true, false, 5000, false},
        {"polling, just short of the limit", true, false, host::still_limit_ms - 1, false},
        {"polling, still for the limit", true, false, host::still_limit_ms, true},
        {"polling, input open", false, false, 60000, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::no_key_can_come(r.input_ended, r.blocked, r.still_ms), r.in_vain) << r.name;
}

} // namespace
