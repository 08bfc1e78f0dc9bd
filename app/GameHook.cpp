#include "app/GameHook.h"

#include "core/CoreComponents.h"
#include "core/GameMain.h"
#include "engine/Registry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterCoreComponentTypes(registry);
    // The boot: GameMain, MainMono and LoadScene.
    RegisterCoreFlowComponents(registry);
}
