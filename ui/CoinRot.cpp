/*
 * Advances the coin's spin by frame time through a rise, a slowdown and a final snap to the chosen
 * face.
 */
#include "ui/CoinRot.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

void CoinRot::Update() { Step(engine::Time::deltaTime()); }

void CoinRot::Play(int settleFace, std::function<void()> onSettled) {
    face = settleFace == 1 ? 1 : 0;
    callback = std::move(onSettled);
    elapsed = 0;
    speed = 0;
    isRotating = true;
}

void CoinRot::Step(float dt) {
    if (!isRotating || dt <= 0) return;
    elapsed += dt;
    // Zero or negative phase times end their phase at once.
    if (elapsed < spinUpTime) {
        speed = maxSpeed * elapsed / spinUpTime;
    } else if (elapsed < spinUpTime + slowTime) {
        // With the default times, 0.75 seconds in is halfway down: 1440 * (1 - 0.45 / 0.9) = 720.
        speed = maxSpeed * (1.0f - (elapsed - std::max(spinUpTime, 0.0f)) / slowTime);
    } else {
        speed = 0;
        angle = face == 1 ? 180.0f : 0.0f;
        transform().SetLocalEulerAngles({0, angle, 0});
        isRotating = false;
        // Moved out before the call, so a Play made from inside it keeps its own new callback.
        auto done = std::move(callback);
        callback = nullptr;
        if (done) done();
        return;
    }
    angle = std::fmod(angle + speed * dt, 360.0f);
    transform().SetLocalEulerAngles({0, angle, 0});
}
