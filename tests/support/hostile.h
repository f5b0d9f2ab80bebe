// For the hostile-input tests: an installation fenced in by a folder outside
// every drive, and what every whole-program run that drew its screen must
// leave on it.
#pragma once

#include "support/loftex_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// The exit status of a run that ends with the guidance or a message.
inline constexpr int fails = 1;

// The typical installation, and beside its drives a folder "outside" with a
// copy of every file the program looks for, which no run may reach; the
// install program there records its arguments as the real one does.
struct FencedInstallation : Installation {
    FencedInstallation();
};

// The title window, the blank row below it and the two blank rows below the
// body window as start-up left them, and the cursor inside the body window.
testing::AssertionResult frame_intact(const Outcome& o);

// The last rows of the guidance screen, from "EXAMPLES:" on, end just above
// the cursor, which stands at column 0.
testing::AssertionResult guidance_ends_at_cursor(const Outcome& o);

// The text as the program shows it: a-z upper-cased.
std::string upper(std::string text);

} // namespace testing_support
