/*
 * Binds component classes of the core to the text names by which scenes and templates ask for
 * them, all in one call on the caller's registry.
 */
#include "core/CoreComponents.h"

#include "core/AudioManager.h"
#include "core/ConfigData.h"
#include "core/LoadingTools.h"
#include "core/PrefabManager.h"
#include "core/ShowFps.h"
#include "core/SmallComponents.h"
#include "core/TextureLoader.h"
#include "engine/Registry.h"

void RegisterCoreComponentTypes(engine::ComponentRegistry& r) {
    // The string is separate from the class name: renaming a class must leave its string
    // unchanged, or content that uses the old name no longer finds it.
    r.Add<DoNotDis>("DoNotDis");
    r.Add<UnloadBg>("UnloadBg");
    r.Add<RotKeep>("RotKeep");
    r.Add<PrefabManager>("PrefabManager");
    r.Add<ConfigData>("ConfigData");
    r.Add<CreateBundle>("CreateBundle");
    r.Add<LoadingTools>("LoadingTools");
    r.Add<LoadingUI>("LoadingUI");
    r.Add<LoadingBattleGround>("LoadingBattleGround");
    r.Add<LoadingPan>("LoadingPan");
    r.Add<ShowFps>("ShowFps");
    r.Add<DebugScreen>("DebugScreen");
    r.Add<ProfilerOverlay>("ProfilerOverlay");
    r.Add<AudioManager>("AudioManager");
    r.Add<TextureLoader>("TextureLoader");
}
