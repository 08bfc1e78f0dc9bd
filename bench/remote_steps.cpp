// Remote steps of a 16-ship battle on an authored map, beside a bare Box2D
// world stepping the same bodies with the same forces, the two taking turns
// in the same run (the run checks that the two worlds' poses stay together); the whole live frame
// (own-ship step and remote step) beside one bare step with every ship
// driven; and a whole 6,000-frame battle simulated headless.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/SyncManager.h"
#include "battle/sim/ParseSVG.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/sim/SelfWorld.h"
#include "bench/BareWorld.h"
#include "bench/BenchRatio.h"
#include "core/MathSP.h"
#include "core/ShipDB.h"

namespace {

using namespace all_msg;

constexpr int kShips = 16;
constexpr const char* kMap = "mapSVG/map_straits";

// Exposes one remote step, the unit the shared world advances by.
class BenchWorld : public RemoteWorld {
public:
    using RemoteWorld::RemoteWorld;
    void RemoteStep(float dt) { UpdateRemote(dt); }
};

constexpr int kForward = 5;  // full ahead

// A ship of the table, repairing in 60 s.
MsgPtr<PB_WS_SC_PlayerInfo> Player(uint32_t id, const ShipBasePro& ship) {
    auto p = bench_battle::Player(id, kShips, static_cast<uint32_t>(ship.ship_id), ship.speed);
    p->mutable_static_info()->mutable_ship_data()->set_repair(60);
    return p;
}

PB_WS_UserCmd Command(uint32_t pid, int frame) { return bench_battle::Command(pid, frame, kForward); }
MsgPtr<PB_WS_Actions> Batch(int frame) { return bench_battle::Batch(frame, kShips, kForward); }

using bare::BareCmd;
using bare::BareWorld;

// The move fields the bare side reads, made beforehand like the batches.
std::vector<BareCmd> BareCmds(int frames) {
    std::vector<BareCmd> out;
    for (int f = 0; f < frames; ++f)
        for (uint32_t id = 0; id < kShips; ++id) {
            const PB_WS_UserCmd c = Command(id, f);
            out.push_back({c.forward(), c.turn()});
        }
    return out;
}

// A fixed point: same ships, same places, same walls on every call.
struct Battle {
    std::vector<std::unique_ptr<XBox2D>> walls;
    std::unique_ptr<BenchWorld> world;
    std::vector<b2Vec2> spawns;
};

bool LoadTables() {
    static bool ok = [] {
        ShipDB::Init();
        return ShipDB::pros && !ShipDB::pros->empty();
    }();
    return ok;
}

// Free places for the ships: grid points whose surroundings touch no wall.
std::vector<b2Vec2> FindSpawns(b2World& w) {
    b2AABB box;
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) box.Combine(f->GetAABB(0));
    struct Hit : b2QueryCallback {
        bool any = false;
        bool ReportFixture(b2Fixture*) override {
            any = true;
            return false;
        }
    };
    std::vector<b2Vec2> out;
    const float step = 40.0f;
    for (float y = box.lowerBound.y + step; y < box.upperBound.y - step && out.size() < kShips; y += step)
        for (float x = box.lowerBound.x + step; x < box.upperBound.x - step && out.size() < kShips; x += step) {
            Hit hit;
            b2AABB around;
            around.lowerBound.Set(x - 18.0f, y - 18.0f);
            around.upperBound.Set(x + 18.0f, y + 18.0f);
            w.QueryAABB(&hit, around);
            if (!hit.any) out.push_back(b2Vec2(x, y));
        }
    while (out.size() < kShips) out.push_back(b2Vec2(30.0f * out.size(), 0.0f));
    return out;
}

