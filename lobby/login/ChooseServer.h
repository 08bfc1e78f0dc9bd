#pragma once
// The configuration picker of the LAN build (scene "ChooseServer"): each
// button names a configuration mode; the pick sets it up and starts the
// login road through the platform bridge.
#include <string>

#include "core/GameConfig.h"
#include "ui/ButtonInterface.h"

class ChooseServer : public ButtonInterface {
public:
    // The mode a button stands for, by the button object's name; any other
    // name is RELEASE.
    static GameConfigMode ModeOf(const std::string& buttonName);

    void procTouchUp(engine::GameObject* button) override;
};
