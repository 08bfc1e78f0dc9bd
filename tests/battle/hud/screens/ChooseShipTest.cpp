// The pre-battle ship pick through its template: taps send picks with the own
// in-battle id, the screen follows only the server's echoes; the battle
// information pop-up's card arithmetic and its way out when the battle scene
// is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <tuple>
#include <vector>

#include "battle/hud/BattleHud.h"
#include "battle/hud/ChooseShip.h"
#include "core/GameCoreSeam.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "engine/Camera.h"
#include "engine/EngineState.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ProfileView.h"
#include "ui/ScreenCheck.h"
#include "proto/all_msg.pb.h"
#include "tests/ui/ShellFixture.h"
#include "widgets/Driver.h"
#include "widgets/ScrollView.h"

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

// An echo as the battle server sends it: the picked ship's whole record.
void EchoShip(uint32_t id, uint32_t ship, uint32_t level, std::vector<uint32_t> parts, SHIP_SELECT_STATE state) {
    PB_WS_PlayerShipSelect e;
    e.set_player_id(id);
    e.set_state(state);
    e.mutable_ship_data()->set_ship_id(ship);
    e.mutable_ship_data()->set_level(level);
    for (uint32_t p : parts) e.mutable_ship_data()->add_parts_lvl(p);
    ReadyGameData::UpdatePlayerInfo(e);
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

// A ship table whose rows hold these ship ids (and the escort payload last).
void ShipRows(std::vector<int> ids) {
    auto list = std::make_shared<std::vector<std::shared_ptr<ShipBasePro>>>();
    ids.push_back(100);
    for (int id : ids) {
        auto s = std::make_shared<ShipBasePro>();
        s->ship_id = id;
        list->push_back(s);
    }
    ShipDB::pros = list;
}

struct PickScreen : ShellFixture {
    std::vector<Sent> sent;
    ShipOutside saved;
    std::shared_ptr<std::vector<std::shared_ptr<ShipBasePro>>> savedRows;

    void SetUp() override {
        ShellFixture::SetUp();
        savedRows = ShipDB::pros;
        ShipRows({0, 1});  // ship ids are their rows, unless a test says otherwise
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
        ShipDB::pros = savedRows;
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
    // The lock lies over the locked card's texts, as meant.
    for (const auto& f : CheckGameScreen())
        EXPECT_NE(f.kind, widgets::ScreenFinding::Kind::TextUnder) << f.Line();
    EXPECT_NE(sounds.find("ChooseShip "), std::string::npos);
    // Locked: another ship and the confirm button send nothing.
    ui.Tap("SpriteBB/ScrollShip/GridShip/0");
    ui.Tap("BtnConfirm");
    EXPECT_EQ(sent.size(), 2u);
}

// A player of the first league is led by the guide arrow: onto the first
// ship, then onto the confirm button once his pick is echoed, and no further
// once he has confirmed; a seasoned player sees none.
TEST_F(PickScreen, ANewPlayersArrowGoesFromTheFirstShipToConfirmAndAway) {
    for (const PlayerInfoPtr& p : ReadyGameData::GetSelfPlayerList())
        if (p->prepare_info().is_you()) p->mutable_prepare_info()->mutable_user_data()->set_arena_level(0);
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel);
    auto arrowOn = [&](const std::string& path) {
        engine::GameObject* at = widgets::UIDriver::Find(path);
        return at && panel->itemGuide && panel->itemGuide->parent() == &at->transform() &&
               panel->itemGuide->gameObject().activeInHierarchy();
    };
    EXPECT_TRUE(Shown("ItemGuideSelect"));
    EXPECT_TRUE(arrowOn("SpriteBB/ScrollShip/GridShip/1"));  // the first, strongest ship
    ASSERT_TRUE(panel->itemGuide);
    EXPECT_FLOAT_EQ(panel->itemGuide->localPosition().y, 0.f);

    ui.Tap("SpriteBB/ScrollShip/GridShip/1");
    EXPECT_TRUE(arrowOn("SpriteBB/ScrollShip/GridShip/1"));  // moves with the echo, not the tap
    Echo(7, 1, 4, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_FALSE(Shown("ItemGuideSelect"));
    EXPECT_TRUE(arrowOn("SpriteBB/BtnConfirm"));
    EXPECT_FLOAT_EQ(panel->itemGuide->localPosition().y, 30.f);
    EXPECT_FALSE(widgets::UIDriver::Find("GridShip/1/ItemGuide"));  // one arrow, not two

    Echo(7, 1, 4, SHIP_SELECT_STATE_CONFIRM);
    ui.Frames(2);
    EXPECT_FALSE(panel->itemGuide);
    Echo(7, 1, 2, SHIP_SELECT_STATE_CONFIRM);  // a deck changed after the confirmation
    ui.Frames(2);
    EXPECT_FALSE(panel->itemGuide);
}

TEST_F(PickScreen, ASeasonedPlayerSeesNoGuideArrow) {
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(Shown("ItemGuideSelect"));
    EXPECT_FALSE(panel->itemGuide);
    Echo(7, 1, 4, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_FALSE(panel->itemGuide);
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

// The own record can come after the pick screen opened; the map card is then
// filled a second time and must keep the size of one fill, not grow from the
// size the first fill gave it.
TEST_F(PickScreen, TheMapCardKeepsItsSizeWhenTheOwnRecordComesLate) {
    const auto savedMaps = ShipDB::maps;
    auto map = std::make_shared<MapInfo>();
    map->id = 4;
    map->minimap = "minimap_straits";
    map->minimapSize = std::vector<float>{256, 160, 1600, 1000};
    map->minimaprot = std::vector<bool>{false, true};
    map->minimapLine = "minimap_line_straits";
    ShipDB::maps = std::make_shared<std::vector<std::shared_ptr<MapInfo>>>(std::vector<std::shared_ptr<MapInfo>>{map});
    auto info = std::make_shared<PB_WS_SC_PrepareGameInfo>();
    info->set_map_id(4);
    info->set_mode(GM_Escort);
    ReadyGameData::gameInfo = info;
    auto size = [] {
        auto* tex = widgets::UIDriver::Find("SpriteCB/ItemMap/TextureMap")->GetComponent<widgets::Texture>();
        auto* line = widgets::UIDriver::Find("ItemMap/TextureMap/MapLine")->GetComponent<widgets::Sprite>();
        return std::tuple{tex->width, tex->height, line->width, line->height};
    };

    ASSERT_TRUE(Open());
    const auto once = size();
    engine::Destroy(&panelGo->transform().GetChild(0)->gameObject());
    ui.Frames(1);

    // The same battle, the own record still on its way when the screen opens.
    auto own = ReadyGameData::GetPlayerInfoById(7);
    ReadyGameData::playerInfos = {ReadyGameData::GetPlayerInfoById(3), ReadyGameData::GetPlayerInfoById(9)};
    ASSERT_TRUE(Open());
    ReadyGameData::playerInfos.insert(ReadyGameData::playerInfos.begin() + 1, own);
    ui.Frames(2);
    ASSERT_TRUE(Item("1"));  // the own row came with the record
    EXPECT_EQ(size(), once);

    ShipDB::maps = savedMaps;
}

// The own ships' row is a list: two ships stand centred in it; twelve start
// at the first (strongest), and a drag on them brings either end into the clip.
TEST_F(PickScreen, TheOwnRowIsCentredWhenShortAndDragsToBothEndsWhenLong) {
    auto view = [] {
        auto* go = widgets::UIDriver::Find("SpriteBB/ScrollShip");
        return go ? go->GetComponent<widgets::ScrollView>() : nullptr;
    };
    auto box = [&](const std::string& name) {
        return widgets::CalculateRelativeBounds(view()->transform(), Item(name)->transform());
    };
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel && view());
    widgets::Box clip = view()->clipBox();
    EXPECT_NEAR((box("1").xMin + box("0").xMax) / 2, (clip.xMin + clip.xMax) / 2, 1);
    engine::DestroyImmediate(&panel->gameObject());

    for (const PlayerInfoPtr& p : ReadyGameData::GetSelfPlayerList())
        if (p->prepare_info().is_you())
            for (uint32_t ship = 2; ship < 12; ++ship) AddShip(p, ship, 0);
    panel = Open();
    ASSERT_TRUE(panel && view());
    auto* grid = widgets::UIDriver::Find("SpriteBB/ScrollShip/GridShip");
    ASSERT_EQ(grid->transform().childCount(), 12);
    const std::string first = grid->transform().GetChild(0)->gameObject().name;
    const std::string last = grid->transform().GetChild(11)->gameObject().name;
    clip = view()->clipBox();
    EXPECT_NEAR(box(first).xMin, clip.xMin, 11);  // the first at the left edge (within the cell's margin)
    EXPECT_GT(box(last).xMin, clip.xMax);          // the last out of sight
    const auto on = widgets::UIDriver::ScreenPointOf(Item(first));
    ASSERT_TRUE(on);
    for (int k = 0; k < 4; ++k) ui.Drag(*on, {on->x - 500, on->y}, 10);
    ui.Seconds(1.5);
    clip = view()->clipBox();
    EXPECT_LE(box(last).xMax, clip.xMax + 11);
    EXPECT_GE(box(last).xMin, clip.xMin);
    EXPECT_TRUE(sent.empty());  // a drag picks no ship
    for (int k = 0; k < 4; ++k) ui.Drag(*on, {on->x + 500, on->y}, 10);
    ui.Seconds(1.5);
    clip = view()->clipBox();
    EXPECT_NEAR(box(first).xMin, clip.xMin, 11);
    ASSERT_TRUE(ui.Tap("SpriteBB/ScrollShip/GridShip/" + first));  // a tap still picks
    EXPECT_EQ(sent.size(), 1u);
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

// The bar under the tip is what a player watches while the map loads: it
// fills with the load.
TEST_F(PickScreen, TheLoadingBarFillsWithTheLoad) {
    engine::SceneManager::RegisterScene("battelSea_78", nlohmann::json{{"objects", nlohmann::json::array()}});
    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    auto* pop = go->GetComponent<BattleInfoPop>();
    pop->Show({}, {}, [] {}, "battelSea_78");
    ui.Seconds(1);
    auto* bar = widgets::UIDriver::Find("ItemLoad/ProgressLoad")->GetComponent<widgets::ProgressBar>();
    ASSERT_TRUE(bar->foregroundWidget);
    auto* fill = dynamic_cast<widgets::Sprite*>(bar->foregroundWidget.get());
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->gameObject().activeInHierarchy());
    EXPECT_GT(fill->fillAmount(), 0.f);
    EXPECT_LT(fill->fillAmount(), 1.f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), pop->progressValue);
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

// A map whose scene file is there but cannot be read ends as a missing one
// does: the dialog and the road back, never a pick screen left with no battle.
TEST_F(PickScreen, ABrokenBattleSceneEndsInTheSameDialogAsAMissingOne) {
    // The real templates beside a scenes folder holding only the broken map.
    const std::filesystem::path real = engine::St().settings.contentDir;
    const std::filesystem::path content = engine::testkit::MakeTempDir("kh-broken-map");
    for (const auto& e : std::filesystem::directory_iterator(real))
        if (e.path().filename() != "scenes") std::filesystem::create_directory_symlink(e.path(), content / e.path().filename());
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "battelSea_66.json") << R"({"name":"battelSea_66","objects":[{"name":)";
    engine::St().settings.contentDir = content;

    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    bool captured = false;
    go->GetComponent<BattleInfoPop>()->Show({}, {}, [&] { captured = true; }, "battelSea_66");
    ui.Seconds(5);
    engine::St().settings.contentDir = real;
    std::filesystem::remove_all(content);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_FALSE(captured) << "no hand-over to a battle that never loads";
}

// The link lost while the battle scene loads behind the bar: the dialog's
// restart replaces the pick's scene, pop-up and all. The battle scene's held
// load must go with it, or every later background load (the loading screen's
// lobby) waits behind it for ever.
TEST_F(PickScreen, APopUpGoneBeforeItsBarIsFullLeavesNoLoadHoldingUpTheNextScene) {
    engine::SceneManager::RegisterScene("battelSea_77", nlohmann::json{{"objects", nlohmann::json::array()}});
    engine::SceneManager::RegisterScene("AfterRestart", nlohmann::json{{"objects", nlohmann::json::array()}});
    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    go->GetComponent<BattleInfoPop>()->Show({}, {}, [] {}, "battelSea_77");
    ui.Seconds(2.3f);  // past the timed fill: the battle scene is loading, held back
    engine::Destroy(go);
    ui.Frames(1);
    auto next = engine::SceneManager::LoadSceneAsync("AfterRestart");
    ASSERT_TRUE(next);
    ui.Frames(10);
    EXPECT_TRUE(next->isDone());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("AfterRestart"));
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("battelSea_77"));
}

