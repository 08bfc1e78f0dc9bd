// Ship body and movement. The lockstep depends on every client computing the
// same forces from the same commands: keep the arithmetic in float and in the
// order written.
#include "battle/sim/PhysicsShipObj.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/GameConfig.h"
#include "core/Outlog.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp(t, 0.f, 1.f); }
float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

std::string Num(float v) {
    // to_chars writes the shortest text that reads back as the same float, whatever the locale,
    // and 32 characters are enough for it.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool Finite(const all_msg::PB_WS_MoveState& ms) {
    for (float v : {ms.x(), ms.y(), ms.ang(), ms.ang_vel(), ms.line_vel_x(), ms.line_vel_y(),
                    ms.view_ang()})
        if (!std::isfinite(v)) return false;
    return true;
}

// Engine's fixed step for the purely visual rocking.
constexpr float ROCK_FIXED_STEP = 0.1f;

}  // namespace

// ---------------------------------------------------------------- PlayerPhysicalObject

PlayerPhysicalObject::PlayerPhysicalObject(PhysicsShipObj* ship, float lineAccFactor)
    : LINE_ACC_FACTOR(lineAccFactor), _shipObj(ship) {}

float PlayerPhysicalObject::GetLineAccFactor(float crewAddSpeed, float captainAddtion) const {
    const float L = LINE_ACC_FACTOR;
    // The crew and captain bonus comes on top of the base: with L at 20, scale 1 and 0.4 as the
    // product of the last three factors, the result is 20 + 20 * 0.25 * 0.4 = 22. A crew speed of
    // 0 leaves scale * L.
    return scale * (L + L * 0.25f * crewAddSpeed * captainAddtion * GameConfig::CREW_ADD_FACTOR);
}

float PlayerPhysicalObject::cmd2Rho(int c) {
    return static_cast<float>(c) / static_cast<float>(MAX_RHO_CMD);
}

float PlayerPhysicalObject::cmd2Theta(int c) {
    return static_cast<float>(c) / static_cast<float>(MAX_THETA_CMD) * MathSP::PI * 2.f;
}

float PlayerPhysicalObject::wrapRadianToPNPI(float a) {
    // Corrects by one turn at most, so larger angles must be reduced first, as radianSubtract
    // does. 3PI/2 becomes -PI/2, and -PI itself becomes PI.
    if (a > MathSP::PI) a -= MathSP::PI_2;
    else if (a <= -MathSP::PI) a += MathSP::PI_2;
    return a;
}

float PlayerPhysicalObject::wrapRadianTo2PI(float a) {
    if (a < 0.f) a += MathSP::PI_2;
    return a;
}

float PlayerPhysicalObject::radianSubtract(float a, float b) {
    // Takes the difference in both ranges, because each has a seam where near angles look far
    // apart, and keeps the shorter. For 0.1 and 6.2 the 0 to 2PI range gives -6.1 and the other
    // 0.183; for 3 and -3 the first gives -0.283 and the other 6.
    a = a - std::trunc(a / MathSP::PI_2) * MathSP::PI_2;
    b = b - std::trunc(b / MathSP::PI_2) * MathSP::PI_2;
    const float d2 = wrapRadianTo2PI(a) - wrapRadianTo2PI(b);
    const float dp = wrapRadianToPNPI(a) - wrapRadianToPNPI(b);
    return std::fabs(dp) < std::fabs(d2) ? dp : d2;
}

