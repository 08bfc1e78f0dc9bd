// The lobby entry pop-up queue: the pop-ups that are due come one after the
// other, each once the previous one has gone, once per load of the lobby
// scene; then the last battle's gains, chest and battle record. A pop-up that
// went without clearing its busy flag does not hold the rest back.
#include <gtest/gtest.h>

#include "core/KeelhornFileMgr.h"
#include "core/StandInLog.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/legion/windows/ReceivePop.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "lobby/personal/profile/SmallPops.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "lobby/shop/FestivalPop.h"
#include "lobby/shop/SignPop.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"

namespace {

struct EntryQueue : LobbyFixture {
    // The pop-ups of the queue in the order they opened.
    std::vector<std::string> opened;
    // The profile's own pop-ups of the queue, by class.
    static engine::GameObject* Real(const std::string& name) {
        static const std::map<std::string, std::string> templates = {
            {"LoginThirdPartyPop", "PopLoginTP"}, {"GCenterPop", "PopGC"}, {"EvaluatePop", "PopEvaluate"},
            {"SignPop", "PopSign"}, {"ReceivePop", "PopReceive"}};
        auto it = templates.find(name);
        engine::GameObject* go = it == templates.end() ? nullptr : widgets::UIDriver::Find(it->second);
        return go && !go->destroyPending() ? go : nullptr;
    }
    static bool Up(const std::string& name) { return Real(name) != nullptr; }
    void CloseNext(const char* name) {
        if (std::string(name) == "FestivalPop") {
            auto* go = widgets::UIDriver::Find("PopFestival");
            auto* advert = go ? go->GetComponent<FestivalPop>() : nullptr;
            ASSERT_TRUE(advert) << name;
            advert->Close();
            ui.Frames(3);
            return;
        }
        engine::GameObject* go = Real(name);
        ASSERT_TRUE(go) << name;
        if (auto* sign = go->GetComponent<SignPop>()) sign->Close();
        else if (auto* receive = go->GetComponent<ReceivePop>()) receive->Close();
        else go->GetComponent<SmallPop>()->Close();
        ui.Frames(3);
    }
    std::vector<std::string> Open() const {
        std::vector<std::string> out;
        for (const auto& e : StandInLog::Get().Entries())
            if (e.name.size() > 6 && e.name.substr(e.name.size() - 6) == "::Show") out.push_back(e.name);
        return out;
    }
    static json Due() {
        json p = Profile();
        p["systemNotice"] = {{"title", "Notice"}, {"content", "Maintenance tonight"}};
        p["festivalNotice"] = {{"name", "Christmas"}};
        p["daily"]["checkin"]["active"] = true;
        return p;
    }
};

TEST_F(EntryQueue, AtLoginTheDuePopUpsComeOneAfterTheOther) {
    BattlePanelMarks::isLogin = true;
    json p = Due();
    OpenLobby(p);
    player->AddDonateNotices({"ally", 0, 1, 2, 2});
    // Step 5 reads the donations when it comes.
    EXPECT_TRUE(Open().empty());
    EXPECT_TRUE(Up("LoginThirdPartyPop"));
    CloseNext("LoginThirdPartyPop");
    EXPECT_EQ(Open().back(), "FestivalPop::Show");
    CloseNext("FestivalPop");
    EXPECT_TRUE(Up("ReceivePop"));
    EXPECT_FALSE(Up("SignPop"));
    CloseNext("ReceivePop");
    EXPECT_TRUE(player->donateNotices.empty());  // closing consumes them
    EXPECT_EQ(Open().back(), "SignPop::Show");
    EXPECT_FALSE(BattlePanelMarks::isLogin);
    CloseNext("SignPop");
    EXPECT_EQ(Open().size(), 2u);  // no review: the donations took step 5
    EXPECT_EQ(Root()->ActiveOP() == nullptr, true);
}

TEST_F(EntryQueue, AfterABattleOnlyTheStepsThatNeedNoLoginAreConsidered) {
    json p = Due();
    p["accountBindingWarning"] = true;
    p["levelTips"] = true;
    OpenLobby(p);
    EXPECT_TRUE(Open().empty());
    EXPECT_TRUE(Up("GCenterPop"));
    CloseNext("GCenterPop");
    engine::GameObject* tips = widgets::UIDriver::Find("PopLevelPrompt");
    ASSERT_TRUE(tips && tips->GetComponent<LevelPromptPop>());
    EXPECT_TRUE(BattlePanelMarks::hasLevelTips);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadHasGuideLevel());  // saved when it opens
    ASSERT_TRUE(ui.Tap("BtnConfrim"));
    ui.Frames(3);
    EXPECT_FALSE(widgets::UIDriver::Find("PopLevelPrompt"));
    EXPECT_FALSE(BattlePanelMarks::hasLevelTips);
    EXPECT_TRUE(Open().empty());
}

