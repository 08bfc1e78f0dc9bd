// A ten-minute (6000-frame), 16-player replay played back as fast as the loop
// allows, without a view, fed as `keelhorn --replay` feeds it (per rendered
// frame at 60 fps), beside its bare physics in the same run (a whole replay
// and its bare side take turns): the same recorded bytes read raw, the same bodies
// and commands in a bare Box2D world, one step per frame; the same with only
// its ship views blended; and the whole replay as `keelhorn --replay FILE --fast`
// plays it, through the executable's battle mode, at its own 30 rendered frames
// a second and at 60 (the engine's tick with every component, the loading and
// battle scenes, the view, the HUD and its map, headless). Also the cost of only decoding
// its frames, and the heap a replay holds at its peak for two lengths of
// battle, read from its file as the executable reads it (memory should grow
// only with the content). The heap is counted block by block: this program
// puts its own counting malloc in front of the C library's, so blocks served
// by mmap, by the C++ runtime and by Box2D count too.
#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <malloc.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "battle/protocol/SyncManager.h"
#include "battle/controller/GameReplay.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorld.h"
#include "app/BattleMode.h"
#include "bench/BareWorld.h"
#include "bench/BenchRatio.h"
#include "bench/CountingHeap.h"
#include "game/LoadScene.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipDB.h"
#include "battle/hud/BattleHud.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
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

int Turn(int frame, uint32_t id) { return ((frame / 50 + static_cast<int>(id)) % 3) - 1; }

// Login, preparation, the match, every ship active at a spawn point, the run,
// then one relayed batch per frame (every ship steering) and the game over.
std::string MakeContent(int frames) {
    const int kFrames = frames;
    {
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
                c.set_turn(Turn(f, id));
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
    }
}

const std::string& Content(int frames = kFrames) {
    static std::map<int, std::string> made;
    auto it = made.find(frames);
    if (it == made.end()) it = made.emplace(frames, MakeContent(frames)).first;
    return it->second;
}


// Set when a run replaced the engine (the process bench resets it as the executable does).
bool engineReplaced = false;

void Setup() {
    static bool done = false;
    if (done && !engineReplaced) return;
    done = true;
    engineReplaced = false;
    engine::SetLogLevel(engine::LogLevel::Error);
    engine::EngineSettings s;
    s.fixedDeltaTime = 0.1f;
    engine::Engine::Reset(s);
    // No loading screen and no battle view scene: an empty loading scene (the
    // bench starts the replay as its screen would) and the stand-in battle scene.
    engine::SceneManager::RegisterScene("NewLoading", {{"objects", nlohmann::json::array()}});
    RegisterBattleHudComponents(engine::ComponentRegistry::Instance());
    RegisterBattleScenes();
    if (!ShipDB::pros) ShipDB::Init();
    ReadyGameData::Voice().loadHear = [] { return false; };
    ReadyGameData::Voice().loadSpeak = [] { return false; };
    ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
    Content();
}

constexpr float kFps = 60.0f;

// The replay without its view: the feed, the world and the HUD refresh. The
// placeholder own ship is set aside as the view's start would.
class HeadlessReplay : public GameReplay {
public:
    using GameReplay::GameReplay;
    void InitViewWorld() override {
        if (auto own = remoteWorld->GetPlayerShip()) own->SetState(ObjectState::READY);
        remoteWorld->RemoveShipById(VIEW_PLAYER_ID);
    }
};

struct Played {
    int frames = 0;
    int rendered = 0;
    bool ended = false;
    std::vector<b2Vec2> poses;  // every recorded player's ship at the end, by id
    int firstGapFrame = -1;     // set by the check below
    std::vector<std::vector<b2Vec2>> track;  // poses after each remote frame, when asked
    bool keepTrack = false;
};

std::vector<b2Vec2> Poses(RemoteWorld* w) {
    std::vector<b2Vec2> out;
    for (uint32_t id = 0; w && id < kPlayers; ++id)
        if (auto ship = w->GetShipById(static_cast<int>(id))) out.push_back(ship->GetPos());
    return out;
}

