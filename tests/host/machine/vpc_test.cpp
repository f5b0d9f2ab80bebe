// Tests of the host's virtual PC.
#include <gtest/gtest.h>

#include "host/machine/vpc.h"

TEST(VirtualPC, StartsBlank) {
    host::reset();
    EXPECT_EQ(host::cell_char(0, 0), ' ');
    EXPECT_EQ(host::cell_attr(24, 79), 7);
}
