// The build and upgrade pop-ups: the gold shortage road, the request, the
// reply taken into the profile, the first-time guide step and its analytics,
// a refused reply, and a build that is not ready.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/root/MasterControl.h"
#include "session/Player.h"
#include "tests/lobby/root/LobbyFixture.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "ui/BasePanel.h"
#include "widgets/Driver.h"
#include "widgets/ProgressBar.h"
#include "widgets/Sprite.h"

namespace {

struct ShipPops : LobbyFixture {
    void BackKey() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        ui.Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        ui.Frames(2);
    }
    template <class P>
    P* Open(const char* path) {
        auto t = engine::Resources::LoadTemplate(path);
        engine::GameObject* go = t ? t->Instantiate(&Root()->transform()) : nullptr;
        return go ? go->GetComponent<P>() : nullptr;
    }
    // A fleet reply: ship 0 at `level` with the given slots enhanced, and the gold and diamonds after.
    static json FleetReply(int level, std::vector<bool> active, int gold, int gem) {
        json ships = json::array();
        for (int i = 0; i < 6; ++i)
            ships.push_back({{"active", i == 0 ? json(active) : json({false, false, false, false})},
                             {"level", i == 0 ? level : 0}, {"modules", {0, 0, 0, 0}}, {"pack", {false, true, false, false}}});
        return {{"success", true}, {"gold", gold}, {"gem", gem}, {"dock", {{"current", 0}, {"ships", ships}}}};
    }
    int StepGold(int ship, int level) const {
        const auto& base = ShipOutsideDB::shipOutside.shipsBase[static_cast<size_t>(ship)];
        return static_cast<int>(std::lround(ShipOutsideDB::shipOutside.upgrade[static_cast<size_t>(base.quality)]
                                                                          [static_cast<size_t>(level)].gold * 0.8f));
    }
};

TEST_F(ShipPops, AnEnhanceShortOfGoldGoesThroughTheShortagePopUpAndTakesTheReply) {
    json p = Profile();
    p["gameNewGuide"] = "000000000000000";  // the first enhancement of this player
    OpenLobby(p);
    player->gold = 10;
    const int cost = StepGold(0, 1);
    std::vector<std::pair<std::string, bool>> closed;
    UpgradePop* pop = Open<UpgradePop>(UpgradePop::TEMPLATE);
    ASSERT_TRUE(pop);
    pop->Show(Root(), 0, "Enhance", {2}, [&](const std::string& w, bool ok) { closed.emplace_back(w, ok); });
    ui.Frames(2);
    pop->Confirm();
    ui.Frames(1);
    EXPECT_EQ(Sent("upgradeModule"), 0);
    // The shortage pop-up for the missing gold.
    ASSERT_TRUE(widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnGo")) << widgets::UIDriver::Snapshot();
    EXPECT_GT(cost, 10);
    // The shortage made up (its pop-up goes and runs the continuation): the same request.
    Queue("upgradeModule", FleetReply(1, {false, false, true, false}, 0, 450));
    ASSERT_TRUE(ui.Tap("PopNotEnough/SpriteBg/BtnGo"));
    ui.Seconds(0.5);
    ASSERT_EQ(Sent("upgradeModule"), 1);
    EXPECT_EQ(LastBody("upgradeModule")["modules"], json::array({2}));
    EXPECT_EQ(LastBody("upgradeModule")["shipId"], 0);
    EXPECT_EQ(player->gold, 0);
    EXPECT_EQ(player->gem, 450);
    EXPECT_TRUE(player->dock.ships[0].active[2]);
    EXPECT_TRUE(player->dock.ships[0].CheckShipPartCanBuy(1));  // the pack offers came with the fleet
    EXPECT_TRUE(ShipModuleMarks::isBuildOrUpdate);
    EXPECT_TRUE(player->CheckGuideFinish("enhance"));
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_EQ(Count("AnalyticsReport::PlayerGuideRecord"), 1);
    EXPECT_EQ(Last("AnalyticsReport::Purchase"), "enhance_ship 1 50");  // the diamonds that made up the gold
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (std::pair<std::string, bool>{"Enhance", true}));
    EXPECT_NE(sounds.find("ChestOpenCardsStengthen"), std::string::npos);
}

