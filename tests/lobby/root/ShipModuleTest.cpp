// The ship menu: the list's cells and rows, the way into a built ship's
// detail and back, the full view, the part slots and the upgrade block, the
// sale of excess parts and the refresh after fleet changes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "core/CameraEffects.h"
#include "core/ShipOutside.h"
#include "engine/Input.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/fleet/GrayUnlock.h"
#include "lobby/fleet/ShipModule.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "session/Player.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "tests/support/ShipCells.h"
#include "ui/BasePanel.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "widgets/Tween.h"

namespace {

const ShipOutside& Table() { return ShipOutsideDB::shipOutside; }
int Quality(int s) { return Table().shipsBase[static_cast<size_t>(s)].quality; }
int Need(int s, int level) { return Table().upgrade[static_cast<size_t>(Quality(s))][static_cast<size_t>(level)].count; }

struct ShipMenu : LobbyFixture {
    // Twenty ships, none built, no parts; ship 0 at level 1.
    static json Fleet() {
        json p = Profile();
        json ships = json::array();
        for (int i = 0; i < 20; ++i)
            ships.push_back({{"active", {false, false, false, false}}, {"level", i == 0 ? 1 : 0}, {"modules", {0, 0, 0, 0}},
                             {"deckIdx", 0}});
        p["dock"] = {{"current", 0}, {"ships", ships}};
        return p;
    }
    void Open(const json& p) {
        OpenLobby(p);
        Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
        ui.Seconds(0.8);
        ASSERT_TRUE(Menu());
    }
    // Ship 0's detail, its slot 0 holding 7 more than the ship can still use
    // (the limit, returned).
    int OpenExcess(json& p) {
        int limit = 0;
        for (size_t l = 1; l < Table().upgrade[static_cast<size_t>(Quality(0))].size(); ++l)
            limit += Need(0, static_cast<int>(l));
        p["dock"]["ships"][0]["modules"] = {limit + 7, 0, 0, 0};
        Open(p);
        Click(Cell(0));
        ui.Frames(2);
        return limit;
    }
    // Ship 0's detail with every slot enhanced, its upgrade pop-up open.
    void OpenUpgradePop(json& p) {
        p["dock"]["ships"][0]["active"] = {true, true, true, true};
        p["gold"] = 100000;
        Open(p);
        Click(Cell(0));
        ui.Seconds(0.5);
        ASSERT_TRUE(ui.Tap("ItemCanUp/UpgradeEffect/BtnUpgrade"));
        ui.Seconds(0.5);
        ASSERT_TRUE(widgets::UIDriver::Find("PopPropUpgrade/Bg/BtnConfirm")) << widgets::UIDriver::Snapshot();
    }
    ShipModule* Menu() const {
        auto* go = widgets::UIDriver::Find("ShipModule");
        return go ? go->GetComponent<ShipModule>() : nullptr;
    }
    ShipPanel* Page() const { return dynamic_cast<ShipPanel*>(Root()->activeMP.get()); }
    engine::Transform* Cell(int s) const { return testing_support::ShipCell(Menu(), s); }
    static std::string Text(engine::Transform* t) {
        auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    }
    static void Click(engine::Transform* t) {
        ASSERT_TRUE(t);
        for (auto& a : widgets::EventTrigger::Get(&t->gameObject())->onClick) a();
    }
    void Key() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    }
};

TEST_F(ShipMenu, CellsShowTheProgressOfEachShipInItsCategoryRow) {
    json p = Fleet();
    const int need3 = Need(3, 0), need6 = Need(6, 0);
    p["dock"]["ships"][3]["modules"] = {need3, need3, need3, 0};          // 3/4
    p["dock"]["ships"][6]["modules"] = {need6, need6, need6, need6};      // ready to build
    p["dock"]["ships"][0]["modules"] = {Need(0, 1), 0, 0, 0};             // built, enhanceable
    Open(p);
    ShipModule* m = Menu();
    EXPECT_TRUE(m->ListShown());
    const auto& view = Table().viewShip;
    ASSERT_EQ(static_cast<int>(view.size()), m->gridQuality->transform().childCount());

    engine::Transform* three = Cell(3);
    EXPECT_EQ(Text(three->Find("SpriteBuild/LabelProp")), "3/4");
    EXPECT_FLOAT_EQ(three->gameObject().GetComponent<widgets::Sprite>()->color.a, 0.3f);
    EXPECT_FALSE(three->Find("SpriteBuild/SpriteCan")->gameObject().activeSelf());
    engine::Transform* six = Cell(6);
    EXPECT_EQ(Text(six->Find("SpriteBuild/LabelProp")), "4/4");
    EXPECT_FLOAT_EQ(six->gameObject().GetComponent<widgets::Sprite>()->color.a, 1.0f);
    EXPECT_TRUE(six->Find("SpriteBuild/SpriteCan")->gameObject().activeSelf());
    EXPECT_EQ(six->Find("SpriteBuild/LabelProp")->gameObject().GetComponent<widgets::Label>()->color,
              ShipModule::READY_COLOR);
    EXPECT_TRUE(Cell(0)->Find("SpriteUpgrade")->gameObject().activeSelf());

    // Categories 3 and 4 hide their first two cells and show ships 4c + k.
    for (size_t i = 0; i < view.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Transform* row = m->gridQuality->transform().GetChild(static_cast<int>(i));
        engine::Transform* cells = row->Find("GridShip");
        const int c = view[i];
        for (int k = 0; k < 4; ++k) {
            const int s = ShipModule::CellShip(c, k);
            EXPECT_EQ(cells->GetChild(k)->gameObject().activeSelf(), s >= 0) << k;
            // The shipped table puts each ship where its category's row looks for it.
            if (s >= 0) {
                EXPECT_EQ(Text(cells->GetChild(k)->Find("SpriteBg/LabelTypeName")), Text(row->Find("LabelQuality")))
                    << "cell " << k << " ship " << s;
            }
        }
        EXPECT_EQ(row->Find("SpriteFrame")->gameObject().GetComponent<widgets::Sprite>()->height == 520, i > 2);
    }
    EXPECT_EQ(ShipModule::CellShip(3, 2), 14);
    EXPECT_EQ(ShipModule::CellShip(3, 3), 15);
    EXPECT_EQ(ShipModule::CellShip(4, 2), 18);
    EXPECT_EQ(ShipModule::CellShip(4, 3), 19);

    // Unbuilt ships open the build pop-up, never the detail.
    for (int s : {3, 6}) {
        Click(Cell(s));
        ui.Frames(2);
        auto* pop = widgets::UIDriver::Find("PopBuild");
        ASSERT_TRUE(pop) << s;
        EXPECT_FALSE(m->DetailShown());
        pop->GetComponent<BuildPop>()->Close();
        ui.Frames(2);
    }
    EXPECT_TRUE(m->ListShown());
}

