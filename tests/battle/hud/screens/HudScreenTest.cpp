// The battle HUD on the battle scene, driven by touches through the widget
// driver: the live score board and its ways out, the voice buttons and the
// team channel, the settings dialog, the kill feed, labels and map marks of
// ships that go, the MVP stage's end, the map's sight of submarines, and the
// tutorial's waits and its turn toward the capture point.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <tuple>

#include "battle/hud/BattleHud.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/view/CameraFllow.h"
#include "battle/view/ViewShipObj.h"
#include "battle/view/ViewWorld.h"
#include "battle/hud/VoiceChatButtons.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShowFps.h"
#include "engine/Scene.h"
#include "platform/VoiceChatSystem.h"
#include "platform/host/HostVoice.h"
#include "tests/battle/sim/battle/BattleFixture.h"
#include "ui/ScreenCheck.h"
#include "ui/UIServices.h"
#include "ui/XUIManage.h"
#include "ui/Btn.h"
#include "widgets/Driver.h"
#include "widgets/EventSystem.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace battletest {
namespace {

// Runs the battle as the core does, once per rendered frame.
class BattleFrames : public engine::Component {
public:
    std::function<void()> step;
    void Update() override {
        if (step) step();
    }
};

// A ship type of its own in the ship table: the first ship's record with these skills.
void AddShipType(int shipId, const std::string& first, const std::string& second, const std::string& third) {
    auto ship = std::make_shared<ShipBasePro>(*ShipDB::pros->front());
    ship->ship_id = shipId;
    ship->weapon = std::make_shared<Weapon>();
    ship->weapon->first = first;
    ship->weapon->second = second;
    ship->weapon->third = third;
    ShipDB::pros->push_back(ship);
}

class HudScreen : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        auto* d = engine::GameObject::Create("HudScreenDriver");
        engine::SceneManager::DontDestroyOnLoad(d);
        d->AddComponent<BattleFrames>()->step = [this] {
            if (!battle) return;
            // The relay's batches, one a frame (its frames are the driver's 0.1 s), kept two ahead.
            if (feeding)
                for (const int until = battle->GetRemoteWorld()->GetFrame() + 2; fed <= until; ++fed) Frames(fed, fed + 1);
            battle->Update();
            battle->FixedUpdate();
            HttpConnection::Instance().Update();
        };
        Btn::globalSwitch = true;
        InstallBattleSeams();  // the HUD's ways to the battle (its live board, its chat room)
    }
    void TearDown() override {
        Btn::globalSwitch = true;
        BattleTest::TearDown();
    }
    // Frames go through the driver: its touches and the battle in the same frames.
    void Tick(int n) override { ui.Frames(n); }

    // A running battle of four ships (0 and 1 against 2 and 3) with its HUD up;
    // edit changes a player's record before the match.
    struct At {
        float x, y;
    };
    void Start(GAME_MODE mode = GM_TeamDeath, std::function<void(uint32_t, PB_WS_SC_PlayerInfo&)> edit = nullptr,
               std::vector<At> at = {{0, 0}, {40, 0}, {80, 0}, {120, 0}},
               std::function<void(uint32_t, PB_WS_SC_PlayerInfo&)> editStatus = nullptr) {
        Make();
        battle->PrepareGame(Prepare(mode, 30000));
        for (uint32_t id = 0; id < 4; ++id) {
            auto p = worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0);
            p->mutable_static_info()->set_is_first_time(true);
            if (edit) edit(id, *p);
            battle->AddPlayerStates(p);
        }
        battle->OnMatch(true, Static());
        Tick(6);
        for (uint32_t id = 0; id < 4; ++id) {
            auto st = ActiveStatus(id, 0, at[id].x, at[id].y);
            if (editStatus) editStatus(id, *st);
            battle->AddPlayerStates(st);
        }
        auto dyn = std::make_shared<PB_WS_SC_DynamicGameInfo>();
        battle->StartRun(dyn);
        feeding = true;
        if (!throughOpening) return;
        // The opening counter of a first activation, then the controls are free.
        ASSERT_TRUE(ui.WaitUntil(
            [&] {
                auto* opening = Hub() ? Hub()->startUI.get() : nullptr;
                return battle->pc && !battle->pc->IsPause() && opening && !opening->isPlaying && !opening->isAnimPlay;
            },
            20.0))
            << Screen();
        Tick(2);
    }
    std::string Screen() const { return widgets::UIDriver::Snapshot(); }
    // A first assault battle of four ships, its lesson's welcome up (the world running beneath it).
    void StartAssaultLesson() {
    Make();
    battle->PrepareGame(Prepare(GM_Assault, 30000));
    for (uint32_t id = 0; id < 4; ++id) {
        auto p = worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0);
        p->mutable_static_info()->set_is_first_time(true);
        battle->AddPlayerStates(p);
    }
    battle->OnMatch(true, Static());
    Tick(6);
    for (uint32_t id = 0; id < 4; ++id) battle->AddPlayerStates(ActiveStatus(id, 0, 40.0f * id, 0));
    battle->StartRun(std::make_shared<PB_WS_SC_DynamicGameInfo>());
    feeding = true;
    ASSERT_TRUE(ui.WaitUntil([] { return widgets::UIDriver::TextVisible("Welcome to Assault Mode!"); }, 20.0)) << Screen();
    }
    // The running battle ends, won, a few frames on; true once it has ended.
    bool EndWon() {
        reply = {{"success", true}, {"data", {{"win", 1}, {"gold", 150}, {"rank", 12}}}};
        battle->SetOverData(Over(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 5), 2, 1));
        return TickUntil(BattleState::END, 1500) > 0;
    }
    // From an ended battle to its final board, past the reward pop-up that comes first.
    bool ToFinalBoard() {
        if (!TickToResults()) return false;
        if (RewardPop::current) RewardPop::current->Close();
        return ui.WaitUntil([&] { return Hub()->finalBoard && Hub()->finalBoard->btnClose; }, 5.0);
    }

    widgets::UIDriver ui{0.1};
    bool throughOpening = true;  // Start waits for the opening's end
    bool feeding = false;
    int fed = 0;
};

TEST_F(HudScreen, TheScoreButtonOpensTheLiveBoardAndTheMaskTheBackKeyOrItsOwnEndCloseIt) {
    Start();
    ASSERT_TRUE(ui.Tap("ScoreBtn")) << Screen();
    ui.Frames(2);
    ScoreTotalPop* live = Hub()->tempScoreBoard.get();
    ASSERT_TRUE(live) << Screen();
    EXPECT_TRUE(Hub()->showScro);
    EXPECT_FALSE(Hub()->finalBoardShown);
    EXPECT_EQ(live->itemResultDic.size(), 4u);
    // The mask over the battle closes it.
    ASSERT_TRUE(ui.Tap("touchMask")) << Screen();
    ui.Frames(2);
    EXPECT_FALSE(Hub()->showScro);
    EXPECT_FALSE(Hub()->tempScoreBoard);
    EXPECT_FALSE(widgets::UIDriver::Find("touchMask"));
    // Again, closed by the back key.
    ASSERT_TRUE(ui.Tap("ScoreBtn"));
    ui.Frames(2);
    ASSERT_TRUE(Hub()->tempScoreBoard);
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(Hub()->tempScoreBoard);
    EXPECT_FALSE(Hub()->showScro);
    EXPECT_FALSE(XUIManage::Back());  // nothing is left for it
    // Again, and the board goes by itself: the hub's handle lets it go, the next touch opens a new one.
    ASSERT_TRUE(ui.Tap("ScoreBtn"));
    ui.Frames(2);
    ASSERT_TRUE(Hub()->tempScoreBoard);
    engine::Destroy(&Hub()->tempScoreBoard->gameObject());
    ui.Frames(2);
    EXPECT_FALSE(Hub()->tempScoreBoard);
    ASSERT_TRUE(ui.Tap("ScoreBtn"));  // the hub still thinks it shown: this touch closes, touching nothing gone
    ui.Frames(2);
    ASSERT_TRUE(ui.Tap("ScoreBtn"));
    ui.Frames(2);
    EXPECT_TRUE(Hub()->tempScoreBoard);
}

// Two real players in the own team: the buttons on the HUD switch, save and
// send the state (message 315) and the driver joins, opens and leaves the team
// channel on the next frame; the score board's close leaves it.
TEST_F(HudScreen, TheVoiceButtonsSaveTheSwitchesSendThemAndTheDriverFollowsThemInTheTeamChannel) {
    VoiceChatSystem::ResetForTests();
    const std::string savedAppId = VoiceChatSystem::appId;
    VoiceChatSystem::appId = "0123456789abcdef0123456789abcdef";
    VoiceChatSystem::profile = [] { return VoiceChatSystem::ProfileFacts{true, 2, true, 80, 60}; };
    HostVoice::Current().calls.clear();
    // The battle's own voice hooks (the store, the channel, BatNet), watched on the way.
    ReadyGameData::Voice() = savedVoice;
    std::vector<std::tuple<uint32_t, bool, bool>> sent;
    ReadyGameData::Voice().sendVoiceState = [&](uint32_t id, bool h, bool sp) {
        sent.emplace_back(id, h, sp);
        savedVoice.sendVoiceState(id, h, sp);
    };
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    VoiceChatSystem::Init();  // the login: the engine and its driver
    ui.Frames(1);

    Start();
    const std::string channel = "m1" + std::to_string(static_cast<int>(TEAM_1));
    EXPECT_EQ(VoiceChatSystem::channelId, channel);
    EXPECT_FALSE(VoiceChatSystem::isSelfAlone);
    // A fresh install: both off, shown so, sent by the preparation and again by the HUD; nothing joined.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back(), std::make_tuple(ReadyGameData::PlayerId(), false, false));
    EXPECT_EQ(link.Count(315), static_cast<int>(sent.size()));
    auto sprite = [](const char* path) { return widgets::UIDriver::Find(path)->GetComponent<widgets::Sprite>()->spriteName; };
    EXPECT_EQ(sprite("VoiceChat/BtnHear"), VoiceChatButtons::BTN_HEAR_DISABLE) << Screen();
    EXPECT_EQ(sprite("VoiceChat/BtnSpeak"), VoiceChatButtons::BTN_SPEAK_DISABLE);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 0);
    EXPECT_FALSE(widgets::UIDriver::Find("VoiceChat/ItemGuide"));  // the bubble starts hidden

    const auto lastJoin = [] {
        for (auto it = HostVoice::Current().calls.rbegin(); it != HostVoice::Current().calls.rend(); ++it)
            if (it->op == "joinChannel") return it->args;
        return std::vector<std::string>{};
    };
    const auto lastMicrophone = [] {
        for (auto it = HostVoice::Current().calls.rbegin(); it != HostVoice::Current().calls.rend(); ++it)
            if (it->op == "enableLocalAudio") return it->args.at(0);
        return std::string();
    };
    // Speak while hearing is off turns both on: the channel is joined, the microphone opened.
    const size_t before = sent.size();
    ASSERT_TRUE(ui.Tap("VoiceChat/BtnSpeak")) << Screen();
    ui.Frames(2);
    EXPECT_TRUE(store.LoadVoiceChatHear());
    EXPECT_TRUE(store.LoadVoiceChatSpeak());
    EXPECT_EQ(sprite("VoiceChat/BtnHear"), VoiceChatButtons::BTN_HEAR_ENABLED);
    EXPECT_EQ(sprite("VoiceChat/BtnSpeak"), VoiceChatButtons::BTN_SPEAK_ENABLED);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), std::make_tuple(ReadyGameData::PlayerId(), true, true));
    EXPECT_EQ(link.Count(315), static_cast<int>(sent.size()));
    EXPECT_EQ(lastJoin(), (std::vector<std::string>{channel, "keelhorn", "0"}));
    EXPECT_EQ(lastMicrophone(), "true");
    // Hear off turns speak off too: the channel is left, the microphone closed.
    ASSERT_TRUE(ui.Tap("VoiceChat/BtnHear"));
    ui.Frames(2);
    EXPECT_FALSE(store.LoadVoiceChatHear());
    EXPECT_FALSE(store.LoadVoiceChatSpeak());
    EXPECT_EQ(sent.back(), std::make_tuple(ReadyGameData::PlayerId(), false, false));
    EXPECT_EQ(VoiceChatSystem::voiceChatStatus, VoiceChatSystem::VOICE_CHAT_LEAVE_STATUS);
    EXPECT_EQ(lastMicrophone(), "false");
    // Hear on again joins the same channel, the microphone stays closed.
    ASSERT_TRUE(ui.Tap("VoiceChat/BtnHear"));
    ui.Frames(2);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 2);
    EXPECT_EQ(lastJoin().at(0), channel);
    EXPECT_EQ(lastMicrophone(), "false");

    // The final score board's close leaves the channel; the driver idles until the next battle.
    ASSERT_TRUE(EndWon());
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    ScoreTotalPop* board = Hub()->finalBoard.get();
    const int leaves = HostVoice::Current().Count("leaveChannel");
    PressBoardClose(*board);
    ui.Frames(2);
    EXPECT_TRUE(VoiceChatSystem::isSelfAlone);
    EXPECT_EQ(HostVoice::Current().Count("leaveChannel"), leaves + 1);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 2);

    VoiceChatSystem::profile = nullptr;
    VoiceChatSystem::appId = savedAppId;
    VoiceChatSystem::ResetForTests();
}

