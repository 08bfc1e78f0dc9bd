// The profile screens against the sandbox lobby, on their templates: the
// three renames (the guide's free first one, a free one from the settings
// and a paid one at the configuration's price), and the settings surviving a
// restart of the client's save file.
#include <gtest/gtest.h>

#include "lobby/personal/profile/SetPop.h"
#include "tests/integration/lobby_mail/ScreensLive.h"

namespace {

using ProfileLive = testing_support::ScreensLive;

TEST_F(ProfileLive, TheGuideRenameIsFreeAndTheNextOneCostsTheTablesPrice) {
    auto p = Enter("renamer");
    ASSERT_TRUE(p);
    p->gameNewGuide = "000000000000000";
    const int gem = p->gem;
    int guided = 0;
    ASSERT_TRUE(Rename("Guide Name", [&] { ++guided; }));
    EXPECT_EQ(guided, 1);
    EXPECT_EQ(p->name, "Guide Name");
    EXPECT_EQ(p->gem, gem);
    EXPECT_TRUE(p->CheckGuideFinish("name"));
    EXPECT_TRUE(Pump([&] { return Ended("recv", "changeGuide"); }));

    // The second rename from the settings: the table's price for one rename done.
    const auto& table = ShipOutsideDB::shipOutside.renameCost;
    const int price = ChangeNamePop::RenameCost(table, p->renameTime);
    ASSERT_GT(price, 0);
    ASSERT_TRUE(Rename("Paid Name"));
    EXPECT_EQ(p->name, "Paid Name");
    EXPECT_EQ(p->gem, gem - price);  // the server's charge, as the reply gives it
    EXPECT_EQ(p->renameTime, 2);
}

TEST_F(ProfileLive, AFirstRenameFromTheSettingsIsFree) {
    auto p = Enter("free-renamer");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->renameTime, 0);
    const int gem = p->gem;
    ASSERT_TRUE(Rename("Free Name"));
    EXPECT_EQ(p->name, "Free Name");
    EXPECT_EQ(p->gem, gem);
    EXPECT_EQ(p->renameTime, 1);
}

TEST_F(ProfileLive, SettingsSurviveARestartAndALanguageChangeRestartsInIt) {
    auto p = Enter("settler");
    ASSERT_TRUE(p);
    p->statistic["arena"] = 1;  // the scope switch is live from the first league
    auto* pop = SetPop::Open(panelGo, nullptr);
    ASSERT_TRUE(pop);
    ui.Frames(2);
    for (const char* b : {"PopSet/ItemBaseSet/BtnMusic", "PopSet/ItemBaseSet/BtnSFX", "PopSet/ItemBaseSet/BtnServer",
                          "PopSet/MenuRudder", "PopSet/ItemRudder/BtnRR"}) {
        ASSERT_TRUE(ui.Tap(b)) << b;
        ui.Frames(2);
    }
    pop->AskChangeLanguage("zh", "Chinese");
    ASSERT_TRUE(testing_support::PressYes());
    EXPECT_EQ(restarts, 1);
    engine::Destroy(&pop->gameObject());
    ui.Frames(2);

    // The client starts over: a fresh save-file reader, the same player.
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    auto again = Enter("settler");
    ASSERT_TRUE(again);
    auto& store = KeelhornFileMgr::Instance();
    EXPECT_EQ(store.LoadBgm(), "close");
    EXPECT_EQ(store.LoadSe(), "close");
    EXPECT_EQ(store.LoadRudder(), 1);
    EXPECT_FALSE(again->CheckIsLocal());
    EXPECT_EQ(store.LoadLanguage().value_or(""), "zh");
    EXPECT_TRUE(store.LoadChangeLanguage());
}

}  // namespace
