/*
 * Moves torpedoes by force and the payload by route index. A torpedo has no body until Init, and
 * Update then pushes it along its heading. The payload's constructor builds the body, stores the
 * route length and loads the server record; Update then runs the counters and shifts
 * m_curProgress, which updatePos turns into a position and heading. CreatePosInQueue samples the
 * resulting pose.
 */
#include "battle/sim/PhysicsTorpedoObj.h"

#include <algorithm>
#include <cmath>

#include "battle/sim/RemoteWorldUtil.h"
#include "core/ShipDB.h"

void PhysicsTorpedoObj::Init(uint32_t torpedoId, b2Vec2 pos, b2Vec2 vel, float ang, float ac,
                             uint32_t fid, int teamId) {
    id = torpedoId;
    acc = ac;
    firePlayerId = fid;
    fireTeamId = teamId;
    allowCreatePos = true;
    box2d = std::make_unique<XBox2D>();
    box2d->InitTorpedo(size, pos, vel, ang, this);
}

void PhysicsTorpedoObj::Update() {
    if (!box2d) return;
    const b2Vec2 f = box2d->bodyForward();
    // Scaling by mass makes acc a true acceleration whatever the body weighs: mass 2 and acc 3
    // give a force of 6.
    const float push = box2d->GetMass() * acc;
    box2d->ApplyForce(b2Vec2(f.x * push, f.y * push), box2d->GetPosition());
}

b2Vec2 PhysicsTorpedoObj::GetPos() const { return box2d ? box2d->GetPosition() : b2Vec2(0, 0); }

b2Vec2 PhysicsTorpedoObj::GetLinearVel() const {
    return box2d ? box2d->GetLinearVelocity() : b2Vec2(0, 0);
}

PhysicsPayloadObj::PhysicsPayloadObj(const all_msg::PB_WS_SC_Payload& pinfo, Route route)
    : escorts(std::move(route)) {
    Vec2f sz{1.0f, 1.0f};
    auto pro = ShipDB::GetBaseProById(PAYLOAD_SHIP_ID);
    // A missing, zero, negative or non-finite size never reaches the body; the 1 by 1 default is
    // kept and the event reported.
    if (pro && pro->width > 0.0f && pro->length > 0.0f && std::isfinite(pro->width) &&
        std::isfinite(pro->length)) {
        sz = Vec2f{pro->width, pro->length};
    } else {
        WorldEventReport::AddEvent("PhysicsPayloadObj", "payload ship 100 missing or without a size in the ship table");
    }
    box2d = std::make_unique<XBox2D>(sz, this);
    m_totalProgress = escorts ? static_cast<int>(escorts->size()) : 0;
    if (m_totalProgress == 0)
        WorldEventReport::AddEvent("PhysicsPayloadObj", "escort route has no points");
    // Comes last because it ends in updatePos, which needs both the body and m_totalProgress.
    InitFrom(pinfo);
}

void PhysicsPayloadObj::InitFrom(const all_msg::PB_WS_SC_Payload& pinfo) {
    id = pinfo.id();
    lockFrame = pinfo.lock_frames();
    state = pinfo.state();
    vel = pinfo.payload_vel();
    team1Count = pinfo.team1_player_cnt();
    ropeFullFrame = pinfo.rope_full_frames();
    ropeCurFrame = pinfo.rope_curr_frames();
    locked = pinfo.rope_locked();
    leftFrame = pinfo.left_frames();
    middlepoint = pinfo.middle_point();
    m_curProgress = pinfo.cur_progress();
    updatePos();
}

// The quarter turn is taken off because a body at angle 0 faces +y. Straight up gives 0, and along
// +x gives -pi/2.
float PhysicsPayloadObj::getAngBetween(b2Vec2 from, b2Vec2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) - MathSP::PI * 0.5f;
}

void PhysicsPayloadObj::updatePos() {
    if (!box2d || m_totalProgress <= 0) return;
    const auto& pts = *escorts;
    // Progress may equal the number of points, one past the last index. With 5 points, progress 5
    // stays on point 4.
    const int idx = std::clamp(std::min(m_curProgress, m_totalProgress - 1), 0, m_totalProgress - 1);
    // The last point has no segment ahead, so the current heading is kept there.
    float ang = box2d->GetAngle();
    // The server's index may be anything; compare without overflowing.
    if (m_curProgress >= 0 && static_cast<int64_t>(m_curProgress) + 1 < m_totalProgress)
        ang = getAngBetween(pts[m_curProgress], pts[m_curProgress + 1]);
    box2d->SetTransform1(pts[idx], ang);
}

void PhysicsPayloadObj::Update(int /*remoteFrame*/) {
    if (state != all_msg::PAYLOAD_STATE_LOCK) {
        if (vel != 0) {
            // vel is in route points per frame and may be negative. The sum is made in 64 bits so
            // that a large vel cannot overflow before the clamp.
            const int next =
                worldutil::ClampI(static_cast<int64_t>(m_curProgress) + vel, 0, m_totalProgress);
            if (next != m_curProgress) {
                m_curProgress = next;
                updatePos();
            }
        }
        worldutil::DecToZero(leftFrame);
    } else {
        worldutil::DecNoFloor(lockFrame);
    }
    // The rope counter depends on locked alone, so it also runs while the payload state is LOCK.
    if (!locked) worldutil::DecToZero(ropeCurFrame);
}

void PhysicsPayloadObj::CreatePosInQueue(float dt) {
    const b2Vec2 p = GetPosition();
    PushPose(Vec4f(p.x, p.y, GetRotation(), dt));
}

float PhysicsPayloadObj::GetRopePercent() const {
    // An empty rope reads as full when time is left on it, else as empty.
    if (ropeFullFrame == 0) return ropeCurFrame > 0 ? 1.0f : 0.0f;
    const float r = static_cast<float>(ropeCurFrame) / static_cast<float>(ropeFullFrame);
    return std::clamp(r, 0.0f, 1.0f);
}

b2Vec2 PhysicsPayloadObj::GetPosition() const {
    return box2d ? box2d->GetPosition() : b2Vec2(0, 0);
}

float PhysicsPayloadObj::GetAngle() const { return box2d ? box2d->GetAngle() : 0.0f; }
