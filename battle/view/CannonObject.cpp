/*
 * Runs a gun group's aim, reload and fire requests, and the heat shared by a ship's secondary
 * guns. Fire only records a request; ReadyFire and GetFireCmd consume it later, and making the
 * command is what starts the reload that UpdateCdFrame counts down, one frame per call.
 * GetTargetRotation smooths the turret toward the aim, and UpdateCannonTrans takes its result to
 * settle allowFire and the refusal and to turn the object. Durations become frames of a tenth of a
 * second. turretYaw stays current even while the turret's object lags behind it.
 */
#include "battle/view/CannonObject.h"

#include <cmath>

#include "battle/view/ViewCommon.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "core/MathSP.h"
#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

// --- heat model -------------------------------------------------------------------------

void SubGunObject::Fire() {
    // Cleared first, so that a refused call leaves IsFire false instead of repeating the last
    // shot.
    isFire = false;
    if (stopFire || !needFire || !(state == MAXPOWER || state == READY || state == REPOWER)) return;
    usePower += expend;
    // With the default 5 heat a shot, a maximum of 100 and no draining in between, the first
    // nineteen shots each enter FIREING for 5 frames; the twentieth reaches 100 and locks the
    // guns.
    if (usePower < GetMaxPower()) {
        state = FIREING;
        tempFrame = Frames(fireDT);
    } else {
        usePower = GetMaxPower();
        stopFire = true;
        state = COOLDOWN;
        tempFrame = Frames(coolDownDT);
    }
    // The shot that overheats still fires.
    isFire = true;
}

void SubGunObject::Update() {
    if (state == READY || state == FIREING || state == REPOWER || state == COOLDOWN) RunWait();
}

// FIREING runs out into a READY spell of 6 frames by default, and only if that also passes without
// a shot does heat begin to drain. The end of READY, REPOWER or COOLDOWN leads to RePower.
void SubGunObject::RunWait() {
    tempFrame -= 1;
    if (tempFrame != 0) return;
    if (state == FIREING) {
        ToReady();
        return;
    }
    RePower();
}

// Drains one step and starts the next wait until no heat is left. stopFire is lifted only at zero:
// from an overheat at 100 with the default values, the guns stay silent for 20 frames of cooldown
// and 19 more steps of 10 frames, 210 in all.
void SubGunObject::RePower() {
    usePower -= rePower;
    if (usePower <= 0) {
        usePower = 0;
        stopFire = false;
        state = MAXPOWER;
    } else {
        tempFrame = Frames(rePowerDT);
        state = REPOWER;
    }
}

void SubGunObject::ToReady() {
    state = READY;
    tempFrame = Frames(resetDT);
}

void SubGunObject::ResetSubGun() {
    tempFrame = 0;
    isFire = false;
    state = READY;
    usePower = 0;
    stopFire = false;
    needFire = false;
}

int SubGunObject::GetMaxPower() const {
    const int r = ship ? ship->GetCrewSubgunReload() : 0;
    const float a = ship ? ship->GetCaptainCrewAddition() : 0.0f;
    return static_cast<int>(static_cast<float>(r) * 100.0f * a * GameConfig::CREW_ADD_FACTOR) + S_MAX_POWER;
}

float SubGunObject::GetFireCost() const {
    return (static_cast<float>(expend) / fireDT + static_cast<float>(expend)) / static_cast<float>(GetMaxPower());
}

float SubGunObject::GetRePowerCost() const {
    return (static_cast<float>(rePower) / rePowerDT + static_cast<float>(rePower)) / static_cast<float>(GetMaxPower());
}

bool SubGunObject::AllowFire() const {
    return !stopFire && needFire && (state == MAXPOWER || state == READY || state == REPOWER);
}

// --- gun group --------------------------------------------------------------------------------