// The battle scene shows the screen as the bar filled until the own ship is up:
// the pick's hand-over takes that capture, once, before the scene appears.
TEST_F(PickScreen, TheFullBarIsCapturedBeforeTheBattleSceneAppears) {
    engine::SceneManager::RegisterScene("battelSea_78", nlohmann::json{{"objects", nlohmann::json::array()}});
    struct Hook {
        decltype(FlowSeam::screenShoot) saved = std::move(FlowSeam::screenShoot);
        ~Hook() { FlowSeam::screenShoot = std::move(saved); }
    } hook;
    int shots = 0;
    bool sceneUpAtShot = true;
    FlowSeam::screenShoot = [&] {
        ++shots;
        sceneUpAtShot = engine::SceneManager::GetSceneByName("battelSea_78") != nullptr;
    };
    auto* pick = engine::GameObject::Create("ChooseShip")->AddComponent<ChooseShip>();
    ui.Frames(1);
    pick->ShowBattleInfoPop({}, {}, 78);
    ui.Seconds(5);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(sceneUpAtShot);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("battelSea_78"));
}

// --- the centre: crew decks, the picked ship's card, chat ---

struct PickCentre : PickScreen {
    int arena = 2;
    std::vector<uint32_t> joined;
    std::function<void(uint32_t, const std::string&)> chat;

