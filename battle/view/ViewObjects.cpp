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
#include "core/ResourceLoader.h"
#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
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

void FoothView::SetColor(engine::Color c) {
    color = c;
    ++colorChanges;
    auto paint = [&](engine::GameObject& o) {
        if (auto* r = o.GetComponent<engine::Renderer>()) {
            if (!r->material) r->material = std::make_shared<engine::Material>();
            r->material->color = c;
        }
    };
    paint(gameObject());
    for (int i = 0; i < transform().childCount(); ++i) paint(transform().GetChild(i)->gameObject());
}

void EdgeMarker::Place(engine::Vector3 p, engine::Camera* cam) {
    if (!cam) {
        Hide();
        return;
    }
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    const engine::Vector3 s = cam->WorldToScreenPoint(p + engine::Vector3{0.0f, GameConfig::baseControlPointHeight, 0.0f});
    const float y = s.y + 0.05f * H;
    const bool off = s.z < 0.0f || s.x < scrOffset || y < scrOffset || s.x > W - scrOffset || y > H - scrOffset;
    if (!off || !std::isfinite(s.x) || !std::isfinite(y)) {
        Hide();
        return;
    }
    shown = true;
    hintShown = false;
    Vec2f d = view::Norm({s.x - W / 2.0f, y - H / 2.0f});
    if (s.z < 0.0f) d = d * -1.0f;
    const float ratio = W > 0.0f ? H / W : GameConfig::baseAsp;
    const float k = ratio < GameConfig::baseAsp ? (ratio / GameConfig::baseAsp + 1.0f) * 0.5f : 1.0f;
    const engine::Vector3 target{W / 2.0f + d.x * (k * W * 0.5f - scrOffset), H / 2.0f + d.y * (H * 0.5f - scrOffset), 0.0f};
    if (firstpos) {
        lastScrPos = target;
        scrVel = {};
        firstpos = false;
    } else {
        lastScrPos = view::SmoothDamp(lastScrPos, target, scrVel, scrTime, view::FrameDt());
    }
    arrowShown = true;
    const Vec2f a = view::Norm({lastScrPos.x - W / 2.0f, lastScrPos.y - H / 2.0f});
    const float alpha = std::acos(std::clamp(a.y, -1.0f, 1.0f)) * MathSP::RAD2DEG;
    const float toRight = std::acos(std::clamp(a.x, -1.0f, 1.0f)) * MathSP::RAD2DEG;
    arrowAngle = toRight > 90.0f ? alpha : -alpha;
}

void ViewFoothold::MakeRing(float x, float y, float r) {
    const float base = GameConfig::baseFoothRadius;
    const float k = base > 0.0f && std::isfinite(r) ? r / base : 1.0f;
    ringScale = {k, 1.0f, k};
    pos = {std::isfinite(x) ? x : 0.0f, 0.1f, std::isfinite(y) ? y : 0.0f};
    baseTF = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + "footholdSelf", nullptr);
    if (auto* t = baseTF.get()) {
        t->transform().SetPosition(pos);
        t->transform().SetLocalScale(ringScale);
    }
}

ViewFoothold::ViewFoothold(std::shared_ptr<FootholdObj> point, all_msg::TEAM_TYPE selfTeamId)
    : baseFooth(point), self(selfTeamId) {
    present = point != nullptr;
    if (!point) return;
    id = point->GetId();
    radius = point->radian;
    MakeRing(point->x, point->y, point->radian);
    mark.hintShown = point->lockFrame <= 0;
    ApplyColors(point->GetPercent(), point->GetScoreState());
    mark.lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f,
                       static_cast<float>(engine::Screen::height()) / 2.0f, 0.0f};
    mark.icon.clear();
}

