#pragma once
// A battle controller on a running engine without a link: messages are handed
// to its entry points directly, own frames land in a capture link, and the
// battle scene is the one built in code with the HUD from the content, so
// StartGame comes the real way.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/NetworkManager.h"
#include "battle/protocol/SyncManager.h"
#include "battle/controller/GameBattle.h"
#include "battle/hud/ScoreTotalPop.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "game/GameCore.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "engine/Testing.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "widgets/EventSystem.h"
#include "lobby/shop/RewardPop.h"
#include "tests/battle/sim/world/WorldFixture.h"

namespace battletest {

using namespace all_msg;
using worldtest::ActiveStatus;
using worldtest::Batch;
using worldtest::Cmd;

class CaptureLink : public NetworkManager {
public:
    std::vector<int> ids;
    void SendPacket(const NetPacketPtr& packet) override { ids.push_back(packet->TOID()); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) n += i == id;
        return n;
    }
};

inline MsgPtr<PB_WS_SC_PrepareGameInfo> Prepare(GAME_MODE mode, uint32_t totalFrames, uint32_t matchPoint = 3) {
    auto p = std::make_shared<PB_WS_SC_PrepareGameInfo>();
    p->set_mid("m1");
    p->set_type(GAME_TYPE(0));
    p->set_mode(mode);
    p->set_level(1);
    p->set_map_id(1);
    p->set_total_frames(totalFrames);
    p->set_sight_dis(150.0f);
    p->set_match_point(matchPoint);
    p->set_region("R1");
    p->set_prepare_frames(0);
    p->set_room_state(ROOM_STATE_BATTLE);
    p->set_sonar_dis(40.0f);
    return p;
}

inline MsgPtr<PB_WS_SC_StaticGameInfo> Static() {
    auto m = std::make_shared<PB_WS_SC_StaticGameInfo>();
    m->set_mid("m1");
    m->set_map_id(1);
    return m;
}

class BattleTest : public ::testing::Test {
public:
    void SetUp() override {
        // No authored scenes: the battle scene built in code is the one loaded, and a
        // replay starts without the loading screen; the templates are the content's.
        content = engine::testkit::MakeTempDir("kh-battle-content");
        std::error_code linked;
        std::filesystem::create_directory_symlink(std::filesystem::path(KH_CONTENT_DIR) / "prefabs", content / "prefabs", linked);
        engine::EngineSettings settings;
        settings.contentDir = content;
        settings.screenWidth = screenWidth;
        settings.screenHeight = screenHeight;
        eng = std::make_unique<engine::testkit::ScopedEngine>(settings);
        FileSystem::dataPathOverride = eng->dataDir().string();
        worldtest::InstallShipTable();
        SyncManager::DestroyInstance();
        BatNet::DestroyInstance();
        GameCore::DestroyInstance();
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        ReadyGameData::Init();
        savedVoice = ReadyGameData::Voice();
        ReadyGameData::Voice().loadHear = [] { return false; };
        ReadyGameData::Voice().loadSpeak = [] { return false; };
        ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
        ReadyGameData::Voice().sendVoiceState = [](uint32_t, bool, bool) {};
        StandInLog::Get().Clear();
        TipTools::Reset();
        TipTools::dialogs.clear();
        ScoreTotalPop::notShowScoreTotal = false;
        ScoreTotalPop::notGetBattleResult = false;
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
        requests.clear();
        HttpConnection::transport = [this](const std::string& path, const nlohmann::json& params,
                                           HttpConnection::Reply done) {
            requests.push_back(path);
            if (reply.is_null()) return;  // never answered
            (void)params;
            // Every lobby reply carries the server's time.
            nlohmann::json r = reply;
            if (r.is_object() && !r.contains("ts")) r["ts"] = 1767225600;
            done(r);
        };
        auto pd = std::make_shared<Player>();
        pd->id = "acc-1";
        pd->level = 5;
        pd->arena = 2;
        pd->gold = 100;
        GameCore::Instance().pd = pd;
        savedOutSider = FlowSeam::toOutSider;
        savedReStart = FlowSeam::reStart;
        FlowSeam::toOutSider = [this] { ++outSiders; };
        FlowSeam::reStart = [this] { ++restarts; };
        RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
        RegisterBattleScenes();
    }
    void TearDown() override {
        FlowSeam::toOutSider = savedOutSider;
        FlowSeam::reStart = savedReStart;
        outSiders = restarts = 0;
        GameCore::Instance().battle.reset();
        battle.reset();
        BatNet::Instance().SetLinkForTest(nullptr);
        BatNet::DestroyInstance();
        GameCore::DestroyInstance();
        HttpConnection::transport = nullptr;
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        ReadyGameData::Voice() = savedVoice;
        ReadyGameData::Init();
        eng.reset();
        FileSystem::dataPathOverride.clear();
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }

