// The battle page on the lobby scene: the chest slots in their four states
// with the unlock countdown, price and guide arrow, the taps on chests, the
// opening reply (and its refusal, which must not leave the battle button
// waiting), the chest won in the last battle flying in, the shortcuts and
// their badges, and the training banner.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "lobby/service/LobbyMarks.h"
#include "lobby/service/Player.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/StandInPop.h"

namespace {

struct Chests : LobbyFixture {
    BattlePanel* Page() const { return Root() ? dynamic_cast<BattlePanel*>(Root()->activeMP.get()) : nullptr; }
    std::string State(int slot) {
        auto* go = widgets::UIDriver::Find("TableGet/" + std::to_string(slot) + "/" + std::to_string(slot) + "/SpriteStatus");
        return go ? go->GetComponent<widgets::Sprite>()->spriteName : "empty";
    }
    json WithChests(std::vector<json> chests) {
        json p = Profile();
        for (size_t i = 0; i < chests.size(); ++i) p["bonus"]["chests"][i].update(chests[i]);
        return p;
    }
    static json Chest(int quality, int64_t ts, int arena = 1) {
        return json{{"quality", quality}, {"arena", arena}, {"ts", ts}, {"empty", false}};
    }
};

TEST_F(Chests, EmptySlotsShowChestSlotWithoutArrowOrCountdown) {
    json p = Profile();
    p["gameNewGuide"] = "000000000000000";
    OpenLobby(p);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LabelText("TableGet/" + std::to_string(i) + "/LabelEmpty"), "Chest Slot");
        EXPECT_EQ(State(i), "empty");
    }
    EXPECT_FALSE(BattlePanel::isGuideShow);
    EXPECT_FALSE(Page()->itemGuide);
    EXPECT_FALSE(Page()->isGCCD);
}

