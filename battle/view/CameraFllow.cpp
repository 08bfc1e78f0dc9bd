/*
 * Moves the battle camera each time a refresh is called, and holds a separate chase camera that
 * trails its target. RefreshCam eases pitch, height, distance and field of view toward curve
 * values, turns by the drag, shortens the distance at walls, places the camera, and then lays fire
 * kicks and shakes over that turn. Those eased values and their velocities persist between calls,
 * so each frame starts from the last one. Blur and grey are held as plain state and passed to the
 * effect components by SyncBlur. The replay and record refreshes write the transform by
 * themselves, without the follow steps.
 */
#include "battle/view/CameraFllow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/sim/XBox2D.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/ViewCommon.h"
#include "core/GameConfig.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

// Keys must be sorted by time. The keys (0, 1) and (1, 1.4) give 1.2 at 0.5. No keys give 0, and a
// time that is not finite gives the first value, so no NaN gets from the time into the camera.
float ViewCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (!std::isfinite(t) || t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        // Skips on to the first key at or after t, so the one before it is the left end of the
        // segment.
        if (t > t1) continue;
        const auto& [t0, v0] = keys[i - 1];
        const float span = t1 - t0;
        return span > 0.0f ? v0 + (v1 - v0) * (t - t0) / span : v1;
    }
    return keys.back().second;
}

namespace {
float Aspect() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    // Height over width, so taller screens give larger values: 1080 by 1920 gives about 1.78. A
    // screen without a width counts as the base shape, which turns all three factors into 1.
    return w > 0 ? static_cast<float>(h) / static_cast<float>(w) : GameConfig::baseAsp;
}
}  // namespace

// Widens the view on screens taller than the base shape and never narrows it on wider ones.
float CameraFllow::FovFactor() { return std::max(1.0f, Aspect() / GameConfig::baseAsp); }
float CameraFllow::PitchFactor() {
    const float a = Aspect(), b = GameConfig::baseAsp;
    // At twice the base aspect this gives 0.5 * 0.5 + 0.5 = 0.75; however tall the screen, it
    // stays above 0.5.
    return a > b ? (b / a) * 0.5f + 0.5f : 1.0f;
}
float CameraFllow::HeightFactor() {
    const float a = Aspect(), b = GameConfig::baseAsp;
    return a > b ? a / b : 1.0f;
}

void CameraFllow::Awake() {
    // The battle camera needs its projection; a scene that gave none gets one.
    cam = GetComponent<engine::Camera>();
    if (!cam) cam = gameObject().AddComponent<engine::Camera>();
    blurFx = GetComponent<TarnwickBlur>();
    grayScale = GetComponent<GrayscaleEffect>();
    // The tutorial's arrow camera, when the scene gives the camera one.
    if (!arwCam)
        if (auto* t = transform().Find("ArrowCamera")) arwCam = &t->gameObject();
}

void CameraFllow::OnEnable() {
    if (!cam) cam = GetComponent<engine::Camera>();
    if (arwCam) arwCam->SetActive(false);
}

void CameraFllow::ActiveCamera(bool act) {
    active = act;
    if (cam) cam->SetEnabled(act);
}

engine::Vector3 CameraFllow::TargetPos() const {
    if (auto* t = target.get()) return t->transform().position();
    return {};
}

void CameraFllow::ApplyFov(float fov, bool lod) {
    const float F = FovFactor();
    // The factor is applied only on the way out. curFov stays unscaled, so the easing is not
    // disturbed when the screen shape changes.
    if (cam) cam->fieldOfView = F * fov;
    if (lod && lodBias != F) lodBias = F;
}

// Passes the wanted blur and grey state to the components. They are looked up again while missing,
// so an effect added after Awake is still found, and SetEnabled is called only on a real change.
void CameraFllow::SyncBlur() {
    if (!blurFx) blurFx = GetComponent<TarnwickBlur>();
    if (!grayScale) grayScale = GetComponent<GrayscaleEffect>();
    if (auto* b = blurFx.get()) {
        b->blurSize = blurSize;
        if (b->enabled() != blurEnabled) b->SetEnabled(blurEnabled);
    }
    if (auto* g = grayScale.get())
        if (g->enabled() != grayEnabled) g->SetEnabled(grayEnabled);
}

