// What the push link lost while it was down, asked of the lobby when it is
// back: an acceptance into a legion that came with no "CLAN_CONFIRM".
#include <gtest/gtest.h>

#include "core/GameCoreSeam.h"
#include "lobby/personal/PushMsgData.h"
#include "session/Player.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "tests/support/Hooks.h"

namespace {

struct PushReconnect : PersonalFixture {
    Hooks hooks;
    int joins = 0;
    void SetUp() override {
        PersonalFixture::SetUp();
        hooks.Set(FlowSeam::joinClan, [this] { ++joins; });
        Login();
        PushMsgData::Init();
    }
    void TearDown() override {
        hooks.Restore();
        PushMsgData::Init();
        PersonalFixture::TearDown();
    }
    // The lobby's profile of the player, in a legion or in none.
    void Profiled(const std::string& clan) {
        json p = Profile();
        p["success"] = true;
        p["clan"] = clan;
        p["clanName"] = clan.empty() ? "" : "Tidewatch";
        p["job"] = clan.empty() ? -1 : 0;
        p["statistic"]["clan"] = 4;
        Queue("getPlayerInfo", p);
    }
    void Reconnect() {
        PushMsgData::Connected(false);
        PushMsgData::Connected(true);
        ui.Frames(4);
    }
};

TEST_F(PushReconnect, AnAcceptanceWhileTheLinkWasDownIsTakenAtTheReconnection) {
    PushMsgData::Connected(true);  // the login's own connection asks nothing
    ui.Frames(4);
    EXPECT_EQ(Sent("getPlayerInfo"), 0);

    Profiled("c-7");
    Reconnect();
    EXPECT_EQ(Sent("getPlayerInfo"), 1);
    EXPECT_EQ(LastBody("getPlayerInfo").value("id", ""), "p-1");
    EXPECT_EQ(player->clan, "c-7");
    EXPECT_EQ(player->clanName, "Tidewatch");
    EXPECT_EQ(player->job, 0);
    EXPECT_EQ(player->statistic["clan"], 4);
    EXPECT_EQ(joins, 1);  // the lobby's screens hear of it as of a pushed acceptance
    EXPECT_TRUE(PushMsgData::GetJoinRev().has_value());  // the top bar's banner, once
    EXPECT_FALSE(PushMsgData::GetJoinRev().has_value());

    Reconnect();  // in a legion now: nothing to ask
    EXPECT_EQ(Sent("getPlayerInfo"), 1);
}

TEST_F(PushReconnect, AProfileInNoLegionOrARefusalChangesNothing) {
    PushMsgData::Connected(true);
    for (const bool refused : {false, true}) {
        if (refused) Queue("getPlayerInfo", json{{"success", false}, {"errorCode", 13}});
        else Profiled("");
        Reconnect();
        EXPECT_TRUE(player->clan.empty()) << refused;
        EXPECT_EQ(player->job, 0) << refused;
        EXPECT_FALSE(PushMsgData::GetJoinRev().has_value()) << refused;
    }
    EXPECT_EQ(joins, 0);
    EXPECT_EQ(Sent("getPlayerInfo"), 2);
}

}  // namespace