CannonObject::CannonObject(ViewShipObj* s, engine::GameObject* tf, const CannonProperty& pro, bool mainSub,
                           bool isSelf, std::shared_ptr<SubGunObject> sub)
    : property(pro), ship(s), subGun(std::move(sub)), isSelfAllowDebug(isSelf), trans(tf) {
    (void)mainSub;
    // The copy leaves the muzzle list behind; the derived muzzle point is what the view uses.
    property.gunMuzzlePos = pro.gunMuzzlePos;
    if (!tf) Outlog::Debug("null");
    turretYaw = restAng_ = property.default_ang;
    limitRot_ = property.limit_rot;
    span_ = 180.0f - MathSP::ClampDegree(limitRot_);
    const std::string& t = property.type;
    kind = t == "sub_gun" ? Kind::SubGun : t == "plane" ? Kind::Plane : t == "torpedo" ? Kind::Torpedo : Kind::Other;
    cdFrame = maxFrame = FullFrames();
}

float CannonObject::GetCoolDown() const {
    const float c = property.coolDown;
    const float k = GameConfig::CREW_ADD_FACTOR;
    const float a = ship ? ship->GetCaptainCrewAddition() : 0.0f;
    auto factor = [&](int r) { return static_cast<float>(r) * (-0.33333334f) * a * k + 1.0f; };
    switch (property.GetGunType()) {
        case all_msg::GUN_SUB_GUN: return c;
        case all_msg::GUN_TORPEDO: return c * factor(ship ? ship->GetCrewTorpedoReload() : 0);
        case all_msg::GUN_PLANE:
            return c * factor(ship ? ship->GetCrewPlaneReload() : 0) * static_cast<float>(1 + GetPlanSubTime());
        default: return c * factor(ship ? ship->GetCrewGunReload() : 0);
    }
}

float CannonObject::GetCdScale() const {
    if (!cd) return 1.0f;
    // Added cooldown belongs to the whole as well: a reload of 100 frames with 20 added at its
    // start stands at 120 of 120, a scale of 0 and not below it.
    const int full = maxFrame + spAddCooldown;
    return full > 0 ? 1.0f - static_cast<float>(cdFrame) / static_cast<float>(full) : 1.0f;
}

void CannonObject::EndReload(bool sound) {
    if (sound && property.type != "plane") ViewAudio::PlaySE("Ship_Reload", GetTrans(), 0.0f, false, 1.0f, "");
    cd = false;
    isDead = false;
    cdFrame = maxFrame = FullFrames();
    spAddCooldown = 0;
}

void CannonObject::UpdateCdFrame(int remoteFrame) {
    (void)remoteFrame;
    if (IsSubGun() || !cd) return;
    cdFrame -= 1;
    if (cdFrame <= 0) EndReload(true);
}

void CannonObject::SetCD(int frame, int remoteFrame) {
    (void)remoteFrame;
    if (frame != 0) {
        cd = true;
        cdFrame = frame;
    } else {
        EndReload(true);
    }
}

void CannonObject::ResetCd() { EndReload(false); }

void CannonObject::Reset() {
    isDead = false;
    allowFire = false;
    isFire = false;
    readyFire = false;
    prepareFire = false;
}

void CannonObject::AddCooldown(uint32_t frame) {
    const int f = static_cast<int>(std::min<uint32_t>(frame, 1u << 20));
    spAddCooldown = f;
    cdFrame += f;
}

bool CannonObject::Fire(const std::string& p_skill) {
    const std::string& t = property.type;
    if (t == "cannon" || t == "plane" || t == "torpedo") {
        skill = p_skill;
        // Set even when the request is then refused, because this is what lets GetFiresState
        // report the reason.
        readyFire = true;
        if (!cd && allowFire) {
            isFire = true;
            prepareFire = true;
            return true;
        }
        return false;
    }
    if (t == "sub_gun") {
        skill = p_skill;
        readyFire = true;
        if (allowFire) {
            isFire = true;
            prepareFire = true;
            if (subGun) subGun->SetFire(true);
            return true;
        }
        return false;
    }
    return false;
}

void CannonObject::FireStop() {
    if (IsSubGun() && subGun) subGun->SetFire(false);
}

FireRef CannonObject::GetFiresState() {
    if (!readyFire) return FireRef::NONE;
    readyFire = false;
    return fireRefuse;
}