TEST_F(HudScreen, TheSettingsDialogHoldsTheControlsCancelGivesThemBackConfirmLeaves) {
    Start();
    ASSERT_FALSE(battle->pc->IsPause());
    ASSERT_TRUE(ui.Tap("SettingBtn")) << Screen();
    ui.Frames(2);
    ASSERT_TRUE(Hub()->settingBorder) << Screen();
    EXPECT_TRUE(battle->pc->IsPause());
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Quit Battle")) << Screen();
    ASSERT_TRUE(ui.Tap("SettingBorder/BtnCancel")) << Screen();
    ui.Frames(2);
    EXPECT_FALSE(Hub()->settingBorder);
    EXPECT_FALSE(battle->pc->IsPause());
    EXPECT_EQ(outSiders, 0);
    // A second settings button press while open opens no second dialog.
    ASSERT_TRUE(ui.Tap("SettingBtn"));
    ui.Frames(2);
    auto* first = Hub()->settingBorder.get();
    ASSERT_TRUE(first);
    Hub()->procTouchUp(widgets::UIDriver::Find("SettingBtn"));
    EXPECT_EQ(Hub()->settingBorder.get(), first);
    ASSERT_TRUE(ui.Tap("SettingBorder/BtnConfirm")) << Screen();
    ui.Frames(2);
    EXPECT_EQ(outSiders, 1);
}

// The back key answers the open settings dialog as its cancel does: the
// dialog closes, the controls come back and the battle goes on; with the
// dialog gone the key has nothing of the battle's to close.
TEST_F(HudScreen, TheBackKeyClosesTheSettingsDialogAsCancelDoes) {
    Start();
    ASSERT_TRUE(ui.Tap("SettingBtn")) << Screen();
    ui.Frames(2);
    ASSERT_TRUE(Hub()->settingBorder) << Screen();
    ASSERT_TRUE(battle->pc->IsPause());
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(Hub()->settingBorder) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Quit Battle")) << Screen();
    EXPECT_FALSE(battle->pc->IsPause());
    EXPECT_EQ(outSiders, 0);
    EXPECT_FALSE(XUIManage::Back());
    // A fresh dialog answers the key again.
    ASSERT_TRUE(ui.Tap("SettingBtn"));
    ui.Frames(2);
    ASSERT_TRUE(Hub()->settingBorder) << Screen();
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(Hub()->settingBorder);
    EXPECT_EQ(outSiders, 0);
}

// The opening's countdown draws the top bar at alpha 0: none of its buttons
// answers a finger there until the bar fades in.
TEST_F(HudScreen, TheTopBarsButtonsTakeNoTouchWhileTheOpeningDrawsItAtAlphaZero) {
    throughOpening = false;
    Start();
    ASSERT_TRUE(ui.WaitUntil([&] { return Hub() && Hub()->startUI && Hub()->startUI->isPlaying; }, 10.0)) << Screen();
    const char* buttons[] = {"SettingBtn", "ScoreBtn"};
    for (const char* b : buttons) {
        auto at = widgets::UIDriver::ScreenPointOf(b);
        ASSERT_TRUE(at) << b;
        EXPECT_NE(widgets::UIDriver::ObjectAt(*at), widgets::UIDriver::Find(b)) << b;
    }
    ASSERT_TRUE(ui.Tap("SettingBtn"));
    ui.Frames(2);
    EXPECT_FALSE(Hub()->settingBorder) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Quit Battle")) << Screen();
    ASSERT_TRUE(ui.Tap("ScoreBtn"));
    ui.Frames(2);
    EXPECT_FALSE(Hub()->tempScoreBoard) << Screen();
    // Faded in, they answer again.
    ASSERT_TRUE(ui.WaitUntil([&] { return !Hub()->startUI->isPlaying; }, 20.0)) << Screen();
    for (const char* b : buttons)
        EXPECT_EQ(widgets::UIDriver::ObjectAt(*widgets::UIDriver::ScreenPointOf(b)), widgets::UIDriver::Find(b)) << b;
    ASSERT_TRUE(ui.Tap("SettingBtn"));
    ui.Frames(2);
    EXPECT_TRUE(Hub()->settingBorder) << Screen();
}

// A finger steering hard over while a second one opens the settings dialog,
// lifted under the dialog: once it is cancelled the rudder comes back to
// straight, on the wheel and on the arrows alike.
class HudSteerUnderSettings : public HudScreen, public ::testing::WithParamInterface<std::tuple<int, const char*, float>> {};

TEST_P(HudSteerUnderSettings, TheFingerLiftedUnderTheDialogLeavesTheRudderFree) {
    const auto [rudder, control, dx] = GetParam();
    KeelhornFileMgr::Instance().SaveRudder(rudder);
    Start();
    const auto at = widgets::UIDriver::ScreenPointOf(control);
    ASSERT_TRUE(at) << Screen();
    ui.Press(*at + engine::Vector2{dx, 0.0f});
    ui.Frames(10);
    ASSERT_NE(battle->pc->GetHelmDrag(), 0) << Screen();
    widgets::UIDriver second{0.1};
    second.finger = 1;
    ASSERT_TRUE(second.Tap("SettingBtn")) << Screen();
    ui.Frames(2);
    ASSERT_TRUE(Hub()->settingBorder) << Screen();
    ui.Release();
    ui.Frames(2);
    ASSERT_TRUE(second.Tap("SettingBorder/BtnCancel")) << Screen();
    ui.Frames(10);
    EXPECT_FALSE(battle->pc->IsPause());
    EXPECT_EQ(battle->pc->GetArwState(), 0);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 0);
}

INSTANTIATE_TEST_SUITE_P(WheelAndArrows, HudSteerUnderSettings,
                         ::testing::Values(std::tuple<int, const char*, float>{PlayerController::RUDDER_WHEEL,
                                                                               "HelmGo/helmControl", 60.0f},
                                           std::tuple<int, const char*, float>{PlayerController::RUDDER_BUTTONS,
                                                                               "ArrowGo/left", 0.0f}));

TEST_F(HudScreen, AQuitDialogLeftOpenGoesWhenTheBattleEndsAndLeavesTheBoardsAlone) {
    Start();
    ASSERT_TRUE(ui.Tap("SettingBtn")) << Screen();
    ui.Frames(2);
    ASSERT_TRUE(Hub()->settingBorder) << Screen();
    ASSERT_TRUE(EndWon());
    EXPECT_FALSE(Hub()->settingBorder);
    EXPECT_FALSE(widgets::UIDriver::Find("SettingBorder")) << Screen();
    EXPECT_FALSE(battle->pc->IsPause());
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Quit Battle")) << Screen();
    EXPECT_EQ(outSiders, 0);
}

TEST_F(HudScreen, KillLinesLeaveOnTheirTimerOrEarlyAndNamesShowAsWritten) {
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 3) p.mutable_static_info()->mutable_user_data()->set_nickname("[FF0000]Red[-]");
    });
    Hub()->AddKillTip("[0FC8D1]a[-]", "[FD5151]b[-]");
    Hub()->AddKillTip("[0FC8D1]c[-]", "[FD5151]d[-]");
    Hub()->AddKillTip("[0FC8D1]e[-]", "[FD5151]f[-]");
    ui.Frames(1);
    ASSERT_EQ(KillLines().size(), 3u);
    // One goes early (a reset of the feed): its timer later finds nothing to destroy.
    auto* grid = Hub()->killTipGrid.get();
    engine::Destroy(&grid->transform().GetChild(1)->gameObject());
    ui.Frames(1);
    EXPECT_EQ(KillLines(), (std::vector<std::string>{"[0FC8D1]a[-] > [FD5151]b[-]", "[0FC8D1]e[-] > [FD5151]f[-]"}));
    ui.Seconds(5.0);
    Hub()->AddKillTip("g", "h");
    ui.Seconds(5.5);  // the first lines' ten seconds are up
    EXPECT_EQ(KillLines(), (std::vector<std::string>{"g > h"}));
    ui.Seconds(5.0);
    EXPECT_TRUE(KillLines().empty());
    // The feed keeps its height: the oldest lines go first.
    for (int i = 0; i < 40; ++i) Hub()->AddKillTip("k" + std::to_string(i), "v");
    ui.Frames(1);
    const auto lines = KillLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 40u);
    EXPECT_EQ(lines.back(), "k39 > v");
    // A player's name with brackets in it is shown as written, inside the team colour.
    ASSERT_EQ(battle->GetRemoteWorld()->GetShipById(3)->GetNickName(), "[FF0000]Red[-]");
    battle->AddKillTip(battle->GetRemoteWorld()->GetShipById(0), battle->GetRemoteWorld()->GetShipById(3));
    ui.Frames(1);
    const std::string shown = KillLines().back();
    EXPECT_EQ(widgets::Label::StripMarkup(shown.substr(0, shown.find(" > "))), hud::EscapeMarkup("[FF0000]Red[-]"));
}

