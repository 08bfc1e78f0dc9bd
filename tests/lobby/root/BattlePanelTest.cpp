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
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "lobby/shop/GoldenChestPop.h"
#include "lobby/shop/SignPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "tests/support/WidgetBox.h"
#include "ui/ScreenCheck.h"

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
    static GoldenChestPop* Pop() {
        auto* go = widgets::UIDriver::Find("PopGoldenChest");
        return go ? go->GetComponent<GoldenChestPop>() : nullptr;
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
    GoldenChestPop* pop = Pop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->w_index, 1);
    EXPECT_EQ(pop->w_quality, 2);
    EXPECT_TRUE(pop->itemLock->activeSelf());
    pop->gameObject().SetActive(false);  // out of the way, still there
    now += 10;
    ui.Seconds(1.1);
    EXPECT_EQ(State(0), BattlePanel::CHEST_OPEN);
    EXPECT_EQ(State(1), BattlePanel::CHEST_UNLOCK);
    EXPECT_EQ(State(2), BattlePanel::CHEST_UNLOCK);
    EXPECT_TRUE(player->CheckGuideFinish("unlock"));
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_TRUE(pop->itemUnlock->activeSelf());  // the lock pop-up may start its own unlock now
    EXPECT_FALSE(pop->itemLock->activeSelf());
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
    ASSERT_TRUE(TapThroughOpening());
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

// The guide's open step: an opening whose answer is lost (no reply at all, not a
// refusal) opened nothing, so the arrow comes back on the ready chest.
TEST_F(Chests, AnOpeningWithoutAnAnswerPutsTheGuideArrowBack) {
    json p = WithChests({Chest(2, 1)});
    p["gameNewGuide"] = "010000000000000";  // "unlock" done, "open" not yet
    OpenLobby(p);
    ASSERT_TRUE(BattlePanel::isGuideShow);
    Queue("openChest", json{{"ts", nullptr}});  // unreadable: no answer
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(3);
    EXPECT_EQ(Sent("openChest"), 1);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    EXPECT_FALSE(player->CheckGuideFinish("open"));
    EXPECT_TRUE(BattlePanel::isGuideShow);
    ASSERT_TRUE(Page()->itemGuide);
    EXPECT_TRUE(Page()->itemGuide->gameObject().activeInHierarchy());
    EXPECT_EQ(Page()->nowGuideIndex, 0);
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

// The slots are rebuilt while the won chest is still in the air (another chest
// opened meanwhile): its slot waits for the landing, which leaves one chest there.
TEST_F(Chests, ASlotRebuiltDuringTheArrivalStillGetsOneChest) {
    BattlePanelMarks::GCAnimationIndex = 2;
    json p = WithChests({Chest(2, 1), Chest(1, 0), Chest(2, 0)});
    OpenLobby(p);
    ui.Seconds(0.4);
    ASSERT_TRUE(widgets::UIDriver::Find("ItemGetChest"));
    json bonus = p["bonus"];
    bonus["chests"][0]["empty"] = true;
    Queue("openChest", json{{"success", true}, {"bonus", bonus}, {"gold", 1100}, {"gem", 500}});
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(3);
    ASSERT_EQ(Sent("openChest"), 1);
    EXPECT_EQ(State(2), "empty");  // not before the flying chest lands
    ui.Seconds(1.5);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemGetChest"));
    engine::GameObject* slot = widgets::UIDriver::Find("TableGet/2");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->transform().childCount(), 3);  // the empty look and one chest
    EXPECT_EQ(State(2), BattlePanel::CHEST_UNLOCK);
}