// Uses up prepareFire whatever the answer. For guns with a reload it has to be asked before
// GetFireCmd, which clears isFire.
bool CannonObject::ReadyFire() {
    if (!prepareFire) return false;
    prepareFire = false;
    if (IsSubGun()) return allowFire && subGun && subGun->IsFire();
    return isFire && allowFire;
}

std::optional<all_msg::PB_WS_FireCmd> CannonObject::GetFireCmd(bool forceFire) {
    if (IsSubGun()) {
        if (!allowFire || !subGun) return std::nullopt;
        // With forceFire no heat is added and the outcome of the model's last Fire stands, so
        // groups sharing the model can shoot on the heat of one shot.
        if (!forceFire) subGun->Fire();
        if (subGun->IsFire()) return CreateCmd();
        return std::nullopt;
    }
    if (!isFire) return std::nullopt;
    // Cleared before allowFire is checked, so a request whose aim has since left the arc is
    // dropped, not held for later.
    isFire = false;
    if (!allowFire) return std::nullopt;
    if (skill == "cannon") tempFirstFire = true;
    if (skill == "torpedo") tempFirstTorpedo = true;
    return CreateCmd();
}

all_msg::PB_WS_FireCmd CannonObject::CreateCmd() {
    all_msg::PB_WS_FireCmd cmd;
    cmd.set_gun_id(static_cast<uint32_t>(property.id));
    cmd.set_type(static_cast<all_msg::GUN_TYPE>(property.GetGunType()));
    if (IsPlan()) cmd.set_sub_type(static_cast<uint32_t>(GetPlanSubTime()));
    // The wire counts the turret's bearing the other way round, as the shells do.
    cmd.set_ang(MathSP::PI * 2.0f - MathSP::ClampRadian(GetShipRot()));
    if (!IsSubGun()) {
        cd = true;
        // The length follows the current skill: a GUN_PLANE with a cooldown of 12 seconds and no
        // crew bonus gets 120 frames, or 240 when the skill is plane_far.
        cdFrame = maxFrame = FullFrames();
    }
    return cmd;
}

namespace {

// view::SmoothDampAngle with the turrets' smooth time, bit for bit; the
// factor of a frame time is worked out once for all the turrets of the frame.
float TurretDampAngle(float current, float target, float& velocity, float dt) {
    const float delta = MathSP::DegreeDistance180(current, target);
    if ((delta == 0.0f && velocity == 0.0f) || !(dt > 0.0f)) return current;
    constexpr float omega = 2.0f / 0.2f;
    struct Factor {
        float dt = 0.0f, e = 0.0f;
    };
    static thread_local Factor f;
    if (dt != f.dt) f = {dt, engine::Mathf::SmoothDampFactor(omega, dt)};
    return engine::Mathf::SmoothDampStep(current, current + delta, velocity, omega, dt, f.e);
}

}  // namespace

float CannonObject::GetTargetRotation(float shipRot, float camRot, float& outVel, bool& outLimit) {
    return GetTargetRotation(shipRot, camRot, outVel, outLimit, view::FrameDt());
}

float CannonObject::SmoothTowards(float shipRot, float camRot, float& outVel, bool& outLimit, float dt) {
    const float rest = MathSP::ClampDegree(shipRot - restAng_);
    const float aim = MathSP::ClampDegree(camRot);
    const float d = MathSP::DegreeDistance(rest, aim);
    outLimit = d > limitRot_;
    float target = aim;
    if (outLimit) {
        const float span = span_;
        // Past the limit, the target slides from the arc's edge back to rest as the aim moves
        // round to the rear. With rest 0, limit 135 and aim 150, d is 150, e is -30 and span is
        // 45, so the target is 0 + 150 * 30 / 45 = 100; with the aim at 180 it is 0.
        const float e = MathSP::DegreeDistance180(rest + 180.0f, aim);
        // A turret limited to 180 has no dead zone to swing back through.
        target = span > 0.0f ? rest - d * e / span : rest;
    }
    const float cur = GetShipRot() * MathSP::RAD2DEG;
    float res = TurretDampAngle(cur, target, rotVel, dt);
    // A step too small to turn the turret's object (it moves past a ten-thousandth
    // of a degree) leaves it resting where it stands, instead of creeping on a
    // velocity that never brings it there.
    if (!outLimit && std::fabs(res - cur) <= 1e-4f) {
        res = cur;
        rotVel = 0.0f;
    }
    outVel = rotVel;
    // The hull's turn moves the arc's distance to the aim by at most as much;
    // a thousandth of a degree covers the rounding.
    const float margin = limitRot_ - d - 1e-3f;
    // Valid only inside the arc, since beyond it the target moves with the hull. With a limit of
    // 135 and d at 100, the hull may turn almost 35 degrees before the smoothing is needed again.
    aimRest.valid = !outLimit && rotVel == 0.0f && res == cur && margin > 0.0f;
    if (aimRest.valid) aimRest = {true, camRot, shipRot, margin, turretYaw};
    return res;
}

