#pragma once
// The ground the live-battle tests stand on: a data folder of their own, the
// client's singletons made fresh, the flow seam filled, the voice chat hooks
// stubbed out (there is no voice service here) and the lobby transport the
// test gives; all of it undone after, the engine shut down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/protocol/ReadyGameData.h"
#include "session/HttpConnection.h"

namespace testing_support {

class LiveBattleFixture : public ::testing::Test {
protected:
    // tempPrefix names the data folder; lobby answers the client's lobby requests.
    LiveBattleFixture(std::string tempPrefix, HttpConnection::Transport lobby);

    void SetUp() override;
    void TearDown() override;

    // A lobby that refuses every request.
    static HttpConnection::Transport RefusingLobby();

    std::filesystem::path dataDir;

private:
    std::string tempPrefix_;
    HttpConnection::Transport lobby_;
    ReadyGameData::VoiceHooks savedVoice_;
};

}  // namespace testing_support
