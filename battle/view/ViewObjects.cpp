#include "battle/view/ViewObjects.h"

#include <algorithm>
#include <cmath>

#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/GameBattle.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

// --- torpedo ------------------------------------------------------------------------------

ViewTorpedoObj::ViewTorpedoObj(std::shared_ptr<PhysicsTorpedoObj> pobj, float x, float y, float ang, bool friendly,
                               bool isSelf)
    : physicsTorpedo(std::move(pobj)), isFriend(friendly) {
    (void)isSelf;
    id = physicsTorpedo ? physicsTorpedo->GetId() : 0;
    pos = {x, 2.0f, y};
    yaw = 360.0f - ang * MathSP::RAD2DEG;
    torpedoTrans = ViewEffects::Create(friendly ? "torpedoFriend" : "torpedo", pos, {0.0f, yaw, 0.0f});
}

void ViewTorpedoObj::Update(PoseQueue* prs, engine::Camera* cam) {
    (void)cam;
    const Vec3f cur{pos.x, pos.z, yaw * MathSP::DEG2RAD};
    const Vec3f p = MathSP::SmoothPosRotFrame(prs, cur, smoothCount, smoothTime, smoothPRdis, "torpedo", view::FrameDt());
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    pos = {p.x, 0.0f, p.y};
    if (auto* t = torpedoTrans.get()) t->transform().SetPosition(pos);
}

void ViewTorpedoObj::Dis() {
    ViewEffects::Destroy(torpedoTrans.get());
    torpedoTrans = nullptr;
}

// --- pickup ----------------------------------------------------------------------------------

ViewPropObject::ViewPropObject(const all_msg::PB_WS_SC_PropInfo& pi) {
    id = pi.id();
    const float x = std::isfinite(pi.x()) ? pi.x() : 0.0f;
    const float y = std::isfinite(pi.y()) ? pi.y() : 0.0f;
    pos = {x, 2.0f, y};
    propTrans = ViewEffects::Create("Armor", pos, {0.0f, 0.0f, 0.0f});
}

void ViewPropObject::Dis() {
    ViewEffects::Destroy(propTrans.get());
    propTrans = nullptr;
}

// --- plane -------------------------------------------------------------------------------------

ViewPlaneObj::ViewPlaneObj(bool you, bool isSelf, std::shared_ptr<PhysicsPlaneObj> plane,
                           std::shared_ptr<ViewShipObj> ship, engine::GameObject* fighter, ExplosionCallback cb)
    : pPlane(std::move(plane)), viewShip(ship), expCb(std::move(cb)), selfTeam(isSelf), isYou(you) {
    (void)fighter;
    flyHeight = 20.0f + engine::Random::Range(0.0f, 2.0f);
    id = pPlane ? pPlane->GetId() : 0;
    planeInstID = ship ? ship->GetPlaneId() : 0;
    if (pPlane) {
        planeFlyTick = pPlane->GetCurFlyFrame() * 100;
        const Vec2f p = pPlane->GetTickPos(planeFlyTick);
        pos = {p.x, flyHeight, p.y};
        planeTrans = ViewEffects::Create("fighter_" + std::to_string(planeInstID), pos, {0, 0, 0});
    }
}

bool ViewPlaneObj::isExist() const {
    return pPlane && !pPlane->IsOver() && !pPlane->IsDead() && !hasDispose;
}

bool ViewPlaneObj::Update(bool isGameOver) {
    if (!pPlane) return true;
    if (!pPlane->IsOver() && !pPlane->IsDead() && !isGameOver) {
        const float dt = view::FrameDt();
        const int total = std::max(0, pPlane->GetTotalFlyFrame() - 1) * 100;
        planeFlyTick = std::min(total, planeFlyTick + static_cast<int>(dt * 1000.0f));
        // The view never runs ahead of the simulated flight by more than a frame.
        planeFlyTick = std::min(planeFlyTick, (pPlane->GetCurFlyFrame() + 1) * 100);
        const Vec2f p = pPlane->GetTickPos(planeFlyTick);
        if (std::isfinite(p.x) && std::isfinite(p.y)) pos = {p.x, flyHeight, p.y};
        if (auto* t = planeTrans.get()) t->transform().SetPosition(pos);
        return false;
    }
    if (pPlane->IsDead()) Fall();
    if (!hasDispose) Dis(false);
    return true;
}

void ViewPlaneObj::Bomb(Vec3f hitPoint) {
    ++bombs;
    auto* bomb = ViewEffects::Create("BomberBomb", pos, {90.0f, 0.0f, 0.0f});
    MoveDestroyer::AddDestroyer(bomb, 1.0f, pos, {hitPoint.x, 0.0f, hitPoint.z}, all_msg::GUN_PLANE, expCb);
}

void ViewPlaneObj::Fall() {
    fell = true;
    const Vec3f f = pPlane ? pPlane->GetCurForward() : Vec3f{};
    const Vec2f d = view::Norm({f.x, f.y});
    auto* wreck = ViewEffects::Create("fighter_fall_" + std::to_string(planeInstID), pos, {0, 0, 0});
    MoveDestroyer::AddDestroyer(wreck, 1.0f, pos, {pos.x + d.x * 10.0f, 0.0f, pos.z + d.y * 10.0f},
                                all_msg::GUN_PLANE, expCb);
}

