#pragma once
// The lobby root as the UI base classes see it: the pop-up level references
// that pop-ups register with, and the ship camera gestures of the ship page.
// The lobby root (lobby/root/MasterControl.h) derives from it; the UI kit
// never sees more of the root than this.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class MasterControlBase : public engine::Component {
public:
    // The latest pop-ups opened at levels 1, 2 and 3, and their properties.
    engine::Ref<engine::GameObject> activeOP, activeSP, activeTP;
    engine::GameObject* ActiveOP() const { return activeOP.get(); }
    engine::GameObject* ActiveSP() const { return activeSP.get(); }
    engine::GameObject* ActiveTP() const { return activeTP.get(); }
    void ActiveOP(engine::GameObject* go) { activeOP = go; }
    void ActiveSP(engine::GameObject* go) { activeSP = go; }
    void ActiveTP(engine::GameObject* go) { activeTP = go; }

    // The lobby ship camera: turn by a drag delta, zoom by a pinch change.
    std::function<void(engine::Vector2)> cameraAround;
    std::function<void(float)> cameraZoom;
};