void CameraFllow::ResetCamera(float cameraX, float baseLength, float baseHeight) {
    if (!cam) cam = GetComponent<engine::Camera>();
    if (cam) {
        cam->farClipPlane = 1000.0f;
        cam->depthTextureMode = engine::DepthTextureNone;
    }
    isFire = isShake = false;
    fireCount = shakeCount = blurCount = 0.0f;
    blurEnabled = false;
    // Current and target yaw start equal, so the first refresh does not swing the camera. An angle
    // that is not finite would stay in the running sums, so it becomes 0.
    curRotAngle = targetRotAngle = std::isfinite(cameraX) ? cameraX : 0.0f;
    const engine::Vector3 t = TargetPos();
    const float d0 = distanceCurve.Evaluate(0.0f);
    transform().SetEulerAngles({viewCurve.Evaluate(0.0f), curRotAngle * MathSP::RAD2DEG, 0.0f});
    transform().SetPosition(
        {t.x - d0 * std::sin(curRotAngle), heightCurve.Evaluate(0.0f), t.z - d0 * std::cos(curRotAngle)});
    // The easing in SmoothView starts from this value: a curve start of 1 and a base length of 30
    // give 18.
    dis = d0 * baseLength * 0.6f;
    curView = viewCurve.Evaluate(0.0f);
    curHeight = heightCurve.Evaluate(0.0f) * baseHeight;
    curFov = fovCurve.Evaluate(0.0f);
    UpdateCameraGray(false);
    isGameover = false;
    SyncBlur();
}

// Eases the view values for one of three modes, with game over ahead of snipe and snipe ahead of
// normal. The modes share the velocities, so a switch carries on from the current motion. Normal
// mode leaves the height to AdjustHeight, which needs the distance after the wall check, and snipe
// leaves the distance alone.
void CameraFllow::SmoothView(float velLerp, float fallout, float length, float height, float dt) {
    if (isGameover) {
        curFov = view::SmoothDamp(curFov, fovCurve.Evaluate(1.0f), fovVel, 1.0f, dt);
        curHeight = view::SmoothDamp(curHeight, overHeight, heightVel, 1.0f, dt);
        curView = view::SmoothDamp(curView, overView * HeightFactor(), viewVel, 1.0f, dt);
        dis = view::SmoothDamp(dis, overDis, disVel, 1.0f, dt);
    } else if (showSnipe) {
        curFov = view::SmoothDamp(curFov, snipeFov, fovVel, 0.2f, dt);
        curHeight = view::SmoothDamp(curHeight, 5.0f * height, heightVel, 0.2f, dt);
        curView = view::SmoothDamp(curView, snipeView, viewVel, 0.2f, dt);
    } else {
        // With speed ratio 1, fallout 1 and length 15, the default curve aims at 1.4 * 16 + 15 =
        // 37.4.
        dis = view::SmoothDamp(dis, distanceCurve.Evaluate(velLerp) * 16.0f * fallout + length, disVel, 0.5f, dt);
        curView = view::SmoothDamp(curView, PitchFactor() * viewCurve.Evaluate(velLerp), viewVel, 0.5f, dt);
        curFov = view::SmoothDamp(curFov, fovCurve.Evaluate(velLerp), fovVel, 0.5f, dt);
    }
    ApplyFov(curFov, true);
}

// Casts a ray over the ground from the target, against the camera's present facing, and returns
// the distance to the nearest normal wall, or dis if there is none.
float CameraFllow::MaxViewDis(engine::Vector3 from) const {
    float maxDis = dis;
    const engine::Vector3 f = transform().forward();
    const Vec2f d = view::Norm({f.x, f.z});
    const b2Vec2 p1{from.x, from.z};
    const b2Vec2 p2{from.x - d.x * dis, from.z - d.y * dis};
    // Box2D needs a ray with some length; there is none when the distance is zero or the camera
    // has no ground direction.
    if (!XBox2D::Getb2World() || !(dis > 0.0f) || (p1 - p2).LengthSquared() <= 0.0f) return maxDis;
    const float cur = dis;
    XBox2D::RayCast(
        [&](b2Fixture* fix, const b2Vec2&, const b2Vec2&, float fraction) -> float {
            // Hits may come in any order, so the smallest is kept, and returning 1 lets the ray go
            // on at full length. With a distance of 40, a wall at fraction 0.25 gives 10.
            if (XBox2D::FixtureTag(fix) == XBox2D::NORMAL_WALL_DEF) maxDis = std::min(maxDis, cur * fraction);
            return 1.0f;
        },
        p1, p2);
    return maxDis;
}

