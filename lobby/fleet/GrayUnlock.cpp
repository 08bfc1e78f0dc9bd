/*
 * Raises a bloom effect to a peak and lets it fall back, driven by one counter that runs up to
 * unlockTime and down again. Play restarts the pulse from zero, Update advances it through Step,
 * and Stop ends it at once with the rest values put back.
 */
#include "lobby/fleet/GrayUnlock.h"

#include <algorithm>

#include "core/CameraEffects.h"
#include "engine/Registry.h"
#include "engine/Time.h"

void GrayUnlock::Deserialize(const engine::Fields& f) {
    f.GetRef("bloom", bloom);
    f.Get("baseThreadhold", baseThreadhold);
    f.Get("baseIntensity", baseIntensity);
    f.Get("targetThreadhold", targetThreadhold);
    f.Get("targetIntensity", targetIntensity);
    f.Get("unlockTime", unlockTime);
}

void GrayUnlock::Awake() {
    if (!bloom) bloom = GetComponent<TarnwickBloom>();
}

void GrayUnlock::Play() {
    unlockCount = 0;
    isGs = true;
    isPlaying = true;
    if (bloom) bloom->SetEnabled(true);
}

void GrayUnlock::Stop() {
    unlockCount = 0;
    isGs = true;
    isPlaying = false;
    if (bloom) {
        bloom->threshold = baseThreadhold;
        bloom->intensity = baseIntensity;
        bloom->SetEnabled(false);
    }
}

void GrayUnlock::Update() { Step(engine::Time::deltaTime()); }

void GrayUnlock::Step(float dt) {
    if (!isPlaying) {
        // While no pulse runs, a bloom enabled from elsewhere is switched off again on the next
        // step.
        if (bloom && bloom->enabled()) bloom->SetEnabled(false);
        return;
    }
    if (isGs) {
        unlockCount += dt;
        if (unlockCount >= unlockTime) {
            isGs = false;
            return;
        }
    } else if (unlockCount > 0) {
        unlockCount -= dt;
    } else {
        // With a positive unlockTime the step before has already written the rest values, so only
        // the switch-off remains.
        isPlaying = false;
        if (bloom) bloom->SetEnabled(false);
        return;
    }
    // A zero or negative rise time reads as the peak, not a division by zero.
    const float t = unlockTime > 0 ? std::clamp(unlockCount / unlockTime, 0.0f, 1.0f) : 1.0f;
    if (bloom) {
        // With the default values, 0.5 of 2 seconds gives t = 0.25, a threshold of 0.4 and an
        // intensity of 0.925.
        bloom->threshold = baseThreadhold + (targetThreadhold - baseThreadhold) * t;
        bloom->intensity = baseIntensity + (targetIntensity - baseIntensity) * t;
    }
}