TEST_F(HudScreen, AnotherPlayersNameWithCodesInItIsShownAsWrittenOnItsLabelTheKillPanelAndTheBoard) {
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 3) p.mutable_static_info()->mutable_user_data()->set_nickname("[FF0000]Red[-]");
    });
    const std::string raw = battle->GetRemoteWorld()->GetShipById(3)->GetNickName();
    ASSERT_EQ(raw, "[FF0000]Red[-]");
    const std::string shown = hud::EscapeMarkup(raw);
    auto v3 = battle->GetViewWorld()->GetShipById(3);
    auto* panel = v3 ? v3->GetShipUIPanel() : nullptr;
    auto* label = panel ? panel->GetComponent<ShipUI>() : nullptr;
    ASSERT_TRUE(label && label->nameLabel);
    EXPECT_EQ(label->nameLabel->text(), shown);
    Hub()->ShowKillName(raw, 1, 10);
    ASSERT_TRUE(Hub()->killPanel && Hub()->killPanel->killName);
    EXPECT_EQ(Hub()->killPanel->killName->text(), shown);
    ASSERT_TRUE(ui.Tap("ScoreBtn")) << Screen();
    ui.Frames(2);
    ScoreTotalPop* live = Hub()->tempScoreBoard.get();
    ASSERT_TRUE(live);
    int found = 0;
    for (auto* l : live->gameObject().GetComponentsInChildren<widgets::Label>(true)) {
        EXPECT_NE(l->text(), raw);
        if (l->text() == shown) ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(HudScreen, ATeammatesChatLineWithCodesInItIsShownAsWrittenOnTheFeedAndOnTheFinalBoard) {
    Start();
    const std::string line = "[FF0000]red[-] [b]go";
    auto chat = [&](uint32_t from) {
        auto m = std::make_shared<PB_WS_ChatMsg>();
        m->set_player_id(from);
        m->set_msg(line);
        battle->AddChatMsg(m);
        ui.Frames(2);
    };
    // What the label prints, less the invisible break that keeps a "[" from opening a code.
    auto shown = [](const widgets::Label* l) {
        std::string t = l->processedText();
        for (std::size_t at; (at = t.find("\u200B")) != std::string::npos;) t.erase(at, 3);
        return t;
    };
    auto uncoloured = [](const widgets::Label* l) {
        for (const auto& run : l->runs())
            if (run.colored && run.text.find("red") != std::string::npos) return false;
        return true;
    };
    chat(1);
    int onFeed = 0;
    for (auto* l : widgets::UIDriver::Find("KillTipGrid")->GetComponentsInChildren<widgets::Label>(true))
        if (shown(l) == "p1:  " + line) {
            ++onFeed;
            EXPECT_TRUE(uncoloured(l));
        }
    EXPECT_EQ(onFeed, 1) << Screen();

    ASSERT_TRUE(EndWon());
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    chat(1);
    int bubbles = 0;
    for (auto* l : Hub()->finalBoard->gameObject().GetComponentsInChildren<widgets::Label>(true)) {
        if (l->gameObject().name != "LabelMsg" || l->text().empty()) continue;
        ++bubbles;
        EXPECT_EQ(shown(l), line) << Screen();
        EXPECT_TRUE(uncoloured(l));
    }
    EXPECT_EQ(bubbles, 1) << Screen();
}

// At the end the kill feed goes, and with it every chat line the battle's input would bring
// back: the input goes too, so that nothing typed between the end and the final board is sent
// to a feed nobody sees. The board's own input takes the lines from there.
TEST_F(HudScreen, TheBattlesChatInputGoesWithTheKillFeedAtTheEnd) {
    Start();
    ui.Seconds(1.0);
    auto* chat = Hub()->itemChat.get();
    ASSERT_TRUE(chat && chat->activeInHierarchy()) << Screen();
    ASSERT_TRUE(EndWon());
    ASSERT_FALSE(Hub()->killTipGrid->gameObject().activeInHierarchy()) << Screen();
    EXPECT_FALSE(chat->activeInHierarchy()) << Screen();
    EXPECT_FALSE(ui.Tap("ItemChat/BtnChat")) << Screen();
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    auto* boardInput = widgets::UIDriver::Find("PopScoreTotal/Chat/ItemChat/BtnChat");
    EXPECT_TRUE(boardInput && boardInput->activeInHierarchy()) << Screen();
}

TEST_F(HudScreen, ARowThatLeftTheKillFeedIsShownAgainForTheNextLineAsAFreshOneWouldBe) {
    Start();
    auto* grid = Hub()->killTipGrid.get();
    ASSERT_TRUE(grid);
    struct Look {
        std::string kill, target;
        int killW = 0, targetW = 0, backW = 0;
        bool talk = false, icon = false;
        bool operator==(const Look&) const = default;
    };
    auto look = [](engine::GameObject& g) {
        auto* t = g.GetComponent<UIKillTip>();
        Look l;
        if (!t) return l;
        l.kill = t->KillLabel ? t->KillLabel->text() : "";
        l.target = t->TargetLabel ? t->TargetLabel->text() : "";
        l.killW = t->KillLabel ? t->KillLabel->width : 0;
        l.targetW = t->TargetLabel ? t->TargetLabel->width : 0;
        l.backW = t->backDrop ? t->backDrop->width : 0;
        l.talk = t->talkLabel && t->talkLabel->gameObject().activeSelf();
        l.icon = t->KillIcon && t->KillIcon->gameObject().activeSelf();
        return l;
    };
    Hub()->AddKillTip("[0FC8D1]long killer name[-]", "[FD5151]x[-]");
    Hub()->AddKillTip("[0FC8D1]a[-]", "[FD5151]b[-]");
    ui.Frames(1);
    ASSERT_EQ(grid->transform().childCount(), 2);
    engine::GameObject* first = &grid->transform().GetChild(0)->gameObject();
    engine::GameObject* second = &grid->transform().GetChild(1)->gameObject();
    const Look freshAB = look(*second);
    ui.Seconds(10.5);
    EXPECT_TRUE(KillLines().empty());
    EXPECT_EQ(grid->transform().childCount(), 0);
    EXPECT_EQ(Hub()->SpareKillTips(), 2u);
    // The next lines take the rows that left, with their own texts and sizes, in the order given.
    Hub()->AddKillTip("[0FC8D1]a[-]", "[FD5151]b[-]");
    Hub()->AddKillTip("[0FC8D1]c[-]", "[FD5151]d[-]");
    ui.Frames(1);
    EXPECT_EQ(KillLines(), (std::vector<std::string>{"[0FC8D1]a[-] > [FD5151]b[-]", "[0FC8D1]c[-] > [FD5151]d[-]"}));
    EXPECT_EQ(Hub()->SpareKillTips(), 0u);
    ASSERT_EQ(grid->transform().childCount(), 2);
    engine::GameObject* again = &grid->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(again == first || again == second);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(look(*again), freshAB);  // the long name it showed before left nothing behind
    EXPECT_LT(grid->transform().GetChild(0)->localPosition().y, 0.0f + 1e-3f);
    EXPECT_GT(grid->transform().GetChild(0)->localPosition().y, grid->transform().GetChild(1)->localPosition().y);
    // The reused row's timer is its new one: it stays its ten seconds.
    ui.Seconds(9.0);
    EXPECT_EQ(KillLines().size(), 2u);
    ui.Seconds(1.5);
    EXPECT_TRUE(KillLines().empty());
    // A chat line does not take a kill row, nor a kill line a chat row.
    Hub()->AddKillTip("[FFFFFF]Bot:[-]  hello", "");
    ui.Frames(1);
    EXPECT_EQ(Hub()->SpareKillTips(), 2u);
    auto* chat = grid->transform().GetChild(0)->gameObject().GetComponent<UIKillTip>();
    ASSERT_TRUE(chat && chat->talkLabel);
    EXPECT_TRUE(chat->talkLabel->gameObject().activeSelf());
    EXPECT_FALSE(chat->KillIcon->gameObject().activeSelf());
    // The feed's bound: rows pushed out early are kept too, and the pool never outgrows the feed.
    for (int i = 0; i < 40; ++i) Hub()->AddKillTip("k" + std::to_string(i), "v");
    ui.Frames(1);
    const auto lines = KillLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "k39 > v");
    EXPECT_LE(Hub()->SpareKillTips() + lines.size(), 13u);
    ui.Seconds(10.5);
    EXPECT_TRUE(KillLines().empty());
}

// A widget's rectangle on the screen, in pixels.
widgets::Box OnScreen(const widgets::Widget* w) {
    widgets::Box b{1e30f, 1e30f, -1e30f, -1e30f};
    if (!w) return {};
    engine::Vector3 c[4];
    w->worldCorners(c);
    for (const auto& p : c) {
        const engine::Vector2 s = widgets::EventSystem::WorldToScreen(p);
        b.xMin = std::min(b.xMin, s.x);
        b.yMin = std::min(b.yMin, s.y);
        b.xMax = std::max(b.xMax, s.x);
        b.yMax = std::max(b.yMax, s.y);
    }
    return b;
}
bool Inside(const widgets::Box& in, const widgets::Box& box) {
    return in.xMin >= box.xMin - 0.5f && in.xMax <= box.xMax + 0.5f && in.yMin >= box.yMin - 0.5f &&
           in.yMax <= box.yMax + 0.5f;
}

// A chat line too long for one line wraps inside its box, the box grows with its
// lines and the rows below make way; a kill row with long names keeps its parts apart.
// On a phone wider than 16:9 the rows' texts stand further in from the edge, and their
// boxes reach as far.
TEST_F(HudScreen, ALongChatLineWrapsInsideItsGrowingBoxAndAKillRowKeepsItsPartsApart) {
    for (const auto& [sw, sh] : {std::pair{screenWidth, screenHeight}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
        TearDown();
        screenWidth = sw;
        screenHeight = sh;
        SetUp();
        Start();
        const int shift = static_cast<int>(UIKillTip::WideShift(sw, sh));
        auto* grid = Hub()->killTipGrid.get();
        ASSERT_TRUE(grid);
        const std::string line60 = "[FFFFFF]Captain:[-]  Hold at A while the payload rounds the north cape!";
        ASSERT_EQ(widgets::Label::StripMarkup(line60).size(), 60u);
        struct Case {
            std::string killer, victim;
        } kills[] = {{"[0FC8D1]Captain[-]", "[FD5151]Skerry Haven[-]"},
                     {"[0FC8D1]Wren[-]", "[FD5151]Skerrymoorhaven of the Isles[-]"},
                     {"[0FC8D1]Longest Captain Name[-]", "[FD5151]b[-]"}};
        Hub()->AddKillTip(line60, "");
        for (const auto& k : kills) Hub()->AddKillTip(k.killer, k.victim);
        Hub()->AddKillTip("[FFFFFF]Wren:[-]  Push A!", "");
        ui.Frames(2);
        ASSERT_EQ(grid->transform().childCount(), 5);
        auto tip = [&](int i) { return grid->transform().GetChild(i)->gameObject().GetComponent<UIKillTip>(); };

        UIKillTip* chat = tip(0);
        ASSERT_TRUE(chat && chat->talkLabel && chat->backDrop);
        EXPECT_EQ(chat->talkLabel->printedLines(), 2);
        const widgets::Box text = OnScreen(chat->talkLabel.get()), box = OnScreen(chat->backDrop.get());
        EXPECT_TRUE(Inside(text, box)) << "text [" << text.xMin << "," << text.xMax << "] box [" << box.xMin << ","
                                       << box.xMax << "]";
        EXPECT_EQ(chat->backDrop->width, 650 + shift);
        EXPECT_GT(chat->backDrop->height, 40);  // two lines
        // The next row starts below the grown box.
        EXPECT_LE(OnScreen(tip(1)->backDrop.get()).yMax, box.yMin + 0.5f);
        // A short line keeps one line's box, its text at the right.
        UIKillTip* shortChat = tip(4);
        EXPECT_EQ(shortChat->backDrop->height, 40);
        EXPECT_TRUE(Inside(OnScreen(shortChat->talkLabel.get()), OnScreen(shortChat->backDrop.get())));

        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(kills[i - 1].victim);
            UIKillTip* row = tip(i);
            ASSERT_TRUE(row && row->KillLabel && row->TargetLabel && row->KillIcon && row->backDrop);
            const widgets::Box killer = OnScreen(row->KillLabel.get()), icon = OnScreen(row->KillIcon.get()),
                               victim = OnScreen(row->TargetLabel.get()), back = OnScreen(row->backDrop.get());
            EXPECT_LE(killer.xMax, icon.xMin) << "the killer's name runs into the icon";
            EXPECT_LE(icon.xMax, victim.xMin) << "the icon runs into the victim's name";
            for (const auto& part : {killer, icon, victim}) EXPECT_TRUE(Inside(part, back));
        }
        // Nothing of the feed is covered, cut or off the screen.
        for (const auto& f : CheckGameScreen())
            EXPECT_EQ(f.path.find("KillTipGrid"), std::string::npos) << f.Line();
    }
}

