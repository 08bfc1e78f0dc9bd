// A ten-minute (6000-frame), 16-player replay played back as fast as the loop
// allows, without a view, beside the cost of only decoding its frames in the
// same run. Counters: frames per second of playback, peak memory.
#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/GameReplay.h"
#include "battle/sim/ReadyGameData.h"
#include "game/LoadScene.h"
#include "core/Outlog.h"
#include "core/ShipDB.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "proto/all_msg.pb.h"
#include "tests/support/FrameBuilder.h"

namespace {

using namespace all_msg;
constexpr int kFrames = 6000;
constexpr uint32_t kPlayers = 16;

template <class T>
void Add(std::vector<uint8_t>& out, MsgType id, T msg) {
    testing_support::AppendFrame(out, id, std::move(msg));
}

PB_WS_SC_PlayerInfo Record(uint32_t id, bool you) {
    PB_WS_SC_PlayerInfo p;
    p.set_player_id(id);
    const TEAM_TYPE team = id < kPlayers / 2 ? TEAM_1 : TEAM_2;
    auto* pre = p.mutable_prepare_info();
    pre->set_is_you(you);
    pre->set_team(team);
    pre->mutable_user_data()->set_nickname("p" + std::to_string(id));
    auto* st = p.mutable_static_info();
    st->set_is_you(you);
    st->set_team(team);
    st->mutable_user_data()->set_nickname("p" + std::to_string(id));
    const auto& hull = *(*ShipDB::pros)[id % (ShipDB::pros->size() - 1)];
    st->mutable_ship_data()->set_ship_id(static_cast<uint32_t>(hull.ship_id));
    st->mutable_ship_data()->set_speed(8.0f);
    st->mutable_ship_data()->set_hp(1000);
    return p;
}

// Login, preparation, the match, every ship active at a spawn point, the run,
// then one relayed batch per frame (every ship steering) and the game over.
const std::string& Content() {
    static const std::string content = [] {
        std::vector<uint8_t> b;
        Add(b, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
        PB_WS_SC_PrepareGameInfo prep;
        prep.set_mid("bench");
        prep.set_mode(GM_TeamDeath);
        prep.set_map_id(1);
        prep.set_total_frames(kFrames + 10);
        prep.set_match_point(100);
        prep.set_room_state(ROOM_STATE_BATTLE);
        Add(b, MT_PB_WS_SC_PrepareGameInfo, prep);
        for (uint32_t id = 0; id < kPlayers; ++id) Add(b, MT_PB_WS_SC_PlayerInfo, Record(id, id == 0));
        PB_WS_SC_StaticGameInfo st;
        st.set_map_id(1);
        Add(b, MT_PB_WS_SC_StaticGameInfo, st);
        for (uint32_t id = 0; id < kPlayers; ++id) {
            PB_WS_SC_PlayerInfo a;
            a.set_player_id(id);
            a.set_status(ACTIVE_PLAYER_STATUS);
            a.set_frame(0);
            auto* ms = a.mutable_dynamic_info()->mutable_ms();
            ms->set_x(60.0f * static_cast<float>(id % 4));
            ms->set_y(60.0f * static_cast<float>(id / 4));
            Add(b, MT_PB_WS_SC_PlayerInfo, a);
        }
        PB_WS_SC_DynamicGameInfo dyn;
        dyn.set_local_frame(0);
        dyn.set_remote_frame(0);
        Add(b, MT_PB_WS_SC_DynamicGameInfo, dyn);
        for (int f = 0; f < kFrames; ++f) {
            PB_WS_MoveCmdExs batch;
            for (uint32_t id = 0; id < kPlayers; ++id) {
                PB_WS_UserCmd c;
                c.set_pid(id);
                c.set_mode(USERCMD_MODE_1);
                c.set_forward(3);
                c.set_turn(((f / 50 + static_cast<int>(id)) % 3) - 1);
                c.set_view_cmd(0);
                batch.add_movecmds(PackedMoveCmd::PackUserCmd(c));
            }
            Add(b, MT_PB_WS_MoveCmdExs, batch);
        }
        PB_WS_SC_GameOver over;
        over.set_frame(kFrames);
        over.set_team1_score(1);
        Add(b, MT_PB_WS_SC_GameOver, over);
        return ReplayData::EncodeBase64(b.data(), b.size());
    }();
    return content;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::SetLogLevel(engine::LogLevel::Error);
    engine::EngineSettings s;
    s.fixedDeltaTime = 0.1f;
    engine::Engine::Reset(s);
    ShipDB::Init();
    ReadyGameData::Voice().loadHear = [] { return false; };
    ReadyGameData::Voice().loadSpeak = [] { return false; };
    ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
    Content();
}

// The whole replay through the battle's own road: feed, world steps, HUD refresh.
void BM_ReplayPlayback(benchmark::State& state) {
    Setup();
    int frames = 0;
    for (auto _ : state) {
        SyncManager::DestroyInstance();
        auto replay = std::make_shared<GameReplay>(Content());
        replay->frameClock = [] { return 0.1f; };
        replay->timeScale = [] { return 1.0f; };
        // No loading screen component here: start the replay as the screen would.
        if (LoadScene::actionBefore) {
            auto start = std::move(LoadScene::actionBefore);
            LoadScene::actionBefore = nullptr;
            start();
        }
        for (int i = 0; i < kFrames * 2 + 200 && replay->GetState() != BattleState::END; ++i) {
            if (replay->GetState() == BattleState::LOAD) replay->StartGame(static_cast<PlayerController*>(nullptr), nullptr, nullptr);
            replay->Update();
            replay->FixedUpdate();
        }
        frames = replay->GetRemoteWorld() ? replay->GetRemoteWorld()->GetFrame() : 0;
        if (replay->GetState() != BattleState::END) state.SkipWithError("replay did not end");
        BatNet::Instance().Unbind(replay.get());
    }
    state.counters["frames"] = frames;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = static_cast<double>(PeakKb()) / 1024.0;
}
BENCHMARK(BM_ReplayPlayback)->Unit(benchmark::kMillisecond)->Iterations(3);

// The raw library's share: Base64, frame assembly and protobuf decoding of every frame.
void BM_ReplayDecodeOnly(benchmark::State& state) {
    Setup();
    size_t n = 0;
    for (auto _ : state) {
        ReplayData data(Content());
        n = 0;
        while (auto p = data.GetPacket()) {
            if (p->TOID() == MT_PB_WS_MoveCmdExs) {
                PB_WS_MoveCmdExs m;
                benchmark::DoNotOptimize(m.ParseFromArray(p->Body(), static_cast<int>(p->BodySize())));
            }
            ++n;
        }
    }
    state.counters["frames"] = static_cast<double>(n);
    state.counters["peak_MB"] = static_cast<double>(PeakKb()) / 1024.0;
}
BENCHMARK(BM_ReplayDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
