/*
 * Moves a plane along a start, end and return path, one frame per Update call. The constructor
 * copies the server message, has BuildTimeline cut the total into phases, then places the plane at
 * the reported frame. Update raises the counter and calls getPosByFrame, which stores phase and
 * progress and takes the position from GetFramePos. Phase and position are worked out separately:
 * the path turns at half the total, whatever the phase lengths. ApplyState sets the flags that
 * decide whether the return point still follows the ship.
 */
#include "battle/sim/PhysicsPlaneObj.h"

#include <algorithm>

#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/RemoteWorldUtil.h"

namespace {
Vec2f Blend(Vec2f a, Vec2f b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Vec2f{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
}  // namespace

PhysicsPlaneObj::PhysicsPlaneObj(const all_msg::PB_WS_SC_Plane& plane,
                                 std::shared_ptr<PhysicsShipObj> obj)
    : ship(std::move(obj)) {
    curPos = Vec2f(0, 0);
    over = false;
    dead = false;
    id = plane.id();
    firePlayerId = static_cast<int>(plane.fire_player_id());
    gun_id = static_cast<int>(plane.gun_id());
    pstate = plane.state();
    // Also true when there is no ship; CreatePosInQueue then records poses in every phase.
    fastmode = !(ship && ship->isPlayer);
    fstate = FighterState::Launch;
    back = Vec2f(plane.back_x(), plane.back_y());
    start = Vec2f(plane.start_x(), plane.start_y());
    end = Vec2f(plane.end_x(), plane.end_y());
    offset = Vec2f(plane.offset_x(), plane.offset_y());
    cur_fly_frame = worldutil::ToInt(plane.cur_fly_frames());
    total_fly_frame = worldutil::ToInt(plane.total_fly_frames());
    // Needs total_fly_frame, and getPosByFrame below needs the phase starts set here, so the order
    // matters.
    BuildTimeline();
    curPos = getPosByFrame(cur_fly_frame);
    lastUpdateTime = Now();
}

float PhysicsPlaneObj::Now() {
    return PhysicsShipObj::engineTime ? PhysicsShipObj::engineTime() : 0.0f;
}

// Lays the phases back from the last frame and gives an odd frame to the outbound flight. A total
// of 101 leaves 41 after the three nominal 20s: launch at 0, outbound at 20 for 21 frames, turn at
// 41, return at 61, landing at 81. A total of 60 or less takes the short form; 50 gives 25 out and
// 25 back.
void PhysicsPlaneObj::BuildTimeline() {
    const int v = total_fly_frame;
    int L = LAUNCH_FRAME, B = BACK_FRAME, D = LAND_FRAME;
    const int w = v - D - L - B;
    FLY_FRAME = w;
    int A = 0, e = 0;
    if (w > 0) {
        A = w / 2;
        e = w % 2;
    } else {
        // Too short for the nominal phases: only flying out and back remain.
        A = v / 2;
        e = 0;
        L = B = D = 0;
    }
    launchFrame = 0;
    launchFrameCount = L;
    flyForwardFrame = v - D - A - B - e - A;
    flyForwardFrameCount = A + e;
    backFrame = v - D - A - B;
    backFrameCount = B;
    flyBackFrame = v - D - A;
    flyBackFrameCount = A;
    landFrame = v - D;
    landFrameCount = D;
}

float PhysicsPlaneObj::Lerp01(int num, int den) {
    // An empty phase reads 0 at its first frame and 1 after it.
    if (den == 0) return num > 0 ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(num) / static_cast<float>(den), 0.0f, 1.0f);
}

Vec2f PhysicsPlaneObj::getPosByFrame(int f) {
    int phaseStart = launchFrame, phaseLen = launchFrameCount;
    // The comparisons are strict, so a frame equal to a phase start still belongs to the phase
    // before it, at progress 1: with a total of 101, frame 20 is Launch at 20/20.
    if (f > landFrame) {
        fstate = FighterState::Land;
        phaseStart = landFrame;
        phaseLen = landFrameCount;
    } else if (f > flyBackFrame) {
        fstate = FighterState::FlyBack;
        phaseStart = flyBackFrame;
        phaseLen = flyBackFrameCount;
    } else if (f > backFrame) {
        fstate = FighterState::ReadyBack;
        phaseStart = backFrame;
        phaseLen = backFrameCount;
    } else if (f > flyForwardFrame) {
        fstate = FighterState::FlyForward;
        phaseStart = flyForwardFrame;
        phaseLen = flyForwardFrameCount;
    } else {
        fstate = FighterState::Launch;
    }
    flyLerp = Lerp01(f - phaseStart, phaseLen);
    return GetFramePos(f);
}

Vec2f PhysicsPlaneObj::GetFramePos(int f) const {
    // The turn uses the whole-number half, the pace the exact one. With a total of 101, frame 50
    // is exactly at end, and frame 101 gives 51/50.5, which Blend holds at 1, the return point.
    const int h = total_fly_frame / 2;
    const float half = static_cast<float>(total_fly_frame) * 0.5f;
    Vec2f p;
    if (half <= 0.0f) {
        p = start;  // a sortie of no length stays where it started
    } else if (f < h) {
        p = Blend(start, end, static_cast<float>(f) / half);
    } else {
        p = Blend(end, back, static_cast<float>(f - h) / half);
    }
    return p + offset;
}

Vec3f PhysicsPlaneObj::Get3DFramePos(int f, float height) const {
    const Vec2f p = GetFramePos(f);
    return {p.x, height, p.y};
}

Vec2f PhysicsPlaneObj::GetTickPos(int tick) const {
    const int f = tick / 100;
    // Tick 250 reads halfway between frames 2 and 3; within frame total - 1 both ends are the same
    // frame, so the plane holds still.
    const int g = std::min(f + 1, total_fly_frame - 1);
    const float t = static_cast<float>(tick - 100 * f) / 100.0f;
    const Vec2f a = GetFramePos(f);
    const Vec2f b = GetFramePos(g);
    return Vec2f{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void PhysicsPlaneObj::Update(bool isGameover) {
    if (over) return;
    // The call that reaches the last frame still moves the plane; over is set by the next one.
    if (cur_fly_frame >= total_fly_frame || isGameover) {
        over = true;
        return;
    }
    // The return point follows the carrier while the sortie is in order.
    if (pstate == all_msg::PLANE_NORMAL && !lost && ship) {
        const b2Vec2 p = ship->GetPos();
        back = Vec2f(p.x, p.y);
    }
    ++cur_fly_frame;
    curPos = getPosByFrame(cur_fly_frame);
    lastUpdateTime = Now();
}

void PhysicsPlaneObj::ApplyState(all_msg::PLANE_STATE st) {
    switch (st) {
        case all_msg::PLANE_LOST:
            // Stays set even if a later state puts pstate back to normal, which is why Update
            // tests both.
            lost = true;
            pstate = st;
            break;
        case all_msg::PLANE_DEAD:
            dead = true;
            pstate = st;
            break;
        case all_msg::PLANE_BOMB: {
            // Looks ahead through the const GetFramePos, so the stored phase is untouched; pstate
            // also stays as it was.
            const Vec2f p = GetFramePos(worldutil::AddSat(cur_fly_frame, 9));
            if (bomb) bomb(Vec3f(p.x, 0.0f, p.y));
            break;
        }
        default:
            pstate = st;
            break;
    }
}

Vec3f PhysicsPlaneObj::GetToEndForward() const {
    const Vec2f d = GetToEnd();
    return {d.x, 0.0f, d.y};
}

Vec3f PhysicsPlaneObj::GetToBackForwrd() const {
    const Vec2f d = GetToBack();
    return {d.x, 0.0f, d.y};
}

Vec3f PhysicsPlaneObj::GetFighterForward() const {
    const bool out = fstate == FighterState::Launch || fstate == FighterState::FlyForward;
    return out ? GetToEndForward() : GetToBackForwrd();
}

Vec3f PhysicsPlaneObj::GetCurForward() const {
    // Switches at half the total, where the path itself turns; GetFighterForward goes by the phase
    // instead.
    const Vec2f d = cur_fly_frame < total_fly_frame / 2 ? GetToEnd() : GetToBack();
    return {d.x, d.y, 0.0f};
}

float PhysicsPlaneObj::GetDirFlyState() const {
    // Runs 0 to 1 outbound, 1 to 2 in the turn, 2 to 3 on return and landing. With a total of 101,
    // frame 51 gives 1 + 10/20 = 1.5.
    if (cur_fly_frame > flyBackFrame)
        return 2.0f + Lerp01(cur_fly_frame - flyBackFrame, flyBackFrameCount + landFrameCount);
    if (cur_fly_frame > backFrame)
        return 1.0f + Lerp01(cur_fly_frame - backFrame, backFrameCount);
    return Lerp01(cur_fly_frame - launchFrame, launchFrameCount + flyForwardFrameCount);
}

void PhysicsPlaneObj::CreatePosInQueue(float dt) {
    if (!shipPosQueue) shipPosQueue = std::make_unique<PoseQueue>();
    if (fstate == FighterState::FlyForward || fstate == FighterState::FlyBack || fastmode)
        PushPose(Vec4f(curPos.x, curPos.y, 0.0f, dt));
}

void PhysicsPlaneObj::ClearPosQueue() {
    if (!shipPosQueue) shipPosQueue = std::make_unique<PoseQueue>();
    shipPosQueue->clear();
}