// A lesson's border at the top leaves the escort panel's speed row, the kill
// panel's hit counter and the opening's mode hint readable, as they stand in a
// first escort battle.
TEST_F(HudScreen, TheLessonsBorderLeavesTheEscortSpeedAndTheHitCounterReadable) {
    Start();
    hud::Show(Hub()->topModeTrans.get(), true);
    hud::Show(Hub()->escortTrans.get(), true);
    hud::Show(Hub()->foothTrans.get(), false);
    hud::Show(Hub()->assaultTrans.get(), false);
    ASSERT_TRUE(Hub()->escortSpeedNum && Hub()->escortCapHint && Hub()->killPanel);
    hud::SetText(Hub()->escortSpeedNum.get(), "3");
    hud::SetText(Hub()->escortCapHint.get(), "CONTESTED");
    // The mode's hint of the opening stays up during the lesson.
    ASSERT_TRUE(Hub()->startUI && !Hub()->startUI->startHint.empty() && Hub()->startUI->startHint[0]);
    widgets::Label* hint = Hub()->startUI->startHint[0].get();
    hud::Show(&hint->gameObject(), true);
    hud::SetAlpha(&hint->gameObject(), 1.0f);
    hud::SetText(hint, "ESCORT THE PAYLOAD");
    Hub()->killPanel->ShowHit(250);
    Hub()->ShowTopGuideText("Welcome to Escort Mode!", "I got it.", [] {}, false, true, 0.0f, false, "");
    ASSERT_TRUE(ui.WaitUntil([&] { return Hub()->allowGuideTouch; }, 5.0)) << Screen();
    auto* border = hud::ChildComp<widgets::Sprite>(Hub()->guideTopBorder.get(), "border");
    auto* girl = hud::ChildComp<widgets::Sprite>(Hub()->guideTopBorder.get(), "ShowGirl");
    ASSERT_TRUE(border && girl && Hub()->killPanel->hitText);
    for (const widgets::Widget* w : {static_cast<const widgets::Widget*>(Hub()->escortSpeedNum.get()),
                                     static_cast<const widgets::Widget*>(Hub()->escortCapHint.get()),
                                     static_cast<const widgets::Widget*>(Hub()->killPanel->hitText.get()),
                                     static_cast<const widgets::Widget*>(hint)}) {
        SCOPED_TRACE(w->gameObject().transform().path());
        EXPECT_FALSE(OnScreen(w).Overlaps(OnScreen(border)));
        EXPECT_FALSE(OnScreen(w).Overlaps(OnScreen(girl)));
    }
    for (const auto& f : CheckGameScreen())
        EXPECT_TRUE(f.path.find("TopMode") == std::string::npos && f.path.find("KillPanel") == std::string::npos &&
                    f.path.find("GuidePanel") == std::string::npos)
            << f.Line();
}

// A lesson's border and the kill notice share the screen's top middle: the
// notice gives way to the lesson, whether it was up first or its kill comes
// while the lesson is read, and shows again once the lesson is done.
TEST_F(HudScreen, AKillNoticeGivesWayToALessonsBorder) {
    Start();
    KillPanel* k = Hub()->killPanel.get();
    ASSERT_TRUE(k && k->killGo);
    auto noticeUp = [k] { return k->killGo->activeInHierarchy(); };
    Hub()->ShowKillName("Bot2", 0, 0);
    ASSERT_TRUE(noticeUp());
    Hub()->ShowTopGuideText("Welcome to Escort Mode!", "I got it.", [] {}, false, false, 0.0f, false, "");
    ASSERT_TRUE(ui.WaitUntil([&] { return Hub()->allowGuideTouch; }, 5.0)) << Screen();
    EXPECT_FALSE(noticeUp());
    Hub()->ShowKillName("Bot3", 0, 0);
    ui.Frames(1);
    EXPECT_FALSE(noticeUp());
    for (const auto& f : CheckGameScreen()) EXPECT_EQ(f.path.find("KillPanel"), std::string::npos) << f.Line();
    Hub()->ResetTopGuideBorder();
    ASSERT_FALSE(Hub()->guideTopBorder->activeInHierarchy());
    Hub()->ShowKillName("Bot3", 0, 0);
    EXPECT_TRUE(noticeUp());
}

// The battle-level lessons light up what they speak of on the own ship's label:
// the experience mask lies over the experience bar, the level mask over the
// battle-level mark.
TEST_F(HudScreen, TheBattleLevelLessonsMasksLieOverTheExperienceBarAndTheLevelMark) {
    Start();
    ASSERT_TRUE(Hub()->playerUI && Hub()->battleLevelMask && Hub()->battleLevelExpMask) << Screen();
    PlayerUI* own = Hub()->playerUI.get();
    ASSERT_TRUE(own->expBar && own->battleLevel);
    hud::Show(Hub()->battleLevelExpMask.get(), true);
    hud::Show(Hub()->battleLevelMask.get(), true);
    ui.Frames(1);
    auto* expMask = Hub()->battleLevelExpMask->GetComponent<widgets::Sprite>();
    auto* levelMask = Hub()->battleLevelMask->GetComponent<widgets::Sprite>();
    ASSERT_TRUE(expMask && levelMask);
    const struct {
        const char* what;
        const widgets::Widget* mark;
        const widgets::Widget* mask;
    } cases[] = {{"experience bar", own->expBar.get(), expMask}, {"battle level", own->battleLevel.get(), levelMask}};
    for (const auto& c : cases) {
        const widgets::Box m = OnScreen(c.mark), k = OnScreen(c.mask);
        EXPECT_TRUE(Inside(m, k)) << c.what << " [" << m.xMin << "," << m.xMax << "]x[" << m.yMin << "," << m.yMax
                                  << "] mask [" << k.xMin << "," << k.xMax << "]x[" << k.yMin << "," << k.yMax << "]";
    }
}

// The frame rate and the ping show what they are each step, and a text
// written over by anything else is put right at the next step.
TEST_F(HudScreen, TheFrameRateAndPingShowTheirNumbersAndAreWrittenBackWhenOverwritten) {
    Start();
    BatUISource* hub = Hub();
    ASSERT_TRUE(hub->fpsLabel && hub->pingLabel);
    auto expectShown = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(hub->fpsLabel->text(), BatUISource::FpsText(ShowFps::f_Fps));
        EXPECT_EQ(hub->pingLabel->text(), BatUISource::PingText(SyncManager::Instance().GetPing()));
    };
    for (float fps : {42.0f, 42.4f, 57.6f, 300.0f}) {
        ShowFps::f_Fps = fps;
        Tick(1);
        expectShown("a frame rate");
    }
    hub->fpsLabel->SetTextRaw("FPS?");
    hub->pingLabel->SetTextRaw("?ms");
    Tick(1);
    expectShown("written over");
}

// Each battle mode shows the panel of its objective at the top and no other;
// a team-death battle has no objective and shows none (no locked capture
// point that never comes).
struct ModePanels {
    GAME_MODE mode;
    bool foothold, escort, assault;
};
class HudScreenModes : public HudScreen, public ::testing::WithParamInterface<ModePanels> {};

TEST_P(HudScreenModes, EachModeShowsItsObjectivesPanelAndTeamDeathNone) {
    const ModePanels c = GetParam();
    // The modes' lessons are behind this player.
    GameCore::Instance().pd->SetGameGuide(c.mode == GM_Assault ? "assaultAttack" : "escort");
    Start(c.mode);
    BatUISource* hub = Hub();
    ASSERT_TRUE(hub && hub->foothTrans && hub->escortTrans && hub->assaultTrans);
    EXPECT_EQ(hub->foothTrans->activeInHierarchy(), c.foothold) << Screen();
    EXPECT_EQ(hub->escortTrans->activeInHierarchy(), c.escort);
    EXPECT_EQ(hub->assaultTrans->activeInHierarchy(), c.assault);
}

INSTANTIATE_TEST_SUITE_P(Modes, HudScreenModes,
                         ::testing::Values(ModePanels{GM_TeamDeath, false, false, false},
                                           ModePanels{GM_CapturePoint, true, false, false},
                                           ModePanels{GM_Escort, false, true, false},
                                           ModePanels{GM_Assault, false, false, true},
                                           ModePanels{GM_Hybrid, false, false, false}),
                         [](const ::testing::TestParamInfo<ModePanels>& i) { return GAME_MODE_Name(i.param.mode); });

// The escort panel's ship count stands on its background: while nobody is
// with the payload, or it drifts back, both leave together and no stale count
// is left floating beside the back mark.
TEST_F(HudScreen, TheEscortShipCountGoesWithItsBackgroundWhenNobodyEscorts) {
    GameCore::Instance().pd->SetGameGuide("escort");  // the mode's lesson is behind this player
    Start(GM_Escort);
    std::vector<b2Vec2> route;
    for (int i = 0; i < 200; ++i) route.emplace_back(1.0f * i, 5.0f);
    battle->GetRemoteWorld()->SetEscortRoute(route);
    auto send = [&](PAYLOAD_STATE state, int cnt, int vel) {
        auto pay = std::make_shared<PB_WS_SC_Payload>();
        pay->set_id(1);
        pay->set_frame(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 1));
        pay->set_cur_progress(100);
        pay->set_payload_vel(vel);
        pay->set_team1_player_cnt(cnt);
        pay->set_state(state);
        pay->set_middle_point(100);
        battle->AddPayLoadAction(pay);
        Tick(10);
    };
    BatUISource* hub = Hub();
    ASSERT_TRUE(hub->escortSpeedNum && hub->escortNumberBg && hub->escortBackSpeed);
    auto shown = [](const auto& w) { return w->gameObject().activeInHierarchy(); };
    send(PAYLOAD_STATE_TEAM1, 2, 1);
    ASSERT_TRUE(shown(hub->escortNumberBg)) << Screen();
    EXPECT_TRUE(shown(hub->escortSpeedNum));
    EXPECT_EQ(hub->escortSpeedNum->text(), "2");
    struct Case {
        const char* what;
        PAYLOAD_STATE state;
        int cnt, vel;
        bool back;
    } cases[] = {{"drifting back", PAYLOAD_STATE_NONE, 0, -1, true}, {"left alone", PAYLOAD_STATE_NONE, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        send(PAYLOAD_STATE_TEAM1, 2, 1);
        send(c.state, c.cnt, c.vel);
        EXPECT_EQ(shown(hub->escortBackSpeed), c.back);
        EXPECT_FALSE(shown(hub->escortNumberBg));
        EXPECT_FALSE(shown(hub->escortSpeedNum)) << Screen();
    }
}

// The payload's mark rides the escort bar from its start to its end without
// covering the escort time above it.
TEST_F(HudScreen, ThePayloadsMarkRidesTheEscortBarClearOfTheEscortTime) {
    GameCore::Instance().pd->SetGameGuide("escort");
    Start(GM_Escort);
    std::vector<b2Vec2> route;
    for (int i = 0; i < 200; ++i) route.emplace_back(1.0f * i, 5.0f);
    battle->GetRemoteWorld()->SetEscortRoute(route);
    BatUISource* hub = Hub();
    ASSERT_TRUE(hub->escortShip && hub->escortTime);
    for (int progress = 0; progress <= 200; progress += 10) {
        SCOPED_TRACE(progress);
        auto pay = std::make_shared<PB_WS_SC_Payload>();
        pay->set_id(1);
        pay->set_frame(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 1));
        pay->set_cur_progress(progress);
        pay->set_state(PAYLOAD_STATE_TEAM1);
        pay->set_team1_player_cnt(1);
        pay->set_left_frames(1000 - progress);  // counting down: no time added, no flash over the time
        pay->set_middle_point(100);
        battle->AddPayLoadAction(pay);
        Tick(4);
        ASSERT_TRUE(hub->escortShip->gameObject().activeInHierarchy() && hub->escortTime->gameObject().activeInHierarchy());
        EXPECT_FALSE(OnScreen(hub->escortShip.get()).Overlaps(OnScreen(hub->escortTime.get())));
        for (const auto& f : CheckGameScreen()) EXPECT_TRUE(f.path.find("EscortTrans") == std::string::npos) << f.Line();
    }
}

