// Operations whose reply is lost after the server acted on them, through a
// proxy on 127.0.0.1 that passes the request to the sandbox lobby and then
// resets the connection or leaves it hanging: a chest bought, a chest
// opened, a ship upgraded and a mail with a gem gift. Each goes out once;
// the only second send is the retry the dialog offers, with its mark, which
// the server answers with what it did the first time. Nothing is charged
// twice, and right afterwards the screens show what the server holds and
// the lobby goes on.
#include "tests/integration/fleet/FleetLive.h"

#include <cmath>

#include "core/ShipOutside.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/fleet/ShipModule.h"
#include "lobby/personal/mail/GemGift.h"
#include "lobby/personal/profile/PlayerWindowView.h"
#include "session/LobbyMarks.h"
#include "lobby/shop/ShopRecords.h"
#include "tests/support/CutProxy.h"
#include "tests/support/ShipCells.h"
#include "ui/TipTools.h"

namespace {

using testing_support::CutProxy;
using json = nlohmann::json;

constexpr int kShip = 1;  // unbuilt for a new player

struct LostReply : testing_support::FleetLive {
    std::unique_ptr<CutProxy> proxy;
    int timeout = HttpProxy::HTTP_TIMEOUT;

    void SetUp() override {
        FleetLive::SetUp();
        if (HasFatalFailure()) return;
        proxy = std::make_unique<CutProxy>(sandbox->Info()["lobby"]["port"].get<int>());
        ASSERT_TRUE(proxy->Ok());
        // The client reaches the lobby through the proxy, at the address its certificate names.
        GameConfig::HTTP_URL = "https://127.0.0.1:" + std::to_string(proxy->Port()) + "/lobby/";
        onFrame = [this] { proxy->Poll(); };
    }
    void TearDown() override {
        HttpProxy::HTTP_TIMEOUT = timeout;
        onFrame = nullptr;
        FleetLive::TearDown();
        proxy.reset();
    }

    // The bodies of every request of `path` the sandbox received, in order.
    std::vector<json> Sent(const std::string& path) const {
        std::vector<json> out;
        const json all = sandbox->Control("requests", json::object(), "GET");
        if (!all.is_array()) return out;
        for (const auto& r : all)
            if (r.value("path", "") == path) out.push_back(json::parse(r.value("body", "{}"), nullptr, false));
        return out;
    }
    // The next answer to `path` is cut, `how`, once the sandbox has the request.
    void CutNext(const std::string& path, CutProxy::Cut how) {
        const size_t before = Sent(path).size();
        proxy->Arm(how, [this, path, before] { return Sent(path).size() > before; });
    }
    // The lost reply's dialog comes up, is answered, and the request it re-sends settles.
    void RetryFromDialog(const std::string& path, size_t from) {
        ASSERT_TRUE(Pump([] { return !TipTools::dialogs.empty(); }, 8)) << widgets::UIDriver::Snapshot();
        HttpProxy::HTTP_TIMEOUT = timeout;
        EXPECT_EQ(proxy->cuts, 1);
        EXPECT_TRUE(Ended("timeout", path, from));
        Run(0.8);  // the dialog's entrance
        Tap("Dailog/SpriteBg/BtnConfirm");
        ASSERT_TRUE(Settled(path, from)) << widgets::UIDriver::Snapshot();
    }
    // Went out once unmarked, then once with the retry mark (the dialog's), nothing more.
    void SentOnceAndRetriedOnce(const std::string& path, size_t before) {
        const auto all = Sent(path);
        ASSERT_EQ(all.size(), before + 2) << path;
        EXPECT_FALSE(all[before].contains("retry")) << all[before].dump();
        EXPECT_EQ(all[before + 1].value("retry", false), true) << all[before + 1].dump();
        json first = all[before], second = all[before + 1];
        second.erase("retry");
        EXPECT_EQ(first, second);
    }
    void TapThroughReveal() {
        ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopOpenChest") != nullptr; }, 5)) << widgets::UIDriver::Snapshot();
        for (int i = 0; i < 6 && widgets::UIDriver::Find("PopOpenChest"); ++i) {
            ui.Tap("PopOpenChest");
            Run(1.5);
        }
        EXPECT_FALSE(widgets::UIDriver::Find("PopOpenChest"));
        EXPECT_FALSE(OpenChestPopMarks::isOpen);
    }
    // The lobby goes on: another page opens.
    void LobbyGoesOn() {
        MasterControl::current->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
        EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find("ContainerBattle/ItemTweenLB/Chests") != nullptr; }, 3)) << widgets::UIDriver::Snapshot();
    }
    static std::string Slot(int i) { return "Chests/TableGet/" + std::to_string(i) + "/" + std::to_string(i); }
};

