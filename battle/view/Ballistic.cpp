/*
 * Flies visual shells along a straight line or a parabola and runs a separate list of timed drops.
 * For a shell, one of the two FireBullet calls sets up the flight, then repeated BulletUpdate
 * calls wait out the delay, create the model, move it and finally pass the end point to the
 * callback through Report. The model stays in the scene until Dispose hands it back to
 * PrefabManager. MoveDestroyer keeps its drops in one shared list, which Refresh advances, and
 * returns a drop's object itself on arrival.
 */
#include "battle/view/Ballistic.h"

#include <cmath>

#include "core/PrefabManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {
bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

const char* Ballistic::TemplateOf(all_msg::GUN_TYPE t) {
    switch (t) {
        case all_msg::GUN_AP_CANNON: return "APBullet";
        case all_msg::GUN_TORPEDO: return "torpedoBullet";
        case all_msg::GUN_SUB_GUN: return "SmallBullet";
        case all_msg::GUN_BURN_CANNON: return "BurnBullet";
        case all_msg::GUN_AIR_DEFENSE: return "AirGunBullet";
        case all_msg::GUN_DEPTH_BOMB: return "DepthBomb";
        default: return "Bullet";
    }
}

void Ballistic::FireBullet(bool self, engine::Vector3 src, engine::Vector3 dest, float costT, float dealy,
                           all_msg::GUN_TYPE gtype, ExplosionCallback cb) {
    sourcePos = curBullet = src;
    destPos = dest;
    isSelf = self;
    dirMode = true;
    lastPos = {};
    type = bulletType = gtype;
    ballisticDir = (dest - src).normalized();
    // A zero, negative or non-finite time becomes 0, which ends the flight on the first update
    // after the model is made.
    costTime = std::isfinite(costT) && costT > 0.0f ? costT : 0.0f;
    pastTime = 0.0f;
    delayCount = 0.0f;
    delayTime = std::isfinite(dealy) ? dealy : 0.0f;
    isFiring = true;
    expCallBack = std::move(cb);
}

void Ballistic::FireBullet(bool self, engine::Vector3 source, Vec2f direction, float distance, float speedX,
                           float speedY, float delay, all_msg::GUN_TYPE gtype, ExplosionCallback cb) {
    dirMode = false;
    sourcePos = curBullet = source;
    isSelf = self;
    lastPos = {};
    ballisticDir = {direction.x, 0.0f, direction.y};
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    // A shell without horizontal speed (or distance) lands where it starts
    // instead of flying for ever.
    const float T = std::isfinite(speedX) && speedX > 0.0f ? distance / speedX : 0.0f;
    costTime = std::isfinite(T) ? T : 0.0f;
    defaultDis = distance;
    curVx = speedX;
    curVy = std::isfinite(speedY) ? speedY : 0.0f;
    pastTime = 0.0f;
    // Solves source.y + curVy * T - gravity * T * T / 2 = 0 for gravity, so that the shell meets
    // height 0 just at time T. With distance 100, speedX 50, height 10 and speedY 5, T is 2 and
    // gravity is 2 * (10 + 10) / 4 = 10.
    gravity = costTime > 0.0f ? 2.0f * (source.y + costTime * curVy) / (costTime * costTime) : 0.0f;
    lastPoint = source;
    hasLastPoint = true;
    type = gtype;
    // type still picks the torpedo model, while bulletType is what the explosion reports and what
    // keeps the shell level in flight.
    bulletType = gtype == all_msg::GUN_TORPEDO ? all_msg::GUN_NONE : gtype;
    delayCount = 0.0f;
    delayTime = std::isfinite(delay) ? delay : 0.0f;
    isFiring = true;
    expCallBack = std::move(cb);
}

void Ballistic::Face(engine::Vector3 dir) {
    auto* o = bulletInst.get();
    // Written as a negated comparison so that a NaN length is refused as well; the model then
    // keeps its rotation.
    if (!o || !(dir.sqrMagnitude() > 0.0f) || !Finite(dir)) return;
    o->transform().SetRotation(engine::Quaternion::LookRotation(dir));
}

