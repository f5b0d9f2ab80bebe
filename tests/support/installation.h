// The typical installation as a fixture tree, and what every whole-program
// run that drew its screen must leave on it.
#pragma once

#include "support/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// The product, a module file of version 300, the install program and the
// installed library in C:\KAVORN; the update library on drive B; a folder
// outside every drive that holds copies of everything.
struct Installation {
    FixtureTree tree;
    Installation();
    // LOFTEX B: typed in C:\KAVORN.
    Invocation typical() const;
    std::string drives() const;
};

// The title window, the blank row below it and the two blank rows below the
// body window as start-up left them, and the cursor inside the body window.
testing::AssertionResult frame_intact(const Outcome& o);

// Screen rows from first on, trailing blanks cut, compared with rows.
testing::AssertionResult rows_are(const Outcome& o, int first,
                                  const std::vector<std::string>& rows);

// The last rows of the guidance screen, from "EXAMPLES:" on, end just above
// the cursor, which stands at column 0.
testing::AssertionResult guidance_ends_at_cursor(const Outcome& o);

// The text as the program shows it: a-z upper-cased.
std::string upper(std::string text);

} // namespace testing_support
