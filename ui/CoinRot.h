#pragma once
// A reward coin that spins up about its vertical axis, slows down and settles
// on one face (0 front, 1 back), then calls back once.
#include <functional>

#include "engine/Component.h"
#include "engine/Registry.h"

class CoinRot : public engine::Component {
public:
    float maxSpeed = 1440;    // degrees per second at the top of the spin
    float spinUpTime = 0.3f;  // seconds from rest to maxSpeed
    float slowTime = 0.9f;    // seconds from maxSpeed back to rest
    int face = 0;
    float speed = 0;  // degrees per second now
    float angle = 0;  // about the vertical axis, 0..360
    float elapsed = 0;
    bool isRotating = false;
    std::function<void()> callback;

    template <class V> void Visit(V& v) { v("maxSpeed", maxSpeed); v("spinUpTime", spinUpTime); v("slowTime", slowTime); }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    void Update() override;

    // Starts a spin from the current angle; a spin under way starts over.
    void Play(int settleFace, std::function<void()> onSettled);
    // One frame of dt seconds.
    void Step(float dt);
};