// A chest of the shop whose answer dies under a reset: before, the HTTP
// library sent it again by itself on a new connection, and it was paid twice.
TEST_F(LostReply, AChestPurchaseResetAfterTheServerTookItIsPaidOnce) {
    ASSERT_TRUE(Seasoned({{"arena", 1}, {"gem", 3000}}));
    LoadLobby();
    DismissSignIn();
    MasterControl::current->bottomMenu->ForwardMenu(MasterControl::SHOP_PANEL);
    Run(1.5);
    const std::string key = "shop1";
    const int price = ShipOutsideDB::shipOutside.shop.buyChest.Get(key)->at(1);
    const json w0 = WorldPlayer();
    const int gem = w0["gem"], stock = w0["daily"]["chestLimit"][key];
    const size_t before = Sent("buyChest").size();

    ASSERT_TRUE(Pump([&] { return widgets::UIDriver::Find("MenuShopChest/GridItem/" + key + "/BtnChest") != nullptr; }, 3));
    Click("MenuShopChest/GridItem/" + key + "/BtnChest");
    const size_t from = ended.size();
    CutNext("buyChest", CutProxy::Cut::Reset);
    Tap("PopShopPurchase/SpriteBg/ItemBuyChest/BtnChest");
    RetryFromDialog("buyChest", from);
    SentOnceAndRetriedOnce("buyChest", before);

    const json w = WorldPlayer();
    EXPECT_EQ(w["gem"], gem - price);
    EXPECT_EQ(w["daily"]["chestLimit"][key], stock - 1);
    EXPECT_EQ(w["daily"]["statistic"]["chest"], w0["daily"]["statistic"]["chest"].get<int>() + 1);
    EXPECT_EQ(current->gem, gem - price);
    EXPECT_TRUE(TopBarAgrees());
    TapThroughReveal();
    LobbyGoesOn();
}

// A ready chest whose opening hangs after the server opened it and paid out:
// the retry shows the goods it paid, and the slot is empty on screen.
TEST_F(LostReply, AChestOpeningThatHangsShowsWhatTheServerPaidAndAnEmptySlot) {
    ASSERT_TRUE(Seasoned({{"arena", 1}, {"chests", {{{"slot", 0}, {"quality", 1}, {"ready", true}}}}}));
    LoadLobby();
    DismissSignIn();
    Run(0.5);
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find(Slot(0) + "/ItemOpen/LabelOpen") != nullptr; }, 5))
        << widgets::UIDriver::Snapshot();
    const json w0 = WorldPlayer();
    const size_t before = Sent("openChest").size();

    HttpProxy::HTTP_TIMEOUT = 2;
    const size_t from = ended.size();
    CutNext("openChest", CutProxy::Cut::Hang);
    Tap(Slot(0) + "/SpriteBg");
    RetryFromDialog("openChest", from);
    SentOnceAndRetriedOnce("openChest", before);

    const json w = WorldPlayer();
    EXPECT_TRUE(w["bonus"]["chests"][0]["empty"].get<bool>());
    EXPECT_EQ(w["daily"]["statistic"]["chest"], w0["daily"]["statistic"]["chest"].get<int>() + 1);
    EXPECT_EQ(current->gold, w["gold"].get<int>());
    EXPECT_EQ(current->gem, w["gem"].get<int>());
    TapThroughReveal();
    Run(1.0);
    EXPECT_FALSE(widgets::UIDriver::Find(Slot(0) + "/ItemOpen/LabelOpen")) << widgets::UIDriver::Snapshot();
    EXPECT_TRUE(TopBarAgrees());
    LobbyGoesOn();
}

// A chest the server opened already (from another device, or by an attempt
// whose answer was lost and whose re-send is refused): the refusal's slots
// replace the old ones, so the slot no longer offers "OPEN".
TEST_F(LostReply, AChestTheServerOpenedAlreadyIsShownEmptyAfterTheRefusal) {
    ASSERT_TRUE(Seasoned({{"arena", 1}, {"chests", {{{"slot", 0}, {"quality", 1}, {"ready", true}}}}}));
    LoadLobby();
    DismissSignIn();
    Run(0.5);
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find(Slot(0) + "/ItemOpen/LabelOpen") != nullptr; }, 5));
    ASSERT_TRUE(Ask("openChest", {{"chestIdx", 0}, {"gem", 0}}).value("success", false));
    const json w = WorldPlayer();

    const size_t from = ended.size();
    Tap(Slot(0) + "/SpriteBg");
    ASSERT_TRUE(Settled("openChest", from));
    EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find(Slot(0) + "/ItemOpen/LabelOpen") == nullptr; }, 3))
        << widgets::UIDriver::Snapshot();
    EXPECT_FALSE(widgets::UIDriver::Find("PopOpenChest"));
    EXPECT_FALSE(OpenChestPopMarks::isOpen);
    ASSERT_TRUE(current->bonus);
    EXPECT_TRUE(current->bonus->chests[0].empty);
    EXPECT_EQ(current->gold, w["gold"].get<int>());
    EXPECT_TRUE(TopBarAgrees());
    LobbyGoesOn();
}