void CameraFllow::AdjustHeight(float baseLength, float baseHeight, float fallout, float dt) {
    // SmoothView has already eased the snipe height; a second step here would pull it toward the
    // curve.
    if (showSnipe) return;
    const float A = heightCurve.Evaluate(0.0f), B = heightCurve.Evaluate(1.0f);
    const float span = std::fabs(A - B) * 16.0f * fallout;
    // Equal curve ends (or no fallout) leave the height at the curve's start.
    const float t = span > 0.0f ? std::clamp((dis - (std::min(A, B) * 16.0f * fallout + baseLength)) / span, 0.0f, 1.0f)
                                : 0.0f;
    curHeight = view::SmoothDamp(curHeight, heightCurve.Evaluate(t) * baseHeight * 1.5f * HeightFactor(), heightVel,
                                 0.5f, dt);
}

void CameraFllow::Place(engine::Vector3 tpos, bool turn) {
    const float r = MathSP::ClampRadian(curRotAngle);
    if (turn) transform().SetEulerAngles({curView, r * MathSP::RAD2DEG, 0.0f});
    // Steps back from the target against the yaw: at yaw 0 and distance 30 the camera stands 30
    // lower in z, at a quarter turn 30 lower in x.
    transform().SetPosition({tpos.x - dis * std::sin(r), curHeight, tpos.z - dis * std::cos(r)});
}

void CameraFllow::RefreshCam(float rotAngle, float velLerp, bool isTargetMode, float specialHeight) {
    (void)isTargetMode;
    const float dt = view::FrameDt();
    // The drag is added to a running yaw, so a single NaN would never leave it again.
    if (!std::isfinite(rotAngle)) rotAngle = 0.0f;
    if (!std::isfinite(velLerp)) velLerp = 0.0f;
    const float s = g_baseLength / 30.0f;
    // A zero height would divide the dive term by zero.
    const float fallout = specialHeight <= 0.0f || !(std::fabs(curHeight) > 0.0f) || !std::isfinite(specialHeight)
                              ? s
                              : s * (specialHeight / curHeight * 1.5f + 1.0f);
    SmoothView(velLerp, fallout, g_baseLength * 0.5f, g_baseHeight * s, dt);
    const engine::Vector3 tpos = TargetPos();
    // At game over the drag, the wall check and the kicks are skipped, so the camera can rise
    // freely from the yaw it had.
    if (isGameover) {
        Place(tpos);
        return;
    }
    // A drag as long as screenOffset turns the target yaw by an eighth of a turn. The current yaw
    // then closes a tenth of the gap per call: a gap of 1 shrinks to 0.9, then 0.81.
    targetRotAngle += rotAngle / static_cast<float>(GameConfig::screenOffset) * 0.7853982f;
    curRotAngle += (targetRotAngle - curRotAngle) * 0.1f;
    // The yaw is kept within one turn, both moved alike so the gap is kept.
    if (std::fabs(curRotAngle) > MathSP::PI_2 * 4.0f) {
        // floor also brings negative yaws into range: in units of PI_2, 4.2 becomes 0.2 and -4.2
        // becomes 0.8.
        const float turns = std::floor(curRotAngle / MathSP::PI_2) * MathSP::PI_2;
        curRotAngle -= turns;
        targetRotAngle -= turns;
    }
    // Must run before AdjustHeight and Place, which both use the shortened distance. As dis itself
    // is overwritten, the camera eases back out once the wall is gone.
    dis = MaxViewDis(tpos);
    AdjustHeight(g_baseLength, g_baseHeight * s, fallout, dt);
    // A shake or a fire kick writes the turn below, from the same yaw and
    // pitch: the plain turn is not placed first only to be written over.
    const bool kicked = isShake || isFire;
    Place(tpos, !kicked);
    if (!kicked) return;
    float pitch = curView, yaw = MathSP::ClampRadian(curRotAngle) * MathSP::RAD2DEG, roll = 0.0f;
    if (isFire) {
        fireCount += dt;
        // On the call that ends the kick the pitch stays at curView, so the turn written below
        // leaves no offset behind.
        if (fireCount > fireTime) {
            fireCount = 0.0f;
            isFire = false;
        } else {
            pitch -= fireCurve.Evaluate(std::clamp(fireCount / fireTime, 0.0f, 1.0f)) * firePower * fallout;
        }
    }
    if (isShake) {
        // blurCount only advances while a shake runs. A blur meant to last longer than its shake
        // would never reach its end and would stay on.
        if (shakeTime < blurTime) blurTime = shakeTime;
        shakeCount += dt;
        blurCount += dt;
        if (shakeCount > shakeTime) {
            shakeCount = 0.0f;
            isShake = false;
        } else {
            const float u = std::clamp(shakeCount / shakeTime, 0.0f, 1.0f);
            yaw += YshakeCurve.Evaluate(u) * shakePower * fallout;
            roll += ZshakeCurve.Evaluate(u) * shakePower * fallout;
        }
        if (blurCount > blurTime) {
            blurEnabled = false;
            blurCount = 0.0f;
        } else if (blurTime > 0.0f) {
            // The default curve fades from 1 to 0: 0.15 seconds into a blur of 0.3 gives 0.5.
            blurSize = BlurCurve.Evaluate(std::clamp(shakeCount / blurTime, 0.0f, 1.0f));
        }
    }
    transform().SetEulerAngles({pitch, yaw, roll});
    SyncBlur();
}

