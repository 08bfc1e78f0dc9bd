#pragma once
// Taking a faded-out panel's touch areas away, and giving the same ones back.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "widgets/BoxCollider.h"

namespace widgets {

// Switches off the colliders under root (root included) that are on, and hands
// them back so that exactly those come on again: a panel faded out takes no taps,
// and one switched off on purpose stays off when the panel returns.
std::vector<engine::Ref<BoxCollider>> TouchOff(engine::GameObject* root);
void TouchOn(std::vector<engine::Ref<BoxCollider>>& off);

}  // namespace widgets