TEST_F(Chests, ThePageLeftWithPendingGainsShowsThemWithoutPlaying) {
    OpenLobby();
    ArenaPop::arenaUp = 1;
    TopInfoMarks::scoreChangeByBattle = 30;
    Root()->topInfo->RefreshScoreNotPlay(-1);
    EXPECT_EQ(Root()->topInfo->scoreRecord, 470);
    Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
    ui.Seconds(0.6);
    EXPECT_EQ(ArenaPop::arenaUp, 0);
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
    widgets::UIDriver::Find("PopSign")->GetComponent<SignPop>()->Close();
    ui.Frames(1);
    player->roomId = "r-1";
    player->teamMode = 1;
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    EXPECT_FALSE(widgets::UIDriver::Find("PopBattleRecord"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "ROOM_MATCH_ERROR");
    player->roomId.clear();
    ASSERT_TRUE(ui.Tap("BtnRecord"));
    EXPECT_TRUE(widgets::UIDriver::Find("PopBattleRecord"));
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

// --- the chest slot pop-up ---------------------------------------------------------

TEST_F(Chests, TheSlotPopUpShowsTheChestScaledByMvpAndHoliday) {
    ShipOutsideDB::shipOutside.chestTime = {60, 600, 3600};
    ShipOutsideDB::shipOutside.chest.assign(3, std::vector<ChestInfo>(2));
    ShipOutsideDB::shipOutside.chest[2][1] = ChestInfo{0, 0, 15, {0, 1.0f, 0.3f, 0.004f}};
    json c = Chest(2, 0);
    c["mvp"] = true;
    c["festival"] = {{"name", "Christmas"}, {"plus", 1.5}};
    OpenLobby(WithChests({c}));
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(2);
    GoldenChestPop* pop = Pop();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->itemUnlock->activeSelf());
    EXPECT_FALSE(pop->itemWait->activeSelf());
    const std::string at = "PopGoldenChest/SpriteBg/";
    EXPECT_EQ(LabelText(at + "SpriteValue/LabelNum"), "x2");
    EXPECT_EQ(LabelText(at + "SpriteFestivalValue/LabelNum"), "x1.5");
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteTwo/LabelPartsNum"), "x45");  // 15 x 2 x 1.5
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteThree/TableContain/Level1/LabelPartsNum"), "x3");
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteFour/TableProbability/Level2/LabelPartsNum"), "90%");
    EXPECT_EQ(LabelText(at + "TableDesc/SpriteFour/TableProbability/Level3/LabelPartsNum"), "1%");

    // Refused: nothing changes, the pop-up stays.
    ASSERT_TRUE(ui.Tap(at + "ItemUnlock/BtnUnlock"));
    ui.Frames(2);
    EXPECT_EQ(LastBody("signChest")["chestIdx"], 0);
    EXPECT_NE(Pop(), nullptr);
    json bonus = WithChests({Chest(2, now)})["bonus"];
    Queue("signChest", json{{"success", true}, {"bonus", bonus}});
    ASSERT_TRUE(ui.Tap(at + "ItemUnlock/BtnUnlock"));
    ui.Frames(3);
    EXPECT_EQ(Pop(), nullptr);
    EXPECT_EQ(State(0), BattlePanel::CHEST_WAIT);
}

// The unlock button reads "Start Unlock" over the chest's duration, whether
// the pop-up opened in that state or turned into it when the other chest's
// unlock ended: nothing on the button stands over another or off its edge.
TEST_F(Chests, TheUnlockButtonReadsStartUnlockOverTheDurationInBothRoads) {
    ShipOutsideDB::shipOutside.chestTime = {60, 600, 43200};
    for (const bool afterLock : {false, true}) {
        SCOPED_TRACE(afterLock ? "after the lock" : "opened to unlock");
        json p = afterLock ? WithChests({Chest(1, now - 590), Chest(2, 0)}) : WithChests({Chest(1, 1), Chest(2, 0)});
        p["bonus"]["chests"][0]["empty"] = !afterLock;
        OpenLobby(p);
        ASSERT_TRUE(ui.Tap("TableGet/1/1/SpriteBg"));
        ui.Frames(2);
        GoldenChestPop* pop = Pop();
        ASSERT_NE(pop, nullptr);
        if (afterLock) {
            ASSERT_TRUE(pop->itemLock->activeSelf());
            now += 10;
            ui.Seconds(1.1);
            ASSERT_EQ(Pop(), pop);
        }
        ui.Frames(2);
        ASSERT_TRUE(pop->itemUnlock->activeSelf());
        EXPECT_FALSE(pop->itemLock->activeSelf());
        const std::string at = "PopGoldenChest/SpriteBg/ItemUnlock/BtnUnlock/";
        EXPECT_EQ(LabelText(at + "LabelUnlock"), "Start Unlock");
        EXPECT_EQ(LabelText(at + (afterLock ? "TableTime/LabelTime" : "LabelTime")), "12 h");
        engine::GameObject* btn = widgets::UIDriver::Find(at.substr(0, at.size() - 1));
        ASSERT_NE(btn, nullptr);
        const widgets::Box edge = testing_support::WorldBox(*btn->GetComponent<widgets::Widget>());
        std::vector<std::pair<std::string, widgets::Box>> shown;
        for (widgets::Widget* w : btn->GetComponentsInChildren<widgets::Widget>()) {
            if (&w->gameObject() == btn || w->gameObject().name == "ItemGuide") continue;
            if (auto* l = dynamic_cast<widgets::Label*>(w); l && l->text().empty()) continue;
            shown.emplace_back(w->gameObject().name, testing_support::WorldBox(*w));
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const widgets::Box& b = shown[i].second;
            EXPECT_TRUE(b.xMin >= edge.xMin && b.xMax <= edge.xMax && b.yMin >= edge.yMin && b.yMax <= edge.yMax)
                << shown[i].first << " " << b.xMin << "," << b.yMin << " " << b.xMax << "," << b.yMax << " off the button";
            // Edges that meet are apart: the scaled edges differ in their last bits.
            const float e = 1e-5f;
            const widgets::Box inner{b.xMin + e, b.yMin + e, b.xMax - e, b.yMax - e};
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(inner.Overlaps(shown[j].second)) << shown[i].first << " over " << shown[j].first << " " << b.yMin << ".." << b.yMax << " " << shown[j].second.yMin << ".." << shown[j].second.yMax;
        }
        engine::DestroyImmediate(&pop->gameObject());
    }
}

// An MVP chest won in a holiday event wears both its badges, "x2 MVP" and
// the event's share, side by side rather than one over the other.
TEST_F(Chests, AHolidayMvpChestsTwoBadgesStandApart) {
    json c = Chest(1, 0);
    c["mvp"] = true;
    c["festival"] = {{"name", "Christmas"}, {"plus", 1.5}};
    OpenLobby(WithChests({c}));
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Seconds(1);
    ASSERT_NE(Pop(), nullptr);
    ASSERT_EQ(LabelText("PopGoldenChest/SpriteBg/SpriteValue/LabelNum"), "x2");
    ASSERT_EQ(LabelText("PopGoldenChest/SpriteBg/SpriteFestivalValue/LabelNum"), "x1.5");
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("PopGoldenChest"), std::string::npos) << f.Line();
}

