// The chests, the shop and the day's quests against the sandbox lobby, with
// the shipped tables: a locked slot chest's unlock started, a ready one
// opened, a chest of the shop's chest section bought, and the day's chest
// quest, which those openings completed, claimed. After each step the
// profile, the world's copy and the screens agree.
#include "tests/integration/fleet/FleetLive.h"

#include "core/ShipOutside.h"
#include "lobby/shop/ShopRecords.h"

namespace {

using testing_support::FleetLive;
using json = nlohmann::json;

struct ShopLive : FleetLive {
    // The lobby scene on the current profile, on its battle page.
    void OpenLobby() {
        LoadLobby();
        if (HasFatalFailure()) return;
        if (widgets::UIDriver::Find("PopSign/SpriteBg/BtnClose")) ui.Tap("PopSign/SpriteBg/BtnClose");
        Run(0.5);
    }
    static std::string Slot(int i) { return "Chests/TableGet/" + std::to_string(i) + "/" + std::to_string(i); }
    static int QuestAt(const std::string& column) {
        const auto& quests = ShipOutsideDB::shipOutside.dailyTask;
        for (size_t i = 0; i < quests.size(); ++i)
            if (quests[i].data.column == column) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ShopLive, ChestsUnlockedOpenedAndBoughtCompleteTheDaysChestQuest) {
    ASSERT_TRUE(Seasoned({{"arena", 1}, {"gem", 3000},
                          {"chests", {{{"slot", 0}, {"quality", 1}, {"ready", true}}, {{"slot", 1}, {"quality", 1}, {"ready", false}}}}}));
    OpenLobby();
    const int chestQuest = QuestAt("chest");
    ASSERT_GE(chestQuest, 0) << "the shipped quests count opened chests";

    // The locked chest: its unlock starts, the pop-up closes and the slot counts down.
    Tap(Slot(1) + "/SpriteBg");
    size_t from = ended.size();
    Tap("PopGoldenChest/SpriteBg/ItemUnlock/BtnUnlock");
    ASSERT_TRUE(Settled("signChest", from));
    EXPECT_FALSE(widgets::UIDriver::Find("PopGoldenChest"));
    EXPECT_GT(WorldPlayer()["bonus"]["chests"][1]["ts"].get<long long>(), 0);
    EXPECT_GT(current->bonus->chests[1].ts, 0);
    EXPECT_TRUE(widgets::UIDriver::Find(Slot(1) + "/ItemWait/LabelWait")) << widgets::UIDriver::Snapshot();

    // The ready chest opens at once; its reveal is tapped through.
    from = ended.size();
    Tap(Slot(0) + "/SpriteBg");
    ASSERT_TRUE(Settled("openChest", from));
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopOpenChest") != nullptr; }, 5));
    for (int i = 0; i < 6 && widgets::UIDriver::Find("PopOpenChest"); ++i) {
        ui.Tap("PopOpenChest");
        Run(1.5);
    }
    EXPECT_FALSE(widgets::UIDriver::Find("PopOpenChest"));
    EXPECT_EQ(WorldPlayer()["daily"]["statistic"]["chest"], 1);

    // A chest of the shop's section, at its price for the player's arena.
    MasterControl::current->bottomMenu->ForwardMenu(MasterControl::SHOP_PANEL);
    Run(1.5);
    const std::string key = "shop1";
    ASSERT_TRUE(ShopChestKey::Parse(key));
    const int price = ShipOutsideDB::shipOutside.shop.buyChest.Get(key)->at(1);
    const int gemBefore = current->gem;
    const int stockBefore = WorldPlayer()["daily"]["chestLimit"][key];
    ASSERT_TRUE(Pump([&] { return widgets::UIDriver::Find("MenuShopChest/GridItem/" + key + "/BtnChest") != nullptr; }, 3));
    Click("MenuShopChest/GridItem/" + key + "/BtnChest");
    from = ended.size();
    Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest");
    ASSERT_TRUE(Settled("buyChest", from));
    json w = WorldPlayer();
    EXPECT_EQ(current->gem, gemBefore - price);
    EXPECT_EQ(w["gem"], current->gem);
    EXPECT_EQ(w["daily"]["chestLimit"][key], stockBefore - 1);
    EXPECT_EQ(w["daily"]["statistic"]["chest"], 2);
    EXPECT_TRUE(TopBarAgrees());
    for (int i = 0; i < 6 && widgets::UIDriver::Find("PopOpenChest"); ++i) {
        ui.Tap("PopOpenChest");
        Run(1.5);
    }

    // The day's chest quest is claimable, and claimed once for its points.
    MasterControl::current->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    Run(1.5);
    Tap("BtnCrown");
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopTaskNew/SpriteBg/BtnClose") != nullptr; }, 5));
    Run(0.5);
    const std::string row = "PopTaskNew/SpriteBg/ScrollView/GridTask/0/";
    EXPECT_EQ(Text(row + "Title"), ShipOutsideDB::shipOutside.dailyTask[static_cast<size_t>(chestQuest)].info.title);
    from = ended.size();
    Tap(row + "GetBtn");
    ASSERT_TRUE(Settled("finishQuest", from));
    w = WorldPlayer();
    EXPECT_EQ(w["daily"]["finish"], json::array({chestQuest}));
    const int points = ShipOutsideDB::shipOutside.dailyTask[static_cast<size_t>(chestQuest)].data.value;
    EXPECT_EQ(w["daily"]["statistic"]["total"], points);
    ASSERT_TRUE(current->daily);
    EXPECT_EQ(current->daily->raw["statistic"]["total"], points);
    EXPECT_EQ(current->daily->raw["finish"], json::array({chestQuest}));
    // Claimed once: the world refuses a second claim.
    EXPECT_EQ(Ask("finishQuest", {{"idx", chestQuest}}).value("success", true), false);
}

}  // namespace