TEST_F(ShipMenu, TheBackKeyWalksFullViewDetailAndListThenLeavesThePage) {
    Open(Fleet());
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Frames(2);
    EXPECT_TRUE(m->DetailShown());
    EXPECT_FALSE(m->ListShown());
    EXPECT_FALSE(Page()->itemLeft->activeSelf());
    EXPECT_EQ(m->nowIndex, 0);
    ui.Seconds(1.0);  // the camera settles into its still view
    m->FullViewOn();
    EXPECT_TRUE(m->m_isShowShip);
    EXPECT_TRUE(m->itemView->activeSelf());
    Key();
    EXPECT_FALSE(m->m_isShowShip);
    EXPECT_TRUE(m->DetailShown());
    Key();
    EXPECT_TRUE(m->ListShown());
    EXPECT_TRUE(Page()->itemLeft->activeSelf());
    Key();
    ui.Seconds(1.5);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
}

// A page left while the full view is on (the bars themselves take no taps
// then) brings the bars back.
TEST_F(ShipMenu, LeavingThePageInTheFullViewBringsTheBarsBack) {
    Open(Fleet());
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(1.0);
    m->FullViewOn();
    ASSERT_TRUE(m->m_isShowShip);
    auto alpha = [](engine::Component* bar) {
        auto* p = bar ? bar->GetComponent<widgets::Panel>() : nullptr;
        return p ? p->alpha() : -1.0f;
    };
    EXPECT_FLOAT_EQ(alpha(Root()->bottomMenu.get()), 0.0f);
    Root()->bottomMenu->ForwardMenu(4);
    ui.Seconds(1.5);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
    EXPECT_FLOAT_EQ(alpha(Root()->bottomMenu.get()), 1.0f);
    EXPECT_FLOAT_EQ(alpha(Root()->topInfo.get()), 1.0f);
}

// In the full view the faded bars and detail take no taps: a press where the
// battle button or the detail's back button was leaves the player in the view.
// Back from it, the same buttons answer again.
TEST_F(ShipMenu, TheFadedBarsAndDetailOfTheFullViewTakeNoTaps) {
    Open(Fleet());
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(1.0);
    const auto battle = widgets::UIDriver::ScreenPointOf("BottomMenu/ItemTween/BtnBattle");
    const auto backChoose = widgets::UIDriver::ScreenPointOf("ItemInfo/BtnBackChoose");
    ASSERT_TRUE(battle && backChoose);
    m->FullViewOn();
    ASSERT_TRUE(m->m_isShowShip);
    for (auto at : {*battle, *backChoose}) {
        ui.Tap(at);
        ui.Seconds(0.5);
    }
    ASSERT_FALSE(Root()->bottomMenu->CheckIsBattle());  // the ship page, and with it the menu, is still there
    EXPECT_TRUE(m->m_isShowShip);
    EXPECT_TRUE(m->DetailShown());
    m->FullViewOff();
    ui.Frames(2);
    ui.Tap(*backChoose);
    ui.Seconds(0.5);
    EXPECT_FALSE(m->DetailShown());
    ui.Tap(*battle);
    ui.Seconds(1.5);
    EXPECT_TRUE(Root()->bottomMenu->CheckIsBattle());
}