// Starts a replay and runs its rendered frames until `until` says stop; the
// engine's fixed step (0.1 s) calls FixedUpdate as the battle scene would.
template <class Until>
std::shared_ptr<GameReplay> Run(std::string content, float scale, int maxRendered, Until&& until,
                                Played* out = nullptr, bool view = false) {
    SyncManager::DestroyInstance();
    std::shared_ptr<GameReplay> replay = view ? std::make_shared<GameReplay>(std::move(content))
                                              : std::make_shared<HeadlessReplay>(std::move(content));
    replay->frameClock = [scale] { return scale / kFps; };
    replay->timeScale = [scale] { return scale; };
    // No loading screen component here: start the replay as the screen would.
    if (LoadScene::actionBefore) {
        auto start = std::move(LoadScene::actionBefore);
        LoadScene::actionBefore = nullptr;
        start();
    }
    float fixed = 0.0f;
    int i = 0;
    for (; i < maxRendered && replay->GetState() != BattleState::END && !until(*replay); ++i) {
        if (replay->GetState() == BattleState::LOAD)
            replay->StartGame(static_cast<PlayerController*>(nullptr), nullptr, nullptr);
        replay->Update();
        for (fixed += scale / kFps; fixed >= 0.1f - 1e-4f; fixed -= 0.1f) replay->FixedUpdate();
        if (out && out->keepTrack && replay->GetRemoteWorld()) {
            const int f = replay->GetRemoteWorld()->GetFrame();
            while (f > 0 && static_cast<int>(out->track.size()) < f) out->track.push_back(Poses(replay->GetRemoteWorld()));
        }
    }
    if (out) {
        out->rendered = i;
        out->ended = replay->GetState() == BattleState::END;
        RemoteWorld* w = replay->GetRemoteWorld();
        out->frames = w ? w->GetFrame() : 0;
        out->poses = Poses(w);
    }
    return replay;
}

Played PlayWhole(std::string content, int frames, float scale = 1.0f, bool keepTrack = false, bool view = false) {
    Played p;
    p.keepTrack = keepTrack;
    const int limit = static_cast<int>(static_cast<float>(frames) * 6.0f / scale) + 2000;
    auto replay = Run(std::move(content), scale, limit, [](const GameReplay&) { return false; }, &p, view);
    BatNet::Instance().Unbind(replay.get());
    return p;
}

// The replay's bodies as they stand when its run begins (every ship active,
// nothing stepped), in a bare world, with its recorded commands by frame.
struct BareReplay {
    bare::BareWorld start;
    std::vector<bare::BareCmd> cmds;  // kFrames x kPlayers, by player id
};

const BareReplay& TheBareReplay() {
    static const BareReplay made = [] {
        BareReplay b;
        auto replay = Run(Content(), 1.0f, 100000, [](const GameReplay& r) {
            return r.GetState() == BattleState::RUN_GAME && r.GetRemoteWorld() && r.GetRemoteWorld()->GetFrame() == 0;
        });
        std::vector<const PhysicsShipObj*> ships;
        for (uint32_t id = 0; id < kPlayers; ++id) ships.push_back(replay->GetRemoteWorld()->GetShipById(static_cast<int>(id)).get());
        b.start = bare::Mirror(ships);
        BatNet::Instance().Unbind(replay.get());
        for (int f = 0; f < kFrames; ++f)
            for (uint32_t id = 0; id < kPlayers; ++id) b.cmds.push_back({3, Turn(f, id)});
        return b;
    }();
    return made;
}

