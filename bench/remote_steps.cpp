// Remote steps of a 16-ship battle on an authored map, beside a bare Box2D
// world stepping the same bodies with the same forces in the same run; and a
// whole 6,000-frame battle simulated headless.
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

MsgPtr<PB_WS_SC_PlayerInfo> Player(uint32_t id, const ShipBasePro& ship) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    auto* pre = p->mutable_prepare_info();
    pre->set_is_you(id == 0);
    pre->set_team(id < kShips / 2 ? TEAM_1 : TEAM_2);
    auto* st = p->mutable_static_info();
    st->set_team(pre->team());
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(static_cast<uint32_t>(ship.ship_id));
    sd->set_speed(ship.speed);
    sd->set_hp(1000);
    sd->set_repair(60);
    st->mutable_crew_data();
    st->mutable_user_data()->set_nickname("p" + std::to_string(id));
    return p;
}

// Every ship steers its own fixed pattern: full ahead, rudder changing slowly.
PB_WS_UserCmd Command(uint32_t pid, int frame) {
    PB_WS_UserCmd c;
    c.set_pid(pid);
    c.set_frame(static_cast<uint32_t>(frame));
    c.set_mode(USERCMD_MODE_1);
    c.set_forward(5);
    c.set_turn(((frame / 40 + static_cast<int>(pid)) % 11) - 5);
    return c;
}

MsgPtr<PB_WS_Actions> Batch(int frame) {
    auto b = std::make_shared<PB_WS_Actions>();
    for (uint32_t id = 0; id < kShips; ++id) *b->add_actions()->add_usercmds() = Command(id, frame);
    return b;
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
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    SyncManager::DestroyInstance();
    if (auto svg = ShipDB::BuiltInText(kMap)) {
        ParseSVG map(*svg);
        for (const auto& obj : map.GetCreateShapes()) battle->walls.push_back(std::make_unique<XBox2D>(obj));
    }
    battle->spawns = FindSpawns(*XBox2D::Getb2World());
    std::vector<std::shared_ptr<ShipBasePro>> hulls;  // every ship of the table but the payload
    for (const auto& p : *ShipDB::pros)
        if (p->ship_id != PhysicsPayloadObj::PAYLOAD_SHIP_ID) hulls.push_back(p);
    RemoteWorld::PlayerInfos infos;
    for (uint32_t id = 0; id < kShips; ++id) infos.push_back(Player(id, *hulls[id % hulls.size()]));
    battle->world = std::make_unique<BenchWorld>(infos, totalFrames, [] {});
    battle->world->GetSelfWorld().SetSendSelfAction([](uint32_t, PB_WS_UserCmd&, const PB_WS_MoveState*) {});
    battle->world->Init(0, 0);
    for (uint32_t id = 0; id < kShips; ++id) {
        auto st = std::make_shared<PB_WS_SC_PlayerInfo>();
        st->set_player_id(id);
        st->set_status(ACTIVE_PLAYER_STATUS);
        auto* ms = st->mutable_dynamic_info()->mutable_ms();
        ms->set_x(battle->spawns[id].x);
        ms->set_y(battle->spawns[id].y);
        ms->set_ang(0.4f * static_cast<float>(id));
        battle->world->AddPlayerStates(st);
    }
    battle->world->HandlePlayerStates(0.0f, true);
    return battle;
}

// The same bodies in a world of their own, driven by the same commands with
// the plain engine calls: the cost of the physics alone.
struct BareWorld {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> ships;
    std::vector<float> accel;
    std::vector<b2Vec2> samples;
};

