// Voice chat against the recording voice engine: the engine is made once and
// only with an application id and the lobby's permission; the driver joins
// the team channel (match id + team id) and follows the saved switches frame
// by frame; a team of one real player joins nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Testing.h"
#include "platform/VoiceChatSystem.h"
#include "platform/host/HostVoice.h"

namespace {

struct Voice : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    VoiceChatSystem::ProfileFacts facts{true, 3, true, 80, 60};

    // The id the build ships with, as the process started with it.
    static const std::string& Shipped() {
        static const std::string id = VoiceChatSystem::appId;
        return id;
    }
    void SetUp() override {
        (void)Shipped();
        VoiceChatSystem::ResetForTests();
        HostVoice::Current() = {};
        VoiceChatSystem::appId = "0123456789abcdef0123456789abcdef";
        VoiceChatSystem::profile = [this] { return facts; };
        KeelhornFileMgr::Instance().SaveVoiceChatHear(false);
        KeelhornFileMgr::Instance().SaveVoiceChatSpeak(false);
    }
    void TearDown() override {
        VoiceChatSystem::profile = nullptr;
        VoiceChatSystem::appId = VoiceChatSystem::PLACEHOLDER_APP_ID;
        VoiceChatSystem::ResetForTests();
    }
    std::vector<std::string> Ops() {
        std::vector<std::string> ops;
        for (const auto& c : HostVoice::Current().calls) ops.push_back(c.op);
        return ops;
    }
    const VoiceCall* Last(const std::string& op) {
        const auto& calls = HostVoice::Current().calls;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op) return &*it;
        return nullptr;
    }
};

TEST_F(Voice, TheEngineIsMadeOnceAndOnlyWithAnIdAndThePermission) {
    facts.voiceChat = false;
    VoiceChatSystem::Init();
    EXPECT_EQ(HostVoice::Current().engines, 0);
    VoiceChatSystem::JoinChannel();
    VoiceChatSystem::PauseVoiceChat();
    EXPECT_TRUE(HostVoice::Current().calls.empty());

    facts.voiceChat = true;
    VoiceChatSystem::appId.clear();
    VoiceChatSystem::Init();
    EXPECT_EQ(HostVoice::Current().engines, 0);

    VoiceChatSystem::appId = "0123456789abcdef0123456789abcdef";
    VoiceChatSystem::Init();
    VoiceChatSystem::Init();  // a second login leaves the channel and keeps the engine
    EXPECT_EQ(HostVoice::Current().engines, 1);
    EXPECT_EQ(Last("adjustRecordingSignalVolume")->args[0], "60");
    EXPECT_EQ(Last("adjustPlaybackSignalVolume")->args[0], "80");
    EXPECT_EQ(HostVoice::Current().Count("leaveChannel"), 1);
    // The engine's own log file only outside the release mode.
    EXPECT_EQ(Last("setLogFilter")->args[0], GameConfig::GAME_CONFIG_MODE == GameConfigMode::RELEASE ? "0" : "2063");
    EXPECT_EQ(Last("setLogFile") != nullptr, GameConfig::GAME_CONFIG_MODE != GameConfigMode::RELEASE);
}

TEST_F(Voice, TheShippedIdIsAPlaceholderThatMakesTheEngineAndJoinsTheTeamChannel) {
    const std::string& id = Shipped();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    VoiceChatSystem::appId = id;
    VoiceChatSystem::Init();
    EXPECT_EQ(HostVoice::Current().engines, 1);
    ASSERT_TRUE(Last("create"));
    EXPECT_EQ(Last("create")->args[0], id);
    // A battle's team of two: the driver joins, and hear off leaves again.
    KeelhornFileMgr::Instance().SaveVoiceChatHear(true);
    VoiceChatDriver::localHearOrSpeakChange = true;
    VoiceChatSystem::SetChannelId("m7", "1", false);
    engine.Run(2);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 1);
    EXPECT_EQ(Last("enableLocalAudio")->args[0], "false");  // speak off: the microphone closed
    VoiceChatSwitches::OpenOrCloseHear();
    engine.Run(1);
    EXPECT_EQ(HostVoice::Current().Count("leaveChannel"), 1);
}