// The final board's switch turns every row to its data page and back; each page
// reads without texts piled on one another.
TEST_F(HudScreen, TheFinalBoardsSwitchShowsTheDataPageAndTheOverviewEachReadable) {
    Start();
    ASSERT_TRUE(EndWon());
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    ui.Frames(20);  // the board's opening over
    auto findings = [] {
        std::string s;
        for (const auto& f : CheckGameScreen())
            if (f.path.find("PopScoreTotal") != std::string::npos) s += f.Line() + "\n";
        return s;
    };
    const std::string row = "PopScoreTotal/ItemSelf/GridScore/ItemScore/SpriteScoreBg/TableScore/";
    auto Shown = [](const std::string& path) {
        engine::GameObject* g = widgets::UIDriver::Find(path);
        return g && g->activeInHierarchy();
    };
    EXPECT_EQ(findings(), "");
    EXPECT_TRUE(Shown(row + "ItemKDA"));
    EXPECT_FALSE(Shown(row + "ItemPercent"));
    ASSERT_TRUE(ui.Tap("PopScoreTotal/BtnSwitch")) << Screen();
    ui.Frames(3);
    EXPECT_TRUE(Shown(row + "ItemPercent"));
    EXPECT_FALSE(Shown(row + "ItemKDA"));
    EXPECT_FALSE(Shown(row + "ItemScore"));
    EXPECT_TRUE(Shown(row + "ItemShip/LabelShipName"));
    EXPECT_EQ(findings(), "");
    ASSERT_TRUE(ui.Tap("PopScoreTotal/BtnSwitch"));
    ui.Frames(3);
    EXPECT_FALSE(Shown(row + "ItemPercent"));
    EXPECT_TRUE(Shown(row + "ItemKDA"));
    EXPECT_EQ(findings(), "");
}

// With the arrows for a rudder, the arrows and the speed bar beside them stand
// inside the screen, the bar at the height the ship's top speed gives it.
TEST_F(HudScreen, TheArrowsAndTheirSpeedBarStandInsideTheScreen) {
    KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_BUTTONS);
    Start();
    ASSERT_TRUE(battle->pc && battle->pc->arrowGo && battle->pc->arrowGo->activeInHierarchy()) << Screen();
    auto* bar = hud::ChildComp<widgets::Sprite>(battle->pc->arrowGo.get(), "powerbar");
    ASSERT_TRUE(bar);
    EXPECT_GT(bar->height, 0);
    for (const auto& f : CheckGameScreen()) EXPECT_EQ(f.path.find("ArrowGo"), std::string::npos) << f.Line();
}

// Two fingers on the arrows: the one still down keeps steering when the other
// lifts, whichever landed first; the last one up leaves the rudder to straighten.
TEST_F(HudScreen, AnArrowStillHeldKeepsSteeringWhenAnotherFingerLifts) {
    KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_BUTTONS);
    Start();
    widgets::UIDriver second{0.1};
    second.finger = 1;
    ASSERT_TRUE(ui.Press("ArrowGo/left")) << Screen();
    ui.Frames(8);
    ASSERT_EQ(battle->pc->GetHelmDrag(), -5);
    // A tap on the forward arrow beside the held left one.
    ASSERT_TRUE(second.Tap("ArrowGo/move")) << Screen();
    ui.Frames(8);
    EXPECT_EQ(battle->pc->GetArwState(), ArrowController::LEFT);
    EXPECT_EQ(battle->pc->GetHelmDrag(), -5);
    // Right held by the second finger, then the first lifted from left.
    ASSERT_TRUE(second.Press("ArrowGo/right")) << Screen();
    ui.Frames(2);
    ui.Release();
    ui.Frames(12);
    EXPECT_EQ(battle->pc->GetArwState(), ArrowController::RIGHT);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 5);
    second.Release();
    ui.Frames(8);
    EXPECT_EQ(battle->pc->GetArwState(), ArrowController::FREE);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 0);
}

// A finger that slid off the left arrow onto the sea and was lifted there lets
// the arrow go: the rudder straightens and the arrow shows released.
TEST_F(HudScreen, AFingerSlidOffAnArrowAndLiftedElsewhereLetsItGo) {
    KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_BUTTONS);
    Start();
    ASSERT_TRUE(ui.Press("ArrowGo/left")) << Screen();
    ui.Frames(8);
    ASSERT_EQ(battle->pc->GetArwState(), ArrowController::LEFT);
    for (int i = 0; i < 5; ++i) {
        ui.MoveTo(ui.position() + engine::Vector2{0.0f, 40.0f});
        ui.Frames(1);
    }
    ASSERT_NE(widgets::UIDriver::ObjectAt(ui.position()), widgets::UIDriver::Find("ArrowGo/left"));
    ui.Release();
    ui.Frames(8);
    EXPECT_EQ(battle->pc->GetArwState(), ArrowController::FREE);
    EXPECT_EQ(battle->pc->GetHelmDrag(), 0);
    auto* left = widgets::UIDriver::Find("ArrowGo/left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->GetComponent<widgets::Sprite>()->spriteName, "lrarrow_n");
}

// The mission tip opens, then its text bounces up to its full size.
TEST_F(HudScreen, TheMissionTipsTextGrowsToItsFullSize) {
    Start();
    auto* tip = Hub()->guideMissionTip.get();
    ASSERT_TRUE(tip);
    auto* text = hud::ChildComp<widgets::Label>(&tip->gameObject(), "Label");
    ASSERT_TRUE(text);
    Hub()->SetGuideMissionTip("Destory Enemy Ship!", 0.5f, false);
    EXPECT_EQ(text->transform().localScale(), (engine::Vector3{0, 0, 0}));
    ui.Seconds(0.6);  // the tip opens first, the text waits
    EXPECT_EQ(text->transform().localScale(), (engine::Vector3{0, 0, 0}));
    ui.Seconds(1.0);
    EXPECT_EQ(tip->transform().localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(text->transform().localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_TRUE(text->gameObject().GetComponents<widgets::TweenScale>().empty());  // the tween went with its end
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Destory Enemy Ship!")) << Screen();
    // A new tip during the text's growth starts it again, and it still ends at full size.
    Hub()->SetGuideMissionTip("Lock enemy", 0.0f, false);
    ui.Seconds(0.3);
    Hub()->SetGuideMissionTip("Destory Enemy Ship!", 0.0f, false);
    ui.Seconds(1.0);
    EXPECT_EQ(text->transform().localScale(), (engine::Vector3{1, 1, 1}));
    // The success: the text is emptied and the tip closes.
    Hub()->FinishMissionTip();
    ui.Seconds(2.0);
    EXPECT_EQ(tip->transform().localScale(), (engine::Vector3{0, 0, 0}));
}

TEST_F(HudScreen, TheKillPanelLeavesTheFrameLoopWhenNothingRunsAndEachHitOrKillBringsItBack) {
    Start();
    KillPanel* k = Hub()->killPanel.get();
    ASSERT_TRUE(k);
    ui.Frames(2);
    EXPECT_TRUE(k->loopIdle());
    const std::vector<std::pair<const char*, std::function<void()>>> wakes = {
        {"hit", [&] { k->ShowHit(120); }},     {"gun hit", [&] { k->ShowMGHit(30); }},
        {"torpedo hit", [&] { k->ShowTPHit(900); }}, {"plane hit", [&] { k->ShowPLHit(2); }},
        {"kill", [&] { k->ShowKill("Bot3", 2, 500); }},
    };
    for (const auto& [what, wake] : wakes) {
        SCOPED_TRACE(what);
        wake();
        EXPECT_FALSE(k->loopIdle());
        ui.Seconds(1.0);
        EXPECT_FALSE(k->loopIdle()) << "still counting";
        ui.Seconds(3.0);  // the counters' rise and hold, the notice's change and delay
        EXPECT_TRUE(k->loopIdle());
        EXPECT_FALSE(k->isAnyHit());
        EXPECT_FALSE(k->isKilling);
    }
    // What it shows when it left: the counter's last value went with its row.
    k->ShowHit(50);
    ui.Seconds(0.5);
    k->ShowHit(50);
    ui.Seconds(1.5);
    ASSERT_TRUE(k->hitText);
    EXPECT_NE(k->hitText->text().find("100"), std::string::npos);
}

TEST_F(HudScreen, AGuidePromptRunsOutFrameByFrameAndTheControllerLeavesTheFrameLoopBetween) {
    Start();
    PlayerController* pc = battle->pc.get();
    ASSERT_TRUE(pc && pc->firstSkillBtn);
    ui.Frames(2);
    EXPECT_TRUE(pc->loopIdle());
    engine::GameObject* btn = &pc->firstSkillBtn->gameObject();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pc->GuideFirstSkill();
        pc->HidePromptAnimation(btn);
        EXPECT_FALSE(pc->loopIdle());
        engine::GameObject* item = hud::Child(btn, "ItemPrompt");
        auto* bar = hud::ChildComp<widgets::Sprite>(hud::Child(item, "SpriteFrame"), "ItemProgress");
        ASSERT_TRUE(item && bar);
        // A twelfth of the bar and a bit each frame: gone on the thirteenth.
        ui.Frames(12);
        EXPECT_TRUE(item->activeSelf());
        EXPECT_NEAR(bar->fillAmount(), 0.96f, 1e-4f);
        ui.Frames(1);
        EXPECT_FALSE(item->activeSelf());
        EXPECT_TRUE(pc->loopIdle());
    }
}

TEST_F(HudScreen, LabelsAndMapMarksOfShipsThatGoAreDroppedAndAShipThatJoinsIsMarked) {
    Start();
    auto* holder = engine::GameObject::Find("ShipObjects");
    auto* mag = holder ? holder->GetComponent<ShipUIMag>() : nullptr;
    ASSERT_TRUE(mag);
    // The ship views found the scene's holder and its label manager.
    EXPECT_EQ(ViewShipObj::shipParent.get(), holder);
    EXPECT_EQ(ViewShipObj::shipUImag.get(), mag);
    ui.Frames(2);
    EXPECT_EQ(mag->shipUIDic.size(), 3u);  // the others: the own label lives under the HUD
    auto* map = Hub()->battleMap.get();
    ASSERT_TRUE(map && map->isInit);
    EXPECT_EQ(map->shipPoints.size(), 4u);
    // Ship 3's view goes (as a replay's stand-in ship goes): its map mark goes with it.
    auto v3 = battle->GetViewWorld()->GetShipById(3);
    ASSERT_TRUE(v3);
    engine::GameObject* model3 = v3->GetShipTrans();
    ASSERT_TRUE(model3);
    battle->GetViewWorld()->RemoveShipById(3);
    v3.reset();
    ui.Frames(2);
    EXPECT_EQ(map->shipPoints.size(), 3u);
    // Its model goes: the label manager drops its entry.
    engine::Destroy(model3);
    ui.Frames(2);
    EXPECT_EQ(mag->shipUIDic.size(), 2u);
    // Ship 2's label goes on its own: the entry goes, the ship stays.
    auto v2 = battle->GetViewWorld()->GetShipById(2);
    ASSERT_TRUE(v2 && v2->GetShipUIPanel());
    engine::Destroy(v2->GetShipUIPanel());
    ui.Frames(2);
    EXPECT_EQ(mag->shipUIDic.size(), 1u);
    ui.Seconds(1.0);  // and the battle goes on with a label the ship no longer has
    EXPECT_EQ(battle->GetState(), BattleState::RUN_GAME);
    // Ship 3 joins again: it is back on the map, once.
    battle->GetViewWorld()->AddPlayer(battle->GetRemoteWorld()->GetShipById(3));
    ui.Seconds(0.5);
    EXPECT_EQ(map->shipPoints.size(), 4u);
    EXPECT_EQ(std::count_if(map->shipPoints.begin(), map->shipPoints.end(),
                            [](const BattleMap::MapShip& m) { return m.id == 3; }),
              1);
}

TEST_F(HudScreen, ASecondEndCueOfTheMvpStageFinishesNothingMore) {
    Start();
    ASSERT_TRUE(EndWon());
    auto* stage = Hub()->overStage.get();
    ASSERT_TRUE(stage && stage->started);
    ASSERT_TRUE(TickToResults());
    const int shown = Log("RewardPop::Show");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(stage->finished);
    stage->ShowMVPShip();  // the animation's cue, once more
    ui.Frames(5);
    EXPECT_EQ(Log("RewardPop::Show"), 1);
}

// The heat gauge of cold secondary guns says nothing about overheating.
TEST_F(HudScreen, ColdSecondaryGunsShowTheirGaugeWithoutTheOverheatWord) {
    AddShipType(8, "cannon", "sub_gun", "");
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 0) p.mutable_static_info()->mutable_ship_data()->set_ship_id(8);
    });
    ASSERT_TRUE(battle->pc && battle->pc->sgb && battle->pc->sgb->gameObject().activeInHierarchy()) << Screen();
    Tick(5);
    EXPECT_EQ(Screen().find("\"Overheat\""), std::string::npos) << Screen();
}

