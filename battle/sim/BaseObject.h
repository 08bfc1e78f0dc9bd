#pragma once
// Base of every battle object, simulation and view: id, life state and the
// pose queue through which positions flow from the 10-frame-per-second
// simulation to the views.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MathSP.h"

enum class ObjectState : int { ALIVE = 0, APPEAR = 1, SHIPDOWN = 2, DEAD = 3, READY = 4 };

class BasePhysicsObject;
class PhysicsShipObj;

class BaseObject {
public:
    BaseObject() = default;
    virtual ~BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    // The physics body or the ship behind this object, or null: what a
    // dynamic cast would give, asked by the world's loops over every ship in
    // every step.
    virtual BasePhysicsObject* AsBody() { return nullptr; }
    virtual PhysicsShipObj* AsShip() { return nullptr; }

    uint32_t GetId() const { return id; }
    ObjectState GetState() const { return state; }
    void SetState(ObjectState s) { state = s; }
    // Null until the first sample (or until the owner creates it).
    PoseQueue* GetShipPosQueue() { return shipPosQueue.get(); }

    // A view drains its queue as it blends; without one (a headless battle,
    // a view that lags) the queue keeps only the newest samples, so memory
    // does not grow with the battle's length. 64 samples are 6.4 s of frames.
    static constexpr size_t POSE_QUEUE_MAX = 64;
    // Appends a sample, dropping the oldest beyond POSE_QUEUE_MAX.
    void PushPose(const Vec4f& sample) {
        if (!shipPosQueue) shipPosQueue = std::make_unique<PoseQueue>();
        while (shipPosQueue->size() >= POSE_QUEUE_MAX) shipPosQueue->pop_front();
        shipPosQueue->push_back(sample);
    }

    uint32_t id = 0;
    ObjectState state = ObjectState::ALIVE;
    std::unique_ptr<PoseQueue> shipPosQueue;  // samples (x, y, rotation, dt)
    // Interpolation storage of a view object.
    float smoothCount = 0.f;
    float smoothTime = 0.f;
    Vec3f smoothPRdis;
    float lastTime = 0.f;
    Vec4f lastPrs;
    bool allowCreatePos = false;
};
