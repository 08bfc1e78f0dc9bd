/*
 * Provides the vector and angle maths, the camera visibility test, and the sound, effect and
 * lock-frame helpers of the battle view. Sounds go to AudioTools and effects to PrefabManager, and
 * each request also leaves a record in a process-wide list that Count and the other queries read.
 * Those lists are trimmed by half when they reach kKeptRecords, so a count covers only the records
 * still held. ViewLockFrame runs its pulse on FrameDt, which turns an unusable frame time into
 * zero.
 */
#include "battle/view/ViewCommon.h"

#include <algorithm>
#include <cmath>

#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/PrefabManager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace view {

Vec2f Norm(Vec2f v) {
    const float l = Len(v);
    // Written as a negated test so that a NaN length is caught along with zero. {3, 4} has length
    // 5 and gives {0.6, 0.8}.
    if (!(l > 0.0f) || !std::isfinite(l)) return {0.0f, 0.0f};
    return {v.x / l, v.y / l};
}

float Bearing(Vec2f v) {
    const Vec2f u = Norm(v);
    if (u.x == 0.0f && u.y == 0.0f) return 0.0f;
    // Rounding can push a unit vector's y slightly past 1, where acos would give NaN, hence the
    // clamp.
    const float a = std::acos(std::clamp(u.y, -1.0f, 1.0f)) * MathSP::RAD2DEG;
    // acos only gives 0..180, so the sign of x picks the side: {1, 0} gives 90, while {-1, 0}
    // gives 360 - 90 = 270.
    return u.x < 0.0f ? 360.0f - a : a;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    const float delta = MathSP::DegreeDistance180(current, target);
    // At rest on its target (a turret that does not turn): the smoothing
    // would give the current angle and a zero velocity back.
    if (delta == 0.0f && velocity == 0.0f) return current;
    // The target is restated relative to current so that the smoothing never crosses the wrap the
    // long way: from 350 to 10 the delta is 20 and the goal 370. The result is not wrapped back,
    // so it may lie beyond 360.
    return SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}

engine::GameObject* FindChild(engine::GameObject* o, std::string_view path) {
    if (!o) return nullptr;
    auto* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

float Yaw(const engine::GameObject* obj) { return obj ? obj->transform().eulerAngles().y : 0.0f; }

float FrameDt() {
    const float dt = engine::Time::deltaTime();
    // Negative, infinite and NaN times all become 0, so callers need only test for a positive
    // step.
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

double EngineTime() { return engine::Time::time(); }

SightTest::SightTest(const engine::Camera* cam) {
    // Returning early leaves the default planes, with a zero normal and d = -1. Every finite point
    // then measures -1, which exceeds no radius of zero or more, so everything is seen.
    if (!cam) return;
    const engine::Transform& t = cam->transform();
    const engine::Quaternion q = t.rotation();
    const engine::Vector3 c = t.position();
    // The camera's axes in the world, from its rotation.
    const engine::Vector3 right = q * engine::Vector3::right();
    const engine::Vector3 up = q * engine::Vector3::up();
    const engine::Vector3 ahead = q * engine::Vector3::forward();
    const float aspect = cam->aspect();
    // Per unit ahead for a lens, the box's half sizes for an orthographic view.
    const bool ortho = cam->orthographic;
    const float halfH = ortho ? cam->orthographicSize : cam->TanHalfFov();
    const float halfW = halfH * aspect;
    // A lens that cannot be read sees everything rather than nothing.
    if (!(std::isfinite(halfW) && std::isfinite(halfH) && halfW > 0.0f && halfH > 0.0f)) return;
    auto side = [&](engine::Vector3 n, float offset) {
        // Folds the camera's position into d, so that n . p + d equals n . (p - c) + offset and
        // Out can take world points directly.
        return Side{n.x, n.y, n.z, offset - (n.x * c.x + n.y * c.y + n.z * c.z)};
    };
    if (ortho) {
        // The distance ahead plays no part here. With halfW 10, a point 12 to the right measures
        // 12 - 10 = 2 outside, so a ball of radius 3 there is still seen.
        planes_ = {side(right, -halfW), side(-right, -halfW), side(up, -halfH), side(-up, -halfH)};
        return;
    }
    // right - ahead * halfW has length sqrt(1 + halfW * halfW). Scaling it to 1 makes the plane
    // distance a true length that can be compared with a radius. With halfW 1, a point 10 ahead
    // and 14 to the right measures (14 - 10) * 0.707, about 2.83: radius 3 is seen, radius 2 is
    // not.
    const float kW = 1.0f / std::sqrt(1.0f + halfW * halfW), kH = 1.0f / std::sqrt(1.0f + halfH * halfH);
    planes_ = {side((right - ahead * halfW) * kW, 0.0f), side((-right - ahead * halfW) * kW, 0.0f),
               side((up - ahead * halfH) * kH, 0.0f), side((-up - ahead * halfH) * kH, 0.0f)};
}

}  // namespace view

// --- sounds ---------------------------------------------------------------------------

std::vector<ViewSoundPtr>& ViewAudio::Played() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& played = *new std::vector<ViewSoundPtr>();
    return played;
}