// Overheated guns drained to their last step still show that step and the
// overheat word; once the heat is gone the bar and the word go with the gauge's
// frame, leaving neither a sliver of heat nor "Overheat" on cold guns.
TEST_F(HudScreen, TheHeatBarAndItsOverheatWordGoWithTheFrameWhenTheLastHeatHasDrained) {
    AddShipType(8, "cannon", "sub_gun", "");
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 0) p.mutable_static_info()->mutable_ship_data()->set_ship_id(8);
    });
    ASSERT_TRUE(battle->pc && battle->pc->sgb) << Screen();
    auto model = std::make_shared<SubGunObject>(nullptr);  // maximum heat 100
    battle->pc->SetSubGun(model);
    model->usePower = model->rePower;  // one drain step left after an overheat
    model->state = SubGunObject::REPOWER;
    model->stopFire = true;
    model->tempFrame = 10;
    Tick(3);
    EXPECT_NE(Screen().find("sprite=BatUI/heat_bar fill=0.05"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("\"Overheat\""), std::string::npos) << Screen();
    model->usePower = 0;  // the drain's last step
    model->stopFire = false;
    model->state = SubGunObject::MAXPOWER;
    Tick(3);
    EXPECT_EQ(Screen().find("heat_bar"), std::string::npos) << Screen();
    EXPECT_EQ(Screen().find("heat_border"), std::string::npos) << Screen();
    EXPECT_EQ(Screen().find("\"Overheat\""), std::string::npos) << Screen();
}

// A gun group out of action (a deck whose planes were shot down) marks its
// icon, and the mark leaves its reload's seconds readable.
TEST_F(HudScreen, AGunOutOfActionShowsItsMarkBesideItsReloadSeconds) {
    AddShipType(8, "plane_near", "plane_far", "");
    CannonProperty deck;
    deck.type = "plane";
    deck.id = 1;
    deck.name = "deck_near";
    deck.coolDown = 20;
    deck.gun_count = 3;
    deck.pos = std::vector<float>{0, 3, 4};
    deck.Init();
    ShipDB::pros->back()->guns = std::make_shared<std::vector<CannonProperty>>(std::vector<CannonProperty>{deck});
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 0) p.mutable_static_info()->mutable_ship_data()->set_ship_id(8);
    });
    auto own = battle->GetViewWorld()->GetPlayerShip();
    ASSERT_TRUE(own && !own->cannon.empty()) << Screen();
    CannonObject* gun = own->cannon.front().get();
    gun->SetCD(300, 0);
    gun->SetDead();
    gun->AddCooldown(50);
    Tick(5);
    const std::string screen = Screen();
    ASSERT_NE(screen.find("sprite=BatUI/gun_dead"), std::string::npos) << screen;
    ASSERT_NE(screen.find("/CdTime d="), std::string::npos) << screen;
    for (const auto& f : CheckGameScreen())
        EXPECT_EQ(f.path.find("CdTime"), std::string::npos) << f.Line();
}

TEST_F(HudScreen, ASubmergedSubmarineShowsWhereAnyTeamMateSeesItOnTheMap) {
    // Ship type 7 dives; the enemy submarine (2) lies beside the team mate (1), far from the own ship.
    AddShipType(7, "", "", "dive");
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 2) p.mutable_static_info()->mutable_ship_data()->set_ship_id(7);
    }, {{0, 0}, {150, 0}, {160, 10}, {-150, 0}}, [](uint32_t id, PB_WS_SC_PlayerInfo& st) {
        if (id == 2) st.mutable_dynamic_info()->set_diving_depth(5);
    });
    auto phy2 = battle->GetRemoteWorld()->GetShipById(2);
    ASSERT_TRUE(phy2 && phy2->CheckHasDiveSkill());
    ASSERT_EQ(phy2->GetDiveStatus(), DiveStatus::CAN_UP);  // under water
    auto* map = Hub()->battleMap.get();
    ASSERT_TRUE(map && map->isInit);
    EXPECT_TRUE(map->IsVisible(2));
    auto v2 = battle->GetViewWorld()->GetShipById(2);
    ASSERT_TRUE(v2);
    v2->currentDiveStatus = DiveStatus::CAN_UP;
    Tick(2);
    EXPECT_TRUE(v2->shipUI.active);  // the mate sees it: its label shows
    // The mate sails off (beyond the submarine's sight range): the map loses it, and so does the view.
    battle->AddPlayerStates(ActiveStatus(1, battle->GetRemoteWorld()->GetFrame() + 1, 40, 0));
    Tick(20);
    EXPECT_FALSE(map->IsVisible(2));
    EXPECT_FALSE(v2->shipUI.active);
}

// A level gained in the battle plays its light over the own ship's label for a
// moment on purpose: the screen check reads the name under it as meant.
TEST_F(HudScreen, TheOwnLabelsLevelUpLightOverItsNameIsMeant) {
    Start();
    auto own = battle->GetRemoteWorld()->GetPlayerShip();
    ASSERT_TRUE(own);
    own->SetExp(150);
    auto* label = Hub()->playerUI.get();
    ASSERT_TRUE(label && label->levelUpFx);
    ASSERT_TRUE(ui.WaitUntil([&] { return label->levelUpFx->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    for (const auto& f : CheckGameScreen()) EXPECT_EQ(f.path.find("PlayerUI"), std::string::npos) << f.Line();
}

// A submerged own submarine with an enemy close by is told it is detected.
TEST_F(HudScreen, ASubmergedOwnSubmarineNearAnEnemyIsToldItIsDetected) {
    AddShipType(7, "", "", "dive");
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 0) p.mutable_static_info()->mutable_ship_data()->set_ship_id(7);
    }, {{0, 0}, {-150, 0}, {30, 0}, {300, 0}}, [](uint32_t id, PB_WS_SC_PlayerInfo& st) {
        if (id == 0) st.mutable_dynamic_info()->set_diving_depth(30);
    });
    auto own = battle->GetViewWorld()->GetShipById(0);
    ASSERT_TRUE(own);
    own->currentDiveStatus = DiveStatus::CAN_UP;
    Tick(3);
    ASSERT_TRUE(Hub()->detectedHint);
    EXPECT_TRUE(Hub()->detectedHint->activeInHierarchy()) << Screen();
}

// The tactical map is a captain's from level 2 on: below it the panel stays
// hidden (its sight still decides which enemies are seen), from it on the
// map shows with the own ship's marker.
class HudMapByLevel : public HudScreen, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(HudMapByLevel, TheTacticalMapShowsFromCaptainLevelTwo) {
    const auto [level, shown] = GetParam();
    GameCore::Instance().pd->level = level;
    GameCore::Instance().pd->arena = 2;  // past the tutorial
    Start();
    ASSERT_TRUE(Hub() && Hub()->battleMap);
    EXPECT_TRUE(Hub()->battleMap->isInit);
    EXPECT_EQ(Hub()->battleMap->gameObject().activeInHierarchy(), shown);
    EXPECT_EQ(Screen().find("MapPanel/MapRoot/MapTex") != std::string::npos, shown) << Screen();
}

INSTANTIATE_TEST_SUITE_P(Levels, HudMapByLevel,
                         ::testing::Values(std::tuple<int, bool>{0, false}, std::tuple<int, bool>{1, false},
                                           std::tuple<int, bool>{2, true}, std::tuple<int, bool>{3, true}));

// The tutorial battle (a first battle, level 0) up to its waits for the server.
class HudTutorial : public HudScreen {
protected:
    void StartTutorial() {
        GameCore::Instance().pd->level = 0;
        GameCore::Instance().pd->arena = 0;
        Start(GM_Guide);
        ASSERT_TRUE(battle->guide);
        ASSERT_NE(battle->guide->state, BattleGuide::READY) << "the lesson never started";
    }
    // The last movement lesson held to its end: the screen darkens and the
    // tutorial tells the server, then waits for the capture point.
    void ToTheWaitForThePoint() {
        auto& g = *battle->guide;
        // Where the lessons before leave it: the world running, the last lesson held.
        battle->SetGuidePause(false);
        g.state = BattleGuide::WAIT_STOP_FINISH;
        g.turnCount = 3;
        g.turnKeepCount = 0.0f;
        ui.Seconds(2.1);
        ASSERT_EQ(g.state, BattleGuide::WAITBIRTH);
        EXPECT_FALSE(Btn::globalSwitch);
        ui.Seconds(2.2);
        EXPECT_EQ(link.Count(MT_PB_WS_CS_ClientMsg), 1);
    }
    // The server's capture point, for the world's next frame.
    MsgPtr<PB_WS_SC_Foothold> Point(float x, float y) {
        auto f = std::make_shared<PB_WS_SC_Foothold>();
        f->set_frame(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 1));
        f->set_id(1);
        f->set_name("A");
        f->set_pos_x(x);
        f->set_pos_y(y);
        f->set_radian(15);
        f->set_full(100);
        f->set_score_full_frames(600);
        f->set_rope_full_frames(100);
        f->set_rope_curr_frames(100);
        return f;
    }
};

TEST_F(HudTutorial, AWaitForTheServerEndsAfterHalfAMinuteAndFreesTheButtons) {
    StartTutorial();
    ToTheWaitForThePoint();
    ui.Seconds(BattleGuide::serverWaitLimit - 2.0);
    EXPECT_EQ(battle->guide->state, BattleGuide::WAITBIRTH);
    EXPECT_FALSE(Btn::globalSwitch);  // still waiting
    ui.Seconds(3.0);
    EXPECT_TRUE(Btn::globalSwitch);
    EXPECT_NE(battle->guide->state, BattleGuide::WAITBIRTH);
    EXPECT_FALSE(battle->guidePause);
    // The player plays on: a touch on the first skill button reaches the own ship.
    EXPECT_TRUE(widgets::UIDriver::Find("FirstSkill")) << Screen();
}

