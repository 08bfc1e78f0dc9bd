// Auto-lock, aim and the own ship's fire requests.
#include <algorithm>
#include <cmath>

#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/ShipProperty.h"
#include "battle/sim/XBox2D.h"
#include "battle/view/ViewWorld.h"
#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"
#include "widgets/Sprite.h"

namespace {
Vec2f P(const PhysicsShipObj* s) {
    const b2Vec2 p = s->GetPos();
    return {p.x, p.y};
}
float Dist(const PhysicsShipObj* a, const PhysicsShipObj* b) { return view::Len(P(a) - P(b)); }
// Gives null for a null fixture, a body with no owner and an owner that is not a ship, so the ray
// callbacks can hand over whatever they meet and test the result once.
PhysicsShipObj* ShipOf(b2Fixture* f) {
    BaseObject* o = f ? XBox2D::BodyOwner(f->GetBody()) : nullptr;
    return o ? o->AsShip() : nullptr;
}
bool Finite(Vec2f v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Answers a ray cast from memory where it can. Hits recorded for a segment stay good while
// XBox2D::ChangeCount() stands still, so several tests over the same two points cost one engine
// walk. The callback sees the same protocol either way: 0 stops the walk, a positive value sets
// how far it still reaches.
void KeptRayCasts::RayCast(const XBox2D::RayCastFn& callback, b2Vec2 p1, b2Vec2 p2) {
    if (!callback) return;
    const std::uint64_t now = XBox2D::ChangeCount();
    // any_ forces the reset on the first call, when of_ holds no real count yet. Setting used_ to
    // 0 forgets the recorded segments but keeps their slots, and the memory of their hit lists,
    // for reuse.
    if (!any_ || now != of_) {
        of_ = now;
        any_ = true;
        used_ = 0;
    }
    const Segment* seg = nullptr;
    // Both end points must match exactly and in the same order; a segment cast the other way round
    // is recorded separately, since its fractions and normals differ.
    for (std::size_t i = 0; i < used_ && !seg; ++i)
        if (segments_[i].p1 == p1 && segments_[i].p2 == p2) seg = &segments_[i];
    if (!seg) {
        // With kKept segments recorded, further ones go straight to the engine and are not
        // remembered. The result is the same, but each repeat costs a walk, which casts_ counts;
        // replays are not counted.
        if (used_ == kKept) {
            ++casts_;
            XBox2D::RayCast(callback, p1, p2);
            return;
        }
        // The list grows only when no slot is left over from an earlier count. The reference s is
        // taken after the growth, because growing may move the elements.
        if (used_ == segments_.size()) segments_.emplace_back();
        Segment& s = segments_[used_++];
        s.p1 = p1;
        s.p2 = p2;
        s.hits.clear();
        ++casts_;
        XBox2D::RayCast(
            [&s](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) -> float {
                s.hits.push_back({f, point, normal, fraction});
                // Recording ignores what the present callback wants: 1 keeps the segment at full
                // length, so the list holds each fixture on it and can serve a later callback with
                // other rules.
                return 1.0f;
            },
            p1, p2);
        seg = &s;
    }
    float reach = 1.0f;
    for (const Hit& h : seg->hits) {
        // The engine clips the segment at a returned fraction: fixtures met beyond it are not reported.
        if (h.fraction > reach) continue;
        // seg points into segments_, so a callback must not cast through this same object while
        // the replay runs: that could move or reset the list being walked.
        const float r = callback(h.fixture, h.point, h.normal, h.fraction);
        if (r == 0.0f) return;
        // A positive answer replaces the reach, and a negative one leaves it as it was. After an
        // answer of 0.4, a stored hit at 0.6 is skipped and one at 0.3 is still reported.
        if (r > 0.0f) reach = r;
    }
}

// Runs one pass of the auto-lock: find a candidate if one is wanted, check that the target can
// still be held, then set toTargetDis for the aim. The fire methods below read what it leaves in
// target, isHardLock, lastTargetRemain and toTargetDis.
void ViewWorld::LockShip(const PhysicsShipObj* playerShip) {
    if (!playerShip || playerShip->GetState() != ObjectState::ALIVE || !selfShip) {
        target = nullptr;
        return;
    }
    // This comes before the skill test below because a ship with neither cannon nor sub skill
    // leaves there, and its far plane hint must still be refreshed.
    if (selfShip->CheckHasFarPlaneSkill()) selfShip->TargetedUI(AABBCastTarget(playerShip, false));
    if ((!selfShip->CheckHasCannonSkill() && !selfShip->CheckHasSubSkill()) ||
        (selfShip->CheckHasDiveSkill() && selfShip->currentDiveStatus != DiveStatus::CAN_DOWN)) {
        target = nullptr;
        return;
    }
    const Vec2f posAtStart = P(playerShip);
    const float range = playerShip->GetProperty() ? playerShip->GetProperty()->GetMaxAttackRange() : 0.0f;
    const bool ownTeamTarget = target && target->GetTeamId() == selfTeamId;
    // An enemy once locked is kept without a new search unless isDragMoved is set. An own-side
    // target does not hold the lock: a search runs on each pass and an enemy may replace it.
    if (!target || ownTeamTarget || isDragMoved) {
        auto S = RayCastTarget(playerShip, false);
        // The ray along the bow has first say, the screen scan is the fallback. The distance is
        // tested again because the ray measures to the hull and Dist to the centre: a hull touched
        // just inside LockDis can have its centre beyond it.
        if (!(S && Dist(S.get(), playerShip) <= GameConfig::LockDis && S->GetTeamId() != selfTeamId)) S = ScreenScanShip(playerShip);
        if (S) {
            // While isDragMoved is set, the enemy already locked may be found again; comparing ids
            // keeps that from counting as a new lock.
            const bool replace = !target || target->GetTeamId() == selfTeamId ||
                                 (isDragMoved && S->GetTeamId() != selfTeamId && S->GetId() != target->GetId());
            if (replace) {
                target = S;
                isHardLock = true;
                // AimPoint prefers the remembered position to the target, so a new enemy must
                // clear the flag or the guns would go on aiming at the old spot.
                if (S->GetTeamId() != selfTeamId) lastTargetRemain = false;
            }
        }
    }
    // The remembered position of a lost enemy expires here, before the loss test below, so an
    // enemy lost in this pass is remembered at least until the next one.
    if (lastTargetRemain && view::EngineTime() - lastTargetLostTime > lasttargetLostCount) lastTargetRemain = false;
    if (target) {
        // A hard lock, once gained, is not tested again while isDragMoved is clear; a soft one is
        // tested on each pass until it turns hard.
        if (isDragMoved || !isHardLock) isHardLock = HardLockTest(playerShip);
        float viewDis = 0.0f;
        // Taken before target may be reset, because the remembered position below needs it.
        const Vec2f tp = P(target.get());
        // Passing true makes the ray ignore ships, so here only a normal wall between the two
        // breaks the lock. The other ways to lose it are death, distance, leaving the screen box,
        // having no view ship and being submerged.
        const bool lost = RayCastCount(posAtStart, tp, selfTeamId, target->GetId(), true) > 0 || target->IsDead() ||
                          Dist(target.get(), playerShip) > GameConfig::LockDis ||
                          !ScreenBoundTest(view::Scene(tp), viewDis) ||
                          !GetShipById(static_cast<int>(target->GetId())) || Submerged(target.get());
        if (lost) {
            // Only an enemy leaves a position to shoot at; an own-side target is dropped without
            // trace. isTargeted and the frame keep their state until a later pass.
            if (target->GetTeamId() != selfTeamId) {
                lastTargetRemain = true;
                lastTargetPos = tp;
                lastTargetLostTime = view::EngineTime();
            }
            target = nullptr;
        } else {
            isTargeted = true;
            if (auto* f = targetFrame.get()) {
                if (target->GetTeamId() != selfTeamId) f->FindTarget(false);
                else f->LostTarget();
            }
        }
    } else {
        isTargeted = false;
        if (targetFrame) targetFrame->LostTarget();
    }
    const float defaultRange = playerShip->GetProperty() ? playerShip->GetProperty()->GetDefaultAttackRange() : 0.0f;
    // With a target the aim distance is capped by the maximum range: a range of 300 and a target
    // at 420 give 300. Without one, the first wall ahead or the default range decides, whichever
    // is nearer: a wall at 180 and a default of 250 give 180.
    toTargetDis = target ? std::min(range, Dist(target.get(), playerShip))
                         : std::min(WorldMapTest(posAtStart, playerShip), defaultRange);
}

// Casts a ray of length LockDis along the ship's display angle. With onlyTarget it asks whether
// the current target lies on that line, whatever stands between; otherwise it looks for the
// nearest enemy that no normal wall covers.
std::shared_ptr<PhysicsShipObj> ViewWorld::RayCastTarget(const PhysicsShipObj* playerShip, bool onlyTarget) const {
    if (!playerShip || (onlyTarget && !target)) return nullptr;
    const float d = playerShip->GetDisplayAngle();
    // The angle counts from the +y axis towards +x: 0 gives (0, 1) and a quarter turn gives (1,
    // 0).
    const Vec2f dir{std::sin(d), std::cos(d)};
    const Vec2f from = P(playerShip);
    const Vec2f to = from + dir * GameConfig::LockDis;
    float nearest = 1.0f;
    PhysicsShipObj* found = nullptr;
    keptCasts.RayCast(
        [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
            if (fraction > 1.0f) return 1.0f;
            const auto tag = XBox2D::FixtureTag(fix);
            if (onlyTarget) {
                if (tag != XBox2D::PLAYER_DEF) return 1.0f;
                PhysicsShipObj* s = ShipOf(fix);
                if (!s || s->IsDead() || s == playerShip || !ShipHasView(s) || s != target.get()) return 1.0f;
                found = s;
                return 0.0f;
            }
            // Fixtures may be reported in any order, so walls and ships compete for the same
            // nearest value. With a ship at 0.6 and then a wall at 0.4, the ship is dropped; a
            // further ship at 0.3 is then taken.
            if (tag == XBox2D::NORMAL_WALL_DEF) {
                if (fraction < nearest) {
                    nearest = fraction;
                    found = nullptr;
                }
                return 1.0f;
            }
            if (tag != XBox2D::PLAYER_DEF) return 1.0f;
            PhysicsShipObj* s = ShipOf(fix);
            // Wrecks, the firing ship itself and ships without a view are passed through, so they
            // neither become the target nor hide one.
            if (!s || s->IsDead() || s == playerShip || !ShipHasView(s)) return 1.0f;
            if (s->GetTeamId() == selfTeamId || Submerged(s)) return 1.0f;
            if (fraction < nearest) {
                nearest = fraction;
                found = s;
            }
            return 1.0f;
        },
        {from.x, from.y}, {to.x, to.y});
    if (!found) return nullptr;
    // The ray yields a raw pointer. The shared pointer that the caller may keep comes from the
    // view list, and a ship not in that list counts as not found.
    for (const auto& v : ships)
        if (auto& sp = static_cast<const ViewShipObj&>(*v).Ship(); sp.get() == found) return sp;
    return nullptr;
}

// Picks, among the enemies inside the scan box and in open sight, the one closest to the screen's
// middle sideways; height on the screen does not rank them. On a tie the earlier entry in ships
// stays.
std::shared_ptr<PhysicsShipObj> ViewWorld::ScreenScanShip(const PhysicsShipObj* playerShip) const {
    if (!playerShip) return nullptr;
    std::shared_ptr<PhysicsShipObj> best;
    // An accepted ship is at most 0.5 from the middle, so 1.0 lets the first one in.
    float bestDis = 1.0f;
    for (const auto& base : ships) {
        const auto& s = static_cast<const ViewShipObj&>(*base).Ship();
        if (!s || s.get() == playerShip || s->IsDead()) continue;
        if (Dist(s.get(), playerShip) > GameConfig::LockDis) continue;
        float viewDis = 0.0f;
        if (!ScreenScanBoundTest(view::Scene(P(s.get())), screenScanHalfSize, viewDis)) continue;
        // Passing false lets live enemy ships block too: an enemy hidden behind another one is
        // skipped, while ships of the own side do not cover it.
        if (RayCastCount(P(playerShip), P(s.get()), selfTeamId, s->GetId(), false) > 0) continue;
        if (Submerged(s.get())) continue;
        if (s->GetTeamId() == selfTeamId) continue;
        if (viewDis < bestDis) {
            bestDis = viewDis;
            best = s;
        }
    }
    return best;
}

// The target is hard locked when it stands in the small central box, or else when the bow ray
// crosses it. Walls are not asked here, as LockShip checks them separately.
bool ViewWorld::HardLockTest(const PhysicsShipObj* playerShip) const {
    if (!target) return false;
    float viewDis = 0.0f;
    if (ScreenScanBoundTest(view::Scene(P(target.get())), screenHardLockScan, viewDis)) return true;
    return RayCastTarget(playerShip, true) == target;
}

// Despite the int the result is 0 or 1, because the callback stops the walk at the first obstacle.
// Callers compare it with 0.
int ViewWorld::RayCastCount(Vec2f from, Vec2f to, int TeamId, uint32_t targetId, bool ignoreAllPlayer) const {
    int count = 0;
    keptCasts.RayCast(
        [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
            const auto tag = XBox2D::FixtureTag(fix);
            if (ignoreAllPlayer && tag == XBox2D::PLAYER_DEF) return 1.0f;
            if (fraction <= 1.0f && tag != XBox2D::LOW_WALL_DEF && CheckFixtrue(fix, TeamId, targetId)) {
                count += 1;
                return 0.0f;
            }
            return 1.0f;
        },
        {from.x, from.y}, {to.x, to.y});
    return count;
}

// Says what blocks a line of sight: a normal wall, or a live ship that is neither on TeamId nor
// the target itself. Without the id test a target would block the line to its own centre.
bool ViewWorld::CheckFixtrue(b2Fixture* fix, int TeamId, uint32_t targetId) const {
    const auto tag = XBox2D::FixtureTag(fix);
    if (tag == XBox2D::NORMAL_WALL_DEF) return true;
    if (tag != XBox2D::PLAYER_DEF) return false;
    const PhysicsShipObj* s = ShipOf(fix);
    return s && static_cast<int>(s->GetTeamId()) != TeamId && s->GetId() != targetId && !s->IsDead();
}

// Tests whether a point falls in the aim box, whose centre is shifted from mid-screen by
// targetOffset. An offset of 0.1 with a half width of 0.2 accepts x from 0.4 to 0.8. viewDis is
// the sideways distance only, and reads 0 on an early failure, so look at the return value first.
bool ViewWorld::ScreenBoundTest(engine::Vector3 worldPos, float& viewDis) const {
    viewDis = 0.0f;
    if (!camera) return false;
    const engine::Vector3 v = camera->WorldToViewportPoint(worldPos);
    // The depth test is written as a negation so that a NaN depth fails too, along with points
    // behind the camera.
    if (!(v.z > 0.0f) || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) return false;
    const float cx = std::clamp(targetOffset.x + 0.5f, 0.0f, 1.0f), cy = std::clamp(targetOffset.y + 0.5f, 0.0f, 1.0f);
    viewDis = std::fabs(v.x - cx);
    return std::fabs(v.x - cx) <= targetHalfSize.x && std::fabs(v.y - cy) <= targetHalfSize.y;
}

// Like ScreenBoundTest, but the box is centred on mid-screen whatever targetOffset says, and the
// caller gives its half size.
bool ViewWorld::ScreenScanBoundTest(engine::Vector3 worldPos, Vec2f scanArea, float& viewDis) const {
    viewDis = 0.0f;
    if (!camera) return false;
    const engine::Vector3 v = camera->WorldToViewportPoint(worldPos);
    if (!(v.z > 0.0f) || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) return false;
    viewDis = std::fabs(v.x - 0.5f);
    return std::fabs(v.x - 0.5f) <= scanArea.x && std::fabs(v.y - 0.5f) <= scanArea.y;
}

// Measures how far the view is open along the camera's heading on the water. The answer starts at
// the maximum attack range and keeps that value when there is no camera or no wall; low walls
// count here, although they do not block a lock.
float ViewWorld::WorldMapTest(Vec2f playerPos, const PhysicsShipObj* playerShip) const {
    const float range = playerShip && playerShip->GetProperty() ? playerShip->GetProperty()->GetMaxAttackRange() : 0.0f;
    float hitDis = range;
    if (!camera || !(range > 0.0f)) return hitDis;
    const engine::Vector3 f = camera->transform().forward();
    const Vec2f d = view::Norm({f.x, f.z});
    // A camera looking straight up or down has no heading on the water, so there is no line to
    // cast along.
    if (d.x == 0.0f && d.y == 0.0f) return hitDis;
    const Vec2f to = playerPos + d * range;
    keptCasts.RayCast(
        [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
            const auto tag = XBox2D::FixtureTag(fix);
            // The fraction turns back into a distance, and min makes the order of hits irrelevant:
            // with a range of 400, walls at 0.5 and 0.25 give 100.
            if (tag == XBox2D::NORMAL_WALL_DEF || tag == XBox2D::LOW_WALL_DEF) hitDis = std::min(hitDis, range * fraction);
            return 1.0f;
        },
        {playerPos.x, playerPos.y}, {to.x, to.y});
    return hitDis;
}

// Looks for an enemy in a corridor ahead of the bow, by arithmetic and without a ray, so walls do
// not matter. The corridor is as wide to each side as the larger dimension of the ship being
// tested.
bool ViewWorld::AABBCastTarget(const PhysicsShipObj* playerShip, bool isNear) const {
    if (!playerShip) return false;
    const float L = isNear ? 200.0f : 450.0f;
    const float d = playerShip->GetDisplayAngle();
    const Vec2f dir{std::sin(d), std::cos(d)};
    const Vec2f lat{std::cos(d), -std::sin(d)};
    for (const auto& base : ships) {
        const auto& s = static_cast<const ViewShipObj&>(*base).Ship();
        if (!s || s.get() == playerShip || s->GetTeamId() == playerShip->GetTeamId() || s->IsDead() || Submerged(s.get()))
            continue;
        const Vec2f rel = P(s.get()) - P(playerShip);
        const float fwd = view::Dot(dir, rel), side = view::Dot(lat, rel);
        // dir and lat are perpendicular unit vectors, so |rel|² - side² is the squared distance
        // ahead. A ship 250 away and 70 to the side gives 62500 - 4900 = 57600, that is 240 ahead:
        // inside 450, outside 200.
        if (fwd >= 0.0f && std::fabs(side) <= std::max(s->GetWidth(), s->GetHeight()) &&
            view::Dot(rel, rel) - side * side <= L * L)
            return true;
    }
    return false;
}

void ViewWorld::UpdateAimTarget(engine::Vector3 scrPos, bool allowAtk) {
    (void)allowAtk;
    if (!targetFrame || !selfShip) return;
    if (!selfShip->CheckHasCannonSkill() && !selfShip->CheckHasSubSkill()) return;
    if (selfShip->CheckHasDiveSkill() && selfShip->currentDiveStatus == DiveStatus::CAN_UP) return;
    const float dt = view::FrameDt();
    // The smoothing time is itself smoothed, towards 0.1 with a target and 0.5 without, so the
    // frame grows quicker or lazier gradually and does not jump when a lock changes.
    curSmoothTime = view::SmoothDamp(curSmoothTime, isTargeted ? 0.1f : 0.5f, stVel, 0.5f, dt);
    // A negative z sends the goal far outside the screen, and the frame slides away instead of
    // showing at a meaningless place.
    const engine::Vector3 goal = scrPos.z >= 0.0f ? engine::Vector3{scrPos.x, scrPos.y, 0.0f}
                                                  : engine::Vector3{1000000.0f, 1000000.0f, scrPos.z};
    lastScrPos = view::SmoothDamp(lastScrPos, goal, aimVel, curSmoothTime, dt);
    targetFrame->SetPosition(lastScrPos);
}

// Turns an aim distance into the screen position for the frame. Without a camera the last position
// is returned, and curAimDis keeps its old value.
engine::Vector3 ViewWorld::GetTargetVec(float targetDis, engine::Camera* followCam) {
    if (!followCam) return lastScrPos;
    engine::Vector3 s = followCam->WorldToScreenPoint(GetCurHitPos(targetDis, followCam));
    s.z = 0.0f;
    return s;
}

// Finds the point on the camera's heading line that lies curAimDis from the own ship. With the
// camera at (0, 0) looking along +y, the ship at (3, 4) and a distance of 5, a is 4, b is 4 and
// the point is (0, 8), exactly 5 from the ship.
engine::Vector3 ViewWorld::GetCurHitPos(float targetDis, engine::Camera* followCam) {
    // Stored before the null tests, so the member follows the request even when no point can be
    // worked out.
    curAimDis = std::isfinite(targetDis) ? targetDis : 0.0f;
    if (!followCam || !selfShip) return {};
    const engine::Vector3 fw = followCam->transform().forward();
    const Vec2f f = view::Norm({fw.x, fw.z});
    const engine::Vector3 cp = followCam->transform().position();
    const Vec2f c{cp.x, cp.z};
    const Vec2f v = selfShip->GetPos() - c;
    const float L2 = view::Dot(v, v);
    // (L sin theta)^2 from the cross product: the own ship's offset from the camera's line.
    const float cross = f.x * v.y - f.y * v.x;
    const float l2 = cross * cross;
    // The camera may stand beside its line's own ship; a root below zero reads as zero.
    const float a = std::sqrt(std::max(0.0f, L2 - l2));
    // When the aim distance is shorter than the ship's offset from the line, no such point exists;
    // b becomes 0 and the point on the line nearest to the ship is used.
    const float b = std::sqrt(std::max(0.0f, curAimDis * curAimDis - l2));
    const Vec2f hit = c + f * (a + b);
    if (!Finite(hit)) return {c.x, 0.0f, c.y};
    return {hit.x, 0.0f, hit.y};
}

// Works out how far the target moves while a shell flies to it, by solving |D + v·t| = s·t for t.
// With D 80 long, the target crossing at 30 and shells at 50, t is 2 and the lead 60: the shell
// covers 100 and so does the diagonal.
Vec2f ViewWorld::GetForecastTargetDelta(const PhysicsShipObj* targetShip, const PhysicsShipObj* playerShip) const {
    if (!targetShip || !playerShip) return {0.0f, 0.0f};
    const b2Vec2 lv = targetShip->GetTempLinearVel();
    const Vec2f v{lv.x, lv.y};
    const Vec2f D = P(targetShip) - P(playerShip);
    const float s = playerShip->GetProperty() ? playerShip->GetProperty()->GetBulletSpeedX() : 0.0f;
    const float vl = view::Len(v), Dl = view::Len(D);
    const float cosA = vl * Dl > 0.0f ? view::Dot(v * -1.0f, D) / (vl * Dl) : 0.0f;
    float t = 0.0f;
    const float k = s * s - vl * vl;
    // A shell no faster than the target may never catch it, and k at or below zero would spoil the
    // division; t then stays 0 and the aim is the target itself.
    if (k > 0.0f) {
        const float e = 2.0f * vl * Dl * cosA;
        const float disc = Dl * Dl * 4.0f * k + e * e;
        if (disc >= 0.0f) t = (std::sqrt(disc) - e) / (2.0f * k);
    }
    t = std::max(0.0f, t);
    // The lead grows with the frame's progress: at 0.5, a full lead of 60 becomes 30. Without a
    // frame there is none.
    t *= targetFrame ? targetFrame->GetTrueLerp() : 0.0f;
    const Vec2f out = v * t;
    return Finite(out) ? out : Vec2f{0.0f, 0.0f};
}

bool ViewWorld::isTargetEnemy() const {
    return target && target->GetTeamId() != selfTeamId && isHardLock && selfShip &&
           (selfShip->CheckHasCannonSkill() || selfShip->CheckHasSubSkill());
}
bool ViewWorld::anyEnemyLock() const { return target && target->GetTeamId() != selfTeamId; }
bool ViewWorld::isFriendlyFire() const { return target && target->GetTeamId() == selfTeamId; }
// 0 stands for no target, so a caller cannot tell it from a ship whose id is 0.
uint32_t ViewWorld::getTargetId() const { return target ? target->GetId() : 0; }
float ViewWorld::GetTargetAimLerp() const { return targetFrame ? targetFrame->GetTrueLerp() : 0.0f; }
bool ViewWorld::AllowFire() const { return targetFrame && targetFrame->IsLocked(); }

// --- fire requests -------------------------------------------------------------------------------

std::optional<Vec2f> ViewWorld::AimPoint(const PhysicsShipObj* playerShip) const {
    // The remembered position wins over a target. With neither, the empty result tells GetFireAng
    // to take the camera's heading and GetFireDistance to take toTargetDis.
    if (lastTargetRemain) return lastTargetPos;
    if (target) return P(target.get()) + GetForecastTargetDelta(target.get(), playerShip);
    return std::nullopt;
}

// Returns the fire angle as a full turn minus the bearing, where the bearing runs from +y towards
// +x. PI_2 serves as the full turn. An aim point due +x has a bearing of 90 degrees and gives
// 3π/2, which HitPoint turns back into (1, 0).
float ViewWorld::GetFireAng(const PhysicsShipObj* playerShip) const {
    auto wrap = [](float x) { return x - std::floor(x / MathSP::PI_2) * MathSP::PI_2; };
    const auto aim = playerShip ? AimPoint(playerShip) : std::nullopt;
    if (aim) {
        const Vec2f u = view::Norm(*aim - P(playerShip));
        // An aim point on the own ship has no direction: the camera's is taken.
        if (u.x != 0.0f || u.y != 0.0f) {
            // Rounding can leave a unit vector slightly above 1, for which acos gives NaN; the
            // clamp prevents that. acos alone covers half a turn, so the sign of u.x picks the
            // side.
            float a = std::acos(std::clamp(u.y, -1.0f, 1.0f)) * MathSP::RAD2DEG;
            if (u.x <= 0.0f) a = 360.0f - a;
            return MathSP::PI_2 - wrap(a * MathSP::PI / 180.0f);
        }
    }
    const float yaw = camera ? camera->transform().eulerAngles().y : 0.0f;
    return MathSP::PI_2 - wrap(yaw * MathSP::PI / 180.0f);
}

float ViewWorld::GetFireDistance(const PhysicsShipObj* playerShip) const {
    const auto aim = playerShip ? AimPoint(playerShip) : std::nullopt;
    const float d = aim ? view::Len(*aim - P(playerShip)) : toTargetDis;
    return std::isfinite(d) ? d : 0.0f;
}

// Rebuilds the aim point from angle and distance, with the signs that undo GetFireAng. playerShip
// must not be null here, although the two methods it calls accept that; both callers test it
// first.
Vec2f ViewWorld::HitPoint(const PhysicsShipObj* playerShip) const {
    const float a = GetFireAng(playerShip);
    const Vec2f hit = P(playerShip) + Vec2f{-std::sin(a), std::cos(a)} * GetFireDistance(playerShip);
    return Finite(hit) ? hit : P(playerShip);
}

std::vector<DelayFireVar> ViewWorld::GetFireCmdDelay(const PhysicsShipObj* playerShip, FireRef& refuse) {
    refuse = FireRef::NONE;
    if (!playerShip || !selfShip) return {};
    const Vec2f hit = HitPoint(playerShip);
    const std::string type = playerShip->GetShipType();
    const float pulse = targetFrame ? targetFrame->GetTrueLerp() : 0.0f;
    // The DD figures also serve as the default for each type other than CA and BB.
    float mx = maxDDSpreadDis, mn = minDDSpreadDis;
    if (type == "CA") mx = maxCASpreadDis, mn = minCASpreadDis;
    else if (type == "BB") mx = maxBBSpreadDis, mn = minBBSpreadDis;
    // The value shrinks as the frame closes in: between 20 and 8 it is 20 at the start, 14 halfway
    // and 8 at full lock. It is kept in fireTime and handed on with the salvo request.
    fireTime = engine::Mathf::Lerp(mx, mn, pulse);
    auto salvos = selfShip->GetFireCmd(hit, P(playerShip), refuse, fireTime, attackRange);
    if (!salvos.empty() && targetFrame && targetFrame->IsLocked() && pulse >= 1.0f) {
        // One torpedo or plane salvo is enough to suppress the ring; an entry without a cannon
        // does not.
        bool gunsOnly = true;
        for (const auto& s : salvos)
            if (s.cannon && (s.cannon->GetGunType() == "torpedo" || s.cannon->GetGunType() == "plane")) gunsOnly = false;
        if (gunsOnly) ShowAimHighLight();
    }
    return salvos;
}

// A ring in the frame's colour that grows and fades over a second, then goes.
void ViewWorld::ShowAimHighLight() {
    // targetFrame must exist, which the caller has tested. The ring becomes its child, and
    // therefore the local position of zero puts it on the frame.
    engine::GameObject* ring = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + "AimHighLight",
                                                                   &targetFrame->transform());
    if (!ring) return;
    ring->transform().SetLocalScale(engine::Vector3::one());
    ring->transform().SetLocalRotation(engine::Quaternion::identity());
    ring->transform().SetLocalPosition({});
    if (auto* s = ring->GetComponent<widgets::Sprite>()) s->color = targetFrame->FrameColor();
    NSpringAlpha::Begin(ring, 1.0f, 0.0f, TweenType::EaseOut);
    NSpringScale::TempBegin(ring, 1.0f, {1.5f, 1.5f, 1.5f}, TweenType::EaseOut);
}

std::optional<all_msg::PB_WS_FireCmd> ViewWorld::GetFireCmd(const DelayFireVar& dfv, const PhysicsShipObj* playerShip) {
    if (!playerShip || !selfShip) return std::nullopt;
    // Position and view angle are read at the moment of this call, so a delayed salvo starts from
    // where the ship is by then.
    return selfShip->GetFireCmd(dfv, P(playerShip), playerShip->GetViewAngle());
}

std::vector<all_msg::PB_WS_FireCmd> ViewWorld::GetSubFireCmd(const PhysicsShipObj* playerShip, FireRef& refuse,
                                                             bool& OOR) {
    refuse = FireRef::NONE;
    OOR = false;
    if (!playerShip || !selfShip) return {};
    bool oor = false;
    subCmds = selfShip->GetSubFireCmd(HitPoint(playerShip), refuse, oor);
    // Out of range is reported only with an enemy locked; without one there is nothing to be out
    // of range of.
    OOR = oor && target && target->GetTeamId() != selfTeamId;
    return subCmds;
}