    void SetUp() override {
        PickScreen::SetUp();
        ProfileView::arena = [this] { return arena; };
        ProfileView::deckName = [](int deck) { return deck == 1 ? std::string("Vanguard") : std::string(); };
        HudSeam::joinBattleChatRoom = [this](widgets::InputField*, std::function<void(uint32_t, const std::string&)> cb) {
            chat = std::move(cb);
        };
        PlayerSession::player = std::make_shared<::Player>();
        language["Crew {0}"] = "Crew {0}";
        // Three decks for the own player (id 7); deck 2 carries gun reload 5 and repair 3.
        auto own = ReadyGameData::GetPlayerInfoById(7);
        own->mutable_prepare_info()->mutable_user_data()->set_trophy(4200);
        for (int i = 0; i < 3; ++i) own->mutable_prepare_info()->add_crew_datas();
        auto* c = own->mutable_prepare_info()->mutable_crew_datas(2);
        c->set_gun_reload(5);
        c->set_repair(3);
    }
    void TearDown() override {
        ProfileView::arena = nullptr;
        ProfileView::deckName = nullptr;
        HudSeam::joinBattleChatRoom = nullptr;
        PlayerSession::player.reset();
        PickScreen::TearDown();
    }
    static std::string TextOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->text() : "<none>";
    }
};