TEST_F(HudTutorial, OnTheWayToThePointTheCameraTurnsTowardItForAMoment) {
    StartTutorial();
    ToTheWaitForThePoint();
    // The point comes, off the camera's side (the own ship faces along +y; the point lies east).
    battle->AddFoothold(Point(60, 0));
    ui.Seconds(1.5);
    auto& g = *battle->guide;
    ASSERT_EQ(g.state, BattleGuide::FREE) << "the capture text";
    ASSERT_TRUE(Btn::globalSwitch);
    // The text takes its touch once revealed.
    ASSERT_TRUE(ui.WaitUntil([&] { return Hub()->allowGuideTouch; }, 5.0));
    ASSERT_TRUE(ui.Tap("ProcGuideCb")) << Screen();
    ui.Frames(1);
    ASSERT_EQ(g.state, BattleGuide::MOVE);
    auto* cam = battle->camFllow.get();
    ASSERT_TRUE(cam);
    const float before = std::fabs(g.GetTargetRad(cam->GetTargetRotAngle()));
    ASSERT_GT(before, 0.5f);
    EXPECT_TRUE(g.LockFoothold());
    ui.Seconds(1.0);
    const float during = std::fabs(g.GetTargetRad(cam->GetTargetRotAngle()));
    EXPECT_LT(during, before);  // swinging toward the point
    ui.Seconds(1.5);
    EXPECT_FALSE(g.LockFoothold());  // two seconds at most: the player's camera again
}

// A capture point behind the camera puts its marker on the bottom edge, its
// arrow pointing down: on a phone as high as the HUD's design (1080), on a wide
// one and on a tablet, the arrow stays on the screen.
TEST_F(HudScreen, TheEdgeMarkersArrowStaysOnTheScreenAtTheBottomEdge) {
    Start(GM_CapturePoint);
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2048, 1536}}) {
        SCOPED_TRACE(w);
        engine::Screen::SetResolution(w, h);
        auto f = std::make_shared<PB_WS_SC_Foothold>();
        f->set_frame(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 1));
        f->set_id(1);
        f->set_name("A");
        f->set_pos_x(0);
        f->set_pos_y(-400);  // behind the own ship, which faces along +y
        f->set_radian(15);
        f->set_full(100);
        battle->AddFoothold(f);
        ui.Seconds(1.0);
        auto* arrow = widgets::UIDriver::Find("FriendBase/Arrow/ArrowSprite");
        ASSERT_TRUE(arrow && arrow->activeInHierarchy()) << Screen();
        auto* base = widgets::UIDriver::Find("FriendBase");
        ASSERT_TRUE(base);
        EXPECT_LT(widgets::EventSystem::WorldToScreen(base->transform().position()).y, h / 2.0f);
        for (const auto& finding : CheckGameScreen())
            EXPECT_EQ(finding.path.find("FriendBase"), std::string::npos) << finding.Line();
    }
}

