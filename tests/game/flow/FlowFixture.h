/*
 * Gives each test its own singletons and routes the core's outside calls into counters and clocks
 * that the test can read and move. Tests call GameCore directly; the core then gets a FakeBattle
 * through the createBattle hook, switches between empty scenes and reads time from monoMs and
 * utcMs. The hooks, clocks and singletons are static, so TearDown takes out what SetUp installed
 * before the next test begins.
 */
#pragma once
// A fresh engine, settings store and core for each flow test, with the
// scenes the core switches between registered in code and the clocks under
// the test's control.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "game/GameCore.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "game/LoadScene.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/HttpConnection.h"
#include "ui/TipTools.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostDevice.h"

// A battle controller that only counts what the core asks of it.
struct FakeBattle : GameBattleSeam {
    int updates = 0, fixedUpdates = 0, starts = 0;
    bool started = true;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    bool IsStart() const override { return started; }
    void StartGame(engine::GameObject*, engine::GameObject*, engine::GameObject*) override { ++starts; }
};

struct FlowFixture : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    HostDevice savedDevice;
    int64_t monoMs = 1'000'000;
    int64_t utcMs = 1'700'000'000'000;
    int aborts = 0, closes = 0, battlesMade = 0;
    // Shared with the core, so a test can still read the counters after the core has let go of the
    // battle.
    std::shared_ptr<FakeBattle> lastBattle;

    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        savedDevice = HostDevice::Current();
        FileSystem::dataPathOverride = eng->dataDir().string();
        // Each scene has an empty object list, so a switch changes the active scene without
        // creating objects.
        for (const char* name : {"NewLogin", "NewLoading", "NewOutside", "ChooseServer"})
            engine::SceneManager::RegisterScene(name, nlohmann::json{{"objects", nlohmann::json::array()}});
        GameConfig::ResetDefaults();
        GameConfig::CHOOSE_SERVER = false;
        CoreSeam::Reset();
        LoadScene::ResetSteering();
        TipTools::Reset();
        ChatSocket::ResetForTests();
        // No version service here: the check hands over at once.
        CheckVersion::runner = [](CheckVersion& cv) { cv.Succeed(GameConfig::HTTP_URL, ""); };
        GameTime::timeDif = 0;
        // Reads the member at each call, so adding to monoMs in a test moves the core's time at
        // once.
        GameTime::monotonicMsClock = [this] { return monoMs; };
        GameTime::utcMsClock = [this] { return utcMs; };
        CoreSeam::batNetAbort = [this] { ++aborts; };
        CoreSeam::batNetClose = [this] { ++closes; };
        CoreSeam::createBattle = [this](const std::string&) {
            ++battlesMade;
            lastBattle = std::make_shared<FakeBattle>();
            return lastBattle;
        };
        // Dropped and opened again only after dataPathOverride points at this engine's folder, so
        // that the settings come from there.
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        GameCore::DestroyInstance();
        HttpConnection::DestroyInstance();
        NativeMgr::DestroyInstance();
    }
    void TearDown() override {
        // The singletons go first, while the hooks, clocks and engine they may use still exist.
        // The hooks capture this fixture and must be cleared before it dies.
        GameCore::DestroyInstance();
        HttpConnection::DestroyInstance();
        NativeMgr::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        HttpConnection::transport = nullptr;
        CheckVersion::runner = nullptr;
        GameTime::monotonicMsClock = nullptr;
        GameTime::utcMsClock = nullptr;
        GameTime::timeDif = 0;
        CoreSeam::Reset();
        LoadScene::ResetSteering();
        TipTools::Reset();
        HostDevice::Current() = savedDevice;
        GameConfig::ResetDefaults();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }

    static std::string ActiveScene() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    }
};
