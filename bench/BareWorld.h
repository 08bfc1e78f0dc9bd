#pragma once
// A battle's physics world made again in a bare b2World, and driven by the
// plain engine calls: the yardstick the battle benchmarks compare against;
// and the battle they all build, the same way each time.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/SyncManager.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/sim/SelfWorld.h"
#include "battle/sim/XBox2D.h"
#include "core/MathSP.h"

namespace bare {

// One ship's move fields for one frame (turn mode).
struct BareCmd {
    int forward = 0;
    int turn = 0;
};

// The same world in a b2World of its own: every body and fixture made again
// in the order the battle made them (the engine keeps its lists newest
// first), with the same filters and settings; the ships driven by the plain
// engine calls with the movement's own arithmetic. The cost of the physics alone.
struct BareWorld {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> ships;  // by player id
    std::vector<float> accel;    // the thrust factor of each ship
    std::vector<float> maxAng;   // its largest turn rate
    std::vector<b2Vec2> samples;
};

// A copy of src: every body and fixture made in src's order of making; the
// given bodies of src become the driven ships, in that order. The battle
// makes its ships disabled and enables them at their activation, in id order,
// after the walls: the copy enables the driven ships last, in their order,
// so that the engine's proxy tree (and with it the order of contacts) is the same.
inline BareWorld Copy(b2World* src, const std::vector<b2Body*>& ships, std::vector<float> accel,
                      std::vector<float> maxAng) {
    BareWorld bare;
    bare.world = std::make_unique<b2World>(src->GetGravity());
    bare.world->SetAllowSleeping(src->GetAllowSleeping());
    bare.world->SetWarmStarting(src->GetWarmStarting());
    bare.world->SetContinuousPhysics(src->GetContinuousPhysics());
    bare.world->SetSubStepping(src->GetSubStepping());
    std::vector<b2Body*> bodies;
    for (b2Body* b = src->GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    std::map<const b2Body*, b2Body*> copies;
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        const b2Body* from = *it;
        b2BodyDef def;
        def.type = from->GetType();
        def.position = from->GetPosition();
        def.angle = from->GetAngle();
        def.linearVelocity = from->GetLinearVelocity();
        def.angularVelocity = from->GetAngularVelocity();
        def.linearDamping = from->GetLinearDamping();
        def.angularDamping = from->GetAngularDamping();
        def.allowSleep = from->IsSleepingAllowed();
        def.awake = from->IsAwake();
        def.fixedRotation = from->IsFixedRotation();
        def.bullet = from->IsBullet();
        const bool driven = std::find(ships.begin(), ships.end(), from) != ships.end();
        def.enabled = from->IsEnabled() && !driven;
        def.gravityScale = from->GetGravityScale();
        b2Body* to = bare.world->CreateBody(&def);
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            fd.shape = (*f)->GetShape();
            fd.density = (*f)->GetDensity();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            to->CreateFixture(&fd);
        }
        copies[from] = to;
    }
    for (b2Body* b : ships) {
        bare.ships.push_back(copies[b]);
        if (b->IsEnabled()) copies[b]->SetEnabled(true);
    }
    bare.accel = std::move(accel);
    bare.maxAng = std::move(maxAng);
    return bare;
}

// The battle's world (XBox2D's), the given ships driven in that order.
inline BareWorld Mirror(const std::vector<const PhysicsShipObj*>& ships) {
    std::vector<b2Body*> bodies;
    std::vector<float> accel, maxAng;
    for (const PhysicsShipObj* ship : ships) {
        bodies.push_back(ship->GetBox2d()->GetBody());
        accel.push_back(ship->rPhy.GetLineAccFactor(ship->GetCrewSpeed(), ship->GetCaptainCrewAddition()));
        maxAng.push_back(ship->GetMaxAngular());
    }
    return Copy(XBox2D::Getb2World(), bodies, std::move(accel), std::move(maxAng));
}

// A fresh copy of a bare world as it stands.
inline BareWorld Clone(const BareWorld& b) { return Copy(b.world.get(), b.ships, b.accel, b.maxAng); }

// The movement's arithmetic for a turn-mode command, written out on the bare body.
inline float Wrap2Pi(float a) { return a < 0.0f ? a + MathSP::PI_2 : a; }
inline float WrapPnPi(float a) {
    if (a > MathSP::PI) return a - MathSP::PI_2;
    if (a <= -MathSP::PI) return a + MathSP::PI_2;
    return a;
}
inline float AngleBetween(float a, float b) {
    a = a - std::trunc(a / MathSP::PI_2) * MathSP::PI_2;
    b = b - std::trunc(b / MathSP::PI_2) * MathSP::PI_2;
    const float d2 = Wrap2Pi(a) - Wrap2Pi(b);
    const float dp = WrapPnPi(a) - WrapPnPi(b);
    return std::fabs(dp) < std::fabs(d2) ? dp : d2;
}