TEST_F(PickCentre, TheChosenDecksBonusTheChooserAndItsHeldPropertyBox) {
    SelectShipPanel* panel = Open();
    ASSERT_TRUE(panel);
    // No pick: no card, no chooser, the hint.
    EXPECT_FALSE(Shown("SpriteCB/ItemInfo"));
    EXPECT_FALSE(Shown("SpriteCB/ItemDecks"));
    EXPECT_TRUE(Shown("SpriteCB/LabelHint"));

    Echo(7, 1, 2, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_TRUE(Shown("SpriteCB/ItemInfo"));
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelAdd"), "+16");
    EXPECT_FALSE(Shown("SpriteCB/LabelHint"));
    EXPECT_EQ(TextOf("ItemDecks/BtnSelect/LabelBN"), "Crew 3");
    EXPECT_FALSE(Shown("ItemDecks/ItemSelect"));

    ASSERT_TRUE(ui.Tap("ItemDecks/BtnSelect"));
    EXPECT_TRUE(panel->decksHasShow);
    EXPECT_TRUE(Shown("ItemDecks/ItemSelect"));
    EXPECT_EQ(TextOf("GridDeck/0/LabelName"), "Crew 1");  // unnamed deck 0
    EXPECT_EQ(TextOf("GridDeck/1/LabelName"), "Vanguard");
    EXPECT_TRUE(Shown("GridDeck/2/choose"));
    EXPECT_FALSE(Shown("GridDeck/2/bg"));
    EXPECT_FALSE(Shown("GridDeck/0/choose"));

    // A held edit button keeps the list and shows the box beside its row.
    ASSERT_TRUE(ui.Press("GridDeck/2/BtnEdit"));
    ui.Frames(1);
    EXPECT_TRUE(Shown("ItemDecks/ItemSelect"));
    auto* box = widgets::UIDriver::Find("ItemSelect/ItemDeckProperty");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->activeInHierarchy());
    EXPECT_FLOAT_EQ(box->transform().localPosition().y, -173.0f);
    EXPECT_EQ(TextOf("GridValue/Row0/LabelName"), "Gun Prepare:");
    EXPECT_EQ(TextOf("GridValue/Row0/LabelValue"), "+10");
    EXPECT_EQ(TextOf("GridValue/Row8/LabelName"), "Repair:");
    EXPECT_EQ(TextOf("GridValue/Row8/LabelValue"), "+6");
    EXPECT_EQ(TextOf("GridValue/Row9/LabelValue"), "+0");
    ui.Release();
    EXPECT_FALSE(box->activeInHierarchy());
    EXPECT_TRUE(Shown("ItemDecks/ItemSelect"));

    // A row press sends the deck with the current state and closes the list; the echo moves the choice.
    ASSERT_TRUE(ui.Tap("GridDeck/0"));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (Sent{7, 1, 0, false}));
    EXPECT_FALSE(panel->decksHasShow);
    EXPECT_FALSE(Shown("ItemDecks/ItemSelect"));
    EXPECT_EQ(TextOf("ItemDecks/BtnSelect/LabelBN"), "Crew 3");  // no echo yet
    Echo(7, 1, 0, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_EQ(TextOf("ItemDecks/BtnSelect/LabelBN"), "Crew 1");
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelAdd"), "+0");

    // After the confirmation a deck change carries the confirmed state.
    Echo(7, 1, 0, SHIP_SELECT_STATE_CONFIRM);
    ui.Frames(1);
    ASSERT_TRUE(ui.Tap("ItemDecks/BtnSelect"));
    ASSERT_TRUE(ui.Tap("GridDeck/2"));
    EXPECT_EQ(sent.back(), (Sent{7, 1, 2, true}));
}

TEST_F(PickCentre, AnEchoedDeckOutsideTheCrewListAddsNothing) {
    Open();
    Echo(7, 1, 9, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelAdd"), "+0");
}

TEST_F(PickCentre, TheHintStandsInForTheChooserWhileCrewIsClosed) {
    ReadyGameData::GetPlayerInfoById(7)->mutable_prepare_info()->mutable_user_data()->set_trophy(3999);
    Open();
    Echo(7, 1, 2, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_TRUE(Shown("SpriteCB/ItemInfo"));
    EXPECT_FALSE(Shown("SpriteCB/ItemDecks"));
    EXPECT_FALSE(Shown("SpriteCB/ItemInfo/LabelAdd"));
    EXPECT_TRUE(Shown("SpriteCB/LabelHint"));
}

TEST_F(PickCentre, TheFirstArenaHasNoChatStrip) {
    arena = 0;
    Open();
    EXPECT_FALSE(Shown("SpriteCB/ItemChat"));
    EXPECT_FALSE(chat);
}

TEST_F(PickCentre, AChatLineShowsAsTypedAndShrinksAfterItsTime) {
    language["Speed:"] = "Fast";
    Open();
    EXPECT_TRUE(Shown("SpriteCB/ItemChat"));
    ASSERT_TRUE(chat);
    auto* bubble = widgets::UIDriver::Find("ItemChat/ItemChatMsg");
    ASSERT_TRUE(bubble);
    EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 0.0f);
    chat(9, "from the other team");  // no bubble for that player
    chat(7, "");
    EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 0.0f);
    chat(7, "Speed: [ff0000]go");
    ui.Frames(1);
    EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 1.0f);
    auto* l = widgets::UIDriver::Find("ItemChatMsg/LabelMsg")->GetComponent<widgets::Label>();
    EXPECT_EQ(widgets::Label::StripMarkup(l->text()), "Speed: [ff0000]go");
    ui.Seconds(2);
    chat(7, "again");  // a new line restarts the timing
    ui.Seconds(2);
    EXPECT_FLOAT_EQ(bubble->transform().localScale().x, 1.0f);
    ui.Seconds(2);
    EXPECT_NEAR(bubble->transform().localScale().x, 0.0f, 1e-3);
}