TEST_F(EntryQueue, ATrainingPlayerAtLevelTwoIsAskedForANameWithTheChestArrowHidden) {
    json p = Due();
    p["arena"] = 0;
    p["level"] = 2;
    p["gameNewGuide"] = "000000000000000";
    for (auto& c : p["bonus"]["chests"]) c = json{{"quality", 0}, {"arena", 0}, {"ts", 0}, {"empty", false}};
    BattlePanelMarks::isLogin = true;
    OpenLobby(p);
    auto* go = widgets::UIDriver::Find("PopChangeName");
    ChangeNamePop* rename = go ? go->GetComponent<ChangeNamePop>() : nullptr;
    ASSERT_TRUE(rename);
    EXPECT_TRUE(Open().empty());
    EXPECT_FALSE(BattlePanel::isGuideShow);
    EXPECT_EQ(Root()->ActiveSP(), go);
    rename->labelInput->SetValue("New Captain");
    Queue("rename", {{"success", true}, {"name", "New Captain"}, {"region", "BC"}, {"gem", 500}, {"renameTime", 0}});
    rename->BtnConfirmEvent();
    ui.Frames(3);
    EXPECT_FALSE(widgets::UIDriver::Find("PopChangeName"));
    EXPECT_FALSE(BattlePanelMarks::nameGuide);
    EXPECT_TRUE(BattlePanel::isGuideShow);  // back once the name is done
    EXPECT_TRUE(Open().empty());            // no notice, holiday or sign-in in training
}

TEST_F(EntryQueue, TheReviewPromptComesAtMostOncePerVersion) {
    json p = Profile();
    p["arena"] = 3;
    engine::SceneManager::RegisterScene("Elsewhere", json{{"objects", json::array()}});
    // Each lobby after a won battle (the page of the one before gone first, with its gains).
    auto enter = [&](uint32_t seed) {
        engine::SceneManager::LoadScene("Elsewhere");
        ui.Frames(1);
        TopInfoMarks::scoreChangeByBattle = 12;
        engine::Random::InitState(seed);
        OpenLobby(p);
    };
    int shown = 0;
    for (uint32_t seed = 1; seed < 60 && shown == 0; ++seed) {
        enter(seed);
        if (Up("EvaluatePop")) {
            ++shown;
            EXPECT_FALSE(KeelhornFileMgr::Instance().LoadVersionReview());
        }
    }
    ASSERT_EQ(shown, 1) << "no seed drew the 1 in 10";
    for (uint32_t seed = 1; seed < 30; ++seed) {
        enter(seed);
        EXPECT_FALSE(Up("EvaluatePop")) << seed;
    }
}