void ViewPlaneObj::Dis(bool lost) {
    (void)lost;
    hasDispose = true;
    ViewEffects::Destroy(planeTrans.get());
    planeTrans = nullptr;
}

// --- capture and assault points ----------------------------------------------------------------

ViewFoothold::ViewFoothold(std::shared_ptr<FootholdObj> point, all_msg::TEAM_TYPE selfTeamId)
    : foothold(point), selfTeam(selfTeamId) {
    present = point != nullptr;
    if (!point) return;
    id = point->GetId();
    pos = {point->x, 0.0f, point->y};
    radius = point->radian;
    ringScale = GameConfig::baseFoothRadius > 0.0f ? radius / GameConfig::baseFoothRadius : 1.0f;
    footTrans = ViewEffects::Create("Foothold", pos, {0, 0, 0});
}

ViewFoothold::ViewFoothold(std::shared_ptr<AssaultPointObj> point, all_msg::TEAM_TYPE selfTeamId)
    : assault(point), isAssault(true), selfTeam(selfTeamId) {
    present = point != nullptr;
    if (!point) return;
    id = point->GetId();
    pos = {point->GetPosX(), 0.0f, point->GetPosY()};
    radius = point->GetRadian();
    ringScale = GameConfig::baseFoothRadius > 0.0f ? radius / GameConfig::baseFoothRadius : 1.0f;
    footTrans = ViewEffects::Create("AssaultPoint", pos, {0, 0, 0});
}

void ViewFoothold::Mark(bool show, engine::Camera* cam) {
    markShown = show && active;
    if (markShown && cam)
        markScreen = cam->WorldToScreenPoint(pos + engine::Vector3{0.0f, GameConfig::baseControlPointHeight, 0.0f});
}

void ViewFoothold::Update(int p, bool isActive, bool showMark, engine::Camera* cam) {
    (void)isActive;
    if (foothold.expired()) {
        present = false;
        return;
    }
    percent = p;
    Mark(showMark, cam);
}

void ViewFoothold::Update(bool showMark, engine::Camera* cam) {
    auto a = assault.lock();
    if (!a) {
        present = false;
        return;
    }
    // The ring follows the point under attack.
    pos = {a->GetPosX(), 0.0f, a->GetPosY()};
    radius = a->GetRadian();
    if (auto* t = footTrans.get()) t->transform().SetPosition(pos);
    percent = static_cast<int>(a->GetCurPointPercent() * 100.0f);
    Mark(showMark, cam);
}

// --- escort payload ------------------------------------------------------------------------------

ViewPayloadObj::ViewPayloadObj(std::shared_ptr<PhysicsPayloadObj> payload, all_msg::TEAM_TYPE team)
    : phyPayload(std::move(payload)), selfTeam(team) {
    if (!phyPayload) return;
    id = phyPayload->GetId();
    const b2Vec2 p = phyPayload->GetPosition();
    pos = {p.x, 0.0f, p.y};
    yaw = phyPayload->GetAngle() * MathSP::RAD2DEG;
    escortTrans = ViewEffects::Create("Escort", pos, {0, yaw, 0});
    lineDraw = ViewEffects::Create("EscortLine", {0, 0.1f, 0}, {0, 0, 0});
    const auto& r = GameBattle::displayEscorts.empty() ? GameBattle::escorts : GameBattle::displayEscorts;
    for (const auto& q : r) route.push_back({q.x, q.y});
}

void ViewPayloadObj::UpdateEx() {
    if (!phyPayload) return;
    const Vec3f cur{pos.x, pos.z, yaw * MathSP::DEG2RAD};
    const Vec3f p = MathSP::SmoothPosRotFrame(phyPayload->GetShipPosQueue(), cur, smoothCount, smoothTime, smoothPRdis,
                                              "payload", view::FrameDt());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    pos = {p.x, 0.0f, p.y};
    yaw = p.z * MathSP::RAD2DEG;
    if (auto* t = escortTrans.get()) {
        t->transform().SetPosition(pos);
        t->transform().SetEulerAngles({0, yaw, 0});
    }
}

void ViewPayloadObj::UpdateUIEscort(bool showMark, engine::Camera* cam) {
    (void)cam;
    markShown = showMark && escortActive;
}

engine::Vector3 ViewPayloadObj::GetNearestFirePoint(engine::Vector3 target) const {
    const float r = yaw * MathSP::DEG2RAD;
    const engine::Vector3 f{std::sin(r) * 5.0f, 1.0f, std::cos(r) * 5.0f};
    const engine::Vector3 bow = pos + f, stern = pos - engine::Vector3{f.x, -1.0f, f.z};
    return (bow - target).sqrMagnitude() <= (stern - target).sqrMagnitude() ? bow : stern;
}

bool ViewPayloadObj::GetRandomAirGunForFire(engine::Vector3& at) {
    const double now = view::EngineTime();
    if (now - lastAirTime < GameConfig::AirGunInterval) return false;
    lastAirTime = now;
    at = pos + engine::Vector3{0.0f, 2.0f, 0.0f};
    return true;
}