    // A battle bound to the capture link, not connecting.
    void Make() {
        battle = std::make_shared<GameBattle>("acc-1");
        Bind();
    }
    void Bind() {
        GameCore::Instance().battle = battle;
        BatNet::Instance().Init(battle.get());
        BatNet::Instance().SetLinkForTest(&link);
        battle->frameClock = [this] { return dt; };
    }

    // Two ships a side, the own ship 0 in team 1; the battle scene comes up.
    void Match(GAME_MODE mode = GM_TeamDeath, uint32_t totalFrames = 100, uint32_t matchPoint = 3) {
        battle->PrepareGame(Prepare(mode, totalFrames, matchPoint));
        for (uint32_t id = 0; id < 4; ++id) {
            auto p = worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 0);
            p->mutable_static_info()->set_is_first_time(true);
            battle->AddPlayerStates(p);
        }
        battle->OnMatch(true, Static());
        Tick(6);  // the scene's HUD waits half a second, then asks for StartGame
    }
    // Running from frame 0 with every ship active.
    void Run() {
        for (uint32_t id = 0; id < 4; ++id) battle->AddPlayerStates(ActiveStatus(id, 0, 40.0f * id, 0.0f));
        auto dyn = std::make_shared<PB_WS_SC_DynamicGameInfo>();
        dyn->set_local_frame(0);
        dyn->set_remote_frame(0);
        dyn->set_team1_score(0);
        dyn->set_team2_score(0);
        battle->StartRun(dyn);
    }
    // Relayed batches for frames [from, to).
    void Frames(int from, int to) {
        for (int f = from; f < to; ++f)
            battle->AddActions(Batch(f, {Cmd(0, 0, 0), Cmd(1, 0, 0), Cmd(2, 0, 0), Cmd(3, 0, 0)}));
    }
    // n rendered frames: the engine, then the battle as the core drives it.
    virtual void Tick(int n) {
        for (int i = 0; i < n; ++i) {
            eng->engine().Tick(dt);
            battle->Update();
            battle->FixedUpdate();
            HttpConnection::Instance().Update();
        }
    }
    // Ticks until the state is s (at most n frames); the frames it took, or -1.
    int TickUntil(BattleState s, int n = 2000) {
        for (int i = 1; i <= n; ++i) {
            Tick(1);
            if (battle->GetState() == s) return i;
        }
        return -1;
    }
    MsgPtr<PB_WS_SC_GameOver> Over(uint32_t frame, uint32_t t1, uint32_t t2) {
        auto o = std::make_shared<PB_WS_SC_GameOver>();
        o->set_frame(frame);
        o->set_team1_score(t1);
        o->set_team2_score(t2);
        for (uint32_t id = 0; id < 4; ++id) {
            auto* s = o->add_player_scores();
            s->set_player_id(id);
            s->set_mvp_score(10.0f * id);
        }
        return o;
    }
    int Log(const std::string& name) const { return StandInLog::Get().Count(name); }
    BatUISource* Hub() const { return battle ? battle->batUI.get() : nullptr; }
    // Ticks through the MVP stage until the reward pop-up or the final board is up (bounded).
    bool TickToResults(int n = 200) {
        for (int i = 0; i <= n; ++i) {
            if (RewardPop::current && RewardPop::current->open) return true;
            if (Hub() && Hub()->finalBoardShown) return true;
            Tick(1);
        }
        return false;
    }
    // A finger's press and release on the final board's OK, as the board's binding takes it.
    void PressBoardClose(ScoreTotalPop& board) {
        widgets::EventSystem::hoveredObject = engine::Ref<engine::GameObject>(&board.btnClose->gameObject());
        board.btnClose->OnPress(true);
        board.btnClose->OnPress(false);
        widgets::EventSystem::hoveredObject = {};
    }
    // The kill feed as shown: "killer > victim" per line, oldest first.
    std::vector<std::string> KillLines() const {
        std::vector<std::string> out;
        auto* grid = Hub() ? Hub()->killTipGrid.get() : nullptr;
        if (!grid) return out;
        for (int i = 0; i < grid->transform().childCount(); ++i) {
            auto& g = grid->transform().GetChild(i)->gameObject();
            if (g.destroyPending()) continue;
            auto* tip = g.GetComponent<UIKillTip>();
            if (!tip) continue;
            out.push_back((tip->KillLabel ? tip->KillLabel->text() : "") + " > " +
                          (tip->TargetLabel ? tip->TargetLabel->text() : ""));
        }
        return out;
    }
    int outSiders = 0, restarts = 0;
    std::function<void()> savedOutSider, savedReStart;

    std::filesystem::path content;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    // The phone's screen; a fixture of another shape sets it before SetUp.
    int screenWidth = 1280, screenHeight = 720;
    std::shared_ptr<GameBattle> battle;
    CaptureLink link;
    float dt = 0.1f;
    nlohmann::json reply;  // the lobby's answer; null: no answer
    std::vector<std::string> requests;
    ReadyGameData::VoiceHooks savedVoice;
};

}  // namespace battletest