// Starts a fire kick, which moves only the pitch, or an explosion shake, which moves yaw and roll
// and may blur. They have separate timers and powers, so both can run together, and a new call
// restarts its own kind.
void CameraFllow::ShakeCamera(float power, bool fireCmd, bool disableBlur) {
    if (fireCmd) {
        fireCount = 0.0f;
        isFire = true;
        firePower = power;
        return;
    }
    shakeCount = 0.0f;
    shakePower = power;
    isShake = true;
    // The grey look of a sunk own ship keeps the blur off, as switching it on does.
    if (power > GameConfig::ExplosionBlurPower && !disableBlur && !grayEnabled) {
        blurEnabled = true;
        blurCount = 0.0f;
    }
    SyncBlur();
}

void CameraFllow::SetBlurFx(bool ac) {
    // Ends a running shake, whose timer would otherwise fade this blur and switch it off.
    isShake = false;
    shakeCount = blurCount = 0.0f;
    blurSize = ac ? 1.0f : 0.0f;
    blurEnabled = ac;
    SyncBlur();
}

void CameraFllow::UpdateCameraGray(bool isGray) {
    grayEnabled = isGray;
    // Grey and blur are not shown together. Taking the grey away does not bring the blur back.
    if (isGray) blurEnabled = false;
    SyncBlur();
}

Vec2f CameraFllow::GetCameraPlaneForward() const {
    const engine::Vector3 f = transform().forward();
    // Drops the height part and normalises, so the camera's pitch does not shorten the direction.
    // World z becomes the y of the result.
    return view::Norm({f.x, f.z});
}

Vec2f CameraFllow::GetCameraPlaneRight() const {
    const engine::Vector3 r = transform().right();
    return view::Norm({r.x, r.z});
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares the raw bytes, so T must be plain data without padding. Unlike ==, a NaN matches
    // the same NaN, while 0 and -0 differ.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void CameraFllow::RefreshReplayCamera(float x, float y, float fovScale) {
    const float dt = view::FrameDt();
    engine::Transform& t = transform();
    if (!isGameover) {
        curView = replayView.x;
        // A camera at the top of the scene that still holds the turn this view
        // gave it last time is left as it stands: the same turn again would
        // only mark it and all under it as moved.
        const bool asLeft = replayTurnKept_ && !t.parent() && SameBits(replayView, replayTurnOf_) &&
                            SameBits(t.localRotation(), replayTurn_);
        if (!asLeft) {
            t.SetEulerAngles(replayView);
            replayTurnOf_ = replayView;
            // Read back from the transform, since the next call compares with the rotation it
            // really holds. If anything else turns the camera in between, the bits differ and the
            // view is written again.
            replayTurn_ = t.localRotation();
            replayTurnKept_ = true;
        }
    } else {
        curView = view::SmoothDamp(curView, -25.0f * HeightFactor(), viewVel, 1.0f, dt);
        const engine::Vector3 e = transform().eulerAngles();
        // Only the pitch moves at game over; yaw and roll are taken from the current turn.
        transform().SetEulerAngles({curView, e.y, e.z});
    }
    ApplyFov(replayFov * (std::isfinite(fovScale) ? fovScale : 1.0f), true);
    replayX = x;
    replayY = y;
    // The same for its place (at the top of the scene it is the one given).
    const engine::Vector3 at{x, replayHeight, y};
    if (t.parent() || !SameBits(t.localPosition(), at)) t.SetPosition(at);
}

