/*
 * Connects a simulated body to its pose queue and ship stats. Queries on an object without a body
 * return zero values instead of failing.
 */
#include "battle/sim/BasePhysicsObject.h"

#include "battle/sim/ShipProperty.h"
#include "proto/all_msg.pb.h"

// Defined here because the header only forward-declares ShipProperty, and its unique_ptr needs the
// full type for deletion.
BasePhysicsObject::BasePhysicsObject() = default;
BasePhysicsObject::~BasePhysicsObject() = default;

void BasePhysicsObject::InitProperty(const all_msg::PB_WS_SC_PlayerInfo& pp) {
    id = pp.player_id();
    property = std::make_unique<ShipProperty>(pp.static_info());
}

float BasePhysicsObject::GetRotation() const { return box2d ? -box2d->GetAngle() : 0.f; }

void BasePhysicsObject::SetSleep(bool b) {
    if (box2d) box2d->SetSleep(b);
}

b2Vec2 BasePhysicsObject::GetTempLinearVel() const {
    return box2d ? box2d->GetTempLinearVel() : b2Vec2(0.f, 0.f);
}

void BasePhysicsObject::CreatePosInQueue(float dt, bool /*isPlayer*/) {
    if (!allowCreatePos || !box2d) return;
    b2Vec2 p = box2d->GetPosition();
    Vec4f sample(p.x, p.y, GetRotation(), dt);
    // Created before the movement check, so a resting body still has a queue, though an empty one.
    if (!shipPosQueue) shipPosQueue = std::make_unique<PoseQueue>();
    // A body that did not move adds nothing, even if it turned.
    if (sample.x == prePos.x && sample.y == prePos.y) return;
    prePos = sample;
    PushPose(sample);
}