// The final board's button reads the player's language: "OK" is the table's
// text, as on every other dialog, not the English key on a Chinese screen.
TEST_F(HudScreen, TheFinalBoardsButtonReadsThePlayersLanguage) {
    const auto before = UIServices::translate;
    UIServices::translate = [](const std::string& k) { return k == "OK" ? std::string("确定") : k; };
    Start();
    ASSERT_TRUE(EndWon());
    ASSERT_TRUE(ToFinalBoard()) << Screen();
    auto* go = widgets::UIDriver::Find("PopScoreTotal/BtnClose/LabelName");
    auto* label = go ? go->GetComponent<widgets::Label>() : nullptr;
    ASSERT_TRUE(label) << Screen();
    EXPECT_EQ(label->text(), "确定");
    UIServices::translate = before;
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The shot that sinks the own ship turns the attacker's arrow over the screen's
// centre, where the respawn countdown starts at the same moment: the seconds
// stay readable over the arrow and the red flash.
TEST_F(HudScreen, TheRespawnCountdownReadsOverTheArrowOfTheShotThatSankTheShip) {
    Start();
    const int f = battle->GetRemoteWorld()->GetFrame() + 1;
    battle->AddBattleEvent(worldtest::Kill(f, 0, 2, BET_DEADLY_SHOT));
    auto* countdown = Hub()->reBorn.get();
    auto* arrow = Hub()->danger ? Hub()->danger->arrow.get() : nullptr;
    ASSERT_TRUE(countdown && arrow);
    ASSERT_TRUE(ui.WaitUntil([&] { return countdown->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    // The hit's warning, as the battle gives it for a shot from dead ahead.
    Hub()->ShowDangerUI(0.0f, 0.05f, GUN_HE_CANNON);
    ui.Seconds(0.6);  // the arrow has faded in
    ASSERT_GT(arrow->finalAlpha(), 0.5f) << Screen();
    ASSERT_TRUE(OnScreen(countdown).Overlaps(OnScreen(arrow))) << Screen();
    for (const auto& finding : CheckGameScreen())
        EXPECT_EQ(finding.path.find("ReBorn"), std::string::npos) << finding.Line();
}

// A battle level gained while the own ship lies sunk plays no level-up; the ship brought
// back still shows that level and its bar on its label, not the old level for the rest of
// the battle.
TEST_F(HudScreen, ALevelGainedWhileSunkShowsOnTheOwnLabelOnceTheShipIsBack) {
    Start();
    auto* label = Hub()->playerUI.get();
    auto own = battle->GetRemoteWorld()->GetPlayerShip();
    PlayerController* pc = battle->pc.get();
    ASSERT_TRUE(label && own && pc);
    const int before = label->GetCurLevel();
    battle->AddBattleEvent(worldtest::Kill(battle->GetRemoteWorld()->GetFrame() + 1, 0, 2, BET_DEADLY_SHOT, 1, 3));
    ASSERT_TRUE(ui.WaitUntil([&] { return !pc->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    own->SetExp(150);  // half way through the next level
    ui.Seconds(1.0);
    auto back = ActiveStatus(0, battle->GetRemoteWorld()->GetFrame() + 1, 0.0f, 0.0f);
    back->mutable_dynamic_info()->set_exp(150);
    battle->AddPlayerStates(back);
    ASSERT_TRUE(ui.WaitUntil([&] { return pc->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    ASSERT_EQ(BattleLevel(*own), before + 1);
    EXPECT_TRUE(ui.WaitUntil([&] { return label->GetCurLevel() == before + 1; }, 5.0))
        << "the label stays at level " << label->GetCurLevel();
    ui.Seconds(1.0);
    EXPECT_NEAR(label->GetCurExp(), label->GetToExp(), 1e-3f);
    EXPECT_FALSE(Hub()->levelUpPlaying);
}

// A shot from ahead lands as the battle level rises: the hit's arrow points up through the
// screen's middle, and "Battle Level Up" reads over it as the kill panel's texts do.
TEST_F(HudScreen, TheBattleLevelUpReadsOverTheArrowOfAShotFromAhead) {
    Start();
    auto own = battle->GetRemoteWorld()->GetPlayerShip();
    ASSERT_TRUE(own && Hub()->levelUpLabel);
    Hub()->ShowDangerUI(15.0f, 0.9f, GUN_HE_CANNON);  // a little off the bow
    own->SetExp(150);
    ASSERT_TRUE(ui.WaitUntil([&] { return Hub()->levelUpPlaying; }, 5.0)) << Screen();
    ui.Seconds(0.6);  // the arrow has come in fully
    ASSERT_TRUE(widgets::UIDriver::TextVisible("Battle Level Up")) << Screen();
    for (const auto& f : CheckGameScreen()) EXPECT_EQ(f.path.find("LevelUpLabel"), std::string::npos) << f.Line();
}

// A battle taken up again at a level gained before: the HUD shows that level as it
// stands, with no level-up, and the own label stands at it from its first step.
TEST_F(HudScreen, ABattleTakenUpAgainShowsTheLevelReachedWithoutALevelUp) {
    throughOpening = false;
    Start(GM_TeamDeath, [](uint32_t, PB_WS_SC_PlayerInfo& p) { p.mutable_static_info()->set_is_first_time(false); },
          {{0, 0}, {40, 0}, {80, 0}, {120, 0}},
          [](uint32_t id, PB_WS_SC_PlayerInfo& st) {
              if (id == 0) st.mutable_dynamic_info()->set_exp(250);  // level 3, half way to 4
          });
    auto own = battle->GetRemoteWorld()->GetPlayerShip();
    ASSERT_TRUE(own);
    ASSERT_EQ(BattleLevel(*own), 3);
    bool played = false;
    int lowest = 100;
    for (int i = 0; i < 40; ++i) {
        ui.Frames(1);
        played = played || Hub()->levelUpPlaying;
        if (auto* label = Hub()->playerUI.get(); label && label->GetToLevel() == 3)
            lowest = std::min(lowest, label->GetCurLevel());
    }
    EXPECT_FALSE(played) << "a level-up for levels gained before";
    EXPECT_EQ(lowest, 3) << "the label climbed to its level";
    auto* label = Hub()->playerUI.get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetCurLevel(), 3);
    EXPECT_NEAR(label->GetCurExp(), 0.5f, 1e-3f);
}

// The controls come back with the ship: a gun fired as they show leaves in the
// next commands, and the wheel steers at once.
TEST_F(HudScreen, ARespawnedShipAnswersItsButtonsAndWheelTheMomentTheyShow) {
    KeelhornFileMgr::Instance().SaveRudder(PlayerController::RUDDER_WHEEL);
    AddShipType(8, "cannon", "", "");
    CannonProperty gun;  // a turret that bears all round
    gun.type = "cannon";
    gun.id = 1;
    gun.name = "gun_fore";
    gun.coolDown = 6;
    gun.gun_count = 2;
    gun.rotate = std::vector<float>{0, 180};
    gun.range = std::vector<float>{0, 180};
    gun.pos = std::vector<float>{0, 3, 4};
    gun.muzzle_pos = std::vector<float>{0, 3, 6};
    gun.Init();
    ShipDB::pros->back()->guns = std::make_shared<std::vector<CannonProperty>>(std::vector<CannonProperty>{gun});
    Start(GM_TeamDeath, [](uint32_t id, PB_WS_SC_PlayerInfo& p) {
        if (id == 0) p.mutable_static_info()->mutable_ship_data()->set_ship_id(8);
    });
    PlayerController* pc = battle->pc.get();
    ASSERT_TRUE(pc);
    ASSERT_TRUE(ui.Tap("FirstSkill")) << Screen();
    ui.Frames(3);
    ASSERT_EQ(link.Count(MT_PB_WS_FireCmd), 1) << Screen();

    // Sunk while that salvo reloads, and brought back two seconds later.
    battle->AddBattleEvent(worldtest::Kill(battle->GetRemoteWorld()->GetFrame() + 1, 0, 2, BET_DEADLY_SHOT, 1, 2));
    ASSERT_TRUE(ui.WaitUntil([&] { return !pc->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    ui.Seconds(2.0);
    battle->AddPlayerStates(ActiveStatus(0, battle->GetRemoteWorld()->GetFrame() + 1, 0.0f, 0.0f));
    ASSERT_TRUE(ui.WaitUntil([&] { return pc->gameObject().activeInHierarchy(); }, 5.0)) << Screen();

    EXPECT_FALSE(pc->IsPause());
    ASSERT_TRUE(ui.Tap("FirstSkill")) << Screen();
    ui.Frames(3);
    EXPECT_EQ(link.Count(MT_PB_WS_FireCmd), 2) << Screen();
    const auto wheel = widgets::UIDriver::ScreenPointOf("HelmGo/helmControl");
    ASSERT_TRUE(wheel) << Screen();
    ui.Press(*wheel + engine::Vector2{60.0f, 0.0f});
    ui.Frames(2);
    EXPECT_GT(pc->GetHelmDrag(), 0) << Screen();
    ui.Release();
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The opening countdown's end brings the bottom panel; a battle without the
// first-time flag (a login again into a running one) has no countdown, and its
// chat input is there all the same.
TEST_F(HudScreen, AModeLessonLeftWaitingGoesWhenTheBattleEnds) {
    // A first assault battle opens with its lesson; this player never answers it.
    ASSERT_NO_FATAL_FAILURE(StartAssaultLesson());
    ASSERT_TRUE(ui.Tap("ProcGuideCb")) << Screen();
    ASSERT_TRUE(ui.WaitUntil([] { return widgets::UIDriver::TextVisible("I got it."); }, 5.0)) << Screen();
    EXPECT_TRUE(widgets::UIDriver::TextVisible("ATTACK")) << Screen();

    battle->SetOverData(Over(static_cast<uint32_t>(battle->GetRemoteWorld()->GetFrame() + 5), 2, 1));
    ASSERT_TRUE(ui.WaitUntil([] { return widgets::UIDriver::TextVisible("VICTORY"); }, 20.0)) << Screen();
    ui.Frames(3);
    EXPECT_FALSE(widgets::UIDriver::TextVisible("I got it.")) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("ATTACK")) << Screen();
    for (const auto& f : CheckGameScreen()) ADD_FAILURE() << f.Line();
    EXPECT_FALSE(widgets::UIDriver::Find("ProcGuideCb")) << Screen();
}

// The world runs while a mode's lesson is read: a ship sunk meanwhile waits for its respawn when
// the lesson is answered, and its countdown stays the one text in the screen's middle (no "START"
// piled over it); aiming comes back all the same.
TEST_F(HudScreen, AShipSunkDuringTheModeLessonKeepsItsRespawnCountdownClearOfTheStart) {
    ASSERT_NO_FATAL_FAILURE(StartAssaultLesson());
    battle->AddBattleEvent(worldtest::Kill(battle->GetRemoteWorld()->GetFrame() + 1, 0, 2, BET_DEADLY_SHOT));
    auto* countdown = Hub()->reBorn.get();
    ASSERT_TRUE(countdown);
    ASSERT_TRUE(ui.WaitUntil([&] { return countdown->gameObject().activeInHierarchy(); }, 5.0)) << Screen();
    for (int text = 0; text < 2; ++text) {
        ASSERT_TRUE(ui.WaitUntil([&] { return Hub()->allowGuideTouch; }, 5.0)) << Screen();
        ASSERT_TRUE(ui.Tap("ProcGuideCb")) << Screen();
    }
    ui.Frames(3);
    ASSERT_TRUE(countdown->gameObject().activeInHierarchy()) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("START")) << Screen();
    for (const auto& f : CheckGameScreen()) EXPECT_EQ(f.path.find("ReBorn"), std::string::npos) << f.Line();
    auto* opening = Hub()->startUI.get();
    ASSERT_TRUE(opening);
    EXPECT_TRUE(ui.WaitUntil([&] { return !opening->isPlaying && !opening->isAnimPlay; }, 5.0)) << Screen();
}

// The link lost while the opening counts down: "Disconnected" is the battle's last word. The
// count stops where it stood, no "START" comes under the dialog and the controls stay held.
TEST_F(HudScreen, TheOpeningCountdownStopsWhenTheLinkIsLost) {
    throughOpening = false;
    Start();
    auto* opening = Hub()->startUI.get();
    ASSERT_TRUE(opening && opening->TimeLeft && opening->StartAnim);
    auto shown = [](auto& ref) { return ref && ref->gameObject().activeInHierarchy(); };
    ASSERT_TRUE(ui.WaitUntil([&] { return shown(opening->TimeLeft); }, 10.0)) << Screen();
    feeding = false;
    battle->LinkLost();
    ASSERT_TRUE(ui.WaitUntil([] { return widgets::UIDriver::TextVisible("Disconnected"); }, 5.0)) << Screen();
    bool counted = false, started = false;
    for (int frame = 0; frame < 6 * 30; ++frame) {
        ui.Frames(1);
        counted = counted || shown(opening->TimeLeft);
        started = started || shown(opening->StartAnim);
    }
    EXPECT_FALSE(counted) << Screen();
    EXPECT_FALSE(started) << Screen();
    EXPECT_TRUE(battle->pc->IsPause());
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Disconnected")) << Screen();
}

// A kill put to the own ship while "START" still plays: its notice is drawn where the opening's map
// name and mode hint stand, so they leave at once and the victim's name and reward read alone.
TEST_F(HudScreen, AKillDuringTheOpeningsStartTakesTheMiddleFromTheMapName) {
    throughOpening = false;
    Start();
    auto* opening = Hub()->startUI.get();
    ASSERT_TRUE(opening && opening->StartAnim && opening->mapName && Hub()->killPanel);
    auto shown = [](auto* w) { return w && w->gameObject().activeInHierarchy(); };
    ASSERT_TRUE(ui.WaitUntil([&] { return shown(opening->StartAnim.get()); }, 10.0)) << Screen();
    ASSERT_TRUE(shown(opening->mapName.get())) << Screen();
    // The map's display name, as the lobby's tables give it (this world has none).
    if (opening->mapName->text().empty()) opening->mapName->SetTextRaw("Twin Straits");
    battle->AddBattleEvent(worldtest::Kill(battle->GetRemoteWorld()->GetFrame() + 1, 2, 0, BET_DEADLY_SHOT));
    engine::GameObject* notice = Hub()->killPanel->killGo.get();
    ASSERT_TRUE(notice);
    ASSERT_TRUE(ui.WaitUntil([&] { return notice->activeInHierarchy(); }, 5.0)) << Screen();
    std::vector<std::string> piled;
    for (int frame = 0; frame < 30 && (opening->isAnimPlay || frame < 8); ++frame) {
        for (const auto& f : CheckGameScreen())
            if (f.kind == widgets::ScreenFinding::Kind::PiledText) piled.push_back(f.Line());
        ui.Frames(1);
    }
    EXPECT_TRUE(piled.empty()) << piled.front() << "\n" << Screen();
    EXPECT_TRUE(notice->activeInHierarchy()) << Screen();
    EXPECT_FALSE(widgets::UIDriver::TextVisible("Twin Straits")) << Screen();
    EXPECT_FALSE(battle->pc->IsPause());
}

// A battle taken up again has no opening countdown, and its controls answer a second after the
// own ship comes in. Until then the screen the player came from lies over the HUD, as the ship
// pick's and the loading screen's do: he never meets buttons that do not answer.
TEST_F(HudScreen, ABattleTakenUpAgainLiesUnderTheLastScreenUntilItsControlsAnswer) {
    struct Held {
        decltype(FlowSeam::screenShoot) take = FlowSeam::screenShoot;
        decltype(FlowSeam::heldScreenShoot) held = FlowSeam::heldScreenShoot;
        decltype(FlowSeam::destoryShoot) drop = FlowSeam::destoryShoot;
        ~Held() {
            FlowSeam::screenShoot = std::move(take);
            FlowSeam::heldScreenShoot = std::move(held);
            FlowSeam::destoryShoot = std::move(drop);
        }
    } restore;
    std::shared_ptr<engine::Texture> shot;
    FlowSeam::screenShoot = [&] {
        shot = std::make_shared<engine::Texture>();
        shot->name = "ScreenShoot";
    };
    FlowSeam::heldScreenShoot = [&] { return shot; };
    FlowSeam::destoryShoot = [&] { shot.reset(); };
    throughOpening = false;
    Start(GM_TeamDeath, [](uint32_t, PB_WS_SC_PlayerInfo& p) { p.mutable_static_info()->set_is_first_time(false); });
    std::string dead;
    for (int step = 0; step < 30; ++step) {
        ui.Seconds(0.1);
        for (const auto& f : CheckGameScreen())
            if (dead.empty() && f.kind == widgets::ScreenFinding::Kind::Unanswerable) dead = f.Line();
    }
    EXPECT_EQ(dead, "") << Screen();
    EXPECT_FALSE(shot) << "the capture goes with the mask";
    EXPECT_FALSE(battle->pc->IsPause());
    EXPECT_EQ(Hub()->startUI->plays, 0);
}

TEST_F(HudScreen, TheChatInputIsThereWithOrWithoutTheOpeningCountdown) {
    for (const bool firstTime : {true, false}) {
        SCOPED_TRACE(firstTime ? "first spawn" : "taken up again");
        if (!firstTime) {  // a fresh battle scene
            TearDown();
            SetUp();
        }
        Start(GM_TeamDeath, [&](uint32_t, PB_WS_SC_PlayerInfo& p) { p.mutable_static_info()->set_is_first_time(firstTime); });
        ui.Seconds(1.0);
        auto* chat = Hub()->itemChat.get();
        ASSERT_TRUE(chat);
        EXPECT_TRUE(chat->activeInHierarchy()) << Screen();
        auto* input = widgets::UIDriver::Find("ItemChat/BtnChat");
        EXPECT_TRUE(input && input->activeInHierarchy()) << Screen();
    }
}

// The battle's full-screen pictures and touch areas on phones of other shapes than 16:9: the
// hit vignette, the camera's drag area and the settings' backdrop reach every edge, a tap on
// the backdrop beside the 16:9 middle closes the dialog, and a swipe there turns the camera.
TEST_F(HudScreen, FullScreenPicturesAndTouchAreasReachTheEdgesOfWideAndTabletScreens) {
    struct Shape {
        int w, h;
        engine::Vector2 beside;  // a point outside the 16:9 middle, clear of the HUD's controls
    };
    for (const Shape& shape : {Shape{2340, 1080, {40, 540}}, Shape{2048, 1536, {1024, 1480}}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        TearDown();
        screenWidth = shape.w;
        screenHeight = shape.h;
        SetUp();
        Start();
        ui.Frames(2);
        // The screen rectangle of a widget, as its corners fall on the screen.
        auto covers = [&](const char* path) {
            auto* go = widgets::UIDriver::Find(path);
            auto* w = go ? go->GetComponent<widgets::Widget>() : nullptr;
            if (!w) return std::string(path) + ": none";
            engine::Vector3 c[4];
            w->worldCorners(c);
            const engine::Vector2 lo = widgets::EventSystem::WorldToScreen(c[0]), hi = widgets::EventSystem::WorldToScreen(c[2]);
            const bool all = lo.x <= 1 && lo.y <= 1 && hi.x >= shape.w - 1 && hi.y >= shape.h - 1;
            return all ? std::string() : std::string(path) + " stops short of the edges";
        };
        EXPECT_EQ(covers("Danger/DangerAlpha"), "");
        EXPECT_EQ(covers("DragArea/DragTouch"), "");
        // A swipe beside the middle turns the camera.
        const float yaw = battle->GetCameraFllow()->GetTargetRotAngle();
        ui.Drag(shape.beside, {shape.beside.x + 200, shape.beside.y}, 5);
        ui.Frames(2);
        EXPECT_NE(battle->GetCameraFllow()->GetTargetRotAngle(), yaw) << Screen();
        ASSERT_TRUE(ui.Tap("SettingBtn")) << Screen();
        ui.Frames(2);
        ASSERT_TRUE(Hub()->settingBorder) << Screen();
        EXPECT_EQ(covers("SettingBorder/WidgetHide"), "");
        ASSERT_TRUE(ui.Tap(shape.beside));
        ui.Frames(2);
        EXPECT_FALSE(Hub()->settingBorder) << Screen();
        EXPECT_FALSE(battle->pc->IsPause());
    }
    // The screen changes size under a running battle (the tablet's battle is
    // shown on a wide screen): the full-screen pictures, out of the frame
    // loop once fitted, fit again.
    engine::Screen::SetResolution(2340, 1080);
    ui.Frames(2);
    auto* go = widgets::UIDriver::Find("Danger/DangerAlpha");
    auto* w = go ? go->GetComponent<widgets::Widget>() : nullptr;
    ASSERT_TRUE(w);
    engine::Vector3 c[4];
    w->worldCorners(c);
    const engine::Vector2 lo = widgets::EventSystem::WorldToScreen(c[0]), hi = widgets::EventSystem::WorldToScreen(c[2]);
    EXPECT_TRUE(lo.x <= 1 && lo.y <= 1 && hi.x >= 2340 - 1 && hi.y >= 1080 - 1)
        << lo.x << "," << lo.y << " " << hi.x << "," << hi.y;
}

}  // namespace
}  // namespace battletest