TEST_F(ShipMenu, SlotsAndTheUpgradeBlockFollowThePartsAndEnhancements) {
    json p = Fleet();
    const int need = Need(0, 1);
    p["dock"]["ships"][0]["modules"] = {need, need - 1, 0, 0};
    p["dock"]["ships"][0]["active"] = {false, false, true, true};
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    engine::Transform* ready = m->Slot(0);
    engine::Transform* short1 = m->Slot(1);
    EXPECT_NEAR(ready->localPosition().x, ShipModule::SLOT_IN_X, 0.01);
    EXPECT_TRUE(ready->Find("SpritePropEB")->gameObject().activeSelf());
    EXPECT_TRUE(ready->Find("SpriteArrow")->gameObject().activeSelf());
    EXPECT_NEAR(short1->localPosition().x, ShipModule::SLOT_OUT_X, 0.01);
    EXPECT_FALSE(short1->Find("SpritePropEB")->gameObject().activeSelf());
    EXPECT_NE(Text(short1->Find("SpriteInfoBack/LabelLvInfo")).find('/'), std::string::npos);
    // An enhanced slot: the plain count on the framed background.
    auto* bg2 = m->Slot(2)->Find("SpritePropBg")->gameObject().GetComponent<widgets::Sprite>();
    EXPECT_EQ(bg2->spriteName, "shop_part_bg_circle_" + std::to_string(Quality(0)) + "_frame");
    EXPECT_EQ(LabelText("ItemNotUp/LabelDesc"), "Parts Enhanced:");
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "2/4");

    // The slot selection: another slot moves it, the same slot keeps it, a press elsewhere ends it.
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
    ui.Frames(1);
    EXPECT_EQ(m->nowSelect.get(), &ready->gameObject());
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
    ui.Frames(1);
    EXPECT_EQ(m->nowSelect.get(), &ready->gameObject());
    ui.Tap(engine::Vector2{5, 5});
    ui.Frames(2);
    EXPECT_FALSE(m->nowSelect);
    // The slot that lost the selection slides back in line with the other enhanceable slots.
    ui.Seconds(0.3);
    EXPECT_NEAR(ready->localPosition().x, ShipModule::SLOT_IN_X, 0.01);

    // Four slots enhanced: the upgrade is offered and every bar carries the yellow remainder.
    player->dock.ships[0].active = {true, true, true, true};
    m->RefreshItemUpgrade(false);
    EXPECT_EQ(LabelText("ItemCanUp/LabelUpgrade"), "Upgrade Ship");
    EXPECT_EQ(LabelText("ItemCanUp/UpgradeEffect/BtnUpgrade/TablePrice/LabelPrice"),
              BasePanel::AutoAddComma(BasePanel::ShipUpgradeGold(0, "Upgrade")));
    auto* add = m->Slot(3)->Find("Progress/ProgressAdd/LabelAdd")->gameObject().GetComponent<widgets::Label>();
    EXPECT_EQ(add->color, ShipModule::UPGRADE_COLOR);
    EXPECT_EQ(add->processedText().rfind("+", 0), 0u);
}

TEST_F(ShipMenu, TheStatsOfTheShownShipAtItsLevelTheNextTheBonusAndTheScale) {
    json p = Fleet();
    p["dock"]["ships"][0]["active"] = {true, false, false, false};
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    const auto& rows = Table().allSD[0];
    ASSERT_GE(rows.size(), 3u);
    auto stats = [](const ShipData& d) { return std::array<int, 4>{d.armor, d.mDPS, d.sDPS, d.DF}; };
    auto check = [&](int level) {
        const bool top = static_cast<size_t>(level) + 1 >= rows.size();
        const auto now = stats(rows[static_cast<size_t>(level)]);
        const auto up = top ? now : stats(rows[static_cast<size_t>(level) + 1]);
        const std::array<int, 4> named{m->ShipArmor(), m->ShipMDPS(), m->ShipSDPS(), m->ShipDF()};
        const std::array<int, 4> namedUp{m->ShipArmorUp(), m->ShipMDPSUp(), m->ShipSDPSUp(), m->ShipDFUp()};
        const std::array<int, 4> namedEnh{m->ShipArmorEnhance(), m->ShipMDPSEnhance(), m->ShipSDPSEnhance(),
                                          m->ShipDFEnhance()};
        const std::array<int, 4> namedMax{m->ShipArmorMax(), m->ShipMDPSMax(), m->ShipSDPSMax(), m->ShipDFMax()};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + " stat " + std::to_string(i));
            EXPECT_EQ(named[i], now[i]);
            EXPECT_EQ(namedUp[i], up[i]);
            EXPECT_EQ(namedEnh[i], static_cast<int>(std::ceil(static_cast<float>(up[i] - now[i]) * 0.8f)));
            EXPECT_EQ(namedMax[i], std::max(1, BasePanel::GetShipPropMax(0, static_cast<int>(i))));
        }
    };
    check(1);
    // The enhanced armour slot shows the level's value with its bonus.
    EXPECT_EQ(Text(m->Slot(0)->Find("Progress/LabelValue")), std::to_string(m->ShipArmor() + m->ShipArmorEnhance()));
    // At the top level there is no next row: no rise and no bonus.
    player->dock.ships[0].level = static_cast<int>(rows.size()) - 1;
    check(static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(m->ShipMDPSEnhance(), 0);
}