void CameraFllow::RefreshRecordCamera(Vec2f posMove, Vec2f viewMove, float fovScale) {
    const float dt = view::FrameDt();
    // Pitch and yaw are written before the move below, because forward and right must belong to
    // the new turn.
    RecXTargetView = MathSP::ClampDegree(RecXTargetView - viewMove.y);
    RecYTargetView = MathSP::ClampDegree(RecYTargetView + viewMove.x);
    RecFovScal = view::SmoothDamp(RecFovScal, fovScale, RecFovScalVel, 1.0f, dt);
    transform().SetEulerAngles({RecXTargetView, RecYTargetView, 0.0f});
    ApplyFov(replayFov * RecFovScal, false);
    engine::Cursor::visible = false;  // the free camera takes the mouse; leaving record mode shows it again
    // Moves along the camera's own axes, so with a pitch the forward input also changes the
    // height. The target point jumps at once and the shown position eases after it.
    RecTargetMovePos = RecTargetMovePos + transform().forward() * posMove.y + transform().right() * posMove.x;
    RecCurMovePos = view::SmoothDamp(RecCurMovePos, RecTargetMovePos, RecMoveVel, 1.0f, dt);
    transform().SetPosition(RecCurMovePos);
}

// --- chase camera -----------------------------------------------------------------------------

void SmoothFllow::OnEnable() {
    // Builds the look offset on the first enable only, so a later change to lookAtVector survives
    // switching off and on.
    if (enabledOnce) return;
    enabledOnce = true;
    lookAtVector = {0.0f, lookAtHeight, 0.0f};
}

void SmoothFllow::LateUpdate() {
    auto* t = target.get();
    if (!t) return;
    const float dt = view::FrameDt();
    parentSpeed = 0.0f;
    if (auto* body = parentRigidbody.get()) {
        const engine::Vector3 p = body->transform().position();
        // The first frame with a body only stores its place and gives speed 0. Afterwards a move
        // of 2 units in 0.02 seconds gives 100. Losing the body clears the flag, so a body that
        // appears later is not measured from an old place.
        if (hasParentPos && dt > 0.0f) parentSpeed = (p - parentPos).magnitude() / dt;
        parentPos = p;
        hasParentPos = true;
    } else {
        hasParentPos = false;
    }
    const engine::Vector3 tp = t->transform().position();
    wantedHeight = tp.y + height;
    currentHeight = transform().position().y;
    wantedRotationAngle = t->transform().eulerAngles().y;
    currentRotationAngle = transform().eulerAngles().y;
    currentRotationAngle =
        view::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime, dt);
    // Closes a share of the gap: a damping of 2 and a frame of 0.02 seconds cover 4 percent of it.
    currentHeight = engine::Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
    // A distance is no angle: plain smoothing, so a long one does not wrap at 360.
    const float wantedDistance = distance + parentSpeed * distanceMultiplier;
    // A distance that is not finite is skipped, and the camera keeps the last good one.
    if (std::isfinite(wantedDistance))
        usedDistance = view::SmoothDamp(usedDistance, wantedDistance, zVelocity, distanceSnapTime, dt);
    wantedPosition = engine::Vector3{tp.x, currentHeight, tp.z} +
                     engine::Quaternion::Euler(0.0f, currentRotationAngle, 0.0f) * engine::Vector3{0.0f, 0.0f, -usedDistance};
    transform().SetPosition(wantedPosition);
    // Comes after SetPosition, because the direction to the target depends on where the camera now
    // stands.
    transform().LookAt(tp + lookAtVector);
}

void SmoothFllow::Deserialize(const engine::Fields& f) { f.Read(*this); }
