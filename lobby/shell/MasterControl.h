#pragma once
// The lobby root as the UI base classes see it: the pop-up level references
// that pop-ups register with, and the ship camera gestures of the ship page.
// The lobby root's pages, bars and tick build on this class.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

class MasterControl : public engine::Component {
public:
    static constexpr int SHOP_PANEL = 0, LEGION_PANEL = 1, HALL_PANEL = 2, SHIP_PANEL = 3, BATTLE_PANEL = 4;

    // The pop-ups open at levels 1, 2 and 3.
    engine::Ref<engine::GameObject> ActiveOP, ActiveSP, ActiveTP;

    // The lobby ship camera: turn by a drag delta, zoom by a pinch change.
    std::function<void(engine::Vector2)> cameraAround;
    std::function<void(float)> cameraZoom;
};