// Slots full to the top of the wire's range: the confirm reads the whole excess
// and its total, not numbers wrapped round to negatives.
TEST_F(ShipMenu, TheSaleOfAHugeExcessReadsItsWholeCountAndTotal) {
    json p = Fleet();
    const int top = std::numeric_limits<int>::max();
    p["dock"]["ships"][0]["modules"] = {top, top, 0, 0};
    Open(p);
    Click(Cell(0));
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("TableBtn/BtnShipSell"));
    ui.Frames(2);
    ASSERT_TRUE(widgets::UIDriver::Find("PopCrewConfirm"));
    const long long price = Table().overPartPrice[static_cast<size_t>(Quality(0))];
    EXPECT_EQ(LabelText("PopCrewConfirm/Bg/LabelContent"), "Sell " + std::to_string(top) + " parts, " +
                                                               std::to_string(price) + " gold per part, total " +
                                                               std::to_string(top * price) + " gold");
}

// A build answered "done" without the fleet leaves the profile's ship unbuilt;
// the detail that opens for it offers no enhancement of a ship not built.
TEST_F(ShipMenu, ABuildAnsweredWithoutItsFleetOffersNoEnhancement) {
    json p = Fleet();
    const int need = Need(1, 0);
    p["dock"]["ships"][1]["modules"] = {need, need, need, need};
    p["gold"] = 100000;
    Open(p);
    ShipModule* m = Menu();
    m->TapCell(1);
    ui.Seconds(0.5);
    ASSERT_TRUE(widgets::UIDriver::Find("PopBuild/Bg/BtnConfirm"));
    Queue("buildShip", {{"success", true}});
    ASSERT_TRUE(ui.Tap("PopBuild/Bg/BtnConfirm"));
    ui.Seconds(1.0);
    ASSERT_EQ(Sent("buildShip"), 1);
    ASSERT_TRUE(m->DetailShown());
    ASSERT_EQ(m->nowIndex, 1);
    ASSERT_EQ(player->dock.ships[1].level, 0);  // the old fleet stands
    for (int slot = 0; slot < 4; ++slot) {
        engine::Transform* eb = m->Slot(slot) ? m->Slot(slot)->Find("SpritePropEB") : nullptr;
        ASSERT_TRUE(eb) << slot;
        EXPECT_FALSE(eb->gameObject().activeSelf()) << slot;
    }
}

TEST_F(ShipMenu, AShipJustBuiltPlaysTheStagePulseOfTheRoot) {
    Open(Fleet());
    ASSERT_TRUE(Root()->around);
    Menu()->BuildShipAnimation(0);
    ASSERT_TRUE(Root()->grayUnlock);  // found on the stage camera
    EXPECT_EQ(&Root()->grayUnlock->gameObject(), &Root()->around->gameObject());
    EXPECT_TRUE(Root()->grayUnlock->isUnlocking());
}

// The pulse for a ship just built ends when the player leaves its menu, for
// another page or for the crew menu, instead of glowing on under them.
TEST_F(ShipMenu, TheStagePulseEndsWithTheMenuThatStartedIt) {
    Open(Fleet());
    for (const char* leave : {"battle page", "crew menu"}) {
        if (!Menu()) {
            Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
            ui.Seconds(0.8);
        }
        ASSERT_TRUE(Menu()) << leave;
        Menu()->BuildShipAnimation(0);
        GrayUnlock* pulse = Root()->grayUnlock.get();
        ASSERT_TRUE(pulse && pulse->isUnlocking()) << leave;
        ui.Seconds(0.5);
        if (std::string(leave) == "battle page") Root()->bottomMenu->ForwardMenu(4);
        else Page()->ForwardSelectMenu(1);
        ui.Seconds(0.5);
        EXPECT_FALSE(Menu()) << leave;
        EXPECT_FALSE(pulse->isUnlocking()) << leave;
        EXPECT_FALSE(pulse->bloom && pulse->bloom->enabled()) << leave;
        EXPECT_FLOAT_EQ(pulse->bloom ? pulse->bloom->intensity : pulse->baseIntensity, pulse->baseIntensity) << leave;
    }
}

TEST_F(ShipMenu, TheSaleConfirmsTheExcessAndTakesOnlyASuccessfulReply) {
    json p = Fleet();
    const int limit = OpenExcess(p);
    ShipModule* m = Menu();
    ASSERT_EQ(BasePanel::ShipPropOverNum(0), 7);
    EXPECT_TRUE(m->btnShipSell->activeSelf());
    const int price = Table().overPartPrice[static_cast<size_t>(Quality(0))];
    ASSERT_TRUE(ui.Tap("TableBtn/BtnShipSell"));
    ui.Frames(2);
    auto* confirm = widgets::UIDriver::Find("PopCrewConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(LabelText("PopCrewConfirm/Bg/LabelContent"), "Sell 7 parts, " + std::to_string(price) +
                                                               " gold per part, total " + std::to_string(7 * price) + " gold");
    // A refusal (the fixture's default reply) changes nothing.
    const int gold = player->gold;
    confirm->GetComponent<CrewConfirmPop>()->Confirm();
    ui.Seconds(0.5);
    EXPECT_EQ(Sent("sellModule"), 1);
    EXPECT_EQ(LastBody("sellModule")["shipId"], 0);
    EXPECT_EQ(player->gold, gold);
    EXPECT_EQ(player->dock.ships[0].modules[0], limit + 7);
    EXPECT_TRUE(m->btnShipSell->activeSelf());
    // A success takes the gold and the fleet and hides the sale.
    json dock = p["dock"];
    dock["ships"][0]["modules"] = {limit, 0, 0, 0};
    Queue("sellModule", {{"success", true}, {"gold", gold + 7 * price}, {"dock", dock}});
    const int goldShown = Root()->topInfo->goldRecord;
    m->CallbackSell();
    ui.Seconds(0.5);
    EXPECT_EQ(player->gold, gold + 7 * price);
    EXPECT_FALSE(m->btnShipSell->activeSelf());
    // The top bar's gold rolls up to the sale's rather than jumping.
    EXPECT_EQ(Root()->topInfo->goldRecord, goldShown);
    ui.Seconds(3);
    EXPECT_EQ(Root()->topInfo->goldRecord, gold + 7 * price);
}

