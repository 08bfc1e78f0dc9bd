#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

// The sandbox starts on free loopback ports and reports them.
TEST(Sandbox, StartsOnFreePortsAndStops) {
    testing_support::Sandbox a({"--only", "status"});
    testing_support::Sandbox b({"--only", "status"});
    ASSERT_TRUE(a.Ok()) << a.Error();
    ASSERT_TRUE(b.Ok()) << b.Error();
    EXPECT_GT(a.Port("status"), 0);
    EXPECT_NE(a.Port("status"), b.Port("status"));
    EXPECT_EQ(a.Info()["status"]["host"], "127.0.0.1");
}
