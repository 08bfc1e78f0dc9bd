/*
 * Takes the battle's calls to its camera, ship views and view world, and writes many of them as a
 * name and a detail text to the StandInLog; nothing is drawn here. Beside the log it keeps a
 * little state: the list of ship views, the player's own view, counts of torpedo and pickup views,
 * and flags for UI, payload and game over. Ship views enter the list through Make, whether from
 * the constructor or AddPlayer, and are later found by the id of the ship they wrap. Ship queries
 * read the wrapped physics ship at the time of the call, so their answers follow the simulation
 * without an update step.
 */
#include "battle/view/BattleView.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/StandInLog.h"
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "core/Outlog.h"

namespace {
void Rec(const std::string& name, const std::string& detail = {}) { StandInLog::Get().Add(name, detail); }
// Formats with %g, so at most six significant digits reach the log: 1.50 becomes "1.5" and 1234567
// becomes "1.23457e+06". Such a result fits the 32 byte buffer with room to spare.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// --- camera --------------------------------------------------------------------

void CameraFllow::ActiveCamera(bool b) { active = b; Rec("CameraFllow::ActiveCamera", b ? "true" : "false"); }
void CameraFllow::ChangeTarget(const std::string& targetName) { Rec("CameraFllow::ChangeTarget", targetName); }
void CameraFllow::RefreshCam(int turn, float velLerp, bool targetMode, float height) {
    // The turn is scaled by a thousandth and added up, so 250 adds 0.25. The current angle takes
    // the target at once, with no easing between them.
    targetRotAngle += static_cast<float>(turn) / 1000.0f;
    curRotAngle = targetRotAngle;
    (void)velLerp;
    (void)targetMode;
    (void)height;
    Rec("CameraFllow::RefreshCam");
}
void CameraFllow::RefreshReplayCamera(float x, float y, float fovScale) {
    replayX = x;
    replayY = y;
    (void)fovScale;
    Rec("CameraFllow::RefreshReplayCamera");
}
void CameraFllow::SetBlurFx(bool b) { Rec("CameraFllow::SetBlurFx", b ? "true" : "false"); }
void CameraFllow::SetGameOver() { gameOver = true; Rec("CameraFllow::SetGameOver"); }
void CameraFllow::SetLookSize(float length, float height) {
    Rec("CameraFllow::SetLookSize", Num(length) + "," + Num(height));
}
void CameraFllow::UpdateCameraGray(bool b) { Rec("CameraFllow::UpdateCameraGray", b ? "true" : "false"); }

void MoveDestroyer::Clear() { Rec("MoveDestroyer::Clear"); }

ViewPropObject::ViewPropObject(const all_msg::PB_WS_SC_PropInfo& info)
    : id(info.id()), x(info.x()), y(info.y()) {}

// --- ship view -------------------------------------------------------------------

ViewShipObj::ViewShipObj(std::shared_ptr<PhysicsShipObj> s) : ship(std::move(s)) {
    // Read from the member, since the parameter was moved from just above. Without a ship the id
    // keeps its default.
    if (ship) id = ship->GetId();
}

void ViewShipObj::AimTargetedUI(bool a, bool b) {
    (void)b;
    Rec("ViewShipObj::AimTargetedUI", a ? "true" : "false");
}
int ViewShipObj::GetShipId() const { return ship ? ship->GetShipId() : 0; }
const Weapon* ViewShipObj::GetShipWeapon() const {
    // Both the ship and its property may be missing, so callers must be ready for a null weapon,
    // as HasSkill is.
    return ship && ship->GetProperty() ? ship->GetProperty()->GetWeapon() : nullptr;
}
all_msg::TEAM_TYPE ViewShipObj::GetTeam() const { return ship ? ship->GetTeamId() : all_msg::TEAM_NEUTRAL; }
// Picks the text from the first rotate angle of each torpedo gun. A side gun outranks the others:
// angles 0 and 90 together give the side text, while 0 and 180 without 90 give "front or behind".
// With no ship, or no torpedo gun that has angles, the last line answers.
std::string ViewShipObj::GetTorpedoFarwardWarnTip() const {
    bool has0 = false, has180 = false, has90 = false;
    if (auto guns = ship ? ship->GetCannons() : nullptr)
        for (const auto& gun : *guns) {
            if (gun.type != "torpedo" || !gun.rotate || gun.rotate->empty()) continue;
            const float a = gun.rotate->front();
            // The angles are compared exactly, so a gun at 89.9 sets none of the three flags.
            has0 = has0 || a == 0.0f;
            has90 = has90 || a == 90.0f;
            has180 = has180 || a == 180.0f;
        }
    if (has90) return "Torpedo is launched from the side";
    if (has0 && has180) return "Torpedo has to be launched from the front or behind";
    if (has0) return "Torpedo has to be launched from the front";
    return "Torpedo is launched from the side";
}
// A linear scale from simulation depth to view depth: a dive depth of 14.4 gives 2. Without a ship
// the view stays at depth 0.
float ViewShipObj::GetViewDepth() const { return ship ? ship->GetDiveDepth() / 7.2f : 0.0f; }
bool ViewShipObj::IsDead() const {
    // A view without a ship counts as dead, so a caller that skips dead views also skips empty
    // ones.
    if (!ship) return true;
    const auto st = ship->GetState();
    return st == ObjectState::DEAD || st == ObjectState::SHIPDOWN;
}
void ViewShipObj::SetActive(bool b, const google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>* reloads,
                            int remoteFrame) {
    active = b;
    // The reload list is optional and just its size is logged, for example "12 on reloads 3 frame
    // 40". RemovePlayer passes null, and then the reload part is left out.
    Rec("ViewShipObj::SetActive", std::to_string(GetId()) + (b ? " on" : " off") +
                                      (reloads ? " reloads " + std::to_string(reloads->size()) : "") +
                                      " frame " + std::to_string(remoteFrame));
}
void ViewShipObj::SetDiveEffect(float v) { Rec("ViewShipObj::SetDiveEffect", Num(v)); }
void ViewShipObj::SetShipUI(bool b) { shipUI = b; Rec("ViewShipObj::SetShipUI", b ? "true" : "false"); }
void ViewShipObj::ShowDisconnectIcon(bool b) {
    disconnectIcon = b;
    Rec("ViewShipObj::ShowDisconnectIcon", std::to_string(GetId()) + (b ? " on" : " off"));
}
// Stores the frame without a log entry.
void ViewShipObj::UpdateCd(int f) { cdFrame = f; }
bool ViewShipObj::HasSkill(const std::string& skill) const {
    const Weapon* w = GetShipWeapon();
    return w && (w->first == skill || w->second == skill || w->third == skill);
}

// --- view world ------------------------------------------------------------------

ViewWorld::ViewWorld(const std::vector<std::shared_ptr<PhysicsShipObj>>& showShips, all_msg::TEAM_TYPE team,
                     BatUISource* h)
    : ownTeam(team), hud(h) {
    // Views are made in the given order, and a ship listed twice gets two views here; the check
    // for a known id is in AddPlayer.
    for (const auto& s : showShips) ships.push_back(Make(s));
    Rec("ViewWorld::ViewWorld", std::to_string(ships.size()) + " ships");
}

// Wraps a physics ship and, when it is the player's, also remembers the view as playerShip. If
// several ships claim to be the player, the last one made wins. Make does not add the view to the
// list; the caller does.
ViewShipPtr ViewWorld::Make(const std::shared_ptr<PhysicsShipObj>& ship) {
    auto v = std::make_shared<ViewShipObj>(ship);
    if (ship && ship->IsPlayer()) playerShip = v;
    return v;
}

void ViewWorld::Init(engine::Camera* cam) { camera = cam; Rec("ViewWorld::Init"); }

bool ViewWorld::AABBCastTarget(const PhysicsShipObj* own, bool nearRange) const {
    (void)own;
    (void)nearRange;
    return false;
}

void ViewWorld::ActivePlayer(const std::shared_ptr<PhysicsShipObj>& ship, float camAng,
                             const google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>& reloads,
                             int remoteFrame) {
    (void)camAng;
    if (!ship) return;
    // A ship without a view is passed over, yet the call is still logged below. When a view is
    // found, its own SetActive entry comes first in the log.
    if (auto v = GetShipById(static_cast<int>(ship->GetId()))) v->SetActive(true, &reloads, remoteFrame);
    Rec("ViewWorld::ActivePlayer", std::to_string(ship->GetId()));
}

void ViewWorld::AddAssaultPoint(const std::shared_ptr<AssaultPointObj>& point) {
    Rec("ViewWorld::AddAssaultPoint", point ? std::to_string(point->GetId()) : "null");
}
void ViewWorld::AddBullet(const all_msg::PB_WS_FireCmd& cmd, const std::shared_ptr<PhysicsShipObj>& ship,
                          float delay) {
    (void)delay;
    Rec("ViewWorld::AddBullet", std::to_string(ship ? ship->GetId() : 0) + " gun " + std::to_string(cmd.gun_id()));
}
void ViewWorld::AddExplosion(const all_msg::PB_WS_SC_Explosion& exp, bool self, float height) {
    (void)self;
    (void)height;
    Rec("ViewWorld::AddExplosion", Num(exp.x()) + "," + Num(exp.y()));
}
void ViewWorld::AddFoothold(const std::shared_ptr<FootholdObj>& point) {
    Rec("ViewWorld::AddFoothold", point ? std::to_string(point->GetId()) : "null");
}
void ViewWorld::AddPayloadBullet(const ViewShipPtr& target) {
    // Payload shots are dropped without a log entry until InitPayload has been given a payload,
    // and again after it is given null.
    if (!payloadShown) return;
    Rec("ViewWorld::AddPayloadBullet", target ? std::to_string(target->GetId()) : "null");
}
void ViewWorld::AddPlaneObj(const std::shared_ptr<PhysicsPlaneObj>& plane) {
    Rec("ViewWorld::AddPlaneObj", plane ? std::to_string(plane->GetId()) : "null");
}
void ViewWorld::AddPlayer(const std::shared_ptr<PhysicsShipObj>& ship) {
    if (!ship) return;
    // Adding the same ship again is a no-op, which keeps ids unique among views added this way.
    // The ids are cast to int because GetShipById takes a signed one.
    if (GetShipById(static_cast<int>(ship->GetId()))) return;
    ships.push_back(Make(ship));
    Rec("ViewWorld::AddPlayer", std::to_string(ship->GetId()));
}
void ViewWorld::AddProp(const std::shared_ptr<ViewPropObject>& prop) {
    // Counts views only; the object itself is not kept, and a null one is counted too.
    ++propViews;
    Rec("ViewWorld::AddProp", prop ? std::to_string(prop->id) : "null");
}
void ViewWorld::AddTorpedoObj(const std::shared_ptr<PhysicsTorpedoObj>& torpedo, float x, float y, float ang,
                              const std::shared_ptr<PhysicsShipObj>& launcher) {
    (void)x;
    (void)y;
    (void)ang;
    ++torpedoViews;
    Rec("ViewWorld::AddTorpedoObj", std::to_string(torpedo ? torpedo->GetId() : 0) + " from " +
                                        std::to_string(launcher ? launcher->GetId() : 0));
}
void ViewWorld::DealSkillEvent(const std::string& skill) { Rec("ViewWorld::DealSkillEvent", skill); }
void ViewWorld::DealStopSkillEvent(const std::string& skill) { Rec("ViewWorld::DealStopSkillEvent", skill); }

std::vector<ViewShipPtr> ViewWorld::GetAllShips() const {
    // A fresh list of shared pointers: the caller may add or remove ships while looping over it,
    // but a change made through a pointer reaches the world's own view. SetGamelOver relies on
    // that.
    std::vector<ViewShipPtr> out;
    for (const auto& s : ships) out.push_back(std::static_pointer_cast<ViewShipObj>(s));
    return out;
}
float ViewWorld::GetFireDistance(const PhysicsShipObj* own) const {
    (void)own;
    return 0.0f;
}
// Linear search that returns the first match, or null when no view has the id.
ViewShipPtr ViewWorld::GetShipById(int id) const {
    for (const auto& s : ships)
        if (s && static_cast<int>(s->GetId()) == id) return std::static_pointer_cast<ViewShipObj>(s);
    return nullptr;
}
void ViewWorld::HandlePlaneState(const all_msg::PB_WS_SC_PlaneState& st, const std::shared_ptr<PhysicsPlaneObj>& plane) {
    (void)plane;
    Rec("ViewWorld::HandlePlaneState", std::to_string(st.id()) + " state " + std::to_string(st.state()));
}
void ViewWorld::InitPayload(const std::shared_ptr<PhysicsPayloadObj>& payload, all_msg::TEAM_TYPE team) {
    (void)team;
    payloadShown = payload != nullptr;
    Rec("ViewWorld::InitPayload", payload ? "payload" : "none");
}
void ViewWorld::RemovePlayer(int id) {
    auto it = std::find_if(ships.begin(), ships.end(),
                           [&](const auto& s) { return s && static_cast<int>(s->GetId()) == id; });
    if (it == ships.end()) {
        // An unknown id is only reported to the debug log, and the list stays as it is.
        Outlog::Debug("view world removeplayer  not find id = " + std::to_string(id));
        return;
    }
    // The view is switched off while the list still holds it. The player check must also come
    // before the erase, which makes the iterator invalid.
    std::static_pointer_cast<ViewShipObj>(*it)->SetActive(false, nullptr, frame);
    if (playerShip && *it == playerShip) playerShip.reset();
    ships.erase(it);
    Rec("ViewWorld::RemovePlayer", std::to_string(id));
}
void ViewWorld::RemoveProp(int propId, const std::shared_ptr<PhysicsShipObj>& taker) {
    // Stops at zero, so a removal without a matching add cannot make the count negative.
    if (propViews > 0) --propViews;
    Rec("ViewWorld::RemoveProp", std::to_string(propId) + " by " + std::to_string(taker ? taker->GetId() : 0));
}
// Takes the view out of the list without switching it off or logging; an unknown id does nothing.
void ViewWorld::RemoveShipById(uint32_t id) {
    auto it = std::find_if(ships.begin(), ships.end(), [&](const auto& s) { return s && s->GetId() == id; });
    if (it != ships.end()) ships.erase(it);
}
void ViewWorld::RemoveTorpedo(uint32_t id) {
    // StopTorpedoWarning sets this count to zero at once, so removals that come later must not
    // push it below.
    if (torpedoViews > 0) --torpedoViews;
    Rec("ViewWorld::RemoveTorpedo", std::to_string(id));
}
void ViewWorld::SetGamelOver() {
    over = true;
    for (const auto& v : GetAllShips()) v->shipUI = false;
    Rec("ViewWorld::SetGamelOver");
}
void ViewWorld::SetLockUI(bool closed) {
    lockUIClosed = closed;
    // Runs the present UI state through SetUI again, so that closing the lock hides a shown UI at
    // once.
    SetUI(uiShown);
}
void ViewWorld::SetPlaneWarning() { Rec("ViewWorld::SetPlaneWarning"); }
void ViewWorld::SetUI(bool b) {
    // A closed lock overrides the request: SetUI(true) then leaves uiShown false.
    uiShown = b && !lockUIClosed;
    Rec("ViewWorld::SetUI", uiShown ? "true" : "false");
}
void ViewWorld::StopTorpedoWarning() {
    torpedoViews = 0;
    Rec("ViewWorld::StopTorpedoWarning");
}
void ViewWorld::TargetMark(const all_msg::PB_WS_SC_Explosion& exp) {
    (void)exp;
    Rec("ViewWorld::TargetMark");
}
// Tells whether a point lies inside the hull rectangle of a living ship of the given team. The
// edges count as inside, and the first hit ends the search.
bool ViewWorld::TestSelfExplosionPoint(float x, float y, all_msg::TEAM_TYPE team) const {
    for (const auto& v : GetAllShips()) {
        const auto& ship = v->Ship();
        if (!ship || v->IsDead() || ship->GetTeamId() != team) continue;
        const b2Vec2 p = ship->GetPos();
        const float ang = -ship->GetRotation();
        const float dx = x - p.x, dy = y - p.y;
        // Into the hull's frame: +y is the bow.
        const float c = std::cos(-ang), s = std::sin(-ang);
        // Undoes the ship's turn so that the hull can be tested as an upright box. With
        // GetRotation at a quarter turn, c is 0 and s is 1, so a point 10 away along +x becomes lx
        // 0, ly 10 and is measured against half the length, not half the width.
        const float lx = c * dx - s * dy, ly = s * dx + c * dy;
        if (std::fabs(lx) <= ship->GetPropertyWidth() * 0.5f && std::fabs(ly) <= ship->GetPropertyLength() * 0.5f)
            return true;
    }
    return false;
}
void ViewWorld::TouchOffAntisubmarine(int shipId) { Rec("ViewWorld::TouchOffAntisubmarine", std::to_string(shipId)); }
void ViewWorld::Update(const PhysicsShipObj* own, const PhysicsPayloadObj* payload) {
    (void)own;
    (void)payload;
    // Only counts the calls; both pointers may be null, as neither is read.
    ++updates;
}
void ViewWorld::UpdateAssaultPoint(const std::vector<std::shared_ptr<AssaultPointObj>>& points) { (void)points; }
void ViewWorld::UpdateBurn(const all_msg::PB_WS_SC_Explosion& exp) { (void)exp; }
void ViewWorld::UpdateEscort(const PhysicsPayloadObj* payload) { (void)payload; }
void ViewWorld::UpdateFoothold(const std::vector<std::shared_ptr<FootholdObj>>& points) { (void)points; }
void ViewWorld::UpdateUI() {}
