#include "app/GameHook.h"

#include "battle/hud/BattleHud.h"
#include "battle/protocol/BatNet.h"
#include "battle/controller/GameBattle.h"
#include "battle/controller/GameReplay.h"
#include "battle/view/ViewComponents.h"
#include "core/CoreComponents.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "game/FlowSeamFill.h"
#include "game/GameMain.h"
#include "engine/Registry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Engine messages go through the game's log while it is live.
    Outlog::AttachEngineLog();
    // What the subsystems ask of the flow.
    InstallFlowSeam();
    RegisterCoreComponentTypes(registry);
    // The boot: GameMain, MainMono and LoadScene.
    RegisterCoreFlowComponents(registry);
    // The battle side the core reaches through its seams.
    RegisterBattleHudComponents(registry);
    // The view's template and scene components (the lobby's look among them).
    RegisterBattleViewComponents(registry);
    InstallBattleSeams();
    InstallReplaySeam();
    CoreSeam::batNetClose = [] { BatNet::Instance().Close(); };
    CoreSeam::batNetAbort = [] { BatNet::Instance().Abort(); };
}