ViewSoundPtr ViewAudio::PlaySE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                               float volume, const std::string& tag) {
    auto s = std::make_shared<ViewSound>();
    s->source = AudioTools::Instance().PlaySE(name, target, delay, loop, volume, tag);
    s->name = name;
    s->tag = tag;
    s->volume = volume;
    s->delay = delay;
    s->loop = loop;
    // Trimming comes before the push, so the list never grows past kKeptRecords here: at 1024 the
    // oldest 512 go and the new one makes 513. A caller's pointer keeps its dropped sound alive.
    auto& list = Played();
    // A long battle keeps the newest sounds only (its memory stays flat).
    if (list.size() >= kKeptRecords) list.erase(list.begin(), list.begin() + kKeptRecords / 2);
    list.push_back(s);
    return s;
}

void ViewAudio::EndLoop(const ViewSoundPtr& s) {
    if (!s) return;
    // The record reads as not playing at once, although the source may still be sounding its last
    // pass.
    s->loop = false;
    s->playing = false;
    if (engine::AudioSource* src = s->source.get()) src->loop = false;  // it ends after its current pass
}

int ViewAudio::Count(const std::string& name) {
    int n = 0;
    for (const auto& s : Played()) n += s->name == name ? 1 : 0;
    return n;
}

void ViewAudio::Clear() { Played().clear(); }

// --- pooled effects ----------------------------------------------------------------------

std::vector<ViewFx>& ViewEffects::Placed() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& placed = *new std::vector<ViewFx>();
    return placed;
}

void ViewEffects::Record(ViewFx fx) {
    auto& list = Placed();
    if (list.size() >= kKeptRecords) list.erase(list.begin(), list.begin() + kKeptRecords / 2);
    list.push_back(std::move(fx));
}

engine::GameObject* ViewEffects::Create(const std::string& name, engine::Vector3 pos, engine::Vector3 euler,
                                        engine::Transform* parent) {
    return Create(name, pos, euler, engine::Quaternion::Euler(euler), parent);
}

engine::GameObject* ViewEffects::Create(const std::string& name, engine::Vector3 pos, engine::Vector3 euler,
                                        engine::Quaternion rotation, engine::Transform* parent) {
    // Recorded before the pool is looked at, so the request counts even when no object comes of
    // it.
    Record({name, pos, euler});
    if (!PrefabManager::instance) return nullptr;
    return PrefabManager::instance->Create(name, pos, rotation, parent);
}

engine::GameObject* ViewEffects::CreateLocal(const std::string& name, engine::Transform* parent,
                                             engine::Vector3 localPos, engine::Vector3 localEuler,
                                             engine::Vector3 localScale) {
    engine::GameObject* g = PrefabManager::instance ? PrefabManager::instance->Create(name, parent) : nullptr;
    if (g) {
        // Placed before the record is made, because the world position is read back from the
        // object. Without an object, localPos is recorded as given.
        g->transform().SetLocalPosition(localPos);
        g->transform().SetLocalRotation(engine::Quaternion::Euler(localEuler));
        g->transform().SetLocalScale(localScale);
    }
    Record({name, g ? g->transform().position() : localPos, localEuler});
    return g;
}

void ViewEffects::Destroy(engine::GameObject* obj) {
    if (obj && PrefabManager::instance) PrefabManager::instance->Destory(obj);
}

int ViewEffects::Count(const std::string& name) {
    int n = 0;
    for (const auto& f : Placed()) n += f.name == name ? 1 : 0;
    return n;
}

// The pointer leads into the list itself, so the next effect placed, or Clear, may invalidate it.
const ViewFx* ViewEffects::Last(const std::string& name) {
    const auto& list = Placed();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void ViewEffects::Clear() { Placed().clear(); }

// --- lock frame ---------------------------------------------------------------------------

void LockFrame::SetShown(bool b) { gameObject().SetActive(b); }
bool LockFrame::IsShown() const { return gameObject().activeSelf(); }

void ViewLockFrame::Update() {
    const float dt = view::FrameDt();
    if (!(dt > 0.0f)) return;
    // A triangle wave, one second up and one second down. At 0.95 and rising, a frame of 0.1 gives
    // 1.05, which is held at 1 and turns the pulse downwards.
    tween += rising ? dt : -dt;
    if (tween >= 1.0f) {
        tween = 1.0f;
        rising = false;
    } else if (tween <= 0.0f) {
        tween = 0.0f;
        rising = true;
    }
}

float ViewLockFrame::GetTrueLerp() const {
    const float area = GameConfig::forecastTargetArea > 0.0f ? GameConfig::forecastTargetArea : 1.0f;
    // With an area of 0.5, a tween of 0.25 gives 0.5 and one of 0.6 gives a full 1, so the lock
    // reads complete for part of each pulse. An area of zero or less counts as 1, which avoids
    // dividing by zero.
    return tween > area ? 1.0f : tween / area;
}
