/*
 * Runs each live-battle test on new singletons, its own data folder and the lobby transport given
 * at construction. SetUp saves the voice hooks before stubbing them and TearDown writes that copy
 * back, so a derived fixture that overrides either one must still call it.
 */
#include "tests/support/LiveBattleFixture.h"

#include <nlohmann/json.hpp>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/SyncManager.h"
#include "core/FileSystem.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Engine.h"
#include "engine/Testing.h"
#include "game/FlowSeamFill.h"
#include "game/GameCore.h"

namespace testing_support {

LiveBattleFixture::LiveBattleFixture(std::string tempPrefix, HttpConnection::Transport lobby)
    : tempPrefix_(std::move(tempPrefix)), lobby_(std::move(lobby)) {}

HttpConnection::Transport LiveBattleFixture::RefusingLobby() {
    // Answers before returning, on the caller's own stack, so no request leaves the process.
    return [](const std::string&, const nlohmann::json&, HttpConnection::Reply done) { done({{"success", false}}); };
}

void LiveBattleFixture::SetUp() {
    dataDir = engine::testkit::MakeTempDir(tempPrefix_);
    FileSystem::dataPathOverride = dataDir.string();
    GameCore::DestroyInstance();
    InstallFlowSeam();  // the battle reaches the flow through it
    BatNet::DestroyInstance();
    SyncManager::DestroyInstance();
    HttpConnection::DestroyInstance();
    KeelhornFileMgr::DestroyInstance();
    savedVoice_ = ReadyGameData::Voice();
    ReadyGameData::Voice().loadHear = [] { return false; };
    ReadyGameData::Voice().loadSpeak = [] { return false; };
    ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
    HttpConnection::transport = lobby_;
}

void LiveBattleFixture::TearDown() {
    GameCore::DestroyInstance();
    BatNet::DestroyInstance();
    // The transport is static and would otherwise outlive this test.
    HttpConnection::transport = nullptr;
    HttpConnection::DestroyInstance();
    KeelhornFileMgr::DestroyInstance();
    ReadyGameData::Voice() = savedVoice_;
    ReadyGameData::Init();
    engine::Engine::Shutdown();
    FileSystem::dataPathOverride.clear();
    std::error_code ec;
    // With an error code the removal does not throw, so a leftover folder cannot fail the test.
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace testing_support
