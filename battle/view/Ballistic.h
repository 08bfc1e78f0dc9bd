#pragma once
// Visual shells and timed drops: they carry an effect object from a start to
// an end point in the scene and report an explosion there. They decide
// nothing; hits and damage are the server's.
#include <functional>
#include <memory>
#include <vector>

#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"

namespace engine { class GameObject; }

using ExplosionCallback = std::function<void(const all_msg::PB_WS_SC_Explosion&, bool self, float height)>;

class Ballistic {
public:
    Ballistic() = default;

    // A flight's frame reads these: they come first, side by side (a shell
    // is made often, from the pool of packets: not over-aligned).
    bool isFiring = true;
    bool instMade = false;
    bool dirMode = false;
    all_msg::GUN_TYPE bulletType = all_msg::GUN_HE_CANNON;
    engine::Ref<engine::GameObject> bulletInst;
    // The flight's last point: the next one faces the shell away from it.
    engine::Vector3 lastPoint;
    bool hasLastPoint = false;
    float pastTime = 0.0f;
    float costTime = 0.0f;
    float curVx = 1.0f;
    float curVy = 1.0f;
    float gravity = 0.0f;
    Vec2f lastPos;
    engine::Vector3 sourcePos;
    engine::Vector3 ballisticDir;
    engine::Vector3 curBullet;

    all_msg::GUN_TYPE type = all_msg::GUN_NONE;
    float defaultDis = 0.0f;
    float delayCount = 0.0f, delayTime = 0.0f;
    engine::Vector3 destPos;
    ExplosionCallback expCallBack;
    bool isSelf = false;

    // Straight timed flight.
    void FireBullet(bool self, engine::Vector3 src, engine::Vector3 dest, float costT, float dealy,
                    all_msg::GUN_TYPE gtype, ExplosionCallback cb);
    // Parabola landing at sea level `distance` along the unit `direction`.
    void FireBullet(bool self, engine::Vector3 source, Vec2f direction, float distance, float speedX, float speedY,
                    float delay, all_msg::GUN_TYPE gtype, ExplosionCallback cb);
    void BulletUpdate(float dt);
    void Dispose();
    engine::GameObject* GetTransform() const { return bulletInst.get(); }
    static const char* TemplateOf(all_msg::GUN_TYPE t);

private:
    void Report();
    void Face(engine::Vector3 dir);
};
using BallisticPtr = std::shared_ptr<Ballistic>;

struct MoveDestroyerOption {
    engine::Ref<engine::GameObject> desTrans;
    bool hadObject = false;
    engine::Vector3 desFrom, desTo;
    float desTime = 0.0f;
    float desCount = 0.0f;
    all_msg::GUN_TYPE type = all_msg::GUN_NONE;
    ExplosionCallback desAction;
};

class MoveDestroyer {
public:
    static std::vector<MoveDestroyerOption>& destroyers();
    static void AddDestroyer(engine::GameObject* trans, float t, engine::Vector3 from, engine::Vector3 to,
                             all_msg::GUN_TYPE GType, ExplosionCallback cb);
    static void Refresh(float dt);
    static void Clear();
};