// The same account sold the excess on another device: the refusal carries the
// server's fleet and gold, which replace the stale ones, so the sale is no
// longer offered for an excess that is gone and refused at every press.
TEST_F(ShipMenu, ARefusedSaleTakesTheServersFleetAndGold) {
    json p = Fleet();
    const int limit = OpenExcess(p);
    ShipModule* m = Menu();
    ASSERT_TRUE(m->btnShipSell->activeSelf());
    json dock = p["dock"];
    dock["ships"][0]["modules"] = {limit, 0, 0, 0};
    Queue("sellModule", {{"success", false}, {"errorCode", 13}, {"gold", 12345}, {"gem", 77}, {"dock", dock}});
    m->CallbackSell();
    ui.Seconds(0.5);
    ASSERT_EQ(Sent("sellModule"), 1);
    EXPECT_EQ(player->dock.ships[0].modules[0], limit);
    EXPECT_EQ(player->gold, 12345);
    EXPECT_EQ(player->gem, 77);
    EXPECT_EQ(Root()->topInfo->goldRecord, 12345);
    EXPECT_FALSE(m->btnShipSell->activeSelf());
}

TEST_F(ShipMenu, AFleetChangeAfterABuildOrUpgradeIsSkippedOnceOnly) {
    json p = Fleet();
    Open(p);
    ShipModule* m = Menu();
    const int need = Need(1, 0);
    player->dock.ships[1].modules = {need, need, need, need};
    ShipModuleMarks::isBuildOrUpdate = true;
    m->RefreshByShipDataChange();
    EXPECT_FALSE(ShipModuleMarks::isBuildOrUpdate);
    EXPECT_EQ(Text(Cell(1)->Find("SpriteBuild/LabelProp")), "0/4");
    // The next change (a donation push, say) refreshes again.
    m->RefreshByShipDataChange();
    EXPECT_EQ(Text(Cell(1)->Find("SpriteBuild/LabelProp")), "4/4");
}

// The back key closes the enhance pop-up while its request is out; the
// server's answer must still show in the detail, which no animation redraws.
TEST_F(ShipMenu, AnEnhanceAnsweredAfterItsPopUpClosedShowsInTheDetail) {
    json p = Fleet();
    const int need = Need(0, 1);
    p["dock"]["ships"][0]["modules"] = {need, 0, 0, 0};
    p["gold"] = 100000;
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
    ui.Seconds(0.3);
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropEB/BtnEnhance"));
    ui.Seconds(0.5);
    ASSERT_TRUE(widgets::UIDriver::Find("PopPropUpgrade/Bg/BtnConfirm")) << widgets::UIDriver::Snapshot();
    holdPaths = {"upgradeModule"};
    json reply = {{"success", true}, {"gold", 99000}, {"gem", 0}, {"dock", p["dock"]}};
    reply["dock"]["ships"][0]["active"] = {true, false, false, false};
    reply["dock"]["ships"][0]["modules"] = {0, 0, 0, 0};
    Queue("upgradeModule", reply);
    ASSERT_TRUE(ui.Tap("PopPropUpgrade/Bg/BtnConfirm"));
    ui.Frames(2);
    ASSERT_EQ(Sent("upgradeModule"), 1);
    Key();
    ui.Seconds(0.5);
    ASSERT_FALSE(widgets::UIDriver::Find("PopPropUpgrade"));
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "0/4");
    Release("upgradeModule");
    ui.Seconds(1.5);  // the ship page's one-second tick takes the fleet change
    EXPECT_TRUE(player->dock.ships[0].active[0]);
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "1/4");
    EXPECT_FALSE(m->Slot(0)->Find("SpritePropEB")->gameObject().activeSelf());
    EXPECT_EQ(Text(m->Slot(0)->Find("SpriteInfoBack/LabelLvInfo")), "0");
    std::vector<bool> on{true, false, false, false};
    EXPECT_EQ(Text(m->itemShipInfo->transform().Find("SpriteBg/LabelCP")),
              std::to_string(BasePanel::GetCurrentShipPower(on, 0, 1)));
    EXPECT_FALSE(ShipModuleMarks::isBuildOrUpdate);
}