// A ship upgrade reset after the server upgraded it: one level, paid once.
TEST_F(LostReply, AShipUpgradeResetAfterTheServerTookItIsOneLevelPaidOnce) {
    const auto& t = ShipOutsideDB::shipOutside;
    const auto& steps = t.upgrade[static_cast<size_t>(t.shipsBase[kShip].quality)];
    json grant = {{"gold", 500000}, {"parts", json::array()}};
    for (int i = 0; i < 4; ++i) grant["parts"].push_back({{"shipId", kShip}, {"index", i}, {"count", steps[0].count + steps[1].count}});
    ASSERT_TRUE(Seasoned(grant));
    // Built and every slot enhanced from another device, then the lobby on that profile.
    ASSERT_TRUE(Ask("buildShip", {{"shipId", kShip}}).value("success", false));
    ASSERT_TRUE(Ask("upgradeModule", {{"shipId", kShip}, {"modules", {0, 1, 2, 3}}}).value("success", false));
    current = Enter(device);
    ASSERT_TRUE(current);
    OpenShips();
    auto* found = widgets::UIDriver::Find("ShipModule");
    auto* menu = found ? found->GetComponent<ShipModule>() : nullptr;
    ASSERT_TRUE(menu);
    auto* cell = testing_support::ShipCell(menu, kShip);
    ASSERT_TRUE(cell);
    for (auto& a : widgets::EventTrigger::Get(&cell->gameObject())->onClick) a();
    ASSERT_TRUE(Pump([&] { return menu->DetailShown(); }, 3));
    Run(1.0);
    const json w0 = WorldPlayer();
    const int level = w0["dock"]["ships"][kShip]["level"];
    const size_t before = Sent("upgradeShip").size();

    Tap("ItemCanUp/UpgradeEffect/BtnUpgrade");
    const size_t from = ended.size();
    CutNext("upgradeShip", CutProxy::Cut::Reset);
    Tap("PopPropUpgrade/Bg/BtnConfirm");
    RetryFromDialog("upgradeShip", from);
    SentOnceAndRetriedOnce("upgradeShip", before);

    const json w = WorldPlayer();
    EXPECT_EQ(w["dock"]["ships"][kShip]["level"], level + 1);
    EXPECT_LT(w["gold"].get<int>(), w0["gold"].get<int>());
    EXPECT_EQ(current->dock.ships[kShip].level, level + 1);
    EXPECT_EQ(current->gold, w["gold"].get<int>());
    EXPECT_TRUE(TopBarAgrees());
    EXPECT_TRUE(menu->DetailShown());
    // The back key closes the detail, and the lobby goes on.
    Back();
    EXPECT_TRUE(Pump([&] { return !menu->DetailShown(); }, 2));
    LobbyGoesOn();
}

// A mail with a gem gift whose answer dies under a reset: the gift arrives
// once and is paid once.
TEST_F(LostReply, AGemGiftMailResetAfterTheServerTookItIsSentAndPaidOnce) {
    auto friendly = Login("lost-reply-friend");
    ASSERT_TRUE(friendly);
    ASSERT_TRUE(Seasoned({{"gem", 1000}}));
    current->statistic["score"] = 5000;  // gift mail opens at 4000 trophies
    const auto gemOf = [this](const std::string& id) {
        return sandbox->Control("world/player?id=" + id, json::object(), "GET")["gem"].get<int>();
    };
    const int friendGem = gemOf(friendly->id), gem = gemOf(current->id);

    auto t = engine::Resources::LoadTemplate(PlayerWindowView::TEMPLATE);
    ASSERT_TRUE(t);
    auto* card = t->Instantiate(&panelGo->transform())->GetComponent<PlayerWindowView>();
    ASSERT_TRUE(card);
    ui.Frames(1);
    size_t from = ended.size();
    card->OpenView(friendly->id);
    ASSERT_TRUE(Pump([&] { return Ended("recv", "findPlayer", from); }));
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("PlayerWindow/EmailBtn"));
    ui.Frames(2);
    auto* go = widgets::UIDriver::Find("PopGiveGifts");
    ASSERT_TRUE(go);
    auto* composer = go->GetComponent<GiveGiftsPop>();
    composer->GetGiftGem(20);
    composer->labelInput->SetValue("fair winds");
    ui.Frames(2);
    const size_t before = Sent("sendMail").size();
    from = ended.size();
    CutNext("sendMail", CutProxy::Cut::Reset);
    ASSERT_TRUE(ui.Tap("PopGiveGifts/BtnSend"));
    RetryFromDialog("sendMail", from);
    SentOnceAndRetriedOnce("sendMail", before);

    const auto& tab = ShipOutsideDB::shipOutside;
    const int postage = static_cast<int>(std::ceil(std::max(tab.mailFee + tab.mailFeeRate * 20.f, static_cast<float>(tab.mailFee))));
    EXPECT_EQ(gemOf(friendly->id), friendGem + 20);
    EXPECT_EQ(gemOf(current->id), gem - 20 - postage);
    EXPECT_EQ(current->gem, gem - 20 - postage);
    EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find("PopGiveGifts") == nullptr; }, 3)) << widgets::UIDriver::Snapshot();
    // The card goes on: the composer opens again.
    ASSERT_TRUE(ui.Tap("PlayerWindow/EmailBtn"));
    ui.Frames(2);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiveGifts"));
}

}  // namespace
