// The pre-battle ship pick through its template: taps send picks with the own
// in-battle id, the screen follows only the server's echoes; the battle
// information pop-up's card arithmetic and its way out when the battle scene
// is missing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "battle/hud/BattleHud.h"
#include "battle/hud/ChooseShip.h"
#include "core/ShipOutside.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "proto/all_msg.pb.h"
#include "tests/ui/ShellFixture.h"
#include "widgets/Driver.h"

namespace {

using namespace all_msg;

PlayerInfoPtr Player(uint32_t id, TEAM_TYPE team, bool you, int arena = 3) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    auto* prep = p->mutable_prepare_info();
    prep->set_is_you(you);
    prep->set_team(team);
    prep->mutable_user_data()->set_nickname("p" + std::to_string(id));
    prep->mutable_user_data()->set_arena_level(static_cast<uint32_t>(arena));
    prep->mutable_ship_select()->set_player_id(id);
    prep->mutable_ship_select()->set_state(SHIP_SELECT_STATE_NONE);
    prep->mutable_voice_chat()->set_player_id(id);
    prep->mutable_voice_chat()->set_hear(false);
    prep->mutable_voice_chat()->set_speak(false);
    prep->set_type(static_cast<PLAYER_TYPE>(0));
    return p;
}

void AddShip(const PlayerInfoPtr& p, uint32_t ship, uint32_t deck) {
    auto* s = p->mutable_prepare_info()->add_ship_datas();
    s->set_ship_id(ship);
    s->set_level(1);
    s->set_deck_idx(deck);
}

void Echo(uint32_t id, uint32_t ship, uint32_t deck, SHIP_SELECT_STATE state) {
    PB_WS_PlayerShipSelect e;
    e.set_player_id(id);
    e.set_state(state);
    e.mutable_ship_data()->set_ship_id(ship);
    e.mutable_ship_data()->set_deck_idx(deck);
    ReadyGameData::UpdatePlayerInfo(e);
}

struct Sent {
    uint32_t player, ship, deck;
    bool confirm;
    bool operator==(const Sent&) const = default;
};

struct PickScreen : ShellFixture {
    std::vector<Sent> sent;
    ShipOutside saved;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterChooseShipComponents(engine::ComponentRegistry::Instance());
        saved = ShipOutsideDB::shipOutside;
        // Ship 0 is worth 900 at level 1, ship 1 1200.
        ShipOutsideDB::shipOutside.allSD = {{{0, 0, 0, 0, 800, 0}, {0, 0, 0, 0, 900, 0}},
                                            {{0, 0, 0, 0, 1100, 0}, {0, 0, 0, 0, 1200, 0}}};
        SelectShipPanel::send = [this](uint32_t p, uint32_t s, uint32_t d, bool c) { sent.push_back({p, s, d, c}); };
        ReadyGameData::Init();
        ReadyGameData::chooseShipTime = 0;
        // The own record is second in the team list and its in-battle id is 7.
        ReadyGameData::AddPlayerInfo(Player(3, TEAM_1, false));
        auto own = Player(7, TEAM_1, true);
        AddShip(own, 0, 2);
        AddShip(own, 1, 4);
        ReadyGameData::AddPlayerInfo(own);
        ReadyGameData::AddPlayerInfo(Player(9, TEAM_2, false));
    }
    void TearDown() override {
        SelectShipPanel::send = nullptr;
        ShipOutsideDB::shipOutside = saved;
        ReadyGameData::Init();
        ShellFixture::TearDown();
    }
    SelectShipPanel* Open() {
        auto t = engine::Resources::LoadTemplate(ChooseShip::PANEL_TEMPLATE);
        engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
        ui.Frames(2);
        return go ? go->GetComponent<SelectShipPanel>() : nullptr;
    }
    static engine::GameObject* Item(const std::string& name) {
        return widgets::UIDriver::Find("SpriteBB/ScrollShip/GridShip/" + name);
    }
    static bool Shown(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        return go && go->activeInHierarchy();
    }
};