std::unique_ptr<Battle> MakeBattle(int totalFrames) {
    auto battle = std::make_unique<Battle>();
    bench_battle::ResetPhysics();
    if (auto svg = ShipDB::BuiltInText(kMap)) {
        ParseSVG map(*svg);
        for (const auto& obj : map.GetCreateShapes()) battle->walls.push_back(std::make_unique<XBox2D>(obj));
    }
    battle->spawns = FindSpawns(*XBox2D::Getb2World());
    std::vector<std::shared_ptr<ShipBasePro>> hulls;  // every ship of the table but the payload
    for (const auto& p : *ShipDB::pros)
        if (p->ship_id != PhysicsPayloadObj::PAYLOAD_SHIP_ID) hulls.push_back(p);
    RemoteWorld::PlayerInfos infos;
    std::vector<bench_battle::Spawn> spawns;
    for (uint32_t id = 0; id < kShips; ++id) {
        infos.push_back(Player(id, *hulls[id % hulls.size()]));
        spawns.push_back({battle->spawns[id].x, battle->spawns[id].y, 0.4f * static_cast<float>(id)});
    }
    battle->world = bench_battle::ActiveWorld<BenchWorld>(infos, totalFrames, spawns);
    return battle;
}

// As a remote step: the own ship (id 0) held at rest through the step, the
// other ships driven by their commands.
void BareRemoteStep(BareWorld& bare, const BareCmd* cmds) {
    b2Body* own = bare.ships[0];
    const b2Vec2 v = own->GetLinearVelocity();
    const float w = own->GetAngularVelocity();
    own->SetAwake(false);  // at rest, still in the step
    own->SetAwake(true);
    for (size_t i = 1; i < bare.ships.size(); ++i) bare::Drive(bare, i, cmds[i], 0.1f);
    bare::StepAndSample(bare);
    own->SetAngularVelocity(w);
    own->SetLinearVelocity(v);
}

BareWorld Mirror(const Battle& battle) {
    std::vector<const PhysicsShipObj*> ships;
    for (uint32_t id = 0; id < kShips; ++id) ships.push_back(battle.world->GetShipById(static_cast<int>(id)).get());
    return bare::Mirror(ships);
}

constexpr int kFrames = 600;

// Steps both worlds through the stretch the benchmarks time and returns the
// largest distance between a ship's two positions after any step.
float PoseGap(int frames) {
    auto battle = MakeBattle(1 << 30);
    BareWorld bare = Mirror(*battle);
    const std::vector<BareCmd> cmds = BareCmds(frames);
    float gap = 0.0f;
    for (int f = 0; f < frames; ++f) {
        battle->world->AddPlayerAction(Batch(f));
        battle->world->RemoteStep(0.1f);
        BareRemoteStep(bare, &cmds[static_cast<size_t>(f) * kShips]);
        for (uint32_t id = 0; id < kShips; ++id) {
            const b2Vec2 d = battle->world->GetShipById(static_cast<int>(id))->GetPos() - bare.ships[id]->GetPosition();
            gap = std::max(gap, d.Length());
        }
    }
    return gap;
}

size_t Contacts(b2World& w) {
    size_t n = 0;
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
    return n;
}

// Stretches of kFrames remote steps of the battle and of the bare world
// beside it, taking turns (bench_ratio::AlternatePrepared), each timed on its
// own clock: before each pair, on neither clock, a battle is made and the bare
// world mirrors its bodies. The decode of the relay is the battle-server
// client's work: the batches and the bare side's commands are made beforehand.
// One pair before each repetition stays outside the figures.
void BM_RemoteStepBesideBare(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
    const std::vector<BareCmd> cmds = BareCmds(kFrames);
    std::vector<MsgPtr<PB_WS_Actions>> batches;
    std::unique_ptr<Battle> battle;
    BareWorld bare;
    bench_ratio::AlternatePrepared(
        state,
        [&] {
            battle.reset();
            batches.clear();
            for (int f = 0; f < kFrames; ++f) batches.push_back(Batch(f));
            battle = MakeBattle(1 << 30);
            bare = Mirror(*battle);
        },
        [&] {
            for (int f = 0; f < kFrames; ++f) {
                battle->world->AddPlayerAction(batches[static_cast<size_t>(f)]);
                battle->world->RemoteStep(0.1f);
            }
        },
        [&] {
            for (int f = 0; f < kFrames; ++f) BareRemoteStep(bare, &cmds[static_cast<size_t>(f) * kShips]);
            benchmark::DoNotOptimize(bare.samples.data());
        },
        1);
    // The last pair's, off the clocks.
    const size_t touching = battle ? Contacts(*XBox2D::Getb2World()) : 0;
    state.counters["touching"] = static_cast<double>(touching);
    state.SetLabel("remote step beside the bare world's, own ship held, per stretch of 600 steps");
}