inline void Drive(BareWorld& bare, size_t i, const BareCmd& c, float dt) {
    b2Body* b = bare.ships[i];
    const float r = static_cast<float>(c.forward) / 5.0f;
    const float a = bare.accel[i];
    if (r * a == 0.0f) return;
    const float k = static_cast<float>(-c.turn) / 5.0f;
    const float maxAng = bare.maxAng[i];
    const float cur = b->GetAngularVelocity();
    const float d = AngleBetween(0.0f, k * MathSP::PI * 0.5f);
    const float x = 2.0f * dt;
    float w = (cur - 2.0f * dt * (2.0f * d + cur)) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float limit = std::fabs(k) * maxAng;
    w = w < -limit ? -limit : (w > limit ? limit : w);
    b->SetAngularVelocity(w);
    const float turnCost = maxAng != 0.0f ? std::fabs(w / maxAng) : 0.0f;
    const float magnitude = r * a * b->GetMass() * (1.0f - 0.2f * turnCost);
    b2Vec2 fwd = b->GetWorldVector(b2Vec2(0.0f, 1.0f));
    fwd.Normalize();
    b->ApplyForce(b2Vec2(fwd.x * magnitude, fwd.y * magnitude), b->GetPosition(), true);
}

inline void StepAndSample(BareWorld& bare) {
    bare.world->Step(0.1f, XBox2D::VELOCITY_ITERATIONS, XBox2D::POSITION_ITERATIONS);
    bare.world->ClearForces();
    bare.samples.clear();
    for (b2Body* b : bare.ships) bare.samples.push_back(b->GetPosition());
}

// One step with every given ship driven.
inline void StepAllDriven(BareWorld& bare, const BareCmd* cmds) {
    for (size_t i = 0; i < bare.ships.size(); ++i) Drive(bare, i, cmds[i], 0.1f);
    StepAndSample(bare);
}

}  // namespace bare

namespace bench_battle {

// A player of a battle of `ships`: the first half on team 1, player 0 the own ship.
inline MsgPtr<all_msg::PB_WS_SC_PlayerInfo> Player(uint32_t id, int ships, uint32_t shipId, float speed) {
    auto p = std::make_shared<all_msg::PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    auto* pre = p->mutable_prepare_info();
    pre->set_is_you(id == 0);
    pre->set_team(id < static_cast<uint32_t>(ships / 2) ? all_msg::TEAM_1 : all_msg::TEAM_2);
    auto* st = p->mutable_static_info();
    st->set_team(pre->team());
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(shipId);
    sd->set_speed(speed);
    sd->set_hp(1000);
    st->mutable_crew_data();
    st->mutable_user_data()->set_nickname("p" + std::to_string(id));
    return p;
}

// Every ship steers its own fixed pattern: `forward` ahead, the rudder changing slowly.
inline all_msg::PB_WS_UserCmd Command(uint32_t pid, int frame, int forward) {
    all_msg::PB_WS_UserCmd c;
    c.set_pid(pid);
    c.set_frame(static_cast<uint32_t>(frame));
    c.set_mode(all_msg::USERCMD_MODE_1);
    c.set_forward(forward);
    c.set_turn(((frame / 40 + static_cast<int>(pid)) % 11) - 5);
    return c;
}

// Every ship's command of one frame, as the relay hands them over: made
// beforehand, so each in an arena of its own, as the link makes the batches
// it holds beyond its pool.
inline MsgPtr<all_msg::PB_WS_Actions> Batch(int frame, int ships, int forward) {
    auto b = NewArenaBatch(ships);
    for (uint32_t id = 0; id < static_cast<uint32_t>(ships); ++id)
        *b->add_actions()->add_usercmds() = Command(id, frame, forward);
    return b;
}

// A fresh physics world at ten steps a second, no lockstep state left from the battle before.
inline void ResetPhysics() {
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    SyncManager::DestroyInstance();
}

// Where and how a ship comes into the battle.
struct Spawn {
    float x = 0, y = 0, ang = 0;
};

// The players' world with every ship activated at its spawn (by player id); own commands go nowhere.
template <class World>
std::unique_ptr<World> ActiveWorld(const RemoteWorld::PlayerInfos& infos, int totalFrames,
                                   const std::vector<Spawn>& spawns) {
    auto w = std::make_unique<World>(infos, totalFrames, [] {});
    w->GetSelfWorld().SetSendSelfAction([](uint32_t, all_msg::PB_WS_UserCmd&, const all_msg::PB_WS_MoveState*) {});
    w->Init(0, 0);
    for (uint32_t id = 0; id < spawns.size(); ++id) {
        auto st = std::make_shared<all_msg::PB_WS_SC_PlayerInfo>();
        st->set_player_id(id);
        st->set_status(all_msg::ACTIVE_PLAYER_STATUS);
        auto* ms = st->mutable_dynamic_info()->mutable_ms();
        ms->set_x(spawns[id].x);
        ms->set_y(spawns[id].y);
        ms->set_ang(spawns[id].ang);
        w->AddPlayerStates(st);
    }
    w->HandlePlayerStates(0.0f, true);
    return w;
}

}  // namespace bench_battle
