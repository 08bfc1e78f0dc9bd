#pragma once
// Fills the flow seam (core/GameCoreSeam.h, FlowSeam) with the flow's own
// calls: GameCore, MainMono, the platform bridge. Runs when GameCore is made,
// at the boot and when the executable registers its components; running it
// again changes nothing.
void InstallFlowSeam();
// Fills the lobby services' UI hooks (session/ServiceUi.h) with the UI
// kit and the screens; run by InstallFlowSeam.
void InstallServiceUi();
