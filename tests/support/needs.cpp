// What a test needs beyond the build, held against the labels CTest gives it.
#include "support/needs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace testing_support {
namespace {

// The commas put around both strings make the match cover a whole label: "tools" is found in
// "slow,tools" but not in "mytools".
bool has_label(const std::string& labels, const std::string& label) {
    std::string list = "," + labels + ",";
    return list.find("," + label + ",") != std::string::npos;
}

bool allowed(const std::string& labels, Need need) {
    switch (need) {
    case Need::program:
        // The whole string is compared here, so it is refused when unit is the sole label;
        // "unit,tmux" passes.
        return labels != "unit";
    case Need::tmux:
        return has_label(labels, "tmux");
    case Need::dosbox:
        return has_label(labels, "dosbox");
    case Need::tools:
        return has_label(labels, "tools");
    }
    return false;
}

const char* name_of(Need need) {
    switch (need) {
    case Need::program:
        return "the loftex binary";
    case Need::tmux:
        return "tmux";
    case Need::dosbox:
        return "DOSBox or the DOS build";
    case Need::tools:
        return "a tool of the system (the compiler, man)";
    }
    return "";
}

} // namespace

void test_needs(Need need) {
    const char* labels = std::getenv("LOFTEX_TEST_LABELS");
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Without the variable, or outside a running test, there is nothing to hold the need against,
    // so the call returns quietly.
    if (!labels || !test || allowed(labels, need)) return;
    // Keyed by test and need, so a test that starts the program ten times fails once for it.
    // ADD_FAILURE is not fatal: the test goes on.
    static std::set<std::pair<const testing::TestInfo*, Need>> told;
    if (!told.insert({test, need}).second) return;
    ADD_FAILURE() << "this test runs " << name_of(need) << ", and its CTest labels are \"" << labels
                  << "\": file it under the label that says so in tests/CMakeLists.txt";
}

} // namespace testing_support