TEST_F(ShipPops, ARefusedUpgradeLeavesThePopUpAndTheProfile) {
    OpenLobby();
    player->gold = 100000;
    const int goldBefore = player->gold;
    std::vector<bool> closed;
    UpgradePop* pop = Open<UpgradePop>(UpgradePop::TEMPLATE);
    ASSERT_TRUE(pop);
    pop->Show(Root(), 0, "Upgrade", {}, [&](const std::string&, bool ok) { closed.push_back(ok); });
    // Its question is one key, the action in it.
    auto* info = widgets::UIDriver::Find("LabelInfo");
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->GetComponent<LocalizedLabel>());
    EXPECT_EQ(info->GetComponent<LocalizedLabel>()->keyText, "Confirm to Upgrade?");
    Queue("upgradeShip", {{"success", false}, {"errorCode", 13}});
    pop->Confirm();
    ui.Seconds(0.5);
    EXPECT_EQ(Sent("upgradeShip"), 1);
    EXPECT_EQ(player->gold, goldBefore);
    EXPECT_TRUE(closed.empty());
    EXPECT_FALSE(pop->gameObject().destroyPending());
    pop->Close();
    ui.Frames(1);
    EXPECT_EQ(closed, std::vector<bool>{false});
}

// The same account played on another device: the refusal carries the server's
// fleet and balances. They replace the stale ones; a pop-up whose step the server
// has done already closes, one refused for gold stays and now offers the shortage.
TEST_F(ShipPops, ARefusalTakesTheServersFleetAndBalancesAndClosesAStepDoneElsewhere) {
    struct Case {
        const char* what;
        const char* which;   // "Build", "Upgrade" or "Enhance"
        int ship;
        json reply;          // the refusal
        bool closes;
        const char* goldShown;  // the top bar's gold after it
    };
    json built = FleetReply(1, {false, false, false, false}, 90000, 400);
    built["dock"]["ships"][3]["level"] = 1;
    std::vector<Case> cases = {
        {"built elsewhere", "Build", 3, built, true, "90K"},
        {"upgraded elsewhere", "Upgrade", 0, FleetReply(2, {false, false, false, false}, 90000, 400), true, "90K"},
        {"enhanced elsewhere", "Enhance", 0, FleetReply(1, {false, false, true, false}, 90000, 400), true, "90K"},
        {"gold spent elsewhere", "Upgrade", 0, FleetReply(1, {true, true, true, true}, 5, 0), false, "5"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        json p = Profile();
        const auto& base = ShipOutsideDB::shipOutside.shipsBase[3];
        const int need = ShipOutsideDB::shipOutside.upgrade[static_cast<size_t>(base.quality)][0].count;
        p["dock"]["ships"][3]["modules"] = {need, need, need, need};
        OpenLobby(p);
        player->gold = 100000;
        player->SetGem(500);
        c.reply["success"] = false;
        c.reply["errorCode"] = 13;
        bool closed = false;
        ShipPopBase* pop = nullptr;
        const std::string path = std::string(c.which) == "Build" ? "buildShip"
                                 : std::string(c.which) == "Upgrade" ? "upgradeShip" : "upgradeModule";
        if (std::string(c.which) == "Build") {
            auto* b = Open<BuildPop>(BuildPop::TEMPLATE);
            ASSERT_TRUE(b);
            b->Show(Root(), c.ship, [&](int, bool ok) { closed = true; EXPECT_FALSE(ok); });
            pop = b;
        } else {
            auto* u = Open<UpgradePop>(UpgradePop::TEMPLATE);
            ASSERT_TRUE(u);
            u->Show(Root(), c.ship, c.which, std::string(c.which) == "Enhance" ? std::vector<int>{2} : std::vector<int>{},
                    [&](const std::string&, bool ok) { closed = true; EXPECT_FALSE(ok); });
            pop = u;
        }
        ui.Frames(2);
        Queue(path, c.reply);
        const int sentBefore = Sent(path);
        if (auto* b = dynamic_cast<BuildPop*>(pop)) b->Confirm();
        else static_cast<UpgradePop*>(pop)->Confirm();
        ui.Seconds(0.5);
        ASSERT_EQ(Sent(path), sentBefore + 1);
        EXPECT_EQ(player->gold, c.reply["gold"].get<int>());
        EXPECT_EQ(player->gem, c.reply["gem"].get<int>());
        EXPECT_EQ(player->dock.ships[static_cast<size_t>(c.ship)].level,
                  c.reply["dock"]["ships"][static_cast<size_t>(c.ship)]["level"].get<int>());
        EXPECT_EQ(LabelText("MenuGold/LabelNum"), c.goldShown);
        EXPECT_EQ(closed, c.closes);
        if (!c.closes && !closed) {
            // Still open over the same step: its next press knows the gold is short.
            static_cast<UpgradePop*>(pop)->Confirm();
            ui.Frames(1);
            EXPECT_EQ(Sent(path), sentBefore + 1);
            EXPECT_TRUE(widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnGo")) << widgets::UIDriver::Snapshot();
        }
        if (!closed) pop->Close();  // gone before `closed` is
        ui.Frames(1);
    }
}

// The back key closes the pop-up while its request is out: the server's
// answer still becomes the profile's.
TEST_F(ShipPops, AnUpgradeAnsweredAfterTheBackKeyClosedItsPopUpStillTakesTheReply) {
    OpenLobby();
    player->gold = 100000;
    holdPaths = {"upgradeShip"};
    std::vector<bool> closed;
    UpgradePop* pop = Open<UpgradePop>(UpgradePop::TEMPLATE);
    ASSERT_TRUE(pop);
    pop->Show(Root(), 0, "Upgrade", {}, [&](const std::string&, bool ok) { closed.push_back(ok); });
    ui.Frames(2);
    Queue("upgradeShip", FleetReply(2, {false, false, false, false}, 777, 55));
    pop->Confirm();
    ui.Frames(1);
    ASSERT_EQ(Sent("upgradeShip"), 1);
    BackKey();
    EXPECT_FALSE(widgets::UIDriver::Find("PopPropUpgrade"));
    EXPECT_EQ(closed, std::vector<bool>{false});
    ShipModuleMarks::isBuildOrUpdate = false;
    Release("upgradeShip");
    ui.Frames(2);
    EXPECT_EQ(player->gold, 777);
    EXPECT_EQ(player->gem, 55);
    EXPECT_EQ(player->dock.ships[0].level, 2);
    // Nothing animates an answer whose pop-up has gone: the menu's fleet refresh must run.
    EXPECT_FALSE(ShipModuleMarks::isBuildOrUpdate);
}

TEST_F(ShipPops, ABuildIsSentOnlyWhenEverySlotIsReady) {
    json p = Profile();
    const auto& base = ShipOutsideDB::shipOutside.shipsBase[2];
    const int need = ShipOutsideDB::shipOutside.upgrade[static_cast<size_t>(base.quality)][0].count;
    p["dock"]["ships"][2]["modules"] = {need, need, need, 0};
    p["dock"]["ships"][3]["modules"] = {need, need, need, need};
    OpenLobby(p);
    player->gold = 100000;
    std::vector<std::pair<int, bool>> closed;
    // Three slots of four: "OK" closes it, nothing is sent.
    BuildPop* pop = Open<BuildPop>(BuildPop::TEMPLATE);
    ASSERT_TRUE(pop);
    pop->Show(Root(), 2, [&](int s, bool built) { closed.emplace_back(s, built); });
    EXPECT_FALSE(pop->transform().FindDeep("TableCost")->gameObject().activeSelf());
    pop->Confirm();
    ui.Frames(1);
    EXPECT_EQ(Sent("buildShip"), 0);
    EXPECT_EQ(closed, (std::vector<std::pair<int, bool>>{{2, false}}));
    // Four of four: built, the reply taken in.
    pop = Open<BuildPop>(BuildPop::TEMPLATE);
    pop->Show(Root(), 3, [&](int s, bool built) { closed.emplace_back(s, built); });
    EXPECT_TRUE(pop->transform().FindDeep("TableCost")->gameObject().activeSelf());
    json reply = FleetReply(0, {false, false, false, false}, 99000, 500);
    reply["dock"]["ships"][3]["level"] = 1;
    reply["crew"] = Profile()["crew"];
    reply["crew"]["caption"] = {{"level", 1}, {"exp", 40}};  // the captain's exp the build earned
    Queue("buildShip", reply);
    pop->Confirm();
    ui.Seconds(0.5);
    EXPECT_EQ(LastBody("buildShip")["shipId"], 3);
    EXPECT_EQ(player->dock.ships[3].level, 1);
    EXPECT_EQ(player->gold, 99000);
    EXPECT_EQ(closed.back(), (std::pair<int, bool>{3, true}));
    // The top bar rolls the captain's exp up to the reply's.
    ui.Seconds(1.5);
    EXPECT_EQ(player->crew.caption->exp, 40);
    EXPECT_EQ(LabelText("ItemLevel/LabelExp"), "40/100");
}

TEST_F(ShipPops, TheLevelTipsNameEachQualityAndGoByConfirmOrBackgroundOnceButNotByTheBackKey) {
    OpenLobby(Profile());
    struct Way { const char* what; std::function<void()> close; } ways[] = {
        {"confirm", [this] { ASSERT_TRUE(ui.Tap("PopLevelPrompt/SpriteBg/BtnConfrim")); }},
        {"background", [this] { ASSERT_TRUE(ui.Tap(engine::Vector2{20, 20})); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        int closed = 0;
        LevelPromptPop* pop = LevelPromptPop::Open(&Root()->transform(), Root(), [&closed] { ++closed; });
        ASSERT_TRUE(pop);
        ui.Frames(2);
        EXPECT_EQ(Root()->ActiveOP(), &pop->gameObject());
        auto tr = [](const char* k) { return UIServices::Translate(k); };
        EXPECT_EQ(LabelText("PopLevelPrompt/SpriteBg/LabelTitle"), tr("TIPS_NEW_SHIP_LEVELS"));
        EXPECT_EQ(LabelText("PopLevelPrompt/SpriteBg/LabelDesc"), tr("TIPS_SIMPLFIELD_SHIP_LEVELS"));
        EXPECT_EQ(LabelText("PopLevelPrompt/SpriteBg/BtnConfrim/LabelBN"), tr("I got it."));
        EXPECT_EQ(LabelText("PopLevelPrompt/SpriteBg/GridLevel/0/LabelShipName"),
                  UIServices::Format(tr("{0} ship"), {tr("COMMON")}));
        EXPECT_EQ(LabelText("PopLevelPrompt/SpriteBg/GridLevel/3/LabelShipName"),
                  UIServices::Format(tr("{0} ship"), {tr("THREE_STAR")}));
        // The back key is taken and does nothing: the tip waits for its button or background.
        BackKey();
        EXPECT_TRUE(widgets::UIDriver::Find("PopLevelPrompt"));
        EXPECT_EQ(closed, 0);
        w.close();
        ui.Frames(3);
        EXPECT_FALSE(widgets::UIDriver::Find("PopLevelPrompt"));
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(ShipPops, TheBuildPopUpShowsTheShipAndEveryPartSlotAndStepsAsideForThePacks) {
    json p = Profile();
    const auto& base = ShipOutsideDB::shipOutside.shipsBase[3];
    const int q = base.quality;
    const int need = ShipOutsideDB::shipOutside.upgrade[static_cast<size_t>(q)][0].count;
    p["dock"]["ships"][3]["modules"] = {need, need, need, need - 1};
    p["dock"]["ships"][3]["pack"] = {false, false, false, true};
    OpenLobby(p);
    // The pop-up outlives the test's body (the fixture destroys it): its callback keeps what it writes to.
    auto closed = std::make_shared<std::vector<std::pair<int, bool>>>();
    BuildPop* pop = Open<BuildPop>(BuildPop::TEMPLATE);
    ASSERT_TRUE(pop);
    pop->Show(Root(), 3, [closed](int s, bool built) { closed->emplace_back(s, built); });
    ui.Frames(2);
    auto sprite = [pop](const std::string& path) {
        engine::Transform* t = pop->transform().Find("Bg/" + path);
        return t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    };
    ASSERT_TRUE(sprite("ItemType/SpriteType"));
    EXPECT_EQ(sprite("ItemType/SpriteType")->spriteName, BasePanel::ShipTypeImg(3));
    EXPECT_EQ(sprite("SpriteLv")->spriteName, BasePanel::ShipLvImage(3));
    ASSERT_TRUE(sprite("ItemType/SpriteStar"));
    EXPECT_EQ(sprite("ItemType/SpriteStar")->gameObject().activeSelf(), q != 0);
    // Three of four slots ready: a white count and icon.
    EXPECT_EQ(LabelText("PopBuild/Bg/SpritePX/LabelProp"), "3/4");
    EXPECT_EQ(sprite("SpritePX/SpriteProp")->color, widgets::Rgba(255, 255, 255));
    EXPECT_EQ(LabelText("PopBuild/Bg/SpritePX/LabelCollect"), UIServices::Translate("Parts Collected:"));
    // One row a part slot, drawn for that slot.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string row = "SpritePB/" + std::to_string(i);
        EXPECT_EQ(sprite(row)->spriteName, "open_prop_bg_" + std::to_string(q));
        EXPECT_EQ(sprite(row + "/SpriteProp")->spriteName, BasePanel::ShipPropImg(3, i));
        EXPECT_EQ(sprite(row + "/SpritePropBg")->spriteName, "shop_part_bg_circle_" + std::to_string(q));
        EXPECT_EQ(LabelText("PopBuild/Bg/" + row + "/LabelPropName"), UIServices::Translate(BasePanel::ShipPropName(3, i)));
        auto* bar = widgets::UIDriver::Find("PopBuild/Bg/" + row + "/ProgressProp")->GetComponent<widgets::ProgressBar>();
        EXPECT_FLOAT_EQ(bar->value(), i < 3 ? 1.0f : BasePanel::ShipPropValue(3, i));
        EXPECT_NE(LabelText("PopBuild/Bg/" + row + "/SpriteInfoBack/LabelLvInfo"), "");
    }
    // The back key does nothing here.
    BackKey();
    EXPECT_TRUE(pop->gameObject().activeSelf());
    EXPECT_TRUE(closed->empty());

    // The packs: the build pop-up steps aside, and comes back refilled when they close.
    ASSERT_TRUE(Shown("PopBuild/Bg/BtnPack"));
    ASSERT_TRUE(ui.Tap("PopBuild/Bg/BtnPack"));
    ui.Frames(2);
    engine::GameObject* packs = widgets::UIDriver::Find("PopShipPack");
    ASSERT_TRUE(packs);
    EXPECT_FALSE(pop->gameObject().activeSelf());
    player->dock.ships[3].modules[3] = need;  // the pack was bought meanwhile
    engine::Destroy(packs);
    ui.Frames(2);
    EXPECT_TRUE(pop->gameObject().activeSelf());
    EXPECT_EQ(LabelText("PopBuild/Bg/SpritePX/LabelProp"), "4/4");
    EXPECT_EQ(sprite("SpritePX/SpriteProp")->color, BuildPop::READY_COLOR);
    EXPECT_TRUE(closed->empty());
}

}  // namespace
