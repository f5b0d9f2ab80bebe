// The installation whose install program is one of the DOS stand-ins the
// build assembles from tests/dos/, and the fixtures of the tests that run
// one under DOSBox, on a terminal or not.
#pragma once

#include "support/loftex_run.h"

#include <gtest/gtest.h>
#include <string>

namespace testing_support {

struct StandInInstallation : Installation {
    // image: the stand-in's file in the build ("PLAIN.COM"), made an MZ
    // executable that asks DOS for min_paragraphs beyond its code.
    explicit StandInInstallation(const std::string& image, unsigned min_paragraphs = 0x20);
    // The typical run, DOSBox given a home of its own. LOFTEX keeps DOSBox
    // without a window itself: nothing here asks SDL for a dummy display.
    Invocation run() const;
};

// Skipped, with the reason, where DOSBox cannot run; no display is named
// from then on, so that DOSBox never opens a window.
class DosboxTest : public testing::Test {
  protected:
    void SetUp() override;
};

// The same, on a terminal: tmux is needed too.
class DosboxTerminalTest : public DosboxTest {
  protected:
    void SetUp() override;
};

} // namespace testing_support