float PlayerPhysicalObject::getSmoothAngVel(float from, float to, float curVel, float dt) {
    // One step of a critically damped spring with rate 2, where the polynomial in x approximates
    // e^x. Only the new velocity is returned; the body integrates the angle. From rest, with the
    // target 1 radian ahead and dt 0.1, it gives 0.4 / 1.221, about 0.33.
    const float d = radianSubtract(from, to);
    const float x = 2.f * dt;
    return (curVel - 2.f * dt * (2.f * d + curVel)) /
           (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// accel is this ship's own thrust factor (its crew's and captain's), the
// one its largest turn rate follows.
float PlayerPhysicalObject::MaxAngular(float accel) const {
    return _shipObj ? _shipObj->MaxAngularFor(accel) : 0.f;
}

void PlayerPhysicalObject::Thrust(XBox2D* b2d, float r, float accel, float w, float maxAng) {
    // Once per ship and step: the body is looked up once.
    b2Body* body = b2d->GetBody();
    if (!body) return;
    const float turnCost = maxAng != 0.f ? std::fabs(w / maxAng) : 0.f;
    // The mass factor makes the acceleration the same for light and heavy hulls. Turning at the
    // full rate costs 20 percent of the thrust, at half the rate 10; a negative r pushes astern.
    const float magnitude = r * accel * body->GetMass() * (1.f - 0.2f * turnCost);
    b2Vec2 fwd = body->GetWorldVector(b2Vec2(0.f, 1.f));
    fwd.Normalize();
    const b2Vec2 force(fwd.x * magnitude, fwd.y * magnitude);
    const b2Vec2 at = body->GetPosition();
    // A force or position that is not finite is dropped here, before it can spread through the
    // solver. The last argument wakes a sleeping body.
    if (force.IsValid() && at.IsValid()) body->ApplyForce(force, at, true);
}

void PlayerPhysicalObject::ApplyCmd(int rho, int theta, float viewAng, float dt, XBox2D* b2d,
                                    float crewAddSpeed, float captainAddtion) {
    if (!b2d) return;
    const float r = cmd2Rho(rho);
    const float A = GetLineAccFactor(crewAddSpeed, captainAddtion);
    // Without thrust there is no steering either: the body's turn rate is left as it is.
    if (r * A == 0.f) return;
    // A theta of 90 means straight along the view, since 90 is taken off before the view angle is
    // added; 180 aims a quarter turn counterclockwise from it.
    const float target = MathSP::ClampRadian(cmd2Theta(theta - 90) + viewAng);
    const float maxAng = MaxAngular(A);
    float w = getSmoothAngVel(b2d->GetAngle(), target, b2d->GetAngularVelocitys(), dt);
    w = Clamp(w, -maxAng, maxAng);
    b2d->SetAngularVelocity(w);
    Thrust(b2d, r, A, w, maxAng);
}

void PlayerPhysicalObject::ApplyCmd1(int forward, int turn, float dt, XBox2D* b2d,
                                     float crewAddSpeed, float captainAddtion) {
    if (!b2d) return;
    const float r = cmd2Rho(forward);
    const float A = GetLineAccFactor(crewAddSpeed, captainAddtion);
    if (r * A == 0.f) return;
    // Negated because a positive turn is clockwise while Box2D angles grow counterclockwise. The
    // rudder shares the throttle's scale of 5.
    const float k = cmd2Rho(-turn);
    const float maxAng = MaxAngular(A);
    // The target is relative to the present heading, up to a quarter turn ahead, so the ship goes
    // on turning for as long as the rudder is held.
    float w = getSmoothAngVel(0.f, k * MathSP::PI * 0.5f, b2d->GetAngularVelocitys(), dt);
    // The limit shrinks with the rudder: a turn of 3 allows 0.6 of maxAng, and a centred rudder
    // allows 0, which stops the turn at once. Thrust still gets the full maxAng, so that turn of 3
    // costs at most 12 percent of the thrust.
    const float limit = std::fabs(k) * maxAng;
    w = Clamp(w, -limit, limit);
    b2d->SetAngularVelocity(w);
    angularVelocity = w;
    Thrust(b2d, r, A, w, maxAng);
}

// ---------------------------------------------------------------- PhysicsShipObj

PhysicsShipObj::PhysicsShipObj(const all_msg::PB_WS_SC_PlayerInfo& pinfo) : rPhy(this) {
    rockVector = Vec3f();
    mapState = MapPointState::Stay;
    playerVoice = pinfo.prepare_info().voice_chat();
    isFirstTime = pinfo.static_info().is_first_time();
    effects.clear();
    shipPosQueue = std::make_unique<PoseQueue>();
    diveQueue.clear();
    // Has to run before the lines below that read drag, mass and size from property.
    InitProperty(pinfo);
    team = pinfo.prepare_info().team();
    isPlayer = pinfo.prepare_info().is_you();
    viewPort = PlayerViewObject();
    float speed = pinfo.static_info().ship_data().speed();
    if (!std::isfinite(speed)) {
        Outlog::Error("ship speed is not a number for player " + std::to_string(id));
        // With a factor of 0, both command modes return before touching the body, so the bad
        // number never reaches the physics.
        speed = 0.f;
    }
    // Replaces the object made in the initializer list, which had the default factor. It holds a
    // raw pointer to this ship, so the ship must stay at its address.
    rPhy = PlayerPhysicalObject(this, speed);
    rPhy.scale = 1.f;
    // Thrust over drag is the speed at which the two balance, the same quotient MaxSpeedWith uses.
    if (speed / property->GetDrag() > XBox2D::MaxSpeed())
        Outlog::Warn("ship speed " + Num(speed) + " is above the physics limit of " +
                     Num(XBox2D::MaxSpeed()) + " units per second");
    box2d = std::make_unique<XBox2D>(property->GetMass(), property->GetDrag(),
                                     property->GetAngularDrag(), property->GetSize(), this);
    dropHp = 0;
    if (GameConfig::DEBUG) {
        gizmosTrans = std::make_unique<ShipDebugMarker>();
        gizmosTrans->name = "Gizmos Test Object";
    }
    needShowUI = false;
    needShowRehp = true;
    // A new ship counts as dead until Active finds hit points left.
    mapState = MapPointState::Dead;
    state = ObjectState::DEAD;
}

PhysicsShipObj::~PhysicsShipObj() = default;

bool PhysicsShipObj::Active(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf) {
    SetActiveProperty(inf);
    // Decided after SetActiveProperty has run; exactly 0 hit points left counts as dead.
    if (GetMaxHp() - dropHp <= 0) {
        Active_PlayerIsDead(inf);
        return false;
    }
    Active_PlayerIsAlive(inf);
    return true;
}

void PhysicsShipObj::Active_PlayerIsAlive(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf) {
    reBorn = -1;
    allowCreatePos = true;
    needShowUI = true;
    // Must come before ResetVelocity below, because it writes the reported velocities into the
    // body. If the state is refused, the ship still comes alive, at the pose its body already had.
    SetMoveState(inf.ms());
    if (box2d) box2d->SetActive(true);
    needShowRehp = true;
    if (shipPosQueue) shipPosQueue->clear();
    else shipPosQueue = std::make_unique<PoseQueue>();
    // The ship starts at rest at the reported pose, whatever velocities it carried.
    if (box2d) box2d->ResetVelocity();
    state = ObjectState::ALIVE;
    mapState = MapPointState::ReBorn;
}

void PhysicsShipObj::Active_PlayerIsDead(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf) {
    mapState = MapPointState::Dead;
    // Whole-number division: 39 frames become 3.
    reBorn = static_cast<int>(inf.reborn_frames() / 10u);
    tempRebornFrame = 0;
    needShowUI = false;
    state = ObjectState::DEAD;
}

// Changes the displayed and logical state only. The respawn counter and the body are left alone;
// DisableBox2d is a separate step.
void PhysicsShipObj::SetDead() {
    needShowUI = false;
    mapState = MapPointState::Dead;
    state = ObjectState::DEAD;
}

void PhysicsShipObj::DisableBox2d() {
    if (box2d) box2d->SetActive(false);
}

bool PhysicsShipObj::SetMoveState(const all_msg::PB_WS_MoveState& ms) {
    // Checked before anything is written, so a bad number cannot leave the body moved and the view
    // not.
    if (!Finite(ms)) {
        Outlog::Warn("move state with a number out of range ignored for player " + std::to_string(id));
        return false;
    }
    if (box2d) {
        box2d->SetTransform1(b2Vec2(ms.x(), ms.y()), ms.ang());
        box2d->SetAngularVelocity(ms.ang_vel());
        box2d->SetLinearVelocity(ms.line_vel_x(), ms.line_vel_y());
    }
    viewPort.ResetView(ms.view_ang());
    return true;
}

// Leaves view_ang at its default, so passing the result to SetMoveState would also reset the view
// to that default. Without a body the message comes back empty.
all_msg::PB_WS_MoveState PhysicsShipObj::CreateMoveState() const {
    all_msg::PB_WS_MoveState ms;
    if (!box2d) return ms;
    ms.set_ang(box2d->GetAngle());
    ms.set_ang_vel(box2d->GetAngularVelocitys());
    ms.set_line_vel_x(box2d->GetLinearVelocityX());
    ms.set_line_vel_y(box2d->GetLinearVelocityY());
    ms.set_x(box2d->GetPos_X());
    ms.set_y(box2d->GetPos_Y());
    return ms;
}

void PhysicsShipObj::Move(all_msg::PB_WS_UserCmd* cmds, float dt, bool isDead) {
    if (!cmds) return;
    // The view turns first because heading mode measures theta from the view angle, so this step
    // already steers by the new one.
    viewPort.ApplyCmd(cmds->view_cmd());
    const int oneStep = PlayerPhysicalObject::MAX_RHO_CMD / 5;
    if (cmds->mode() == all_msg::USERCMD_MODE_1) {
        if (isDead) {
            // A dead ship's repeated command loses one throttle step per frame.
            const int f = cmds->forward();
            // Clamping 0 into the range from f - 1 to f takes a command of 3 to 2, then 1, then 0,
            // where it stays. The result is written back, so passing the same command in again
            // carries on from there.
            cmds->set_forward(ClampInt(0, f - oneStep, f));
        }
        rPhy.ApplyCmd1(cmds->forward(), cmds->turn(), dt, box2d.get(), CrewSpeed(),
                       GetCaptainCrewAddition());
    } else {
        if (isDead) {
            const int r = cmds->rho();
            cmds->set_rho(ClampInt(0, r - oneStep, r));
        }
        rPhy.ApplyCmd(cmds->rho(), cmds->theta(), viewPort.GetAngle(), dt, box2d.get(), CrewSpeed(),
                      GetCaptainCrewAddition());
    }
}

float PhysicsShipObj::CrewSpeed() const { return property ? property->GetCrew_Speed() : 0.f; }

b2Vec2 PhysicsShipObj::GetPos() const { return box2d ? box2d->GetPosition() : b2Vec2(0.f, 0.f); }
b2Vec2 PhysicsShipObj::GetLinearVel() const {
    return box2d ? box2d->GetLinearVelocity() : b2Vec2(0.f, 0.f);
}
float PhysicsShipObj::GetLinearSpeed() const { return box2d ? box2d->GetLinearSpeed() : 0.f; }
float PhysicsShipObj::GetNauticalMile() const { return box2d ? box2d->GetNauticalMile() : 0.f; }

float PhysicsShipObj::GetMaxSpeed() const {
    return MaxSpeedFor(rPhy.GetLineAccFactor(CrewSpeed(), GetCaptainCrewAddition()));
}

namespace {
// A hull's top speed: its thrust over its damping, the thrust alone undamped.
float MaxSpeedWith(float accel, float damping) { return damping > 0.f ? accel / damping : accel; }
}  // namespace

// A ship without a body counts as undamped, so its top speed is the thrust factor itself.
float PhysicsShipObj::MaxSpeedFor(float accel) const {
    return MaxSpeedWith(accel, box2d ? box2d->GetLinearDamping() : 0.f);
}

float PhysicsShipObj::GetMaxAngular() const {
    return GetMaxSpeed() * PlayerPhysicalObject::ANG_VEL_RATIO;
}

// Lets the command code reuse the thrust factor it has already worked out. A factor of 20 with
// damping 0.5 gives a top speed of 40 and a turn limit of 40 * 0.05 = 2 radians per second.
float PhysicsShipObj::MaxAngularFor(float accel) const {
    return MaxSpeedFor(accel) * PlayerPhysicalObject::ANG_VEL_RATIO;
}

float PhysicsShipObj::GetSpeedFillAmount() const {
    const float m = GetMaxSpeed();
    return m != 0.f ? MathSP::CalcScale(GetLinearSpeed(), m) : 0.f;
}

float PhysicsShipObj::GetVelLerp() const { return Clamp(GetSpeedFillAmount(), 0.f, 1.f); }

int PhysicsShipObj::GetBodyId() const { return box2d ? box2d->GetBodyId() : -1; }

Vec3f PhysicsShipObj::GetGizmosForward() const {
    b2Vec2 f = box2d ? box2d->bodyForward() : b2Vec2(0.f, 0.f);
    // The simulation's x and y become world x and z, with height 0; the other gizmo getters map
    // the same way.
    return {f.x, 0.f, f.y};
}
Vec3f PhysicsShipObj::GetGizmosCenter() const {
    b2Vec2 p = GetPos();
    return {p.x, 0.f, p.y};
}
Vec2f PhysicsShipObj::GetGizmosSize() const { return GetPropertySize(); }
Vec3f PhysicsShipObj::GetGizmosRight() const {
    b2Vec2 r = box2d ? box2d->bodyRight() : b2Vec2(0.f, 0.f);
    return {r.x, 0.f, r.y};
}

// The marker exists only if DEBUG was set when the ship was built. Its pose is refreshed on each
// call, and the ship keeps ownership of the returned pointer.
const ShipDebugMarker* PhysicsShipObj::transform() {
    if (!gizmosTrans) return nullptr;
    gizmosTrans->position = GetGizmosCenter();
    gizmosTrans->yawDegrees = -(box2d ? box2d->GetAngle() : 0.f) * MathSP::RAD2DEG;
    return gizmosTrans.get();
}

b2Vec2 PhysicsShipObj::GetCheckUIPos(bool foward) const {
    const float half = GetPropertyLength() / 2.f;
    b2Vec2 p = GetPos();
    // Half the length is taken along the world y axis, not along the heading: length 10 at (3, 4)
    // gives (3, 9) or (3, -1).
    return foward ? b2Vec2(p.x, p.y + half) : b2Vec2(p.x, p.y - half);
}

std::string PhysicsShipObj::msToString() const {
    b2Vec2 p = GetPos();
    b2Vec2 v = GetLinearVel();
    return "pos(" + Num(p.x) + ", " + Num(p.y) + "), vel(" + Num(v.x) + ", " + Num(v.y) + ")";
}

Vec3f PhysicsShipObj::GetRockPos(bool reset) {
    // Clears the pitch and roll phases only; the smoothed turn rate, both swing directions and
    // rockVector keep their values.
    if (reset) {
        curPitchLerp = 0.f;
        curRollLerp = 0.f;
        return {0.f, 0.f, 0.f};
    }
    // Each call advances the rocking by the same amount, so its pace follows the number of calls
    // and not the time between them.
    const float fdt = ROCK_FIXED_STEP;
    // The body read once: GetMaxSpeed's damping, GetLinearSpeed and the turn rate.
    const XBox2D::Motion m = box2d ? box2d->GetMotion() : XBox2D::Motion{};
    const float accel = rPhy.GetLineAccFactor(CrewSpeed(), GetCaptainCrewAddition());
    const float maxSpeed = MaxSpeedWith(accel, m.linearDamping);  // MaxSpeedFor, its damping read above
    const float maxAng = maxSpeed * PlayerPhysicalObject::ANG_VEL_RATIO;  // GetMaxAngular, without a second GetMaxSpeed
    const float ratio = maxSpeed != 0.f ? m.linearSpeed / maxSpeed : 0.f;
    const float angTarget = maxAng != 0.f ? m.angularVelocity / maxAng : 0.f;
    // Closes a tenth of the gap per call: towards a target of 1 it goes 0, 0.1, 0.19.
    lastAngularLerp = Lerp(lastAngularLerp, angTarget, fdt);

    const float s = pitchUp ? 0.2f : 0.4f;
    // The step shrinks as the phase nears 1 or -1 and would vanish there, so the direction flips
    // at 0.9 to keep the swing going. Falling is twice as fast as rising: from 0 the first
    // downward step is 0.1 * 0.4 = 0.04, an upward one 0.02.
    curPitchLerp += fdt * s * (1.f - curPitchLerp * curPitchLerp) * (pitchUp ? 1.f : -1.f);
    if (curPitchLerp > 0.9f) pitchUp = false;
    else if (curPitchLerp < -0.9f) pitchUp = true;

    // The table's lists read in place: this runs for every ship on every rendered frame.
    const ShipBasePro* base = property ? property->BasePro() : nullptr;
    const std::vector<float>* pair =
        base ? (curPitchLerp >= 0.f ? base->pitchUp : base->pitchDown).get() : nullptr;
    // Entry 0 is the pitch at full swing and entry 1 the heave; a missing list or a short one
    // counts as 0.
    const float p0 = pair && pair->size() > 0 ? (*pair)[0] : 0.f;
    const float p1 = pair && pair->size() > 1 ? (*pair)[1] : 0.f;
    const float q = std::fabs(curPitchLerp);
    const float pitch = Lerp(0.f, p0, q);
    const float heave = Lerp(0.f, p1, q);

    curRollLerp += fdt * 0.2f * (1.f - curRollLerp * curRollLerp) * (rollRight ? 1.f : -1.f);
    if (curRollLerp > 0.9f) rollRight = false;
    else if (curRollLerp < -0.9f) rollRight = true;

    const float rollAng = base ? base->rollAng : 0.f;
    // Made whole and then stored: the caller's copy is not read back from
    // the member's fresh single stores, which cannot be forwarded to it.
    const Vec3f rock{pitch * std::max(ratio * 0.5f, 0.2f),
                     Sign(curRollLerp) * Lerp(0.f, rollAng, std::fabs(curRollLerp)) * 0.3f *
                             (1.f - std::fabs(lastAngularLerp)) +
                         lastAngularLerp * rollAng * 0.5f,
                     heave * std::max(ratio * 0.5f, 0.5f)};
    rockVector = rock;
    return rock;
}

float PhysicsShipObj::GetSubGunRange() const { return GameConfig::SubGunRange; }

void PhysicsShipObj::AddAudioCallBack(std::function<void(bool)> cb) {
    // Without a body the callback is dropped, not kept for later.
    if (box2d) box2d->AddColAudio(std::move(cb));
}
