// Tests of the environment as the host gives it to the program.
#include <gtest/gtest.h>

#include "os/os.h"
#include "support/drive_fixture.h"

#include <string>

namespace {

// Guards set up one variable with a value, one empty and one given as null; the lookups then check
// that os_get_env matches whole names only and tells an empty variable from an undefined one.
TEST(EnvLookup, ExactNameAndEmptyValues) {
    drive_test::EnvGuard set("LOFTEX_TEST_VALUE", "abc=def");
    drive_test::EnvGuard empty("LOFTEX_TEST_EMPTY", "");
    drive_test::EnvGuard unset("LOFTEX_TEST_UNSET", nullptr);
    const char* value = os_get_env("LOFTEX_TEST_VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "abc=def");
    const char* blank = os_get_env("LOFTEX_TEST_EMPTY");
    ASSERT_NE(blank, nullptr) << "an empty variable is defined";
    EXPECT_STREQ(blank, "");
    EXPECT_EQ(os_get_env("LOFTEX_TEST_UNSET"), nullptr);
    EXPECT_EQ(os_get_env("loftex_test_value"), nullptr) << "letter case counts";
    EXPECT_EQ(os_get_env("LOFTEX_TEST_VAL"), nullptr);
    // The entry is LOFTEX_TEST_VALUE=abc=def, so comparing just this text's length would match;
    // the name ends at the first '='.
    EXPECT_EQ(os_get_env("LOFTEX_TEST_VALUE=abc"), nullptr) << "no prefix of an entry";
    EXPECT_EQ(os_get_env(""), nullptr);
}

} // namespace
