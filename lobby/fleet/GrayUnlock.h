#pragma once
// The bloom pulse of the stage camera when a ship has just been built: the
// threshold and intensity rise from their rest values to their peak and fall
// back, `unlockTime` seconds each way.
#include "engine/Component.h"
#include "engine/GameObject.h"

class TarnwickBloom;

class GrayUnlock : public engine::Component {
public:
    engine::Ref<TarnwickBloom> bloom;
    float baseThreadhold = 0.2f, baseIntensity = 0.4f;
    float targetThreadhold = 1.0f, targetIntensity = 2.5f;
    float unlockTime = 2.0f;
    float unlockCount = 0;
    bool isGs = true;
    bool isPlaying = false;

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void Play();
    void Stop();
    bool isUnlocking() const { return isPlaying; }
    // One frame of the pulse over dt seconds (Update's work).
    void Step(float dt);
};