// The player's own line stands clear of the map card's goal while it shows.
TEST_F(PickCentre, TheOwnChatBubbleLeavesTheMapCardReadable) {
    Open();
    MapInfo map;
    map.minimap = "minimap_straits";
    map.minimapSize = std::vector<float>{256, 160, 2000, 1000};
    engine::GameObject* card = widgets::UIDriver::Find("SpriteCB/ItemMap");
    ASSERT_TRUE(card);
    BattleInfoPop::FillMapCard(card, &map, "Twin Straits", GM_TeamDeath, TEAM_1,
                               widgets::UIDriver::Find("SpriteCB/ItemMap/MapPoint"));
    ASSERT_FALSE(TextOf("SpriteCB/ItemMap/LabelDesc").empty());
    ASSERT_TRUE(chat);
    chat(7, "Push A!");
    ui.Frames(2);
    ASSERT_FLOAT_EQ(widgets::UIDriver::Find("ItemChat/ItemChatMsg")->transform().localScale().x, 1.0f);
    // The fixture lays the panel out without the scene's anchors, so only what lies over what counts here.
    for (const auto& f : CheckGameScreen())
        if (f.kind == widgets::ScreenFinding::Kind::TextUnder || f.kind == widgets::ScreenFinding::Kind::Covered)
            EXPECT_EQ(f.path.find("SelectShip"), std::string::npos) << f.Line();
}

// --- the allies' row and the ship cards, in a battle with three team mates ---

struct PickTeam : PickCentre {
    void SetUp() override {
        PickCentre::SetUp();
        auto& t = ShipOutsideDB::shipOutside;
        // Ship 1 gains 100 a level, so each enhanced part adds 20.
        t.allSD = {{{0, 0, 0, 0, 800, 0}, {0, 0, 0, 0, 900, 0}, {0, 0, 0, 0, 1000, 0}},
                   {{0, 0, 0, 0, 1100, 0}, {0, 0, 0, 0, 1200, 0}, {0, 0, 0, 0, 1300, 0}}};
        t.shipsCategory = {{"BB", "type_bb"}, {"CA", "type_ca"}};
        t.shipsBase.resize(2);
        t.shipsBase[0].name = "Kestrel";
        t.shipsBase[0].quality = 1;
        t.shipsBase[0].category = 0;
        t.shipsBase[1].name = "Warden";
        t.shipsBase[1].quality = 2;
        t.shipsBase[1].category = 1;
        t.shipsBase[1].baseLevel = 3;
        // Team 1 is 3, 7 (the player), 4 and 5; 9 is the enemy.
        ReadyGameData::AddPlayerInfo(Player(4, TEAM_1, false));
        ReadyGameData::AddPlayerInfo(Player(5, TEAM_1, false));
        auto own = ReadyGameData::GetPlayerInfoById(7);
        auto* s = own->mutable_prepare_info()->mutable_ship_datas(1);  // ship 1, level 1, two parts enhanced
        s->add_parts_lvl(1);
        s->add_parts_lvl(1);
        s->add_parts_lvl(0);
    }
    static std::string SpriteOf(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* sp = go ? go->GetComponent<widgets::Sprite>() : nullptr;
        return sp ? sp->spriteName : "<none>";
    }
};