TEST_F(Chests, OneChestUnlockingLocksTheOthersUntilItsCountdownEnds) {
    ShipOutsideDB::shipOutside.chestTime = {60, 600, 3600};
    json p = WithChests({Chest(1, 1'800'000'000 - 590), Chest(2, 0), Chest(1, 0)});
    p["gameNewGuide"] = "000000000000000";  // "unlock" not done
    OpenLobby(p);
    EXPECT_EQ(State(0), BattlePanel::CHEST_WAIT);
    EXPECT_EQ(State(1), BattlePanel::CHEST_LOCKED);
    EXPECT_EQ(State(2), BattlePanel::CHEST_LOCKED);
    EXPECT_EQ(LabelText("TableGet/0/0/ItemWait/SpriteClockBg/LabelWaitTime"), "10 s");
    EXPECT_EQ(LabelText("TableGet/0/0/ItemWait/TablePrice/LabelOpenGem"), "2");  // 10 s at 6 s a diamond
    ASSERT_TRUE(ui.Tap("TableGet/1/1/SpriteBg"));
    ui.Frames(1);
    EXPECT_EQ(Last("GoldenChestPop::ShowLock"), "slot 1 quality 2");
    StandInPop::Find("GoldenChestPop")->gameObject().SetActive(false);  // out of the way, still there
    now += 10;
    ui.Seconds(1.1);
    EXPECT_EQ(State(0), BattlePanel::CHEST_OPEN);
    EXPECT_EQ(State(1), BattlePanel::CHEST_UNLOCK);
    EXPECT_EQ(State(2), BattlePanel::CHEST_UNLOCK);
    EXPECT_TRUE(player->CheckGuideFinish("unlock"));
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_EQ(Count("GoldenChestPop::ChangeLockToUnlock"), 1);
    // The arrow now stands on the ready chest.
    EXPECT_EQ(Page()->nowGuide, "open");
    EXPECT_EQ(Page()->nowGuideIndex, 0);
}

TEST_F(Chests, OpeningAReadyChestAndARefusalThatMustNotHoldTheBattleButton) {
    json p = WithChests({Chest(0, 1), Chest(3, 1)});
    OpenLobby(p);
    ASSERT_EQ(State(0), BattlePanel::CHEST_OPEN);
    // Refused: nothing opened, the flag cleared.
    ASSERT_TRUE(ui.Tap("TableGet/1/1/SpriteBg"));
    ui.Frames(2);
    EXPECT_EQ(Sent("openChest"), 1);
    EXPECT_EQ(LastBody("openChest")["chestIdx"], 1);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_EQ(Count("OpenChestPop::Show"), 0);
    EXPECT_NE(sounds.find("ChestOpen"), std::string::npos);
    // Opened: the training chest goes to the opening pop-up as quality -1, at no cost.
    json bonus = p["bonus"];
    bonus["chests"][0]["empty"] = true;
    Queue("openChest", json{{"success", true}, {"bonus", bonus}, {"gold", 1100}, {"gem", 500}});
    holdPaths = {"openChest"};
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(1);
    EXPECT_TRUE(OpenChestPopMarks::isOpen);
    Root()->ShowSelctShipPop(nullptr, false);  // the battle button waits meanwhile
    Release("openChest");
    ui.Frames(2);
    EXPECT_EQ(Last("OpenChestPop::Show"), "quality -1 origin 0 cost 0 arena 1 mvp false holiday ");
    EXPECT_FALSE(MatchPopUp());
    EXPECT_EQ(LabelText("MenuGold/LabelNum"), "1.1K");
    EXPECT_EQ(State(0), "empty");
    EXPECT_TRUE(BattlePanel::taskMarkRefresh);
    StandInPop::Find("OpenChestPop")->Close();
    ui.Frames(3);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_TRUE(MatchPopUp());
}

TEST_F(Chests, AnOpeningThatEndsWithoutReplyReleasesTheBattleButton) {
    using Cb = std::function<void(std::shared_ptr<OpenChestRes>)>;
    if (!TakesNoReply<decltype(KH_LOBBY_OP(OpenChestMsg)), Cb, std::string, int, int>)
        GTEST_SKIP() << "OpenChestMsg has no road without reply yet";
    OpenLobby(WithChests({Chest(2, 1)}));
    Queue("openChest", json{{"no", "record"}});  // unusable: no success member
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(3);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
}

TEST_F(Chests, TheChestWonInTheLastBattleStaysEmptyUntilItHasFlownIn) {
    BattlePanelMarks::GCAnimationIndex = 2;
    OpenLobby(WithChests({Chest(1, 0), Chest(1, 0), Chest(2, 0)}));
    // The queue runs at once (nothing due) and starts the arrival.
    EXPECT_EQ(BattlePanelMarks::GCAnimationIndex, -1);
    ui.Seconds(0.1);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemGetChest"));
    EXPECT_EQ(State(2), "empty");
    ui.Seconds(1.5);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemGetChest"));
    EXPECT_EQ(State(2), BattlePanel::CHEST_UNLOCK);
}

TEST_F(Chests, ThePageLeftWithPendingGainsShowsThemWithoutPlaying) {
    OpenLobby();
    ArenaMarks::arenaUp = 1;
    TopInfoMarks::scoreChangeByBattle = 30;
    Root()->topInfo->RefreshScoreNotPlay(-1);
    EXPECT_EQ(Root()->topInfo->scoreRecord, 470);
    Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
    ui.Seconds(0.6);
    EXPECT_EQ(ArenaMarks::arenaUp, 0);
    EXPECT_EQ(TopInfoMarks::scoreChangeByBattle, 0);
    EXPECT_EQ(Root()->topInfo->scoreRecord, 500);
}

TEST_F(Chests, ShortcutsAndBadgesOfAPlayerPastTraining) {
    ShipOutsideDB::shipOutside.dailyRewards = {{{}, {}, 40}, {{}, {}, 100}};
    ShipOutsideDB::shipOutside.weeklyRewards = {{{}, {}, 150}};
    json p = Profile();
    p["daily"]["statistic"] = {{"total", 60}, {"progress", 0}, {"battle", 9}};
    p["daily"]["weekly"] = {{"total", 100}, {"progress", 0}};
    OpenLobby(p);
    ui.Seconds(1.1);
    // Daily reward 0 (40 points) and the weekly one from 60 + 100 points; quests of the table too.
    const int quests = Page()->QuestBadge();
    EXPECT_GE(quests, 2);
    EXPECT_EQ(LabelText("ItemCrown/SpriteMark/LabelMark"), std::to_string(quests));
    EXPECT_EQ(LabelText("ItemCrown/LabelMission"), "60/100");
    for (const char* b : {"BtnCrown", "BtnAch", "BtnSign"}) EXPECT_TRUE(Shown(b)) << b;
    ASSERT_TRUE(ui.Tap("BtnSign"));
    ui.Frames(1);
    EXPECT_EQ(Last("SignPop::Show"), "login false");
    StandInPop::Find("SignPop")->Close();
    ui.Frames(1);
    player->roomId = "r-1";
    player->teamMode = 1;
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    EXPECT_EQ(Count("BattleRecordPop::Show"), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "ROOM_MATCH_ERROR");
    player->roomId.clear();
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    EXPECT_EQ(Count("BattleRecordPop::Show"), 1);
}

TEST_F(Chests, APlayerInTrainingSeesTheBannerAndNoShortcuts) {
    json p = Profile();
    p["arena"] = 0;
    p["level"] = 1;
    OpenLobby(p);
    for (const char* b : {"BtnCrown", "BtnAch", "BtnSign", "BtnRecord"}) EXPECT_FALSE(Shown(b)) << b;
    EXPECT_FALSE(BattlePanel::achMarkRefresh || BattlePanel::signMarkRefresh || BattlePanel::taskMarkRefresh);
    ASSERT_TRUE(Shown("SpriteTop/ProgressGuide"));
    EXPECT_EQ(LabelText("ProgressGuide/LabelInfo"), "1 / 3");
    EXPECT_EQ(LabelText("ProgressGuide/LabelTitle"), "Training Progress");
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("ProgressGuide/Progress")->GetComponent<widgets::ProgressBar>()->value(), 1.0f / 3);
}

}  // namespace
