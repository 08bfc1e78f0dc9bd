/*
 * Flies the shown model of one carrier plane from launch to landing, while the simulated plane
 * supplies positions, headings and the dead, over and lost flags. Update hands a live plane to
 * FighterUpdate, which picks the next leg once isFlyOver is set and passes it to DeckStep for a
 * plane holding a deck slot, or to OtherStep for the rest. Curved legs run through SetFlyPoint and
 * UpdateFly, straight ones through SetDirFlyPoint and UpdateDirFlyPoint, and the end of each sets
 * isFlyOver again. A deck plane borrows the deck's own model, so Dis parks it there, while a
 * spawned model is released.
 */
#include "battle/view/ViewPlaneObj.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "battle/view/AirCraftFighterControl.h"
#include "battle/view/PlaneViewComponents.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewShipObj.h"
#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/NSpringTween.h"

using engine::Vector3;

namespace {

constexpr float kCtrlLen = 5.0f;  // control-point and loop offset of a curve

// The limit applies to the squared length, so points less than 0.00001 apart count as equal.
bool Same(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Unit vector, or zero for a zero or non-finite one.
Vector3 Unit(Vector3 v) {
    if (!Finite(v)) return {};
    const float m = v.magnitude();
    // Callers compare the result with the zero vector to detect a missing direction, so tiny
    // lengths must give exactly zero.
    return m > 1e-6f ? v / m : Vector3{};
}
Vector3 V(Vec3f v) { return {v.x, v.y, v.z}; }
// DeckStep declares a local vector that is also called F and hides this function there.
Vec3f F(Vector3 v) { return {v.x, v.y, v.z}; }

// `dir` made perpendicular to `axis` by turning it in their common plane;
// unchanged when it already is, or when the two are parallel.
Vector3 Perpendicular(Vector3 dir, Vector3 axis) {
    const float s = Vector3::Dot(axis, dir);
    if (s == 0.0f) return dir;
    const Vector3 n = Unit(Vector3::Cross(axis, dir));
    if (n == Vector3{}) return dir;
    return V(MathSP::VectorRotFast(F(dir), F(n), s));
}

// With local set, forward and up are read in the parent's space, otherwise in world space. The
// caller has to convert them first.
void Look(engine::Transform& t, Vector3 forward, Vector3 up, bool local) {
    if (Unit(forward) == Vector3{}) return;  // no heading: keep the current one
    if (Unit(up) == Vector3{}) up = Vector3::up();
    const auto q = engine::Quaternion::LookRotation(forward, up);
    if (local) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

// A NaN or infinite position is dropped, so the object stays where it was last put.
void Place(engine::Transform& t, Vector3 p, bool local) {
    if (!Finite(p)) return;
    if (local) t.SetLocalPosition(p);
    else t.SetPosition(p);
}

}  // namespace

// --- fly points -----------------------------------------------------------------------------

ViewPlaneObj::FlyPoint ViewPlaneObj::FlyPoint::World2Local(const engine::Transform* frame) const {
    // In the carrier's space both points ride along with the moving ship. Without a frame they
    // stay in world space.
    if (!frame) return *this;
    return {frame->InverseTransformPoint(tPoint), frame->InverseTransformPoint(cPoint)};
}

// --- construction ---------------------------------------------------------------------------

ViewPlaneObj::ViewPlaneObj(bool isYou, bool isSelfTeam, std::shared_ptr<PhysicsPlaneObj> ppo,
                           std::shared_ptr<ViewShipObj> viewObj, FighterSlot* slot, ExplosionCallback cb)
    : pPlane(std::move(ppo)), viewShip(viewObj), expCb(std::move(cb)), selfTeam(isSelfTeam) {
    // The height is drawn once and used for every later position, so a plane keeps its own level
    // for the whole flight.
    flyHeight = 20.0f + engine::Random::Range(0.0f, flyHeightFloat);
    id = pPlane ? pPlane->GetId() : 0;
    // Ticks are milliseconds and a simulation frame is 100 of them, so frame 12 gives 1200.
    // UpdateFly adds to this value during curves.
    planeFlyTick = pPlane ? pPlane->GetCurFlyFrame() * 100 : 0;
    planeInstID = viewObj ? viewObj->GetPlaneId() : 0;
    // Only the player's own plane with a deck model and a carrier view borrows that model. The
    // others get a spawned one.
    const bool deck = isYou && slot && slot->fighterTrans.get() && viewObj;
    if (deck) {
        fighter = slot;
        planeTrans = slot->fighterTrans;
        planeBody = slot->fighterBody;
        planeArrow = slot->arrow;
    } else {
        // A slot without its deck model goes back to the deck at once.
        if (slot) slot->isWait = true;
        // LookRotation needs a real direction, so a missing or zero heading falls back to world
        // forward.
        Vector3 fwd = pPlane ? V(pPlane->GetFighterForward()) : Vector3{};
        if (Unit(fwd) == Vector3{}) fwd = Vector3::forward();
        Vector3 at = pPlane ? V(pPlane->GetCurrentPosition(flyHeight)) : Vector3{0.0f, flyHeight, 0.0f};
        if (!Finite(at)) at = {0.0f, flyHeight, 0.0f};
        if (auto* o = SpawnPlane(at, engine::Quaternion::LookRotation(fwd, Vector3::up()))) {
            planeTrans = o;
            planeBody = view::FindChild(o, "FighterBody");
            planeArrow = view::FindChild(o, "Arrow");
        }
    }
    ColorArrow(planeArrow.get());
    // A deck view may be created in mid-flight, so this first update takes state and progress from
    // the simulation. It also uses up the current frame: an Update later in the same frame does
    // not advance the plane again.
    if (deck && pPlane) FighterUpdate(true);
}

ViewPlaneObj::~ViewPlaneObj() {
    // A view dropped without its ending (the world going away) leaves no stand-in behind.
    if (standIn && planeTrans.get()) engine::Destroy(planeTrans.get());
}

engine::GameObject* ViewPlaneObj::SpawnPlane(Vector3 pos, engine::Quaternion rot) {
    const std::string name = "fighter_" + std::to_string(planeInstID);
    const Vector3 euler = rot.eulerAngles();
    if (auto* o = ViewEffects::Create(name, pos, euler)) {
        // standIn records how the object was made, because ReleaseObject gives pooled objects back
        // to ViewEffects and destroys bare ones directly.
        standIn = false;
        return o;
    }
    // No pool or no template: a bare plane with the children the view drives,
    // so the flight (and what anti-air and the warnings read of it) goes on.
    auto* o = engine::GameObject::Create(name);
    // The two child names must match those the constructor and CheckLost pass to FindChild.
    engine::GameObject::Create("FighterBody", &o->transform());
    engine::GameObject::Create("Arrow", &o->transform());
    o->transform().SetPosition(pos);
    o->transform().SetRotation(rot);
    standIn = true;
    return o;
}

void ViewPlaneObj::ReleaseObject(engine::GameObject* obj, bool pooled) {
    if (!obj) return;
    if (pooled && !standIn) ViewEffects::Destroy(obj);
    else engine::Destroy(obj);
}

void ViewPlaneObj::ColorArrow(engine::GameObject* arrow) const {
    if (!arrow) return;
    if (auto* line = arrow->GetComponent<FighterLine>()) line->SetColor(selfTeam ? selfTeamColor : otherTeamColor);
}

engine::Transform* ViewPlaneObj::CarrierTrans(const std::shared_ptr<ViewShipObj>& ship) const {
    auto* o = ship ? ship->GetShipTrans() : nullptr;
    return o ? &o->transform() : nullptr;
}

// The stored slot pointer does not keep its slot alive. It is therefore only compared by address
// with the slots the carrier has now, and null comes back once the ship, its fighter control or
// the slot is gone.
FighterSlot* ViewPlaneObj::Slot() const {
    if (!fighter) return nullptr;
    auto ship = viewShip.lock();
    if (!ship || !ship->fighterControl) return nullptr;
    for (const auto& s : ship->fighterControl->fighterSlots)
        if (s.get() == fighter) return fighter;
    return nullptr;
}

// --- queries ----------------------------------------------------------------------------------

bool ViewPlaneObj::isExist() const {
    return pPlane && !pPlane->IsOver() && !pPlane->IsDead() && planeTrans.get() && !hasDispose;
}

// Without a model this gives the origin, which callers cannot tell from a real position there.
Vector3 ViewPlaneObj::GetPos() const {
    auto* o = planeTrans.get();
    return o ? o->transform().position() : Vector3{};
}

void ViewPlaneObj::ResetSmooth() {
    smoothCount = 0.0f;
    smoothTime = 0.0f;
    smoothPRdis = {};
}

void ViewPlaneObj::LogFailure(const std::string& what, bool inDis) const {
    if (!pPlane) {
        Outlog::Error("Exception: " + what);
        return;
    }
    // No stack trace is at hand in this build; the marker keeps the line's shape.
    Outlog::Error("Exception: " + what + (inDis ? "" : " [stack] ") + " id: " + std::to_string(id));
}

// --- per frame ----------------------------------------------------------------------------------

bool ViewPlaneObj::Update(bool isGameOver) {
    // True means this view has finished, false that it is still flying.
    if (!pPlane) return true;
    if (!pPlane->IsOver() && !pPlane->IsDead() && !isGameOver) {
        FighterUpdate(false);
        return false;
    }
    // Fall reads the model's place and heading, so it has to run before Dis parks or releases that
    // model.
    if (pPlane->IsDead()) Fall();
    // After a loss planeTrans names the spawned copy, not the deck model. With fighter cleared,
    // Dis releases the copy instead of parking it on the deck.
    if (lastLost) fighter = nullptr;
    // After parking, planeTrans still names the deck model while fighter is null, so a second Dis
    // would release the deck's model. hasDispose prevents that.
    if (!hasDispose) Dis(false);
    hasDispose = true;
    return true;
}

void ViewPlaneObj::FighterUpdate(bool initUpdate) {
    const int frame = static_cast<int>(engine::Time::frameCount());
    if (frame == updateFrame) return;
    updateFrame = frame;
    if (!pPlane) return;
    try {
        auto ship = viewShip.lock();
        if (fighter && !Slot()) fighter = nullptr;  // the carrier or its deck went away
        const bool deck = ship && fighter;
        if (deck) {
            CheckLost(ship);
            // CheckLost can end the view when the deck takes its model back during the landing.
            if (hasDispose) return;
        }
        const FighterState prev = lastfState;
        bool start = false;
        float initLerp = 0.0f;
        if (isFlyOver) {
            FighterState next;
            // Joining in mid-flight: a fly lerp of 0.4 starts the current leg 40 percent along
            // instead of at its beginning.
            if (initUpdate && deck) {
                next = pPlane->GetFighterState();
                initLerp = pPlane->GetFlyLerp();
            } else {
                switch (prev) {
                    // A plane without a slot skips the launch state. OtherStep adds the launch
                    // time to its outbound leg instead.
                    case FighterState::None: next = deck ? FighterState::Launch : FighterState::FlyForward; break;
                    case FighterState::Launch: next = FighterState::FlyForward; break;
                    case FighterState::FlyForward: next = FighterState::ReadyBack; break;
                    case FighterState::ReadyBack: next = FighterState::FlyBack; break;
                    default: next = FighterState::Land; break;
                }
            }
            // Land is the last state. Once its curve has ended nothing starts again, and the plane
            // rests there until the simulation reports it over.
            start = prev != FighterState::Land;
            lastfState = next;
        }
        if (deck) DeckStep(start, initLerp, ship);
        else OtherStep(start);
        if (fighter && !lastLost)
            if (auto* o = planeTrans.get()) {
                // Keeps the last pose flown on the deck model. When the deck reclaims the model,
                // CheckLost puts the copy at this pose.
                flownPos = o->transform().position();
                flownRot = o->transform().rotation();
            }
    } catch (const std::exception& e) {
        // A failing frame is logged and dropped, and the next frame tries again.
        LogFailure(e.what(), false);
    }
}

void ViewPlaneObj::CheckLost(const std::shared_ptr<ViewShipObj>& ship) {
    // Only the deck's reset frees a slot whose model is still out with this view.
    const bool takenBack = !lastLost && fighter->isWait;
    // Passes at most once per view, either when the simulation reports the plane lost or when the
    // deck has reclaimed the slot.
    if (lastLost || (!pPlane->IsLost() && !takenBack)) return;
    lastLost = true;
    auto* deckModel = planeTrans.get();
    if (takenBack && lastfState == FighterState::Land) {
        // Coming in to land on the deck it had: the sortie ends on the parked model.
        if (auto* a = planeArrow.get()) a->SetActive(false);
        // The model belongs to the deck again, so the pointers are dropped without destroying
        // anything.
        fighter = nullptr;
        planeTrans = nullptr;
        planeBody = nullptr;
        planeArrow = nullptr;
        isFlyOver = true;
        hasDispose = true;
        return;
    }
    Vector3 at = deckModel ? deckModel->transform().position() : V(pPlane->GetCurrentPosition(flyHeight));
    auto rot = deckModel ? deckModel->transform().rotation() : engine::Quaternion::identity();
    if (takenBack) {
        at = flownPos;
        rot = flownRot;
    }
    // Read before Dis(true), which sets the parked body back to scale 1. The copy takes this size
    // over, so the plane does not visibly jump in size.
    const Vector3 bodyScale = planeBody.get() ? planeBody->transform().localScale() : Vector3::one();
    auto* copy = SpawnPlane(at, rot);
    copy->transform().SetLocalScale(Vector3::one());
    auto* copyBody = view::FindChild(copy, "FighterBody");
    if (copyBody) copyBody->transform().SetLocalScale(bodyScale);
    auto* copyArrow = view::FindChild(copy, "Arrow");
    ColorArrow(copyArrow);
    // The deck model is parked at once; the view keeps the slot until it ends.
    Dis(true);
    // These may change only after Dis(true), which parks whatever planeTrans, planeBody and
    // planeArrow name at that moment.
    planeTrans = copy;
    planeBody = copyBody;
    planeArrow = copyArrow;
    // A curve that follows the carrier is stored in the carrier's space, so the copy has to hang
    // under it for UpdateFly's local positions to fit.
    if (followTrans)
        if (auto* carrier = CarrierTrans(ship)) copy->transform().SetParent(carrier, true);
    // The copy is a fresh object, so the arrow and body scale of the current state are applied to
    // it again.
    DeckStartExtras(lastfState);
}

// The body is at scale 1 on the deck and 3 in flight, and shrinks back over 0.5 while landing. The
// straight legs set their own scale in DeckStep, hence the empty default.
void ViewPlaneObj::DeckStartExtras(FighterState s) {
    switch (s) {
        case FighterState::Launch: BodyScale(1.0f, 0.0f); break;
        case FighterState::ReadyBack:
            ShowArrow();
            BodyScale(3.0f, 0.0f);
            break;
        case FighterState::Land: BodyScale(1.0f, 0.5f); break;
        default: break;
    }
}

void ViewPlaneObj::DeckStep(bool start, float initLerp, const std::shared_ptr<ViewShipObj>& ship) {
    const float H = flyHeight;
    engine::Transform* carrier = CarrierTrans(ship);
    const Vector3 F = carrier ? carrier->forward() : Vector3::forward();
    const Vector3 cur = GetPos();
    const Vector3 out = V(pPlane->GetToEndForward()), back = V(pPlane->GetToBackForwrd());
    switch (lastfState) {
        case FighterState::Launch:
            if (!start) {
                UpdateFly(FighterState::Launch);
                return;
            }
            {
                // launchPos is relative to the carrier, while SetFlyPoint expects world positions.
                const Vector3 from = carrier ? carrier->TransformPoint(fighter->launchPos) : fighter->launchPos;
                // Leaves along the carrier's forward axis and arrives at the first outbound frame
                // already on the outbound heading. Frame counts are tenths of a second, so 25
                // frames make a leg of 2.5.
                SetFlyPoint(initLerp, from, F, V(pPlane->Get3DFramePos(pPlane->flyForwardFrame, H)), out,
                            static_cast<float>(pPlane->launchFrameCount) / 10.0f, false, Vector3::up());
                ViewAudio::PlaySE("fighterfly", planeTrans.get(), 0.0f, false, 1.0f, "");
                ShowArrow();
            }
            break;
        case FighterState::FlyForward:
        case FighterState::FlyBack: {
            if (!start) {
                UpdateDirFlyPoint();
                return;
            }
            const bool outbound = lastfState == FighterState::FlyForward;
            ShowArrow();
            BodyScale(3.0f, 1.0f);
            const int frames = outbound ? pPlane->flyForwardFrameCount : pPlane->flyBackFrameCount;
            // Starts from where the model is rather than from a planned position, so a small error
            // left by the previous leg causes no jump.
            SetDirFlyPoint(initLerp, cur, outbound, static_cast<float>(frames) / 10.0f);
            break;
        }
        case FighterState::ReadyBack:
            if (!start) {
                UpdateFly(FighterState::ReadyBack);
                return;
            }
            SetFlyPoint(initLerp, cur, out, V(pPlane->Get3DFramePos(pPlane->flyBackFrame, H)), back,
                        static_cast<float>(pPlane->backFrameCount) / 10.0f, false, Vector3::up());
            break;
        case FighterState::Land: {
            if (!start) {
                UpdateFly(FighterState::Land);
                return;
            }
            if (lastLost) {
                // The copy of a lost plane lands nowhere.
                fighter = nullptr;
                hasDispose = true;
                Dis(false);
                return;
            }
            Vec3f land;
            // Without a landing place no curve is built. isFlyOver stays set in the Land state, so
            // the model waits where it is until the simulation ends the flight.
            if (!ship->GetFighterLandPos(fighter->fighterId, land)) return;
            const Vector3 to = carrier ? carrier->TransformPoint(V(land)) : V(land);
            // With follow set the curve lives in the carrier's space, so the plane still meets its
            // place on a ship that moves or turns. The carrier's up vector levels it with the
            // deck.
            SetFlyPoint(initLerp, cur, back, to, F, static_cast<float>(pPlane->landFrameCount) / 10.0f, true,
                        carrier ? carrier->up() : Vector3::up());
            break;
        }
        default: return;
    }
    // Reached only in the frame a leg starts, since a leg already under way returns from its case
    // above.
    DeckStartExtras(lastfState);
}

void ViewPlaneObj::OtherStep(bool start) {
    if (!hasDispose) {
        ShowArrow();
        if (auto* b = planeBody.get()) b->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
    }
    switch (lastfState) {
        case FighterState::FlyForward:
            // Launch and outbound frames are flown as one straight leg: 10 and 30 frames give a
            // duration of 4.
            if (start)
                SetDirFlyPoint(0.0f, GetPos(), true,
                               static_cast<float>(pPlane->launchFrameCount + pPlane->flyForwardFrameCount) / 10.0f);
            else UpdateDirFlyPoint();
            break;
        case FighterState::ReadyBack:
            if (start)
                SetFlyPoint(0.0f, GetPos(), V(pPlane->GetToEndForward()),
                            V(pPlane->Get3DFramePos(pPlane->flyBackFrame, flyHeight)), V(pPlane->GetToBackForwrd()),
                            static_cast<float>(pPlane->backFrameCount) / 10.0f, false, Vector3::up());
            else UpdateFly(FighterState::ReadyBack);
            break;
        case FighterState::FlyBack:
            // The landing time is added to the return leg, as these planes fly no landing curve.
            if (start)
                SetDirFlyPoint(0.0f, GetPos(), false,
                               static_cast<float>(pPlane->flyBackFrameCount + pPlane->landFrameCount) / 10.0f);
            else UpdateDirFlyPoint();
            break;
        case FighterState::Land:
            // There is no deck to land on, so the model goes as soon as the return leg is done.
            // hasDispose keeps Update from disposing of it a second time.
            if (start) {
                isFlyOver = true;
                hasDispose = true;
                Dis(false);
            }
            break;
        default: break;
    }
}

void ViewPlaneObj::ShowArrow() {
    if (auto* a = planeArrow.get(); a && !a->activeSelf()) a->SetActive(true);
}

void ViewPlaneObj::BodyScale(float s, float time) {
    auto* b = planeBody.get();
    if (!b) return;
    const Vector3 dest{s, s, s};
    // A tween over no time lands at once; starting it also ends any running one.
    if (time <= 0.0f) b->transform().SetLocalScale(dest);
    NSpringScale::Begin(b, time, dest, TweenType::None);
}

// --- curves -------------------------------------------------------------------------------------

void ViewPlaneObj::SetFlyPoint(float initLerp, Vector3 from, Vector3 fromdir, Vector3 to, Vector3 todir, float flyTime,
                               bool follow, Vector3 upDir) {
    StartFlyPoint(false, initLerp, from, fromdir, to, todir, flyTime, follow, upDir);
}

void ViewPlaneObj::ForceSetFlyPoint(float initLerp, Vector3 from, Vector3 fromdir, Vector3 to, Vector3 todir,
                                    float flyTime, bool follow, Vector3 upDir) {
    // Unlike SetFlyPoint this needs a valid deck slot, and it flies one plain segment without
    // detour points.
    auto ship = viewShip.lock();
    if (!ship || !planeTrans.get() || !Slot()) return;
    StartFlyPoint(true, initLerp, from, fromdir, to, todir, flyTime, follow, upDir);
}

void ViewPlaneObj::StartFlyPoint(bool force, float initLerp, Vector3 from, Vector3 fromdir, Vector3 to, Vector3 todir,
                                 float flyTime, bool follow, Vector3 upDir) {
    auto* obj = planeTrans.get();
    if (!obj) return;
    // Refused before any state changes, so the earlier curve and isFlyOver stay as they were.
    if (!Finite(from) || !Finite(to)) return;
    if (!std::isfinite(initLerp)) initLerp = 0.0f;
    auto ship = viewShip.lock();
    engine::Transform* carrier = CarrierTrans(ship);
    // From here on this flag tells which space the curve points, lastPoint, lastForward, lastUp
    // and targetUp are in: the carrier's or the world's.
    followTrans = follow && carrier;
    engine::Transform& t = obj->transform();
    t.SetParent(followTrans ? carrier : nullptr, true);
    flyPoints.clear();
    const engine::Transform* frame = followTrans ? carrier : nullptr;
    // Written as a negation so that NaN is caught too. A leg without a duration jumps to its goal
    // and counts as flown, so the next update moves on to the next state.
    if (!(flyTime > 0.0f) || !std::isfinite(flyTime)) {
        isFlyOver = true;
        lerpTime = 0.0f;
        t.SetPosition(to);
        Look(t, todir, upDir, false);
        return;
    }
    fromdir = Unit(fromdir);
    todir = Unit(todir);
    if (force) {
        // The handles scale with the distance: for ends 100 apart each is 50 long, which gives one
        // wide arc.
        const float half = (to - from).magnitude() * 0.5f;
        flyPoints.push_back(FlyPoint{from, from + fromdir * half}.World2Local(frame));
        flyPoints.push_back(FlyPoint{to, to + todir * half}.World2Local(frame));
    } else {
        flyPoints.push_back(FlyPoint{from, from + fromdir * kCtrlLen}.World2Local(frame));
        // The detour points must go in between the two ends, because the order in flyPoints is the
        // order of flight.
        GenerateFlyPoints(from, fromdir, to, todir);
        flyPoints.push_back(FlyPoint{to, to + todir * kCtrlLen}.World2Local(frame));
    }
    lerpTime = flyTime;
    const float dt = view::FrameDt();
    // A normal start already includes this frame's step: a dt of 0.02 on a leg of 2 begins at
    // 0.01. A forced one begins exactly at initLerp.
    const float p = force ? engine::Mathf::Clamp01(initLerp)
                          : engine::Mathf::Clamp01(engine::Mathf::Clamp01(dt / flyTime) + initLerp);
    if (p > 0.0f) {
        const Vector3 at = GetBezierPoint(p);
        // The heading is the chord from the curve point one frame earlier. For a following curve
        // it is in the carrier's space, so it is turned into world space before Look, while Place
        // takes the local point as it is.
        Vector3 dir = at - GetBezierPoint(engine::Mathf::Clamp01(p - dt / flyTime));
        if (followTrans) dir = carrier->TransformDirection(dir);
        Place(t, at, followTrans);
        Look(t, dir, Vector3::up(), false);
    } else {
        t.SetPosition(from);
        Look(t, fromdir, Vector3::up(), false);
    }
    curLerp = p;
    // Has to come after the model is posed, since it records that pose, and before isUpFollow is
    // set below, since it clears that flag.
    BaseInit();
    const Vector3 up = Unit(upDir);
    if (up == Vector3{}) {
        isUpFollow = false;
        return;
    }
    isUpFollow = true;
    // On a free curve the up vector is squared to the arrival heading, so the final pose has a
    // consistent pair of axes.
    targetUp = followTrans ? Unit(carrier->InverseTransformDirection(up)) : Perpendicular(up, todir);
}

void ViewPlaneObj::BaseInit() {
    isRollAdj = false;
    isUpFollow = false;
    isFlyOver = false;
    auto* obj = planeTrans.get();
    if (!obj) return;
    engine::Transform& t = obj->transform();
    lastForward = t.forward();
    lastUp = t.up();
    // The last point's control offset encodes the arrival direction, already in the curve's own
    // space.
    targetDir = flyPoints.empty() ? Vector3{} : Unit(flyPoints.back().cPoint - flyPoints.back().tPoint);
    lastPoint = t.position();
    // UpdateFly compares these values with curve points in the carrier's space, so the world pose
    // just read is converted to match.
    if (followTrans) {
        if (auto* p = t.parent()) {
            lastPoint = t.localPosition();
            lastForward = Unit(p->InverseTransformDirection(lastForward));
            lastUp = Unit(p->InverseTransformDirection(lastUp));
        }
    }
}

void ViewPlaneObj::GenerateFlyPoints(Vector3 from, Vector3 fromdir, Vector3 to, Vector3 todir) {
    // Without both directions there is no turn to plan, and the curve keeps just its two ends.
    if (!planeTrans.get() || fromdir == Vector3{} || todir == Vector3{}) return;
    auto ship = viewShip.lock();
    const engine::Transform* frame = followTrans ? CarrierTrans(ship) : nullptr;
    auto add = [&](Vector3 t, Vector3 c) { flyPoints.push_back(FlyPoint{t, c}.World2Local(frame)); };
    const bool vertical = Same(fromdir, Vector3::up()) || Same(fromdir, -Vector3::up());
    // S lifts a detour off the straight line by kCtrlLen. In vertical flight up is parallel to
    // fromdir and could not be made perpendicular, so right is used.
    const Vector3 S = Perpendicular(vertical ? Vector3::right() : Vector3::up(), fromdir) * kCtrlLen;
    if (Same(from, to)) {
        if (Same(fromdir, todir)) return;
        // Turning back on the spot: heading +z from the origin, the extra point is 5 ahead and 5
        // up, at (0, 5, 5), and is passed heading -z.
        if (Same(fromdir, -todir)) {
            const Vector3 q = from + fromdir * kCtrlLen + S;
            add(q, q + todir * kCtrlLen);
            return;
        }
        const float s = Vector3::Dot(fromdir, todir) < 0.0f ? 1.0f : -1.0f;
        const Vector3 q = from + fromdir * (kCtrlLen * s) + S;
        add(q, q - fromdir * kCtrlLen);
        return;
    }
    const Vector3 d = to - from;
    const float m = d.magnitude();
    const Vector3 n = d / m;
    // a and b tell how far departure and arrival agree with the straight line to the goal.
    // Negative means flying against it.
    const float a = Vector3::Dot(fromdir, n), b = Vector3::Dot(todir, n);
    if (Same(fromdir, n) && Same(todir, n)) return;
    // With enough distance and no reversal at either end, a single segment can make the turn.
    if (m >= kCtrlLen && a >= 0.0f && b >= 0.0f) return;
    // The arrival runs against the line, so the plane first overshoots. For a goal at z = 100
    // approached along +z, the detour lies at z = 105 and the plane curves back from there. A
    // departure against the line also gets a loop behind the start.
    if (b < 0.0f) {
        if (a < 0.0f) {
            const Vector3 r = from - n * kCtrlLen + S;
            add(r, r + n * kCtrlLen);
        }
        const Vector3 q = to + n * kCtrlLen + S;
        add(q, q + n * kCtrlLen);
    } else {
        // The arrival fits, but the departure is reversed or the ends are too close, so room is
        // made with one point behind the start.
        const Vector3 q = from - n * kCtrlLen + S;
        const Vector3 c = a > 0.0f ? -n : n;
        add(q, q + c * kCtrlLen);
    }
}

Vector3 ViewPlaneObj::GetBezierPoint(float lerp) const {
    if (flyPoints.empty()) return {};
    if (flyPoints.size() == 1) return flyPoints[0].tPoint;
    if (!std::isfinite(lerp)) lerp = 0.0f;
    lerp = engine::Mathf::Clamp01(lerp);
    // The ends are returned as stored, so a finished curve lands on its goal without rounding
    // error.
    if (lerp == 0.0f) return flyPoints.front().tPoint;
    if (lerp == 1.0f) return flyPoints.back().tPoint;
    const int k = static_cast<int>(flyPoints.size()) - 1;
    // Each segment gets an equal share of lerp whatever its length. With three points and 0.75, k
    // is 2, i is 1 and t is 0.5. The min keeps i + 1 inside the list if rounding reaches k.
    const int i = std::min(k - 1, static_cast<int>(lerp * static_cast<float>(k)));
    const float w = 1.0f / static_cast<float>(k);
    const float t = engine::Mathf::Clamp01((lerp - static_cast<float>(i) * w) / w);
    const float u = 1.0f - t;
    const Vector3 P0 = flyPoints[static_cast<size_t>(i)].tPoint, C0 = flyPoints[static_cast<size_t>(i)].cPoint;
    const Vector3 P1 = flyPoints[static_cast<size_t>(i) + 1].tPoint, C1 = flyPoints[static_cast<size_t>(i) + 1].cPoint;
    // A cubic Bezier whose second handle is C1 mirrored through P1: with P1 at 10 and C1 at 15 it
    // lies at 5. The curve thus enters P1 in the same direction as the next segment leaves it,
    // without a kink.
    return P0 * (u * u * u) + C0 * (3.0f * u * u * t) + (P1 * 2.0f - C1) * (3.0f * u * t * t) + P1 * (t * t * t);
}

bool ViewPlaneObj::islastLerp() const {
    if (flyPoints.size() < 2) return false;
    // With three points the last segment begins after 0.5; with two the whole curve counts as the
    // last one.
    return curLerp > 1.0f - 1.0f / static_cast<float>(flyPoints.size() - 1);
}

float ViewPlaneObj::CalcRollAngle(Vector3 curdir, Vector3 targetdir, Vector3 curup) const {
    // v is the up vector as it would stand after turning from curdir to targetdir. The angle
    // between it and targetUp is the roll still missing.
    const Vector3 v = V(MathSP::FollowRotFast(F(curdir), F(targetdir), F(curup)));
    const float vm = v.magnitude(), um = targetUp.magnitude();
    if (!(vm > 0.0f) || !(um > 0.0f)) return 0.0f;
    float alpha = std::acos(std::clamp(Vector3::Dot(v, targetUp) / (vm * um), -1.0f, 1.0f)) * MathSP::RAD2DEG;
    // A roll of 0.3 degrees or less is not worth correcting and counts as none.
    if (!std::isfinite(alpha) || alpha <= 0.3f) return 0.0f;
    // acos gives no sign, so the cross product against targetdir tells which way to roll. The
    // result is in radians.
    if (alpha < 180.0f && Vector3::Dot(Vector3::Cross(v, targetUp), targetdir) < 0.0f) alpha = -alpha;
    return alpha * 0.017453292f;
}

void ViewPlaneObj::UpdateFly(FighterState state) {
    if (isFlyOver) return;
    if (lerpTime <= 0.0f) {
        isFlyOver = true;
        return;
    }
    auto* obj = planeTrans.get();
    if (!obj) return;
    const float dt = view::FrameDt();
    const float step = engine::Mathf::Clamp01(dt / lerpTime);
    // No time has passed, so neither the progress nor the pose changes.
    if (step == 0.0f) return;
    curLerp += step;
    planeFlyTick += static_cast<int>(dt * 1000.0f);
    Vector3 p, h;
    if (curLerp < 1.0f) {
        p = GetBezierPoint(curLerp);
        if (state == FighterState::Launch && pPlane) {
            // The take-off curve merges into the simulated track by the end of the launch.
            const float e = static_cast<float>(planeFlyTick) / static_cast<float>(std::max(1, pPlane->LAUNCH_FRAME * 100));
            // The cubed weight keeps the plane on the curve early and pulls it over late: halfway
            // through the launch it is 0.125, at the end 1.
            const float w = engine::Mathf::Clamp01(e * e * e);
            const Vec2f tp = pPlane->GetTickPos(planeFlyTick);
            if (std::isfinite(tp.x) && std::isfinite(tp.y)) {
                // The simulated track is flat: its y is the world's z, and the height still comes
                // from the curve.
                p.x += (tp.x - p.x) * w;
                p.z += (tp.y - p.z) * w;
            }
        }
        // Without movement there is no heading to derive. curLerp has advanced already, so the
        // next frame goes on from there.
        if (Same(p, lastPoint)) return;
        h = Unit(p - lastPoint);
        lastPoint = p;
    } else {
        // The finish uses the stored goal and arrival direction, so the last step does not depend
        // on frame timing.
        p = flyPoints.empty() ? lastPoint : flyPoints.back().tPoint;
        h = targetDir;
        isFlyOver = true;
    }
    if (h == Vector3{}) h = lastForward;
    // Roll is corrected only on the last segment. Before that the up vector is just carried along
    // with each change of heading.
    if (isUpFollow && islastLerp()) {
        if (isFlyOver) {
            lastUp = targetUp;
        } else {
            lastUp = V(MathSP::FollowRotFast(F(lastForward), F(h), F(lastUp)));
            if (isRollAdj && rollValue != 0.0f) {
                lastUp = V(MathSP::VectorRot(F(lastUp), F(h), step * rollValue));
            } else if (!isRollAdj && Vector3::Dot(targetDir, h) > 0.0f) {
                // Done once per curve, in the first frame whose heading is within 90 degrees of
                // the arrival. The missing roll is spread over the remaining progress: 0.6 radians
                // with 0.3 left gives a rate of 2, so each later step of 0.01 rolls 0.02.
                isRollAdj = true;
                const float ang = CalcRollAngle(h, targetDir, lastUp);
                const float rest = 1.0f - curLerp;
                rollValue = ang == 0.0f || rest == 0.0f ? 0.0f : ang / rest;
            }
        }
    } else {
        lastUp = V(MathSP::FollowRotFast(F(lastForward), F(h), F(lastUp)));
    }
    lastForward = h;
    engine::Transform& t = obj->transform();
    // Must match the space the curve points were stored in, or the plane would jump by the
    // carrier's offset.
    const bool local = followTrans && t.parent();
    Place(t, p, local);
    Look(t, lastForward, lastUp, local);
}

// --- straight legs ------------------------------------------------------------------------------

void ViewPlaneObj::SetDirFlyPoint(float flyLerp, Vector3 from, bool dirforward, float flyTime) {
    isFlyOver = false;
    dirFlyFrom = from;
    dirFlyForward = dirforward;
    // Progress per unit of time: a flight time of 4 gives 0.25. Zero marks a leg without duration,
    // which UpdateDirFlyPoint ends at once.
    dirFlyLerpInterval = flyTime > 0.0f && std::isfinite(flyTime) ? 1.0f / flyTime : 0.0f;
    dirFlyLerp = view::FrameDt() * dirFlyLerpInterval + (std::isfinite(flyLerp) ? flyLerp : 0.0f);
    auto* obj = planeTrans.get();
    if (!obj || !pPlane) return;
    engine::Transform& t = obj->transform();
    // A straight leg is flown in world space, whatever the object hung from before.
    if (t.parent()) t.SetParent(nullptr, true);
    followTrans = false;
    // The heading is set only here. UpdateDirFlyPoint moves the plane without turning it.
    Look(t, V(dirforward ? pPlane->GetToEndForward() : pPlane->GetToBackForwrd()), Vector3::up(), false);
    const Vector3 goal = V(pPlane->Get3DFramePos(dirforward ? pPlane->backFrame : pPlane->landFrame, flyHeight));
    Place(t, from + (goal - from) * dirFlyLerp, false);
}

void ViewPlaneObj::UpdateDirFlyPoint() {
    if (isFlyOver) return;
    if (dirFlyLerpInterval <= 0.0f) {
        isFlyOver = true;
        return;
    }
    auto* obj = planeTrans.get();
    if (!obj || !pPlane) return;
    engine::Transform& t = obj->transform();
    dirFlyLerp += view::FrameDt() * dirFlyLerpInterval;
    // The goal moves with the return point.
    const Vector3 goal = V(pPlane->Get3DFramePos(dirFlyForward ? pPlane->backFrame : pPlane->landFrame, flyHeight));
    if (dirFlyLerp >= 1.0f) {
        Place(t, goal, false);
        isFlyOver = true;
        return;
    }
    Place(t, dirFlyFrom + (goal - dirFlyFrom) * dirFlyLerp, false);
    // The last hundredth of the leg is skipped and the plane put on its goal, so the next leg
    // starts from there.
    if (dirFlyLerp > 0.99f) {
        Place(t, goal, false);
        isFlyOver = true;
    }
}

// --- ending and weapons ---------------------------------------------------------------------------

void ViewPlaneObj::Dis(bool lost) {
    // A deck plane's model is parked at its slot's landing place, a model whose slot has vanished
    // is destroyed, and a spawned one is released.
    try {
        auto ship = viewShip.lock();
        FighterSlot* slot = Slot();
        auto* obj = planeTrans.get();
        if (fighter && slot && ship) {
            engine::Transform* carrier = CarrierTrans(ship);
            Vec3f land;
            // Without a carrier object or a landing place the model cannot be parked, so the
            // branch below destroys it.
            if (obj && carrier && ship->GetFighterLandPos(slot->fighterId, land)) {
                obj->transform().SetParent(carrier, true);
                obj->transform().SetLocalPosition(V(land));
                obj->transform().SetLocalRotation(engine::Quaternion::identity());
                BodyScale(1.0f, 0.0f);
                if (auto* a = planeArrow.get()) a->SetActive(false);
            } else {
                if (obj) engine::Destroy(obj);
                planeTrans = nullptr;
            }
            slot->isWait = true;
            // After a loss the view keeps its slot, so FighterUpdate goes on treating it as a deck
            // plane while the copy flies on.
            if (!lost) fighter = nullptr;
        } else if (fighter) {
            // The deck went with its carrier view.
            if (obj) engine::Destroy(obj);
            planeTrans = nullptr;
            fighter = nullptr;
        } else {
            ReleaseObject(obj, true);
            planeTrans = nullptr;
        }
    } catch (const std::exception& e) {
        LogFailure(e.what(), true);
    }
}

void ViewPlaneObj::Bomb(Vec3f hitPoint) {
    auto* obj = planeTrans.get();
    // Without a model or with a non-finite target no bomb is made, and the callback is not passed
    // on.
    if (!obj || !Finite(V(hitPoint))) return;
    const Vector3 at = obj->transform().position();
    auto* bomb = ViewEffects::Create("BomberBomb", at, {90.0f, 0.0f, 0.0f});
    MoveDestroyer::AddDestroyer(bomb, 1.0f, at, V(hitPoint), all_msg::GUN_PLANE, expCb);
}

void ViewPlaneObj::Fall() {
    auto* obj = planeTrans.get();
    if (!obj) return;
    const Vector3 at = obj->transform().position();
    // The wreck comes down 10 units ahead at height 0: a plane flying level along z, at height 25
    // and z = 100, gets a goal at z = 110.
    Vector3 goal = at + obj->transform().forward() * 10.0f;
    goal.y = 0.0f;
    Vector3 euler;
    if (Unit(goal - at) != Vector3{}) euler = engine::Quaternion::LookRotation(goal - at, Vector3::up()).eulerAngles();
    // The wreck is an effect of its own, so Dis can park or release the plane's model right
    // afterwards.
    auto* wreck = ViewEffects::Create("fighter_fall_" + std::to_string(planeInstID), at, euler);
    MoveDestroyer::AddDestroyer(wreck, 1.0f, at, goal, all_msg::GUN_PLANE, expCb);
}
