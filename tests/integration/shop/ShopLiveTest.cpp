// The chests, the shop and the day's quests against the sandbox lobby, with
// the shipped tables: a locked slot chest unlocked and, its time passed,
// opened; a ready one opened; a chest of the shop's chest section bought, and
// the day's chest quest, which those openings completed, claimed; parts short
// of gold, gold for diamonds, a chest the diamonds cannot pay for and one
// whose purchase never answers. After each step the profile, the world's copy
// and the screens agree.
#include "tests/integration/fleet/FleetLive.h"

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "session/LobbyMarks.h"
#include "lobby/shop/ShopRecords.h"
#include "ui/TipTools.h"

namespace {

using testing_support::FleetLive;
using json = nlohmann::json;

struct ShopLive : FleetLive {
    // The lobby scene on the current profile, on its battle page.
    void OpenLobby() {
        LoadLobby();
        if (HasFatalFailure()) return;
        DismissSignIn();
        Run(0.5);
    }
    // The chest opening tapped through, card by card, then its summary (bounded).
    void TapThroughReveal() {
        for (int i = 0; i < 6 && widgets::UIDriver::Find("PopOpenChest"); ++i) {
            ui.Tap("PopOpenChest");
            Run(1.5);
        }
    }
    static std::string Slot(int i) { return "Chests/TableGet/" + std::to_string(i) + "/" + std::to_string(i); }
};

TEST_F(ShopLive, ChestsUnlockedOpenedAndBoughtCompleteTheDaysChestQuest) {
    // The slot chest's 8 h wait below must stay within one lobby day, whose
    // end resets the day's statistics: the day starts a minute before it.
    const int64_t now = sandbox->AdvanceClock(0);
    ASSERT_GT(now, 0);
    ASSERT_GT(sandbox->SetClock((now / 86400 + 1) * 86400 + 60, false), 0);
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

    // Its unlock time passes, on the server's clock and the device's alike: the
    // slot opens it without diamonds.
    const int wait = ShipOutsideDB::shipOutside.chestTime.at(1) + 5;
    ASSERT_GT(sandbox->AdvanceClock(wait), 0);
    GameTime::timeDif -= wait;  // getTime() is the device time less the offset
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find(Slot(1) + "/ItemOpen/LabelOpen") != nullptr; }, 5))
        << widgets::UIDriver::Snapshot();
    const int gemUnlocked = current->gem;
    from = ended.size();
    Tap(Slot(1) + "/SpriteBg");
    ASSERT_TRUE(Settled("openChest", from));
    TapThroughReveal();
    EXPECT_EQ(current->gem, gemUnlocked);
    EXPECT_TRUE(WorldPlayer()["bonus"]["chests"][1]["empty"].get<bool>());

    // The ready chest opens at once; its reveal is tapped through.
    from = ended.size();
    Tap(Slot(0) + "/SpriteBg");
    ASSERT_TRUE(Settled("openChest", from));
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopOpenChest") != nullptr; }, 5));
    TapThroughReveal();
    EXPECT_FALSE(widgets::UIDriver::Find("PopOpenChest"));
    EXPECT_EQ(WorldPlayer()["daily"]["statistic"]["chest"], 2);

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
    EXPECT_EQ(w["daily"]["statistic"]["chest"], 3);
    EXPECT_TRUE(TopBarAgrees());
    TapThroughReveal();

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

