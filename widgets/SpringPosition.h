#pragma once
// The spring mover: eases a position toward a target at a given strength.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widget.h"

namespace widgets {

// Eases the object's position toward `target`: each frame the remaining
// distance shrinks by the factor e^(-strength * dt). Finishes (and switches
// itself off) when close enough.
class SpringPosition : public engine::Component {
public:
    Vector3 target;
    float strength = 10;
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    std::function<void()> onFinished;

    static SpringPosition* Begin(GameObject* go, Vector3 pos, float strength);
    void Update() override;

private:
    float threshold_ = 0;
};

}  // namespace widgets
