// The game-centre sign-in result: a failure keeps no id and reports nothing,
// a success keeps the id and hands it to the game once per result.
#include <gtest/gtest.h>

#include "platform/GameCenter.h"

TEST(GameCenterAuth, OnlyASuccessfulSignInKeepsAndReportsTheId) {
    std::vector<std::string> reported;
    GameCenter gc([&](const std::string& id) { reported.push_back(id); });
    gc.Login();  // this platform's sign-in step: nothing arrives
    gc.OnAuthFinished(false, "G:ignored");
    EXPECT_TRUE(gc.GetGCID().empty());
    EXPECT_TRUE(reported.empty());
    gc.OnAuthFinished(true, "G:1234");
    EXPECT_EQ(gc.GetGCID(), "G:1234");
    EXPECT_EQ(reported, std::vector<std::string>{"G:1234"});
}