void Ballistic::BulletUpdate(float dt) {
    if (!isFiring) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // The update that ends the delay only makes the model; flight time starts with the next one.
    // With a delay of 0.1 and steps of 0.06, the model appears on the second update and pastTime
    // becomes 0.06 on the third.
    if (!instMade) {
        delayCount += dt;
        if (delayCount < delayTime) return;
        // Set even when there is no PrefabManager, so the flight still runs and reports without a
        // model.
        instMade = true;
        if (PrefabManager::instance) {
            bulletInst = PrefabManager::instance->Create(TemplateOf(type), sourcePos, engine::Quaternion::identity(),
                                                         nullptr);
            if (auto* o = bulletInst.get()) o->transform().SetLocalScale(engine::Vector3::one());
            Face(ballisticDir);
        }
        return;
    }
    pastTime += dt;
    if (dirMode) {
        const float t = costTime > 0.0f ? std::min(1.0f, pastTime / costTime) : 1.0f;
        curBullet = engine::Vector3::Lerp(sourcePos, destPos, t);
        if (auto* o = bulletInst.get()) o->transform().SetPosition(curBullet);
        if (pastTime >= costTime) {
            isFiring = false;
            Report();
        }
        return;
    }
    // lastPos holds the way flown from sourcePos: x along the ground, y in height. The last
    // hundredth of a second is left to the landing branch.
    if (costTime - pastTime > 0.01f) {
        // The height must use curVy from before this step's gravity; that makes the sum exact for
        // constant gravity at any frame length. With curVy 5, gravity 10 and dt 0.1, the shell
        // rises 0.45 and curVy drops to 4.
        lastPos.y += curVy * dt - gravity * dt * dt / 2.0f;
        curVy -= gravity * dt;
        lastPos.x += curVx * dt;
        curBullet = sourcePos + ballisticDir * lastPos.x + engine::Vector3{0.0f, lastPos.y, 0.0f};
        // The shell faces along the line from its previous point to this one, so its nose follows
        // the arc.
        engine::Vector3 v = curBullet - (hasLastPoint ? lastPoint : sourcePos);
        if (bulletType == all_msg::GUN_NONE || bulletType == all_msg::GUN_TORPEDO) v.y = 0.0f;
        if (auto* o = bulletInst.get()) {
            engine::Transform& t = o->transform();
            const engine::Vector3 s = t.localScale();
            if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) t.SetLocalScale(engine::Vector3::one());
            // Placed and faced at once (the shell's subtree marked once), as Face would turn it.
            if (v.sqrMagnitude() > 0.0f && Finite(v))
                t.SetPositionAndLookRotation(curBullet, v);
            else
                t.SetPosition(curBullet);
        }
    } else {
        // Lands on the computed point instead of the summed one, so rounding over many frames does
        // not shift the explosion.
        curBullet = sourcePos + ballisticDir * defaultDis;
        curBullet.y = 0.0f;
        isFiring = false;
        // Fields are still written after this call, so the callback must leave this object alive.
        Report();
    }
    // Only the last point steers the facing: no trail of points is kept.
    lastPoint = curBullet;
    hasLastPoint = true;
}

// The message's x and y are the ground plane, the scene's x and z. Height goes separately: the
// real one for air defence shells, a fixed 0.1 for other types.
void Ballistic::Report() {
    if (!expCallBack) return;
    all_msg::PB_WS_SC_Explosion exp;
    exp.set_x(curBullet.x);
    exp.set_y(curBullet.z);
    exp.set_type(bulletType);
    expCallBack(exp, isSelf, type == all_msg::GUN_AIR_DEFENSE ? curBullet.y : 0.1f);
}

void Ballistic::Dispose() {
    if (auto* o = bulletInst.get(); o && PrefabManager::instance) PrefabManager::instance->Destory(o);
    bulletInst = nullptr;
    // The pool's batch may keep the shell a while: it keeps nothing of the battle.
    isFiring = false;
    expCallBack = nullptr;
    hasLastPoint = false;
}

// --- timed drops ---------------------------------------------------------------------------

std::vector<MoveDestroyerOption>& MoveDestroyer::destroyers() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& list = *new std::vector<MoveDestroyerOption>();
    return list;
}

void MoveDestroyer::AddDestroyer(engine::GameObject* trans, float t, engine::Vector3 from, engine::Vector3 to,
                                 all_msg::GUN_TYPE GType, ExplosionCallback cb) {
    MoveDestroyerOption o;
    o.desTrans = trans;
    o.hadObject = trans != nullptr;
    o.desFrom = from;
    o.desTo = to;
    o.desTime = trans ? t : 0.0f;
    o.type = GType;
    o.desAction = std::move(cb);
    destroyers().push_back(std::move(o));
}

void MoveDestroyer::Refresh(float dt) {
    auto& list = destroyers();
    for (size_t i = 0; i < list.size();) {
        auto& o = list[i];
        auto* obj = o.desTrans.get();
        // The object has gone in the meantime: the entry is dropped and its action is not called.
        if (!obj) {
            list.erase(list.begin() + static_cast<long>(i));
            continue;
        }
        o.desCount += dt;
        // A time of zero or less fails this test at once, so the division below cannot meet a
        // zero. An entry of 2 seconds stands a quarter of the way after 0.5.
        if (o.desCount < o.desTime) {
            obj->transform().SetPosition(engine::Vector3::Lerp(o.desFrom, o.desTo, o.desCount / o.desTime));
            ++i;
            continue;
        }
        obj->transform().SetPosition(o.desTo);
        // Taken out before the erase, which leaves o dangling. The action runs last, so it may
        // itself add or clear drops: the loop checks the size and fetches its entry afresh.
        auto action = std::move(o.desAction);
        const auto to = o.desTo;
        const auto type = o.type;
        if (PrefabManager::instance) PrefabManager::instance->Destory(obj);
        list.erase(list.begin() + static_cast<long>(i));
        if (action) {
            all_msg::PB_WS_SC_Explosion exp;
            exp.set_x(to.x);
            exp.set_y(to.z);
            exp.set_type(type);
            action(exp, false, type == all_msg::GUN_AIR_DEFENSE ? to.y : 0.1f);
        }
    }
}

// Returns the objects still under way and drops their actions uncalled, so no explosion is
// reported for them.
void MoveDestroyer::Clear() {
    auto& list = destroyers();
    for (auto& o : list)
        if (auto* obj = o.desTrans.get(); obj && PrefabManager::instance) PrefabManager::instance->Destory(obj);
    list.clear();
}