void CannonObject::TakeOwnRefusal(float shipRot, float camRot, bool outLimit) {
    allowFire = !outLimit && CheckInRange(MathSP::DegreeDistance180(shipRot, MathSP::ClampDegree(camRot)));
    // The order is a priority: a running reload hides a bad angle. Guns other than torpedoes
    // report no refusal for the angle, although allowFire is false and they will not fire.
    if (cd && !IsSubGun()) fireRefuse = FireRef::CD;
    else if (!allowFire && kind == Kind::Torpedo) fireRefuse = FireRef::ANGLE;
    else if (IsSubGun() && subGun && subGun->IsOverHeat()) fireRefuse = FireRef::OH;
    else fireRefuse = FireRef::NONE;
}

void CannonObject::Turn(float yaw, bool seen) {
    turretYaw = yaw;
    turretPlaced = true;
    // Read directly, because GetTrans would first place an older kept turn that this one replaces.
    auto* t = trans.get();
    if (!t) return;
    if (seen) {
        // Worked out by the turret's first reader, through the hull as it stands now.
        t->transform().SetEulerAnglesWhenRead({0.0f, yaw, 0.0f});
        turnKept_ = false;
        return;
    }
    // SetRotation takes the world rotation back through the parent's as it
    // stands now; the parent's is kept so the later write gives the same.
    const engine::Transform* p = t->transform().parent();
    keptParentEuler_ = p && p->PendingWorldEuler(keptParentDeg_);
    if (!keptParentEuler_) keptParent_ = p ? p->rotation() : engine::Quaternion::identity();
    turnKept_ = true;
}

void CannonObject::PlaceKeptTurn() {
    turnKept_ = false;
    auto* t = trans.get();
    if (!t) return;
    // The yaw is a world angle, so the parent's rotation is taken off it: under a level hull kept
    // at 30 degrees, a yaw of 90 becomes a local 60. Using the hull's present rotation instead
    // would give a different local turn.
    const engine::Quaternion q = engine::Quaternion::Euler({0.0f, turretYaw, 0.0f});
    if (keptParentEuler_) {
        keptParent_ = engine::Quaternion::Euler(keptParentDeg_);
        keptParentEuler_ = false;
    }
    if (t->transform().parent()) t->transform().SetLocalRotation(engine::Quaternion::Inverse(keptParent_) * q);
    else t->transform().SetLocalRotation(q);
}

// Each range holds its centre in x, with the sign reversed, and its half width in y: {90, 30}
// accepts angles from -120 to -60. Without ranges the answer is false.
bool CannonObject::CheckInRange(float useAng) {
    bool in = false;
    if (property.ranges)
        for (const Vec2f& r : *property.ranges)
            if (MathSP::DegreeDistance(-r.x, useAng) <= r.y) {
                in = true;
                break;
            }
    isLeft = useAng > 0.0f;
    return in;
}

Vec2f CannonObject::GetShipVec2() const {
    // The kept turn need not be placed first: it changes the object's rotation, not its position.
    if (auto* t = trans.get()) return view::Plane(t->transform().position());
    return ship ? ship->GetPos() : Vec2f{};
}

Vec2f CannonObject::GetShipForwardVec2() const {
    const float r = turretYaw * MathSP::DEG2RAD;
    return {std::sin(r), std::cos(r)};
}