TEST_F(EntryQueue, TheLastBattlesChestAndTheBattleRecordComeAfterTheLastPopUp) {
    json p = Profile();
    p["accountBindingWarning"] = true;
    p["bonus"]["chests"][1] = {{"quality", 1}, {"arena", 2}, {"ts", 0}, {"empty", false}};
    BattlePanelMarks::GCAnimationIndex = 1;
    BattlePanelMarks::continueShowRecord = true;
    OpenLobby(p);
    ui.Seconds(1);
    EXPECT_FALSE(widgets::UIDriver::Find("ItemGetChest"));
    EXPECT_FALSE(widgets::UIDriver::Find("PopBattleRecord"));
    CloseNext("GCenterPop");
    ui.Seconds(0.4);
    EXPECT_TRUE(widgets::UIDriver::Find("ItemGetChest"));
    EXPECT_TRUE(widgets::UIDriver::Find("PopBattleRecord"));
    EXPECT_FALSE(BattlePanelMarks::continueShowRecord);
}

TEST_F(EntryQueue, RunsOncePerLoadOfTheLobby) {
    json p = Profile();
    p["accountBindingWarning"] = true;
    OpenLobby(p);
    CloseNext("GCenterPop");
    Root()->bottomMenu->ForwardMenu(MasterControl::HALL_PANEL);
    ui.Seconds(0.6);
    Root()->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    ui.Seconds(0.6);
    EXPECT_FALSE(Up("GCenterPop"));
}

TEST_F(EntryQueue, APopUpGoneWithItsFlagStillSetDoesNotStallTheQueue) {
    json p = Due();
    p["accountBindingWarning"] = true;
    BattlePanelMarks::isLogin = true;
    OpenLobby(p);
    engine::GameObject* go = Real("LoginThirdPartyPop");
    ASSERT_TRUE(go);
    auto* notice = go->GetComponent<LoginThirdPartyPop>();
    notice->onClose = nullptr;  // goes without clearing its flag
    notice->Close();
    ui.Frames(3);
    EXPECT_TRUE(Up("GCenterPop"));
    EXPECT_EQ(BattlePanel::staleBusyFlags, 1);
    EXPECT_FALSE(BattlePanelMarks::loginTP);
}

// The lobby opens behind its mask while it asks for the pending store orders;
// a pop-up of the queue that is due waits for the answer instead of opening
// dimmed under the mask, where no finger reaches it.
TEST_F(EntryQueue, ADuePopUpWaitsForTheLobbysOpeningMaskToGo) {
    struct Case {
        bool login;
        const char* pop;
    };
    for (const Case c : {Case{true, "SignPop"}, Case{false, "GCenterPop"}}) {
        SCOPED_TRACE(c.pop);
        json p = Profile();
        p["daily"]["checkin"]["active"] = true;
        p["accountBindingWarning"] = !c.login;
        BattlePanelMarks::isLogin = c.login;
        holdPaths = {"requestOrder"};
        const int asked = Sent("requestOrder");
        OpenLobby(p);
        ui.Seconds(3);
        ASSERT_EQ(Sent("requestOrder"), asked + 1);
        EXPECT_FALSE(Up(c.pop));
        Release("requestOrder");
        ui.Frames(3);
        EXPECT_TRUE(Up(c.pop));
        CloseNext(c.pop);
        holdPaths.clear();
    }
}

// A modal dialog up as the lobby opens (the offer of the account bound to the
// platform sign-in, answered late under a slow lobby) holds the due pop-up
// back until it is answered: opened under its backdrop, no finger reaches it.
TEST_F(EntryQueue, ADuePopUpWaitsForAnOpenDialogsAnswer) {
    json p = Profile();
    p["daily"]["checkin"]["active"] = true;
    BattlePanelMarks::isLogin = true;
    int declined = 0;
    TipTools::ShowDailog("Load Commander?", "CHANGE_GAMECENTER", true, [] {}, [&] { ++declined; }, nullptr, false,
                         true, {"Bea", "Arena"});
    OpenLobby(p);
    ui.Seconds(3);
    EXPECT_FALSE(Up("SignPop"));
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnCancel"));
    EXPECT_EQ(declined, 1);
    ui.Seconds(0.5);
    EXPECT_TRUE(Up("SignPop"));
    CloseNext("SignPop");
}

}  // namespace