// The engine's events write their lines to its console and change nothing;
// in the release mode the console is off.
TEST_F(Voice, TheEnginesEventsOnlyWriteConsoleLines) {
    const GameConfigMode saved = GameConfig::GAME_CONFIG_MODE;
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    VoiceChatSystem::Init();
    KeelhornFileMgr::Instance().SaveVoiceChatHear(true);
    VoiceChatDriver::localHearOrSpeakChange = true;
    VoiceChatSystem::SetChannelId("m7", "1", false);
    engine.Run(2);
    ASSERT_EQ(HostVoice::Current().Count("joinChannel"), 1);
    HostVoice& e = HostVoice::Current();
    const std::vector<VoiceSpeaker> two{{11, 40}, {12, 90}};
    e.onUserJoined(11, 250);
    e.onUserOffline(11, 1);
    e.onVolumeIndication(nullptr, 0, 35);
    e.onVolumeIndication(&two, 2, 130);
    e.onWarning(104, "slow");
    e.onError(17, "refused");
    e.onAudioRouteChanged(3);
    e.onRequestToken();
    e.onConnectionInterrupted();
    e.onConnectionLost();
    e.onLeaveChannel({61, 5000, 7000, 12, 18});
    const std::string channel = Last("joinChannel")->args[0];
    EXPECT_EQ(std::vector<std::string>(e.console.begin(), e.console.end()),
              (std::vector<std::string>{
                  "joinChannel callback uid: 0, channel: " + channel + ", version: " + HostVoice::VERSION,
                  "onUserJoined callback uid 11 250",
                  "onUserOffline callback uid 11 DROPPED",
                  "onVolumeIndication only local 35",
                  "2 onVolumeIndication 11 40",
                  "2 onVolumeIndication 12 90",
                  "onWarning callback 104 slow lookup channel timed out",
                  "onError callback 17 refused join channel rejected",
                  "onAudioRouteChanged SPEAKERPHONE",
                  "OnRequestToken",
                  "OnConnectionInterrupted",
                  "OnConnectionLost",
                  "onLeaveChannel callback duration 61, tx: 5000, rx: 7000, tx kbps: 12, rx kbps: 18",
              }));
    // A lost connection leaves the driver as it was: no rejoin of its own.
    EXPECT_EQ(VoiceChatSystem::voiceChatStatus, VoiceChatSystem::VOICE_CHAT_JOIN_STATUS);
    EXPECT_EQ(e.Count("joinChannel"), 1);

    // The release mode turns the engine's console off.
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    VoiceChatSystem::ResetForTests();
    e = {};
    VoiceChatSystem::Init();
    e.onConnectionLost();
    EXPECT_TRUE(e.console.empty());
    GameConfig::GAME_CONFIG_MODE = saved;
}

TEST_F(Voice, TheDriverFollowsTheSwitchesFrameByFrameInTheTeamChannel) {
    VoiceChatSystem::Init();
    VoiceChatSystem::SetChannelId("ab12", "2", false);
    engine.Run(2);
    // A fresh installation: hear and speak off, nothing joined, the microphone closed.
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 0);
    EXPECT_EQ(Last("enableLocalAudio")->args[0], "false");

    VoiceChatSwitches::OpenOrCloseSpeak();  // speak needs hear: both on
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadVoiceChatHear());
    engine.Run(1);
    ASSERT_TRUE(Last("joinChannel"));
    EXPECT_EQ(Last("joinChannel")->args, (std::vector<std::string>{"ab122", "keelhorn", "0"}));
    EXPECT_EQ(Last("enableLocalAudio")->args[0], "true");

    VoiceChatSwitches::OpenOrCloseSpeak();  // speak off, hear stays
    engine.Run(1);
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadVoiceChatHear());
    EXPECT_EQ(Last("enableLocalAudio")->args[0], "false");
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 1);

    VoiceChatSwitches::OpenOrCloseHear();  // hear off: the channel is left on the next frame
    engine.Run(1);
    EXPECT_EQ(VoiceChatSystem::voiceChatStatus, "leave");
    EXPECT_EQ(Ops().back(), "enableLocalAudio");
    VoiceChatSwitches::OpenOrCloseHear();
    engine.Run(1);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 2);
    EXPECT_EQ(Last("joinChannel")->args[0], "ab122");

    // Nothing changes between frames without a press.
    const size_t calls = HostVoice::Current().calls.size();
    engine.Run(3);
    EXPECT_EQ(HostVoice::Current().calls.size(), calls);
}

TEST_F(Voice, ATeamOfOneRealPlayerOrArenaZeroJoinsNothing) {
    VoiceChatSystem::Init();
    KeelhornFileMgr::Instance().SaveVoiceChatHear(true);
    KeelhornFileMgr::Instance().SaveVoiceChatSpeak(true);
    VoiceChatSystem::SetChannelId("m1", "1", true);
    engine.Run(2);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 0);
    EXPECT_EQ(HostVoice::Current().Count("enableLocalAudio"), 0);
    EXPECT_TRUE(VoiceChatSwitches::CheckCanShowUI());

    facts.arena = 0;
    VoiceChatSystem::SetChannelId("m1", "1", false);
    engine.Run(2);
    EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 0);
    EXPECT_FALSE(VoiceChatSwitches::CheckCanShowUI());
}

}  // namespace

namespace {

// With its type known, the driver is made from its content template, once.
TEST_F(Voice, TheDriverComesFromItsTemplateOnce) {
    auto& registry = engine::ComponentRegistry::Instance();
    if (!registry.Has("VoiceChatDriver")) registry.Add<VoiceChatDriver>("VoiceChatDriver");
    ASSERT_TRUE(engine::Resources::LoadTemplate(VoiceChatSystem::DRIVER_TEMPLATE));
    VoiceChatSystem::Init();
    ASSERT_TRUE(VoiceChatSystem::voiceChatDriver);
    VoiceChatDriver* first = VoiceChatSystem::voiceChatDriver.get();
    VoiceChatSystem::Init();
    EXPECT_EQ(VoiceChatSystem::voiceChatDriver.get(), first);
}

}  // namespace
