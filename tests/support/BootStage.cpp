/*
 * Builds a bootable client in a temporary folder and takes it down again. Open copies the current
 * device first, so that Close can put it back whatever the test did to it. ResetFlow touches
 * neither the engine nor the folder, and Open does not call it, so a test calls it separately.
 */
#include "tests/support/BootStage.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "game/MainMono.h"
#include "session/HttpConnection.h"
#include "ui/TipTools.h"
#include "platform/NativeMgr.h"

namespace testing_support {

using nlohmann::json;

void BootStage::Open(const std::string& tempPrefix, bool chooseServer) {
    savedDevice_ = HostDevice::Current();
    content = engine::testkit::MakeTempDir(tempPrefix);
    std::filesystem::create_directories(content / "prefabs" / "Prefab");
    std::ofstream(content / "prefabs" / "Prefab" / "MainMono.json")
        << R"({"name": "MainMono", "components": [{"type": "MainMono"}]})";
    engine::EngineSettings s;
    s.contentDir = content;
    eng = std::make_unique<engine::testkit::ScopedEngine>(s);
    // The path comes from the engine, so this can only follow its construction.
    FileSystem::dataPathOverride = eng->dataDir().string();
    RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
    // One object carrying one LoadScene component; the scenes registered after it hold no objects.
    engine::SceneManager::RegisterScene(
        "NewLoading", json{{"objects", {{{"name", "LoadScene"}, {"components", {{{"type", "LoadScene"}}}}}}}});
    engine::SceneManager::RegisterScene("NewOutside", json{{"objects", json::array()}});
    if (chooseServer) engine::SceneManager::RegisterScene("ChooseServer", json{{"objects", json::array()}});
}

void BootStage::ResetFlow() {
    GameConfig::ResetDefaults();
    CoreSeam::Reset();
    LoadScene::ResetSteering();
    TipTools::Reset();
    GameCore::DestroyInstance();
    HttpConnection::DestroyInstance();
    NativeMgr::DestroyInstance();
    KeelhornFileMgr::DestroyInstance();
    MainMono::startCount = 0;
}

void BootStage::Close(const std::function<void()>& afterEngine) {
    // The engine stops before the singletons go, so no scene still runs while they are destroyed.
    eng.reset();
    GameCore::DestroyInstance();
    HttpConnection::DestroyInstance();
    // The default argument is an empty function, and calling one would throw.
    if (afterEngine) afterEngine();
    NativeMgr::DestroyInstance();
    KeelhornFileMgr::DestroyInstance();
    HostDevice::Current() = savedDevice_;
    GameConfig::ResetDefaults();
    CoreSeam::Reset();
    LoadScene::ResetSteering();
    FileSystem::dataPathOverride.clear();
    // Last, once the engine reading the folder is gone.
    std::filesystem::remove_all(content);
}

}  // namespace testing_support