// The whole live frame: one own-ship step and one remote step, as
// RemoteWorld::Update runs them at ten frames a second.
void BM_LiveFrame16(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
    std::vector<MsgPtr<PB_WS_Actions>> batches;
    for (int f = 0; f < kFrames; ++f) batches.push_back(Batch(f));
    std::unique_ptr<Battle> battle;
    auto make = [&] {
        battle = MakeBattle(1 << 30);
        auto& w = *battle->world;
        w.SetCreateCmd([&w] { return std::optional<PB_WS_UserCmd>(Command(0, w.GetLocalFrame())); });
    };
    make();
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFrames) {
            state.PauseTiming();
            make();
            for (int f = 0; f < kFrames; ++f) batches[f] = Batch(f);
            frame = 0;
            state.ResumeTiming();
        }
        battle->world->AddPlayerAction(batches[frame++]);
        battle->world->Update(0.1f);
    }
    state.SetLabel("own-ship step + remote step");
}

void BM_BareStepAllDriven16(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
    const std::vector<BareCmd> cmds = BareCmds(kFrames);
    auto battle = MakeBattle(1 << 30);
    BareWorld bare = Mirror(*battle);
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFrames) {
            state.PauseTiming();
            battle = MakeBattle(1 << 30);
            bare = Mirror(*battle);
            frame = 0;
            state.ResumeTiming();
        }
        bare::StepAllDriven(bare, &cmds[static_cast<size_t>(frame++) * kShips]);
        benchmark::DoNotOptimize(bare.samples.data());
    }
    state.SetLabel("one bare step, every ship driven");
}

// A whole battle: 6,000 relayed frames with the own ship predicted ahead,
// at ten rendered frames a second.
void BM_Battle6000Frames(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
    constexpr int total = 6000;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = MakeBattle(total);
        auto& w = *battle->world;
        w.SetCreateCmd([&w] { return std::optional<PB_WS_UserCmd>(Command(0, w.GetLocalFrame())); });
        state.ResumeTiming();
        int fed = 0;
        while (!w.GameIsOver() || !w.GetSelfWorld().GameIsOver()) {
            if (fed < total) w.AddPlayerAction(Batch(fed++));
            w.Update(0.1f);
        }
        benchmark::DoNotOptimize(w.GetFrame());
    }
    state.SetLabel("6000 frames, 16 ships");
}

// A repetition is eight pairs of stretches.
BENCHMARK(BM_RemoteStepBesideBare)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LiveFrame16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStepAllDriven16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Battle6000Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    bench_ratio::Initialize(&argc, argv, 7);
    if (LoadTables()) {
        const float gap = PoseGap(kFrames);
        std::printf("remote step beside the bare world: largest pose gap over %d steps %.6g units%s\n", kFrames, gap,
                    gap == 0.0f ? " (bit-identical)" : "");
    }
    bench_ratio::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPaired("remote step (16 ships)", "BM_RemoteStepBesideBare", 1.2, 1e-3 / kFrames);
    reporter.PrintRatio("live frame, own-ship step + remote step", "BM_LiveFrame16", "BM_BareStepAllDriven16", 0);
    benchmark::Shutdown();
    return 0;
}