// The recorded bytes as the raw libraries read them: the Base64 text by the
// crypto library's block decoder, the frames walked by their length header,
// every frame parsed by protobuf into a message of its type kept for the
// next one, and each relayed word's move fields taken out by their bits;
// `batch` gets every player's command of each relayed frame, by player id.
template <class Batch>
int ReadRaw(const std::string& text, Batch&& batch) {
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return -1;
    size_t size = static_cast<size_t>(n);
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;  // the padding's bytes
    PB_WS_SC_LoginSucceed login;
    PB_WS_SC_PrepareGameInfo prepare;
    PB_WS_SC_PlayerInfo player;
    PB_WS_SC_StaticGameInfo match;
    PB_WS_SC_DynamicGameInfo run;
    PB_WS_MoveCmdExs words;
    PB_WS_SC_GameOver over;
    std::vector<bare::BareCmd> cmds(kPlayers);
    int batches = 0;
    for (size_t at = 0; at + 4 <= size;) {
        const size_t len = static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8));
        const int id = bytes[at + 2] | (bytes[at + 3] << 8);
        if (len < 4 || at + len > size) return -1;
        const uint8_t* body = bytes.data() + at + 4;
        const int bodySize = static_cast<int>(len - 4);
        at += len;
        google::protobuf::MessageLite* m = nullptr;
        switch (id) {
            case MT_PB_WS_SC_LoginSucceed: m = &login; break;
            case MT_PB_WS_SC_PrepareGameInfo: m = &prepare; break;
            case MT_PB_WS_SC_PlayerInfo: m = &player; break;
            case MT_PB_WS_SC_StaticGameInfo: m = &match; break;
            case MT_PB_WS_SC_DynamicGameInfo: m = &run; break;
            case MT_PB_WS_MoveCmdExs: m = &words; break;
            case MT_PB_WS_SC_GameOver: m = &over; break;
            default: return -1;
        }
        if (!m->ParseFromArray(body, bodySize)) return -1;
        if (m != &words) continue;
        for (uint32_t w : words.movecmds()) {
            const uint32_t pid = w & 15u;
            if (pid < kPlayers) cmds[pid] = {static_cast<int>((w >> 9) & 7u), static_cast<int>((w >> 12) & 15u) - 5};
        }
        batch(cmds.data());
        ++batches;
    }
    return batches;
}

// The bare physics alone, with the commands laid out beforehand: what the
// bare side cost before it read the bytes, printed for comparison.
void BM_ReplayBarePhysicsOnly(benchmark::State& state) {
    Setup();
    const BareReplay& b = TheBareReplay();
    for (auto _ : state) {
        state.PauseTiming();
        bare::BareWorld w = bare::Clone(b.start);
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) bare::StepAllDriven(w, &b.cmds[static_cast<size_t>(f) * kPlayers]);
        benchmark::DoNotOptimize(w.samples.data());
    }
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_ReplayBarePhysicsOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare side once: a fresh copy of the bodies (not timed), then the recorded
// bytes read raw and stepped; its time in ns.
double TimeBare() {
    using Clock = std::chrono::steady_clock;
    bare::BareWorld w = bare::Clone(TheBareReplay().start);
    const auto t0 = Clock::now();
    const int steps = ReadRaw(Content(), [&](const bare::BareCmd* cmds) { bare::StepAllDriven(w, cmds); });
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(w.samples.data());
    return steps == kFrames ? std::chrono::duration<double, std::nano>(t1 - t0).count() : -1.0;
}

// One whole replay and the bare side beside it, one after the other (which
// goes first changes every time), each timed on its own clock, so the load of
// the machine falls on both alike; `ours` returns its time in ns, or < 0 when
// it did not play through.
template <class Ours>
void BesideBare(benchmark::State& state, Ours&& ours) {
    static int turn = 0;  // over the repetitions and benchmarks
    double oursNs = 0, bareNs = 0;
    int n = 0;
    for (auto _ : state) {
        const bool oursFirst = (turn++ & 1) == 0;
        double a = 0, b = 0;
        if (oursFirst) {
            a = ours();
            b = TimeBare();
        } else {
            b = TimeBare();
            a = ours();
        }
        state.SetIterationTime((a + b) * 1e-9);  // the two runs, not their making
        if (a < 0) state.SkipWithError("replay did not end");
        if (b < 0) state.SkipWithError("the raw read found another count of relayed frames");
        oursNs += a;
        bareNs += b;
        ++n;
    }
    if (n == 0) return;
    state.counters["ours_ns"] = oursNs / n;
    state.counters["raw_ns"] = bareNs / n;
}