TEST_F(PickScreen, TapsSendPicksWithTheOwnBattleIdAndTheScreenFollowsTheEchoes) {
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel);
    auto* grid = widgets::UIDriver::Find("SpriteBB/ScrollShip/GridShip");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->transform().childCount(), 2);
    EXPECT_EQ(grid->transform().GetChild(0)->gameObject().name, "1");  // the 1200 ship first

    // Nothing picked: the confirm button takes no touch.
    auto* confirm = widgets::UIDriver::Find("SpriteBB/BtnConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->GetComponent<widgets::BoxCollider>()->enabled());
    ui.Tap("BtnConfirm");
    EXPECT_TRUE(sent.empty());

    ASSERT_TRUE(ui.Tap("SpriteBB/ScrollShip/GridShip/1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Sent{7, 1, 4, false}));
    EXPECT_FLOAT_EQ(Item("1")->GetComponent<widgets::Widget>()->alpha(), 1.0f);
    EXPECT_EQ(panel->selectShipIndex, -1);  // no echo yet

    Echo(7, 1, 4, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_EQ(panel->selectShipIndex, 1);
    EXPECT_EQ(panel->selectDeckIndex, 4);
    EXPECT_TRUE(Shown("GridShip/1/ItemSelect/SpriteReady"));

    EXPECT_TRUE(confirm->GetComponent<widgets::BoxCollider>()->enabled());
    ui.Tap("BtnConfirm");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Sent{7, 1, 4, true}));

    Echo(7, 1, 4, SHIP_SELECT_STATE_CONFIRM);
    ui.Frames(2);
    EXPECT_TRUE(panel->GetConfirmState());
    EXPECT_TRUE(Shown("GridShip/0/ItemSelect/SpriteDisable"));
    EXPECT_FALSE(Shown("GridShip/1/ItemSelect/SpriteDisable"));
    EXPECT_NE(sounds.find("ChooseShip "), std::string::npos);
    // Locked: another ship and the confirm button send nothing.
    ui.Tap("SpriteBB/ScrollShip/GridShip/0");
    ui.Tap("BtnConfirm");
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(PickScreen, TheCountdownStartsAtTheWholeSecondsRoundedUp) {
    ReadyGameData::chooseShipTime = 2.3f;
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->countdown, 3);
    auto* time = widgets::UIDriver::Find("SpriteBB/LabelTime");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->GetComponent<widgets::Label>()->text(), "3");
    EXPECT_NE(sounds.find("MatchCountDown"), std::string::npos);
    ui.Seconds(3.5);
    EXPECT_EQ(panel->countdown, 0);
}

TEST(PickRules, CountdownMapCardAndTrophyAverage) {
    for (auto [t, n] : std::vector<std::tuple<float, int>>{{25.3f, 26}, {30, 30}, {0, 0}, {-2, 0}})
        EXPECT_EQ(SelectShipPanel::CountdownStart(t), n) << t;
    struct Card {
        float w, h;
        int t, tH, width, height;
    };
    for (const Card& c : std::vector<Card>{{2000, 1000, 500, 500, 800, 400},
                                           {1000, 2000, 500, 300, 400, 800},
                                           {1000, 1000, 500, 300, 500, 300},
                                           {0, 1000, 500, 300, 500, 300},  // no size: nothing divides by 0
                                           {1000, 0, 500, 300, 500, 300}}) {
        auto s = BattleInfoPop::MapTextureSize(c.w, c.h, c.t, c.tH);
        EXPECT_EQ(s.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.height) << c.w << "x" << c.h;
    }
    std::vector<ResultDataPtr> team;
    EXPECT_EQ(BattleInfoPop::TrophyAvg(team), 0);
    for (int t : {1000, 1001, 1003}) {
        auto r = std::make_shared<ResultData>(nullptr, -1, -1, nullptr, GM_TeamDeath, "");
        r->trophy = t;
        team.push_back(r);
    }
    EXPECT_EQ(BattleInfoPop::TrophyAvg(team), 1002);
}

TEST_F(PickScreen, AMissingBattleSceneEndsInADialogNotAnEndlessBar) {
    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    bool captured = false;
    go->GetComponent<BattleInfoPop>()->Show({}, {}, [&] { captured = true; }, "battelSea_9999");
    ui.Seconds(3);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_FALSE(captured);
}

}  // namespace
