#include <gtest/gtest.h>

#include "host/terminal/terminal.h"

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

} // namespace