// Parts short of gold made up from diamonds, gold bought with diamonds, a chest
// the diamonds cannot pay for, and a chest purchase that never answers: the
// retry the dialog offers buys it once.
TEST_F(ShopLive, PartsGoldAShortfallAndAChestThatNeverAnswers) {
    ASSERT_TRUE(Seasoned({{"arena", 1}}));
    json w = WorldPlayer();
    const json offer = w["daily"]["modules"][0];
    const int ship = offer["shipId"], slot = offer["index"], count = offer["count"];
    const int partPrice = count * ShipOutsideDB::shipOutside.shop.buyProp[static_cast<size_t>(
        ShipOutsideDB::shipOutside.shipsBase[static_cast<size_t>(ship)].quality)].price;
    // A hundred gold short of the first part offer, diamonds to spare.
    ASSERT_TRUE(sandbox->World("grant", {{"id", current->id}, {"gold", partPrice - 100 - w["gold"].get<int>()},
                                         {"gem", 2000 - w["gem"].get<int>()}}).value("success", false));
    current = Enter(device);
    OpenLobby();
    MasterControl::current->bottomMenu->ForwardMenu(MasterControl::SHOP_PANEL);
    Run(1.5);
    ASSERT_EQ(current->gold, partPrice - 100);

    // The part: the shortage pop-up makes up the gold from diamonds and the purchase goes on.
    const int partsBefore = w["dock"]["ships"][ship]["modules"][slot];
    Click("MenuShopProp/GridItem/ItemShopProp/BtnProp");
    size_t from = ended.size();
    Tap("PopShopPurchase/SpriteBg/ItemBuyProp/BtnMore");
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnGo") != nullptr; }, 3));
    Run(0.8);  // the pop-up's entrance
    ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnGo"));
    ASSERT_TRUE(Settled("buyModule", from)) << widgets::UIDriver::Snapshot();
    w = WorldPlayer();
    EXPECT_EQ(w["dock"]["ships"][ship]["modules"][slot], partsBefore + count);
    EXPECT_EQ(w["daily"]["modules"][0]["count"], 0);
    EXPECT_LT(w["gem"].get<int>(), 2000);
    EXPECT_EQ(current->gold, w["gold"].get<int>());
    EXPECT_EQ(current->gem, w["gem"].get<int>());
    EXPECT_TRUE(TopBarAgrees());

    // Gold for diamonds, from the gold section the top bar's gold button jumps to.
    const auto& row = ShipOutsideDB::shipOutside.shop.buyGold.at(0);
    const int goldBefore = current->gold, gemBefore = current->gem;
    Tap("MenuGold");
    Run(1.0);
    Click("MenuShopGold/GridItem/ItemShopGold/BtnGold");
    from = ended.size();
    Tap("PopShopPurchase/SpriteBg/ItemBuyGold/BtnGold");
    ASSERT_TRUE(Settled("exchange", from));
    EXPECT_EQ(current->gold, goldBefore + row.gold);
    EXPECT_EQ(current->gem, gemBefore - row.gem);
    EXPECT_EQ(WorldPlayer()["gem"], current->gem);
    EXPECT_TRUE(TopBarAgrees());

    // A chest dearer than the diamonds left: the shortage pop-up, no request.
    const std::string dear = "shop2";
    const int dearPrice = ShipOutsideDB::shipOutside.shop.buyChest.Get(dear)->at(1);
    ASSERT_TRUE(sandbox->World("grant", {{"id", current->id}, {"gem", dearPrice - 1 - current->gem}}).value("success", false));
    current->gem = dearPrice - 1;
    Click("MenuShopChest/GridItem/" + dear + "/BtnChest");
    from = ended.size();
    Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest");
    EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find("PopNotEnough") != nullptr; }, 3));
    Run(0.5);
    EXPECT_FALSE(Ended("recv", "buyChest", from));
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    Tap("PopNotEnough/SpriteBg/BtnClose");
    Tap("PopShopPurchase/SpriteBg/BtnClose");

    // A chest purchase the server never answers: the dialog's retry buys it, once.
    const std::string key = "shop0";
    const int price = ShipOutsideDB::shipOutside.shop.buyChest.Get(key)->at(1);
    const int stock = WorldPlayer()["daily"]["chestLimit"][key];
    const int gem = current->gem;
    ASSERT_TRUE(sandbox->FailNext("buyChest", "hang", 1));
    const int timeout = HttpProxy::HTTP_TIMEOUT;
    HttpProxy::HTTP_TIMEOUT = 2;
    Click("MenuShopChest/GridItem/" + key + "/BtnChest");
    from = ended.size();
    Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest");
    const bool asked = Pump([] { return !TipTools::dialogs.empty(); }, 8);
    HttpProxy::HTTP_TIMEOUT = timeout;
    ASSERT_TRUE(asked);
    EXPECT_TRUE(Ended("timeout", "buyChest", from));
    Run(0.8);  // the dialog's entrance
    Tap("Dailog/SpriteBg/BtnConfirm");
    ASSERT_TRUE(Settled("buyChest", from));
    w = WorldPlayer();
    EXPECT_EQ(w["gem"], gem - price);
    EXPECT_EQ(w["daily"]["chestLimit"][key], stock - 1);
    EXPECT_EQ(current->gem, gem - price);
    TapThroughReveal();
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    // The lobby goes on: another page opens.
    MasterControl::current->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    Run(1.0);
    EXPECT_TRUE(widgets::UIDriver::Find("BtnCrown")) << widgets::UIDriver::Snapshot();
}

}  // namespace