ViewFoothold::ViewFoothold(std::shared_ptr<AssaultPointObj> point, all_msg::TEAM_TYPE selfTeamId)
    : assaultPointObj(point), isAssault(true), self(selfTeamId) {
    present = point != nullptr;
    if (!point) return;
    id = point->GetId();
    radius = point->GetRadian();
    MakeRing(point->GetPosX(), point->GetPosY(), point->GetRadian());
    const engine::Color c = selfTeamId == all_msg::TEAM_1 ? emyFootholdCol : friendCol;
    ringColor = c;
    if (auto* t = baseTF.get())
        if (auto* fv = t->GetComponent<FoothView>()) fv->SetColor(c);
    mark.color = mark.fillColor = c;
    mark.icon = selfTeamId == all_msg::TEAM_1 ? "sword_logo" : "shield_logo";
    mark.hintShown = false;
    mark.lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f,
                       static_cast<float>(engine::Screen::height()) / 2.0f, 0.0f};
}

all_msg::TEAM_TYPE ViewFoothold::Owner(int st) {
    switch (st) {
        case 1: case 3: case 5: return all_msg::TEAM_1;
        case 2: case 4: case 6: return all_msg::TEAM_2;
        default: return all_msg::TEAM_NEUTRAL;
    }
}

void ViewFoothold::ApplyColors(int per, int scoreState) {
    const all_msg::TEAM_TYPE owner = Owner(scoreState);
    const all_msg::TEAM_TYPE capturing = per > 0 ? all_msg::TEAM_1 : per < 0 ? all_msg::TEAM_2 : all_msg::TEAM_NEUTRAL;
    const bool ours = (per != 0 && capturing == self) || (per == 0 && owner == self);
    const engine::Color fillCol = per == 0 && owner == all_msg::TEAM_NEUTRAL ? normalCol : ours ? friendCol : emyCol;
    engine::Color c;
    if (owner != all_msg::TEAM_NEUTRAL) c = owner == self ? friendCol : emyCol;
    else c = per == 0 ? normalCol : fillCol;
    mark.fillColor = fillCol;
    mark.color = c;
    ringColor = c == emyCol ? emyFootholdCol : c;
    if (auto* t = baseTF.get())
        if (auto* fv = t->GetComponent<FoothView>()) fv->SetColor(ringColor);
    mark.hint = c == friendCol ? "DEFEND" : "ATTACK";
}

void ViewFoothold::SetActive(bool b) {
    active = b;
    if (!b) {
        mark.Hide();
        markShown = false;
    }
}

void ViewFoothold::Update(int per, bool isActive, bool showMark, engine::Camera* cam) {
    auto f = baseFooth.lock();
    if (!f) {
        present = false;
        return;
    }
    percent = per;
    const bool locked = f->lockFrame > 0;
    mark.icon = locked ? "CapLock" : "CapFlag";
    if (isActive) {
        if (!lastState) ringScale = {0, 0, 0};
        lastState = true;
        mark.Hide();
        markShown = false;
        return;
    }
    if (lastState) ringScale = {1, 1, 1};
    lastState = false;
    ApplyColors(per, f->GetScoreState());
    if (showMark && !locked && active) {
        const float full = GameConfig::MAX_FOOTHOLD > 0 ? static_cast<float>(GameConfig::MAX_FOOTHOLD) : 1.0f;
        mark.fill = std::clamp(std::fabs(static_cast<float>(per)) / full, 0.0f, 1.0f);
        mark.Place(pos, cam);
    } else {
        mark.Hide();
    }
    markShown = mark.shown;
}

void ViewFoothold::RefreshPointPos() {
    auto a = assaultPointObj.lock();
    if (!a || !a->pointHasChange) return;
    // A display flag of the point: the ring has now followed the move.
    a->pointHasChange = false;
    pos = {a->GetPosX(), 0.1f, a->GetPosY()};
    radius = a->GetRadian();
    if (auto* t = baseTF.get()) t->transform().SetPosition(pos);
}

void ViewFoothold::Update(bool showMark, engine::Camera* cam) {
    auto a = assaultPointObj.lock();
    if (!a) {
        present = false;
        return;
    }
    RefreshPointPos();
    if (lastState) ringScale = {1, 1, 1};
    lastState = false;
    percent = static_cast<int>(a->GetCurPointPercent() * 100.0f);
    if (showMark && a->GetLockFrames() <= 0 && active) {
        mark.fill = std::clamp(a->GetCurPointPercent(), 0.0f, 1.0f);
        mark.Place(pos, cam);
    } else {
        mark.Hide();
    }
    markShown = mark.shown;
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