TEST_F(Chests, OpeningNowCostsTheTimeLeftAndClosesWhenTheChestIsReady) {
    ShipOutsideDB::shipOutside.chestTime = {60, 600, 3600};
    json p = WithChests({Chest(2, 1'800'000'000 - 2999)});  // 601 s left
    p["gem"] = 1;
    p["daily"]["unitPrice"] = 0;  // none: 600 s a diamond
    OpenLobby(p);
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_TRUE(Pop()->itemWait->activeSelf());
    const std::string at = "PopGoldenChest/SpriteBg/ItemWait/";
    EXPECT_EQ(LabelText(at + "BtnOpen/TablePrice/LabelPrice"), "2");  // 601 s at 600 s a diamond
    // One diamond short: the shortage pop-up, nothing sent.
    ASSERT_TRUE(ui.Tap(at + "BtnOpen"));
    ui.Frames(2);
    EXPECT_EQ(Sent("openChest"), 0);
    EXPECT_TRUE(Shown("PopNotEnough/SpriteBg/BtnConfirm"));
    engine::Destroy(widgets::UIDriver::Find("PopNotEnough"));
    ui.Frames(1);
    // Exactly enough opens it.
    player->gem = 2;
    Queue("openChest", json{{"success", false}});
    ASSERT_TRUE(ui.Tap(at + "BtnOpen"));
    ui.Frames(3);
    EXPECT_EQ(LastBody("openChest")["chestIdx"], 0);
    EXPECT_EQ(BattlePanel::costGem, 2);
    EXPECT_EQ(Pop(), nullptr);
    EXPECT_FALSE(OpenChestPopMarks::isOpen);  // refused: the battle button is free

    // Left open, the pop-up closes by itself once the timer runs out.
    ASSERT_TRUE(ui.Tap("TableGet/0/0/SpriteBg"));
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    now += 700;
    ui.Seconds(1.2);
    EXPECT_EQ(Pop(), nullptr);
}

TEST_F(Chests, TheLockPriceIsTheFullDurationsAndClosingSendsNothing) {
    ShipOutsideDB::shipOutside.chestTime = {60, 600, 3600};
    json p = WithChests({Chest(1, 1'800'000'000 - 10), Chest(2, 0)});
    p["daily"]["unitPrice"] = 3;
    p["gem"] = 5000;
    OpenLobby(p);
    ASSERT_TRUE(ui.Tap("TableGet/1/1/SpriteBg"));
    ui.Frames(2);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_EQ(LabelText("PopGoldenChest/SpriteBg/ItemLock/BtnOpen/TablePrice/LabelPrice"), "1,200");  // 3600 s / 3
    EXPECT_EQ(Pop()->w_price, 1200);
    ASSERT_TRUE(ui.Tap("PopGoldenChest/SpriteBg/BtnClose"));
    ui.Frames(2);
    EXPECT_EQ(Pop(), nullptr);
    EXPECT_EQ(Sent("openChest"), 0);
}

}  // namespace
