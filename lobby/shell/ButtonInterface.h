#pragma once
// Base of components that receive the release of a touch on a button under
// them; the button binding calls procTouchUp with the touched object.
#include "engine/Component.h"
#include "engine/GameObject.h"

class ButtonInterface : public engine::Component {
public:
    virtual void procTouchUp(engine::GameObject* button) { (void)button; }
};