// Between the closed pop-up and the late answer a press ends the selection or
// moves it to another slot: the slot the enhancement was for still rolls its
// stat to the enhanced figure, and the other slot keeps its own.
struct LateEnhance : ShipMenu {
    void PressThenAnswer(const char* press) {
        json p = Fleet();
        const int need = Need(0, 1);
        p["dock"]["ships"][0]["modules"] = {need, need, 0, 0};
        p["gold"] = 100000;
        Open(p);
        ShipModule* m = Menu();
        Click(Cell(0));
        ui.Seconds(0.5);
        const std::string other = Text(m->Slot(1)->Find("Progress/LabelValue"));
        ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
        ui.Seconds(0.3);
        ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropEB/BtnEnhance"));
        ui.Seconds(0.5);
        holdPaths = {"upgradeModule"};
        json reply = {{"success", true}, {"gold", 99000}, {"gem", 0}, {"dock", p["dock"]}};
        reply["dock"]["ships"][0]["active"] = {true, false, false, false};
        reply["dock"]["ships"][0]["modules"] = {0, need, 0, 0};
        Queue("upgradeModule", reply);
        ASSERT_TRUE(ui.Tap("PopPropUpgrade/Bg/BtnConfirm"));
        ui.Frames(2);
        Key();
        ui.Seconds(0.5);
        ASSERT_FALSE(widgets::UIDriver::Find("PopPropUpgrade"));
        ASSERT_TRUE(ui.Tap(press));
        ui.Seconds(0.3);
        Release("upgradeModule");
        ui.Seconds(2.5);
        EXPECT_EQ(Text(m->Slot(0)->Find("Progress/LabelValue")), std::to_string(m->ShipArmor() + m->ShipArmorEnhance()));
        EXPECT_EQ(Text(m->Slot(1)->Find("Progress/LabelValue")), other);
        EXPECT_FALSE(m->Slot(0)->Find("SpritePropEB")->gameObject().activeInHierarchy());
    }
};

TEST_F(LateEnhance, APressOnEmptySpaceEndedTheSelection) { PressThenAnswer("ItemNotUp/LabelDesc"); }

TEST_F(LateEnhance, ATapMovedTheSelectionToAnotherSlot) { PressThenAnswer("GridProp/1/SpritePropBB"); }

// The same for an upgrade: the header's level picture and power, and the
// slots, follow the server's answer.
TEST_F(ShipMenu, AnUpgradeAnsweredAfterItsPopUpClosedShowsItsLevelAndPower) {
    json p = Fleet();
    ASSERT_NO_FATAL_FAILURE(OpenUpgradePop(p));
    holdPaths = {"upgradeShip"};
    json reply = {{"success", true}, {"gold", 99000}, {"gem", 0}, {"dock", p["dock"]}};
    reply["dock"]["ships"][0]["active"] = {false, false, false, false};
    reply["dock"]["ships"][0]["level"] = 2;
    Queue("upgradeShip", reply);
    ASSERT_TRUE(ui.Tap("PopPropUpgrade/Bg/BtnConfirm"));
    ui.Frames(2);
    ASSERT_EQ(Sent("upgradeShip"), 1);
    Key();
    ui.Seconds(0.5);
    ASSERT_FALSE(widgets::UIDriver::Find("PopPropUpgrade"));
    Release("upgradeShip");
    ui.Seconds(2.5);
    std::vector<bool> off{false, false, false, false};
    EXPECT_EQ(Text(Menu()->itemShipInfo->transform().Find("SpriteBg/LabelCP")),
              std::to_string(BasePanel::GetCurrentShipPower(off, 0, 2)));
    EXPECT_EQ(Menu()->itemShipInfo->transform().Find("SpriteBg/SpriteLv")->gameObject().GetComponent<widgets::Sprite>()->spriteName,
              BasePanel::ShipLvImage(0));
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "0/4");
}

// A refusal carries the server's fleet: here the ship was taken to its top
// level elsewhere. No success animation runs, so the fleet refresh itself
// must bring the header and the stat bars to that level, as opening the
// detail would show them.
TEST_F(ShipMenu, ARefusedUpgradeCarryingTheTopLevelShowsThatLevelInHeaderAndBars) {
    json p = Fleet();
    ASSERT_NO_FATAL_FAILURE(OpenUpgradePop(p));
    ShipModule* m = Menu();
    const int top = static_cast<int>(Table().upgrade[static_cast<size_t>(Quality(0))].size());
    json dock = p["dock"];
    dock["ships"][0]["level"] = top;
    dock["ships"][0]["active"] = {false, false, false, false};
    Queue("upgradeShip", {{"success", false}, {"errorCode", 13}, {"gold", 100000}, {"gem", 0}, {"dock", dock}});
    ASSERT_TRUE(ui.Tap("PopPropUpgrade/Bg/BtnConfirm"));
    ui.Seconds(1.5);  // the ship page's one-second tick takes the fleet change
    ASSERT_EQ(Sent("upgradeShip"), 1);
    EXPECT_FALSE(widgets::UIDriver::Find("PopPropUpgrade"));
    EXPECT_EQ(LabelText("ItemNotUp/LabelDesc"), "Reach max level");
    std::vector<bool> off{false, false, false, false};
    EXPECT_EQ(Text(m->itemShipInfo->transform().Find("SpriteBg/LabelCP")),
              std::to_string(BasePanel::GetCurrentShipPower(off, 0, top)));
    EXPECT_EQ(m->itemShipInfo->transform().Find("SpriteBg/SpriteLv")->gameObject().GetComponent<widgets::Sprite>()->spriteName,
              BasePanel::ShipLvImage(0));
    const std::array<int, 4> stat{m->ShipArmor(), m->ShipMDPS(), m->ShipSDPS(), m->ShipDF()};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(Text(m->Slot(s)->Find("Progress/LabelValue")), std::to_string(stat[static_cast<size_t>(s)])) << "slot " << s;
        EXPECT_EQ(Text(m->Slot(s)->Find("Progress/ProgressAdd/LabelAdd")), "") << "slot " << s;
    }
}

