// A fresh virtual PC and a fresh text-window library for every test, and
// fresh shared values of the update procedure for the tests that need them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

// The virtual PC in the given video mode, the screen state at its initial
// values, no windows and no current window.
void reset_screen_library(std::uint8_t video_mode = 3);

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_screen_library(); }
    void TearDown() override { reset_screen_library(); }
};

// The same, and every value the update procedure shares as at program start.
class UpdateTest : public ScreenTest {
  protected:
    void SetUp() override;
};
