// Command lines no user means to type: arguments of every length and every
// byte value, a hundred of them, a question mark with company.
#include <gtest/gtest.h>

#include "support/expected_text.h"
#include "support/hostile.h"

#include <string>
#include <vector>

using namespace testing_support;
using expected::update_missing;

namespace {

// Rows of the body window as the example line fills them: 80 columns a row,
// trailing blanks cut, and an empty row after a line that ends exactly at
// the right edge.
std::vector<std::string> wrapped(const std::string& line) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < line.size(); at += 80) {
        std::string row = line.substr(at, 80);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    if (line.size() % 80 == 0) rows.push_back("");
    return rows;
}

// Folders and names in turn, so that every length is some mix of both.
std::string place_of_length(std::size_t length) {
    const std::string pattern = "C:\\NOSUCH\\FOLDERS\\";
    std::string place;
    while (place.size() < length) place += pattern[place.size() % pattern.size()];
    return place;
}

// Runs the typical command line with other arguments, which must end with
// status and leave the frame as start-up drew it.
Outcome run_expecting(const FencedInstallation& inst, const std::vector<std::string>& args,
                      int status) {
    Outcome o = run_loftex(inst.tree, inst.typical(args));
    EXPECT_EQ(o.status, status) << o.err;
    EXPECT_TRUE(frame_intact(o));
    return o;
}

// The command lines that between them hold an argument of every length
// from 1 to 200, each line's example ending at another column: the lengths
// j, j + 80 and j + 160 up to 200, and one more argument that brings the
// example's end to column j - 1 (the right edge itself for j = 80). Each
// example stays short enough for the guidance to show whole.
std::vector<std::vector<std::string>> every_length_and_every_end() {
    std::vector<std::vector<std::string>> lines;
    for (std::size_t j = 1; j <= 80; ++j) {
        std::vector<std::string> args;
        std::size_t line = std::string("Example: LOFTEX (path)").size();
        for (std::size_t length = j; length <= 200; length += 80) {
            args.push_back(place_of_length(length));
            line += length + 1;
        }
        std::size_t filler = (j + 80 - (line + 1) % 80) % 80;
        if (filler == 0) filler = 80;
        args.push_back(place_of_length(filler));
        lines.push_back(args);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += a + " ";
    return text;
}

} // namespace

TEST(HostileArguments, EveryLengthFromOneTo200IsEchoedWhole) {
    FencedInstallation inst;
    for (const std::vector<std::string>& args : every_length_and_every_end()) {
        std::vector<std::string> example = wrapped("Example: LOFTEX " + joined(args) + "(path)");
        SCOPED_TRACE(std::to_string(args.size()) + " arguments, the example ending at column " +
                     std::to_string((example.back().empty() ? 80 : example.back().size()) - 1));
        Outcome o = run_loftex(inst.tree, inst.typical(args));
        ASSERT_EQ(o.status, 1) << o.err;
        ASSERT_TRUE(frame_intact(o));
        ASSERT_EQ(o.row(4), update_missing);
        ASSERT_TRUE(rows_are(o, 7, example));
        ASSERT_TRUE(rows_are(o, 7 + static_cast<int>(example.size()), {"   -or-"}));
        ASSERT_TRUE(guidance_ends_at_cursor(o));
        EXPECT_FALSE(o.install_program_ran);
    }
}

TEST(HostileArguments, EveryByteValueStaysOnTheScreen) {
    FencedInstallation inst;
    std::vector<std::vector<std::string>> command_lines;
    // Each byte in a place of its own below a folder that is not there,
    // sixteen places to a command line, and all of them at once in a few
    // long arguments.
    for (int first = 1; first <= 0xFF; first += 16) {
        std::vector<std::string> places;
        for (int b = first; b < first + 16 && b <= 0xFF; ++b)
            places.push_back("B:\\NONE\\" + std::string(1, static_cast<char>(b)) + "DIR");
        command_lines.push_back(places);
    }
    std::vector<std::string> all;
    for (int b = 1; b <= 0xFF; b += 17) {
        std::string arg;
        for (int i = b; i < b + 17 && i <= 0xFF; ++i) arg += static_cast<char>(i);
        all.push_back(arg);
    }
    command_lines.push_back(all);
    // The escape byte and the fill byte at the end of an argument and alone.
    command_lines.push_back({"A\xF8", "\xF8", "\xFF", "X\xFF", "\xF8\xFF\xF8"});

    for (const auto& args : command_lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        Outcome o = run_loftex(inst.tree, inst.typical(args));
        ASSERT_EQ(o.status, 1) << o.err;
        ASSERT_TRUE(frame_intact(o));
        ASSERT_TRUE(guidance_ends_at_cursor(o));
        EXPECT_FALSE(o.install_program_ran);
    }
}

TEST(HostileArguments, AHundredArguments) {
    FencedInstallation inst;
    std::vector<std::string> places;
    for (int i = 0; i < 100; ++i) places.push_back("C:\\NONE" + std::to_string(i));

    Outcome missing = run_expecting(inst, places, 1);
    EXPECT_TRUE(guidance_ends_at_cursor(missing));

    // The last place of a hundred is searched too.
    places.back() = "B:";
    Outcome found = run_loftex(inst.tree, inst.typical(places));
    EXPECT_EQ(found.status, 0) << found.err;
    ASSERT_EQ(found.received.size(), 8u);
    EXPECT_EQ(found.received[3], "B:\\");
}

TEST(HostileArguments, AQuestionMarkShowsHelpOnlyWhenAlone) {
    struct Case {
        std::vector<std::string> args;
        int status = 0;
        const char* row4 = ""; // "" when the install program runs on a cleared body
    };
    const Case cases[] = {
        {.args = {"?"},
         .status = fails,
         .row4 = "In order to update your Print Driver library, this program needs to know"},
        {.args = {"?B:"},
         .status = fails,
         .row4 = "In order to update your Print Driver library, this program needs to know"},
        {.args = {"?", "B:"}},
        {.args = {"?HELP", "B:"}},
        {.args = {"B:", "?"}},
        {.args = {"?", "?"}, .status = fails, .row4 = update_missing},
        {.args = {"??", "*"}, .status = fails, .row4 = update_missing},
    };
    FencedInstallation inst;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Outcome o = run_expecting(inst, c.args, c.status);
        EXPECT_EQ(o.row(4), c.row4);
        EXPECT_EQ(o.install_program_ran, c.status == 0);
    }
}

TEST(HostileArguments, EmptyAndBlankArguments) {
    struct Case {
        std::vector<std::string> args;
        int status = 0;
        const char* example = nullptr; // the example row, when the guidance shows
    };
    const Case cases[] = {
        {.args = {""}, .status = fails, .example = "Example: LOFTEX  (path)"},
        {.args = {"", "B:"}},
        // The tab reaches column 24.
        {.args = {" ", "\t"}, .status = fails, .example = "Example: LOFTEX          (path)"},
        {.args = {"B:", ""}},
    };
    FencedInstallation inst;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Outcome o = run_expecting(inst, c.args, c.status);
        if (c.example) {
            EXPECT_EQ(o.row(4), update_missing);
            EXPECT_EQ(o.row(7), c.example);
        }
    }
}