TEST_F(ShipMenu, TheConfirmRunsItsActionOnlyOnConfirm) {
    OpenLobby();
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto t = engine::Resources::LoadTemplate(CrewConfirmPop::TEMPLATE);
        auto* pop = t->Instantiate(&Root()->transform())->GetComponent<CrewConfirmPop>();
        int runs = 0;
        pop->Show(Root(), "Remove all", "Are you sure you want to remove all?", [&] { ++runs; });
        ui.Frames(2);
        EXPECT_EQ(LabelText("PopCrewConfirm/Bg/BtnConfirm/LabelBN"), "Confirm");
        if (way == 0) {
            for (auto& a : widgets::EventTrigger::Get(pop->btnDisable.get())->onPress) a();
        } else if (way == 1) {
            Key();
        } else {
            pop->Confirm();
            pop->Confirm();
        }
        ui.Frames(2);
        EXPECT_FALSE(widgets::UIDriver::Find("PopCrewConfirm"));
        EXPECT_EQ(runs, way == 2 ? 1 : 0);
    }
}

}  // namespace

namespace {

TEST(ShipMenuRolls, RollsStepATwentiethRoundedUpAndLandOnTheTarget) {
    EXPECT_EQ(ShipModule::RollStep(57), 3);
    EXPECT_EQ(ShipModule::RollStep(0), 0);
    struct Case {
        const char* which;
        int shown, base, amount, steps, step;
    } cases[] = {
        {"Enhance", 100, 100, 40, 20, 2},  // a bonus of 40: twenty steps of 2
        {"Upgrade", 100, 105, 5, 5, 1},    // an upgrade that adds 5: steps of 1
        {"Enhance", 10, 10, 7, 7, 1},
        {"Enhance", 0, 100, 0, 1, 0},   // top level, an empty label: no bonus to roll, it lands at once
        {"Enhance", 0, 100, -5, 1, 0},  // a next row lower than this one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ProgressObj o;
        o.b_num = c.shown;
        o.l_num = c.base;
        o.a_num = c.amount;
        o.max = 200;
        o.which = c.which;
        const int target = std::string(c.which) == "Enhance" ? c.base + c.amount : c.base;
        int steps = 1;
        int last = o.b_num;
        while (!ShipModule::AddProgress(o)) {
            EXPECT_EQ(o.b_num - last, c.step);
            last = o.b_num;
            ++steps;
            ASSERT_LT(steps, 100);
        }
        EXPECT_EQ(o.b_num, target);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(ShipMenu, AnEnhanceSuccessRollsThePowerAndTheStatAndFramesTheSlot) {
    json p = Fleet();
    const int need = Need(0, 1);
    p["dock"]["ships"][0]["modules"] = {need, 0, 0, 0};
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    engine::Transform* slot = m->Slot(0);
    const std::string before = Text(slot->Find("Progress/LabelValue"));
    // Closed without success: nothing rolls.
    m->ShowBtnEnhanceGuide("Enhance", false);
    EXPECT_FALSE(m->Running("PlayPower"));
    // The pop-up took an enhanced slot into the profile.
    m->nowSelect = &slot->gameObject();
    player->dock.ships[0].active = {true, false, false, false};
    player->crew.caption = std::make_shared<Caption>(Caption{.level = 1, .exp = 60});  // the reply's captain
    m->ShowBtnEnhanceGuide("Enhance", true);
    EXPECT_TRUE(m->Running("PlayPropEnhance"));
    EXPECT_FALSE(m->nowSelect);
    ui.Seconds(0.4);
    EXPECT_FALSE(slot->Find("Progress/SpriteTween")->gameObject().activeSelf());  // the armour bar has no flash
    auto* count = slot->Find("ProgressProp")->gameObject().GetComponent<widgets::ProgressBar>();
    auto* fore = slot->Find("ProgressProp/SpriteFore")->gameObject().GetComponent<widgets::Sprite>();
    EXPECT_EQ(count->fillDirection, widgets::ProgressBar::FillDirection::TopToBottom);  // the count drains downwards
    EXPECT_EQ(fore->fillDirection, widgets::FillDirection::Horizontal);
    ui.Seconds(2.0);
    EXPECT_FALSE(m->Running("PlayPropEnhance"));
    // Full again as the enhanced slot's ring.
    EXPECT_EQ(count->fillDirection, widgets::ProgressBar::FillDirection::LeftToRight);
    EXPECT_EQ(fore->fillDirection, widgets::FillDirection::Radial360);
    EXPECT_FLOAT_EQ(count->value(), 1.0f);
    std::vector<bool> on{true, false, false, false};
    EXPECT_EQ(Text(m->itemShipInfo->transform().Find("SpriteBg/LabelCP")),
              std::to_string(BasePanel::GetCurrentShipPower(on, 0, 1)));
    EXPECT_NE(Text(slot->Find("Progress/LabelValue")), before);
    EXPECT_EQ(slot->Find("SpritePropBg")->gameObject().GetComponent<widgets::Sprite>()->spriteName,
              "shop_part_bg_circle_" + std::to_string(Quality(0)) + "_frame");
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "1/4");
    // The enhanced slot no longer shows its Enhance button and price.
    EXPECT_FALSE(slot->Find("SpritePropEB")->gameObject().activeInHierarchy()) << widgets::UIDriver::Snapshot();
    // A slot enhanceable again gets the panel back whole.
    player->dock.ships[0].active = {false, false, false, false};
    m->RefreshItemUpgrade(false);
    EXPECT_TRUE(slot->Find("SpritePropEB")->gameObject().activeInHierarchy());
    EXPECT_EQ(slot->Find("SpritePropEB")->localScale().x, 1.0f);
    // The top bar rolled the captain's exp up to the reply's.
    EXPECT_EQ(LabelText("ItemLevel/LabelLevel"), "Lv.1");
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "60/100");
}

TEST_F(ShipMenu, AnUpgradeSuccessRollsEveryBarAndEndsTheLevelPictureAtFourFifths) {
    json p = Fleet();
    p["dock"]["ships"][0]["active"] = {true, true, true, true};
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    player->dock.ships[0].level = 2;
    player->dock.ships[0].active = {false, false, false, false};
    player->crew.caption = std::make_shared<Caption>(Caption{.level = 2, .exp = 130});
    m->ShowBtnEnhanceGuide("Upgrade", true);
    ui.Frames(3);
    EXPECT_TRUE(m->Running("PlayPropUpdate"));
    ui.Seconds(2.5);
    EXPECT_FALSE(m->Running("PlayPropUpdate"));
    engine::Transform* lv = m->itemShipInfo->transform().Find("SpriteBg/SpriteLv");
    EXPECT_NEAR(lv->localScale().x, 0.8f, 1e-4);
    EXPECT_EQ(LabelText("ItemNotUp/LabelNum"), "0/4");
    const auto& d = Table().allSD[0][2];
    EXPECT_EQ(Text(m->Slot(1)->Find("Progress/LabelValue")), std::to_string(d.mDPS));
    // The captain's level-up and exp rolled on the top bar.
    EXPECT_EQ(LabelText("ItemLevel/LabelLevel"), "Lv.2");
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "30/150");
    EXPECT_NE(sounds.find("LevelUpFx"), std::string::npos);
}