TEST_F(PickTeam, EachAllysPickReadyMarkVoiceAndChatLineShowInTheTopRow) {
    Open();
    // One item per team mate; the player's own is there but hidden.
    for (const char* id : {"3", "4", "5"}) {
        EXPECT_TRUE(Shown(std::string("SpriteTB/GridShip/") + id)) << id;
        EXPECT_TRUE(Shown(std::string("GridShip/") + id + "/ItemNotSelect")) << id;
        EXPECT_FALSE(Shown(std::string("GridShip/") + id + "/ItemSelect")) << id;
    }
    EXPECT_FALSE(Shown("SpriteTB/GridShip/7"));
    EXPECT_FALSE(widgets::UIDriver::Find("SpriteTB/GridShip/9"));
    EXPECT_EQ(TextOf("SpriteTB/GridShip/4/ItemName/LabelName"), "p4");
    EXPECT_EQ(SpriteOf("SpriteTB/GridShip/4/ItemName"), "select_name_bg_player");

    EchoShip(4, 1, 1, {1, 0, 0}, SHIP_SELECT_STATE_NONE);
    EchoShip(5, 0, 1, {}, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_TRUE(Shown("SpriteTB/GridShip/4/ItemSelect"));
    EXPECT_FALSE(Shown("SpriteTB/GridShip/4/ItemNotSelect"));
    EXPECT_EQ(TextOf("GridShip/4/ItemSelect/LabelShipName"), "WARDEN");
    EXPECT_EQ(TextOf("GridShip/4/ItemSelect/LabelCP"), "1220");  // level 1 and one part
    EXPECT_EQ(SpriteOf("GridShip/4/ItemSelect/SpriteLv"), "ship_lv_4");
    EXPECT_EQ(SpriteOf("GridShip/4/ItemSelect/ItemType/SpriteType"), "type_ca");
    EXPECT_EQ(SpriteOf("GridShip/4/ItemSelect"), "ship_choose_bg_2");
    EXPECT_EQ(SpriteOf("GridShip/4/ItemSelect/SpriteShip"), "arena_warden");
    EXPECT_EQ(TextOf("GridShip/5/ItemSelect/LabelShipName"), "KESTREL");
    EXPECT_FALSE(Shown("GridShip/4/ItemSelect/SpriteReady"));
    EXPECT_TRUE(Shown("SpriteTB/GridShip/3/ItemNotSelect"));

    // The three mates' row is centred, each in a slot of its own.
    auto at = [](const char* id) { return widgets::UIDriver::Find(std::string("SpriteTB/GridShip/") + id)->transform().localPosition(); };
    EXPECT_FLOAT_EQ(at("3").x + at("5").x, 0.0f);
    EXPECT_FLOAT_EQ(at("4").x, 0.0f);
    EXPECT_GT(at("5").x - at("3").x, 400.0f);
    // A confirmation: the ready mark, the item in its slot, the sound once.
    const engine::Vector3 slot = at("4");
    sounds.clear();
    EchoShip(4, 1, 1, {1, 0, 0}, SHIP_SELECT_STATE_CONFIRM);
    ui.Frames(1);
    EXPECT_TRUE(Shown("GridShip/4/ItemSelect/SpriteReady"));
    EXPECT_EQ(at("4"), slot);
    EchoShip(5, 0, 1, {}, SHIP_SELECT_STATE_CONFIRM);
    ui.Frames(2);
    size_t n = 0;
    for (size_t at = sounds.find("ChooseShip "); at != std::string::npos; at = sounds.find("ChooseShip ", at + 1)) ++n;
    EXPECT_EQ(n, 2u) << sounds;  // one for each mate who confirmed, none again

    // Voice: speaking, then only hearing, then neither.
    auto voice = [](uint32_t id, bool speak, bool hear) {
        auto* v = ReadyGameData::GetPlayerInfoById(id)->mutable_prepare_info()->mutable_voice_chat();
        v->set_speak(speak);
        v->set_hear(hear);
    };
    voice(3, true, true);
    ui.Frames(1);
    EXPECT_TRUE(Shown("GridShip/3/ItemName/SpriteVoice"));
    EXPECT_EQ(SpriteOf("GridShip/3/ItemName/SpriteVoice"), "btn_speak_enabled");
    voice(3, false, true);
    ui.Frames(1);
    EXPECT_EQ(SpriteOf("GridShip/3/ItemName/SpriteVoice"), "btn_hear_enabled");
    voice(3, false, false);
    ui.Frames(1);
    EXPECT_FALSE(Shown("GridShip/3/ItemName/SpriteVoice"));

    // Each mate's chat line shows in his own bubble.
    ASSERT_TRUE(chat);
    chat(5, "left flank");
    chat(3, "with you");
    ui.Frames(1);
    EXPECT_EQ(TextOf("GridShip/5/ItemChatMsg/LabelMsg"), "left flank");
    EXPECT_EQ(TextOf("GridShip/3/ItemChatMsg/LabelMsg"), "with you");
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("GridShip/5/ItemChatMsg")->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(widgets::UIDriver::Find("GridShip/4/ItemChatMsg")->transform().localScale().x, 0.0f);
}

// A relayed pick without a ship takes the pick back: the mate's slot shows
// him as not picked and the own confirm button greys out, on that frame.
TEST_F(PickTeam, APickRelayedWithoutAShipEmptiesItsSlotAndTheConfirmButton) {
    Open();
    EchoShip(4, 1, 1, {1, 0, 0}, SHIP_SELECT_STATE_CONFIRM);
    Echo(7, 1, 4, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    ASSERT_TRUE(Shown("SpriteTB/GridShip/4/ItemSelect"));
    auto* confirm = widgets::UIDriver::Find("SpriteBB/BtnConfirm");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(confirm->GetComponent<widgets::BoxCollider>()->enabled());

    for (uint32_t id : {4u, 7u}) {
        PB_WS_PlayerShipSelect e;
        e.set_player_id(id);
        e.set_state(SHIP_SELECT_STATE_NONE);
        ReadyGameData::UpdatePlayerInfo(e);
    }
    ui.Frames(1);
    EXPECT_FALSE(Shown("SpriteTB/GridShip/4/ItemSelect"));
    EXPECT_TRUE(Shown("SpriteTB/GridShip/4/ItemNotSelect"));
    EXPECT_FALSE(confirm->GetComponent<widgets::BoxCollider>()->enabled());
    ui.Tap("BtnConfirm");
    EXPECT_TRUE(sent.empty());
}

TEST_F(PickTeam, TheOwnRowAndTheCentreCardShowTheSameShipTheSameWay) {
    engine::GameObject* stage = engine::GameObject::Create("ModelShip", &panelGo->transform());
    // The scene's main camera orbits the picked ship on its stand (the lobby fills the orbit).
    auto* eye = engine::GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>();
    std::vector<std::tuple<engine::GameObject*, engine::Transform*, int>> orbits;
    const auto savedOrbit = SelectShipPanel::orbitShip;
    SelectShipPanel::orbitShip = [&orbits](engine::GameObject* camera, engine::Transform* stand, int ship, float, float) {
        orbits.emplace_back(camera, stand, ship);
    };
    struct RestoreOrbit {
        decltype(SelectShipPanel::orbitShip) saved;
        ~RestoreOrbit() { SelectShipPanel::orbitShip = saved; }
    } restoreOrbit{savedOrbit};
    Open();
    // The own row: name, type, level and the power of its enhanced parts.
    EXPECT_EQ(TextOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/LabelShipName"), "WARDEN");
    EXPECT_EQ(TextOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/LabelCP"), "1240");
    EXPECT_EQ(TextOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/SpritePR/LabelPR"), "PR");
    EXPECT_EQ(SpriteOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/SpriteLv"), "ship_lv_4");
    EXPECT_EQ(SpriteOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/ItemType/SpriteType"), "type_ca");
    EXPECT_EQ(SpriteOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/ItemType/SpriteStar"), "star_2");
    EXPECT_FALSE(Shown("SpriteBB/ScrollShip/GridShip/1/ItemName"));
    EXPECT_FALSE(Shown("SpriteBB/ScrollShip/GridShip/1/ItemNotSelect"));

    ASSERT_TRUE(ui.Tap("SpriteBB/ScrollShip/GridShip/1"));
    // The echo carries the ship's record as the battle server keeps it.
    EchoShip(7, 1, 1, {1, 1, 0}, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelCP"), "1240");
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelShipName"), "WARDEN");
    EXPECT_EQ(SpriteOf("SpriteCB/ItemInfo/SpriteLv"), "ship_lv_4");
    EXPECT_EQ(SpriteOf("SpriteCB/ItemInfo/ItemType/SpriteType"), "type_ca");

    // The 3D stage holds the picked ship's model, and only it.
    ui.Frames(1);
    ASSERT_EQ(stage->transform().childCount(), 1);
    EXPECT_EQ(stage->transform().GetChild(0)->gameObject().name, "uShip_1");
    ASSERT_FALSE(orbits.empty());
    EXPECT_EQ(orbits.back(), std::make_tuple(eye, &stage->transform(), 1));
    EchoShip(7, 0, 1, {}, SHIP_SELECT_STATE_NONE);  // a ship without a model: the old one still goes
    ui.Frames(2);
    EXPECT_EQ(stage->transform().childCount(), 0);
}

// The battle names ships by id, the lobby's tables by row in the ship table:
// where the two differ, each card shows the ship of that id.
TEST_F(PickTeam, ACardShowsTheShipOfItsIdWhereIdsAreNotTheTablesRows) {
    ShipRows({1, 0});  // row 0 (Kestrel) is ship 1, row 1 (Warden) ship 0
    Open();
    EXPECT_EQ(TextOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/LabelShipName"), "KESTREL");
    EXPECT_EQ(SpriteOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/ItemType/SpriteType"), "type_bb");
    EXPECT_EQ(TextOf("SpriteBB/ScrollShip/GridShip/0/ItemSelect/LabelShipName"), "WARDEN");
    EXPECT_EQ(SpriteOf("SpriteBB/ScrollShip/GridShip/0/ItemSelect/SpriteLv"), "ship_lv_4");
    ASSERT_TRUE(ui.Tap("SpriteBB/ScrollShip/GridShip/1"));
    EchoShip(7, 1, 1, {}, SHIP_SELECT_STATE_NONE);
    ui.Frames(1);
    EXPECT_EQ(TextOf("SpriteCB/ItemInfo/LabelShipName"), "KESTREL");
    EXPECT_EQ(SpriteOf("SpriteCB/ItemInfo/ItemType/SpriteStar"), SpriteOf("SpriteBB/ScrollShip/GridShip/1/ItemSelect/ItemType/SpriteStar"));
}

// An escort battle on a map the tables do not hold (or one drawn without a
// route): the card shows no route line, not the line's bare frame.
TEST_F(PickTeam, TheMapCardShowsNoRouteWithoutTheMapsRoutePicture) {
    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    engine::GameObject* card = widgets::UIDriver::Find("PopBattleInfo/ItemMap");
    ASSERT_TRUE(card);
    MapInfo without;
    without.minimap = "minimap_straits";
    without.minimapSize = std::vector<float>{256, 160, 2000, 1000};
    for (const MapInfo* map : std::vector<const MapInfo*>{nullptr, &without}) {
        SCOPED_TRACE(map ? "no route picture" : "unknown map");
        BattleInfoPop::FillMapCard(card, map, "", GM_Escort, TEAM_1, nullptr);
        ui.Frames(1);
        EXPECT_EQ(TextOf("ItemMap/LabelDesc"), "ESCORT THE PAYLOAD");
        EXPECT_FALSE(Shown("TextureMap/MapLine"));
    }
}

TEST_F(PickTeam, TheBattleInformationShowsTheMapCardAndEveryRowOfBothTeams) {
    auto t = engine::Resources::LoadTemplate(ChooseShip::INFO_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&panelGo->transform()) : nullptr;
    ASSERT_TRUE(go);
    ui.Frames(1);
    // The map card for team 2 in the escort mode: sized, turned, its side's marks and the route.
    MapInfo map;
    map.minimap = "minimap_straits";
    map.minimapSize = std::vector<float>{256, 160, 2000, 1000};
    map.minimaprot = std::vector<bool>{false, true};
    map.minimapLine = "minimap_line_straits";
    engine::GameObject* card = widgets::UIDriver::Find("PopBattleInfo/ItemMap");
    ASSERT_TRUE(card);
    BattleInfoPop::FillMapCard(card, &map, "Twin Straits", GM_Escort, TEAM_2, card);
    EXPECT_EQ(TextOf("ItemMap/LabelDesc"), "STOP THE PAYLOAD");
    auto* tex = widgets::UIDriver::Find("ItemMap/TextureMap")->GetComponent<widgets::Texture>();
    EXPECT_EQ(tex->width, 480);  // 2000 / 1000 x 300 x 0.8
    EXPECT_EQ(tex->height, 240);
    EXPECT_EQ(tex->textureName, "minimap_straits");
    EXPECT_EQ(tex->uvRect, (engine::Rect{1, 1, -1, -1}));  // turned for team 2
    EXPECT_TRUE(widgets::UIDriver::Find("ItemMap/minimap_straits_2"));
    EXPECT_TRUE(Shown("TextureMap/MapLine"));
    auto* line = widgets::UIDriver::Find("TextureMap/MapLine")->GetComponent<widgets::Sprite>();
    EXPECT_EQ(line->spriteName, "minimap_line_straits");
    EXPECT_EQ(line->flip, widgets::Flip::Both);
    BattleInfoPop::FillMapCard(card, &map, "Twin Straits", GM_TeamDeath, TEAM_1, nullptr);
    EXPECT_FALSE(Shown("TextureMap/MapLine"));
    EXPECT_EQ(tex->uvRect, (engine::Rect{0, 0, 1, 1}));

    auto record = [](const std::string& name, TEAM_TYPE team, bool self, bool down) {
        auto r = std::make_shared<ResultData>(nullptr, -1, -1, nullptr, GM_Escort, "");
        r->name = name;
        r->team = team;
        r->isSelf = self;
        r->disconnect = down;
        r->shipId = 1;
        r->shipName = "Warden";
        r->type = "type_ca";
        r->shipLv = 2;
        r->country = "FR";
        r->legion = self ? "Tide [b]Wardens" : "";
        r->trophy = 1000;
        return r;
    };
    std::vector<ResultDataPtr> ally = {record("me", TEAM_1, true, false), record("mate", TEAM_1, false, false)};
    std::vector<ResultDataPtr> enemy = {record("foe", TEAM_2, false, true)};
    go->GetComponent<BattleInfoPop>()->Show(ally, enemy, [] {}, "battelSea_9999");
    ui.Frames(1);
    ASSERT_EQ(widgets::UIDriver::Find("ItemAlly/GridScore")->transform().childCount(), 5);
    EXPECT_TRUE(Shown("ItemAlly/GridScore/Row1/SpriteBg/TableScore"));
    EXPECT_FALSE(Shown("ItemAlly/GridScore/Row2/SpriteBg"));
    EXPECT_FALSE(Shown("ItemEnemy/GridScore/Row1/SpriteBg"));
    const std::string row = "ItemAlly/GridScore/Row0/SpriteBg/TableScore/";
    EXPECT_EQ(SpriteOf(row + "ItemShip/bg_ship"), "warden");
    EXPECT_EQ(SpriteOf(row + "ItemShip/bg_line"), "choose_ship_item_bg_blue");
    EXPECT_EQ(SpriteOf(row + "ItemShip/ItemType/SpriteType"), "type_ca");
    EXPECT_EQ(SpriteOf(row + "ItemShip/ItemType/SpriteStar"), "logo_star_2");
    EXPECT_EQ(SpriteOf(row + "ItemShip/SpriteLv"), "ship_lv_5");
    EXPECT_EQ(TextOf(row + "ItemShip/LabelShipName"), "Warden");
    EXPECT_EQ(SpriteOf(row + "ItemName/SpriteRegion"), "FR");
    EXPECT_EQ(TextOf(row + "ItemName/LabelName"), "me");
    // The legion's name as typed: its bracket stays text, not markup.
    const std::string clan = widgets::Label::StripMarkup(TextOf(row + "ItemName/LabelClan"));
    EXPECT_NE(clan.find("Tide ["), std::string::npos) << clan;
    EXPECT_NE(clan.find("Wardens"), std::string::npos) << clan;
    EXPECT_FALSE(Shown(row + "ItemShip/SpriteWifi"));
    // The own row stands out; the enemy's rows are red and show a lost link.
    auto colour = [](const std::string& path) {
        return widgets::UIDriver::Find(path)->GetComponent<widgets::Widget>()->color;
    };
    EXPECT_EQ(colour("ItemAlly/GridScore/Row0/SpriteBg"), BattleInfoPop::shelf_bg);
    EXPECT_EQ(colour("ItemAlly/GridScore/Row1/SpriteBg"), BattleInfoPop::ally_bg);
    EXPECT_EQ(colour("ItemEnemy/GridScore/Row0/SpriteBg"), BattleInfoPop::enemy_bg);
    EXPECT_EQ(colour("ItemEnemy/GridScore/Row0/SpriteBg/TableScore/ItemShip/bg_ship"), BattleInfoPop::ship_bg_enemy);
    EXPECT_EQ(SpriteOf("ItemEnemy/GridScore/Row0/SpriteBg/TableScore/ItemShip/bg_line"), "choose_ship_item_bg_red");
    EXPECT_TRUE(Shown("ItemEnemy/GridScore/Row0/SpriteBg/TableScore/ItemShip/SpriteWifi"));
    EXPECT_FALSE(Shown("ItemEnemy/GridScore/Row0/SpriteBg/TableScore/ItemShip/SpriteVoice"));
    EXPECT_EQ(TextOf("ItemAlly/SpriteTag/LabelName"), "ESCORT");
    EXPECT_EQ(TextOf("ItemEnemy/SpriteTag/LabelName"), "STOP");
}

}  // namespace
