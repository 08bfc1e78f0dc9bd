#pragma once
// A battle's physics world made again in a bare b2World, and driven by the
// plain engine calls: the yardstick the battle benchmarks compare against.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "battle/sim/PhysicsShipObj.h"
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
