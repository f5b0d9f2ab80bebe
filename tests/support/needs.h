// What a test needs beyond the build, held against the labels CTest gives
// it (tests/CMakeLists.txt), so that a test that starts the program, tmux
// or DOSBox cannot be filed as a unit test, and the unit tests alone stay
// fast and run anywhere.
#pragma once

namespace testing_support {

enum class Need {
    program, // the loftex binary as a child process (any label but unit)
    tmux,    // a tmux server (label tmux)
    dosbox,  // DOSBox or the DOS build (label dosbox)
    tools,   // a tool of the system that is slow to start, such as man (label tools)
};

// Fails the running test, once, when CTest runs it without a label that
// allows the need (LOFTEX_TEST_LABELS, as CTest sets it: the labels
// joined by commas); run otherwise,
// as the test binary alone, it checks nothing.
void test_needs(Need need);

} // namespace testing_support
