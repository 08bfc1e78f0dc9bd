#pragma once
#include <functional>

// Fills the flow seam (core/GameCoreSeam.h, FlowSeam) with the flow's own
// calls: GameCore, MainMono, the platform bridge. Runs when GameCore is made,
// at the boot and when the executable registers its components; running it
// again changes nothing.
void InstallFlowSeam();
// Fills the lobby services' UI hooks (session/ServiceUi.h) with the UI
// kit and the screens; run by InstallFlowSeam.
void InstallServiceUi();
// Stores settings before any scene is up (the command line's steering choice): a
// data folder that does not take them is told on the loading screen, as a failure
// met in the boot scene is, instead of in a dialog the boot scene's load wipes.
void StoreBeforeTheScenes(const std::function<void()>& store);