BareWorld Mirror(const Battle& battle) {
    BareWorld bare;
    bare.world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    bare.world->SetAllowSleeping(false);
    std::map<const b2Body*, b2Body*> copies;
    for (b2Body* src = XBox2D::Getb2World()->GetBodyList(); src; src = src->GetNext()) {
        b2BodyDef def;
        def.type = src->GetType();
        def.position = src->GetPosition();
        def.angle = src->GetAngle();
        def.linearVelocity = src->GetLinearVelocity();
        def.angularVelocity = src->GetAngularVelocity();
        def.linearDamping = src->GetLinearDamping();
        def.angularDamping = src->GetAngularDamping();
        def.enabled = src->IsEnabled();
        b2Body* dst = bare.world->CreateBody(&def);
        for (b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            dst->CreateFixture(&fd);
        }
        copies[src] = dst;
    }
    for (uint32_t id = 1; id < kShips; ++id) {
        auto ship = battle.world->GetShipById(static_cast<int>(id));
        bare.ships.push_back(copies[ship->GetBox2d()->GetBody()]);
        bare.accel.push_back(ship->GetMaxSpeed());
    }
    return bare;
}

void BareStep(BareWorld& bare, int frame) {
    const float dt = 0.1f;
    for (size_t i = 0; i < bare.ships.size(); ++i) {
        b2Body* b = bare.ships[i];
        const PB_WS_UserCmd c = Command(static_cast<uint32_t>(i + 1), frame);
        const float maxAng = bare.accel[i] * 0.05f;
        const float k = -static_cast<float>(c.turn()) / 5.0f;
        const float cur = b->GetAngularVelocity();
        const float x = 2.0f * dt;
        float w = (cur - 2.0f * dt * (2.0f * (-k * 1.5707964f) + cur)) /
                  (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        w = std::fmax(-std::fabs(k) * maxAng, std::fmin(w, std::fabs(k) * maxAng));
        b->SetAngularVelocity(w);
        const b2Vec2 fwd = b->GetWorldVector(b2Vec2(0.0f, 1.0f));
        const float thrust = bare.accel[i] * b->GetMass() * (1.0f - 0.2f * std::fabs(maxAng > 0 ? w / maxAng : 0));
        b->ApplyForce(thrust * fwd, b->GetPosition(), true);
    }
    bare.world->Step(dt, XBox2D::VELOCITY_ITERATIONS, XBox2D::POSITION_ITERATIONS);
    bare.world->ClearForces();
    bare.samples.clear();
    for (b2Body* b : bare.ships) bare.samples.push_back(b->GetPosition());
}

constexpr int kFrames = 600;

void BM_RemoteStep16(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
    // Decoding the relay is the battle-server client's work: batches are made beforehand.
    std::vector<MsgPtr<PB_WS_Actions>> batches;
    for (int f = 0; f < kFrames; ++f) batches.push_back(Batch(f));
    auto battle = MakeBattle(1 << 30);
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFrames) {  // the same stretch of battle each round
            state.PauseTiming();
            battle = MakeBattle(1 << 30);
            for (int f = 0; f < kFrames; ++f) batches[f] = Batch(f);
            frame = 0;
            state.ResumeTiming();
        }
        battle->world->AddPlayerAction(batches[frame++]);
        battle->world->RemoteStep(0.1f);
    }
    // Pose samples are drained by the view; keep memory flat here.
    for (auto& s : battle->world->GetAllShips())
        if (s->GetShipPosQueue()) s->GetShipPosQueue()->clear();
    state.counters["wall_bodies"] = static_cast<double>(battle->walls.size());
    state.SetLabel("per remote step");
}

void BM_BareBox2DStep16(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("ship table missing");
        return;
    }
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
        BareStep(bare, frame++);
        benchmark::DoNotOptimize(bare.samples.data());
    }
    state.SetLabel("per step, bare engine");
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
            for (auto& s : w.GetAllShips())
                if (s->GetShipPosQueue()) s->GetShipPosQueue()->clear();
        }
        benchmark::DoNotOptimize(w.GetFrame());
    }
    state.SetLabel("6000 frames, 16 ships");
}

BENCHMARK(BM_RemoteStep16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2DStep16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Battle6000Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Console output plus the ratio of the two step figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) perIter[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto a = perIter.find("BM_RemoteStep16"), b = perIter.find("BM_BareBox2DStep16");
        if (a != perIter.end() && b != perIter.end() && b->second > 0)
            std::printf("remote step %.2f us, bare engine step %.2f us, ratio %.2fx (aim: within 1.5x)\n",
                        a->second, b->second, a->second / b->second);
    }
    std::map<std::string, double> perIter;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