// The whole replay through the battle's own road (range 1: with every ship
// view blended), beside the bare side.
void BM_ReplayBesideBare(benchmark::State& state) {
    Setup();
    TheBareReplay();
    const bool view = state.range(0) != 0;
    BesideBare(state, [view] {
        using Clock = std::chrono::steady_clock;
        Setup();
        const auto t0 = Clock::now();
        const Played p = PlayWhole(Content(), kFrames, 1.0f, false, view);
        const auto t1 = Clock::now();
        return p.ended ? std::chrono::duration<double, std::nano>(t1 - t0).count() : -1.0;
    });
}
BENCHMARK(BM_ReplayBesideBare)
    ->ArgName("view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The file the executable's battle mode reads the replay from (gone at the end).
std::filesystem::path ProcessReplayFile() { return std::filesystem::temp_directory_path() / "bench-replay-process.txt"; }

// The replay as `keelhorn --replay FILE --fast` plays it (range 0: its frame
// rate; 30 is the executable's own, 60 as with `--fps 60`), from its file on,
// through the executable's battle mode, beside the bare side. What it prints
// goes to a string, read for the end of the battle.
void BM_ReplayAsProcessBesideBare(benchmark::State& state) {
    Setup();
    TheBareReplay();
    static const std::filesystem::path file = [] {
        std::ofstream(ProcessReplayFile(), std::ios::binary) << Content();
        return ProcessReplayFile();
    }();
    const int fps = static_cast<int>(state.range(0));
    BesideBare(state, [fps] {
        using Clock = std::chrono::steady_clock;
        BattleModeOptions o;
        o.replayFile = file.string();
        o.fast = true;
        o.fps = fps;
        o.fpsGiven = fps != GameConfig::REAL_FRAME;
        std::ostringstream said;
        int code = 0;
        Clock::time_point t0, t1;
        {
            // Back to the terminal however the run ends.
            struct Redirect {
                std::streambuf* out;
                ~Redirect() { std::cout.rdbuf(out); }
            } redirect{std::cout.rdbuf(said.rdbuf())};
            t0 = Clock::now();
            code = RunBattleMode(o);
            t1 = Clock::now();
        }
        engineReplaced = true;
        const std::string text = said.str();
        const bool ended = code == 0 && text.find("remote frames " + std::to_string(kFrames) + ",") != std::string::npos &&
                           text.find("final state END") != std::string::npos;
        return ended ? std::chrono::duration<double, std::nano>(t1 - t0).count() : -1.0;
    });
}
BENCHMARK(BM_ReplayAsProcessBesideBare)
    ->ArgName("fps")
    ->Arg(GameConfig::REAL_FRAME)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Heap held at the peak of a whole replay, from its file read to its end,
// beside the size of its content: every block counted.
void BM_ReplayPeakHeap(benchmark::State& state) {
    // A fresh engine: a battle scene an earlier replay left loaded would be
    // freed inside this one and hide part of its peak.
    engineReplaced = true;
    Setup();
    const int frames = static_cast<int>(state.range(0));
    const std::string& content = Content(frames);
    const auto file = std::filesystem::temp_directory_path() / ("bench-replay-" + std::to_string(frames) + ".txt");
    std::ofstream(file, std::ios::binary) << content;
    Played p;
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t base = heap::live.load();
        heap::ResetPeak();
        std::string text;
        if (!ReplayData::ReadFile(file.string(), text).empty()) state.SkipWithError("cannot read the replay file");
        p = PlayWhole(std::move(text), frames);
        peak = heap::peak.load() - base;
        if (!p.ended) state.SkipWithError("replay did not end");
    }
    std::filesystem::remove(file);
    state.counters["peak_heap_MB"] = heap::MB(peak);
    state.counters["content_MB"] = heap::MB(static_cast<int64_t>(content.size()));
    state.counters["decoded_MB"] = heap::MB(static_cast<int64_t>(content.size() / 4 * 3));
}
BENCHMARK(BM_ReplayPeakHeap)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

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
}
BENCHMARK(BM_ReplayDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    Setup();
    // --write-replay=FILE: the replay's content to a file (for `keelhorn --replay FILE --fast`), nothing run.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i], flag = "--write-replay=";
        if (a.rfind(flag, 0) != 0) continue;
        std::ofstream(a.substr(flag.size()), std::ios::binary) << Content();
        return 0;
    }
    {
        // The yardstick does the same work: read from the same bytes, its
        // ships end where the replay's do, frame by frame.
        const Played p = PlayWhole(Content(), kFrames, 1.0f, true);
        bare::BareWorld w = bare::Clone(TheBareReplay().start);
        float gap = 0.0f;
        int first = -1;
        int f = 0;
        bool sameCommands = true;
        const int read = ReadRaw(Content(), [&](const bare::BareCmd* cmds) {
            for (uint32_t i = 0; i < kPlayers; ++i) {
                const bare::BareCmd& laid = TheBareReplay().cmds[static_cast<size_t>(f) * kPlayers + i];
                sameCommands = sameCommands && laid.forward == cmds[i].forward && laid.turn == cmds[i].turn;
            }
            bare::StepAllDriven(w, cmds);
            if (f < p.frames && f < static_cast<int>(p.track.size()))
                for (size_t i = 0; i < p.track[f].size() && i < w.ships.size(); ++i) {
                    const float d = (p.track[f][i] - w.ships[i]->GetPosition()).Length();
                    if (d > 0.0f && first < 0) first = f;
                    gap = std::max(gap, d);
                }
            ++f;
        });
        std::printf("replay of %d frames beside its bare physics (%d relayed frames read raw%s): largest pose gap %.6g units%s",
                    p.frames, read, sameCommands ? "" : ", COMMANDS DIFFER", gap, gap == 0.0f ? " (bit-identical)\n" : "");
        if (first >= 0) std::printf(", first apart after frame %d\n", first);
    }
    bench_ratio::Initialize(&argc, argv, 9);
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPaired("replay of 6,000 frames, 16 players, at 60 fps, without the view", "BM_ReplayBesideBare/view:0",
                         1.15, 1e-6, "ms");
    if (reporter.Has("BM_ReplayBarePhysicsOnly") && reporter.MedianNs("BM_ReplayBarePhysicsOnly") > 0)
        std::printf("  the same beside the bare physics alone (commands laid out beforehand, no bytes read): %.2f ms "
                    "beside %.2f ms, ratio of the medians %.2fx\n",
                    reporter.MedianCounter("BM_ReplayBesideBare/view:0", "ours_ns") * 1e-6,
                    reporter.MedianNs("BM_ReplayBarePhysicsOnly") * 1e-6,
                    reporter.MedianCounter("BM_ReplayBesideBare/view:0", "ours_ns") /
                        reporter.MedianNs("BM_ReplayBarePhysicsOnly"));
    reporter.PrintPaired("the same with its ship views blended (no engine tick, no HUD)", "BM_ReplayBesideBare/view:1", 0,
                         1e-6, "ms");
    // What `keelhorn --replay FILE --fast` runs: at its own frame rate, then at 60 (`--fps 60`).
    for (const int fps : {GameConfig::REAL_FRAME, 60}) {
        const std::string key = "BM_ReplayAsProcessBesideBare/fps:" + std::to_string(fps);
        const std::string label = "the replay as keelhorn --replay --fast" +
                                  std::string(fps == GameConfig::REAL_FRAME ? "" : " --fps 60") +
                                  " plays it (engine tick, view, HUD and map, " + std::to_string(fps) + " fps)";
        reporter.PrintPaired(label.c_str(), key.c_str(), 2.5, 1e-6, "ms");
        // The pace of each repetition: battle seconds over the seconds it took.
        std::vector<double> paces;
        for (const double ns : reporter.CounterValues(key, "ours_ns"))
            if (ns > 0) paces.push_back(kFrames * 0.1 / (ns * 1e-9));
        if (!paces.empty())
            std::printf("  its pace: %.0fx real time (%d s of battle, %d rendered frames a second)%s\n",
                        bench_ratio::Median(paces), kFrames / 10, fps,
                        bench_ratio::Reporter::FloorVerdict(paces, 2000.0).c_str());
    }
    for (const char* key : {"BM_ReplayPeakHeap/6000", "BM_ReplayPeakHeap/60000"})
        if (reporter.Has(key))
            std::printf("replay peak heap, file read to end, every block: %.1f MB for %s frames "
                        "(content %.1f MB, decoded %.1f MB)\n",
                        reporter.MedianCounter(key, "peak_heap_MB"), std::strchr(key, '/') + 1,
                        reporter.MedianCounter(key, "content_MB"), reporter.MedianCounter(key, "decoded_MB"));
    std::error_code gone;
    std::filesystem::remove(ProcessReplayFile(), gone);
    benchmark::Shutdown();
    return 0;
}
