/*
 * Turns the name of a pressed button into a configuration mode, applies it and then starts the
 * login flow.
 */
#include "lobby/login/ChooseServer.h"

#include "core/GameCoreSeam.h"
#include "engine/GameObject.h"

GameConfigMode ChooseServer::ModeOf(const std::string& name) {
    if (name == "Product") return GameConfigMode::ALPHA;
    if (name == "Develope") return GameConfigMode::DEV;
    if (name == "Lan") return GameConfigMode::LAN;
    if (name == "Test") return GameConfigMode::TEST;
    return GameConfigMode::RELEASE;
}

void ChooseServer::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    const GameConfigMode mode = ModeOf(button->name);
    // Init comes first, so the URL and the start that follow see the picked mode.
    GameConfig::Init(mode, GameConfig::MAIN_VERSION);
    GameConfig::CreateCheckURL();
    // The bridge's login starts the road, which loads the next scene.
    FlowSeam::SetStart();
}