TEST_F(ShipMenu, TheEnhanceGuideGoesFromTheSlotToItsButtonAndBackWhenTheSlotRetracts) {
    json p = Fleet();
    p["gameNewGuide"] = "021000000000000";  // "open" done, "enhance" not
    p["dock"]["ships"][0]["modules"] = {Need(0, 1), 0, 0, 0};
    Open(p);
    ShipModule* m = Menu();
    Click(Cell(0));
    ui.Seconds(0.5);
    engine::Transform* slot = m->Slot(0);
    // The one arrow on screen: where it hangs and its offset there.
    auto arrow = [m] {
        std::vector<engine::Transform*> out;
        std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
            if (t->gameObject().name == "ItemGuide" && !t->gameObject().destroyPending()) out.push_back(t);
            for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
        };
        walk(&m->transform());
        return out;
    };
    ASSERT_EQ(arrow().size(), 1u);
    EXPECT_EQ(arrow()[0]->parent(), slot);
    EXPECT_EQ(arrow()[0]->localPosition(), (engine::Vector3{75, 35, 0}));
    // A tap on the slot, none selected: the arrow points at its Enhance button.
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
    ui.Frames(1);
    ASSERT_EQ(arrow().size(), 1u);
    EXPECT_EQ(arrow()[0]->parent(), slot->Find("SpritePropEB/BtnEnhance"));
    EXPECT_EQ(arrow()[0]->localPosition(), (engine::Vector3{0, 20, 0}));
    // A press elsewhere retracts the slot: the arrow goes back to it, to its left.
    ui.Tap(engine::Vector2{5, 5});
    ui.Frames(2);
    EXPECT_FALSE(m->nowSelect);
    ASSERT_EQ(arrow().size(), 1u);
    EXPECT_EQ(arrow()[0]->parent(), slot);
    EXPECT_EQ(arrow()[0]->localPosition(), (engine::Vector3{-100, 0, 0}));
    // Once "enhance" is done a tap takes the arrow away and places none.
    player->gameNewGuide = "022000000000000";
    ASSERT_TRUE(ui.Tap("GridProp/0/SpritePropBB"));
    ui.Frames(1);
    EXPECT_TRUE(arrow().empty());
    ui.Tap(engine::Vector2{5, 5});
    ui.Frames(2);
    EXPECT_TRUE(arrow().empty());
}

TEST_F(ShipMenu, TheScrollGuideRunsOnlyAtTheFirstOpening) {
    json p = Fleet();
    p["gameNewGuide"] = "000000000000000";
    Open(p);
    ui.Seconds(2.5);
    EXPECT_TRUE(player->CheckGuideFinish("scroll"));
    EXPECT_EQ(Sent("changeGuide"), 1);
    Root()->bottomMenu->ForwardMenu(MasterControl::BATTLE_PANEL);
    ui.Seconds(1.5);
    Root()->bottomMenu->ForwardMenu(MasterControl::SHIP_PANEL);
    ui.Seconds(2.5);
    EXPECT_EQ(Sent("changeGuide"), 1);
}

}  // namespace
