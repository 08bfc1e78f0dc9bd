// The road into battles and replays, back to the lobby, the restart, frame
// forwarding and the pause rule.
#include "FlowFixture.h"

#include "core/AudioManager.h"
#include "core/AudioTools.h"

#include "engine/Resources.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/Btn.h"
#include "platform/VoiceChatSystem.h"
#include "platform/host/HostVoice.h"

namespace {

struct BattleRoad : FlowFixture {
    GameCore& core() { return GameCore::Instance(); }
    // Puts the core into the lobby by hand, without a login pass. The tests that leave a battle
    // use the id "p-1" to tell whether the road kept or cleared it.
    void InLobby() {
        core().pd = std::make_shared<Player>();
        core().pd->id = "p-1";
        core().SetState(CoreState::MAINUI);
        LoadScene::id = "p-1";
    }
};

// battlesMade grows only in the fixture's createBattle hook, so a count of 1 after two ToBattle
// calls shows that the second one, made in BATTLE, builds nothing.
TEST_F(BattleRoad, SecondServerAddressDoesNotMakeASecondBattle) {
    InLobby();
    core().ToBattle();
    ASSERT_EQ(core().state, CoreState::BATTLE);
    auto first = core().GetGameBattle();
    core().ToBattle();
    EXPECT_EQ(battlesMade, 1);
    EXPECT_EQ(core().GetGameBattle(), first);
}

TEST_F(BattleRoad, FramesReachTheBattleOnlyInBattleAndReplay) {
    InLobby();
    core().ToBattle();
    // A second owner of the first controller, because lastBattle is overwritten when the replay is
    // made.
    auto battle = lastBattle;
    core().Update();
    core().FixedUpdate();
    EXPECT_EQ(battle->updates, 1);
    EXPECT_EQ(battle->fixedUpdates, 1);

    // The core still holds the battle after the return, so it is the MAINUI state and not a
    // missing controller that stops the frames here.
    core().ToOutSider();
    core().Update();
    core().FixedUpdate();
    EXPECT_EQ(battle->updates, 1);
    EXPECT_EQ(battle->fixedUpdates, 1);

    // The fixture hooks only createBattle, so the replay's factory is supplied here. It puts its
    // controller into lastBattle with counters at zero; the 1 expected below is therefore the
    // replay's own frame.
    CoreSeam::createReplay = [&](const std::string& content) {
        EXPECT_EQ(content, "recorded");
        return lastBattle = std::make_shared<FakeBattle>();
    };
    core().ToReplay("recorded");
    EXPECT_EQ(core().state, CoreState::REPLAY);
    core().Update();
    EXPECT_EQ(lastBattle->updates, 1);
}

TEST_F(BattleRoad, ReturnToTheLobbyKeepsTheLoginAndTheFinishedBattle) {
    InLobby();
    core().ToBattle();
    auto battle = core().GetGameBattle();
    // Leave the buttons disabled and the loading mask up, so that the checks below show the return
    // undoing both.
    Btn::globalSwitch = false;
    TipTools::ShowMaskLoading();
    int httpInits = HttpConnection::Instance().initCount;
    core().ToOutSider();

    EXPECT_EQ(core().state, CoreState::MAINUI);
    EXPECT_EQ(core().GetGameBattle(), battle);
    EXPECT_TRUE(Btn::globalSwitch);
    EXPECT_FALSE(TipTools::maskShown);
    EXPECT_EQ(HttpConnection::Instance().initCount, httpInits + 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(LoadScene::forwardSceneName, "NewOutside");
    // No login has to be awaited on this road: canForward is true and the id stays, whereas a
    // login pass sets background 0, canForward false and an empty id.
    EXPECT_EQ(LoadScene::bgIndex, 1);
    EXPECT_TRUE(LoadScene::canForward);
    EXPECT_EQ(LoadScene::id, "p-1");
    EXPECT_EQ(ActiveScene(), "NewLoading");
}

TEST_F(BattleRoad, LostConnectionDialogRestartsThroughTheBootScene) {
    InLobby();
    core().ToBattle();
    auto oldProfile = core().pd;
    core().ConnectError("Disconnected");
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].title, "Warning");
    EXPECT_EQ(TipTools::dialogs[0].text, "Disconnected");
    EXPECT_TRUE(TipTools::dialogs[0].modal);

    // Confirming runs the restart, which, unlike the return to the lobby, empties LoadScene::id.
    ASSERT_TRUE(TipTools::PressConfirm());
    EXPECT_EQ(ActiveScene(), "NewLogin");
    EXPECT_EQ(core().state, CoreState::MAINUI);
    EXPECT_TRUE(LoadScene::id.empty());
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(core().pd, oldProfile);  // kept until the next login replaces it
    EXPECT_EQ(closes, 1);
}

TEST_F(BattleRoad, StartBattleHandsTheControlsToTheBattle) {
    InLobby();
    core().ToBattle();
    core().StartBattle(nullptr, nullptr, nullptr);
    EXPECT_EQ(lastBattle->starts, 1);
}

// The pause is cut to whole seconds and aborts from 5 on: 4'999 ms counts as 4 and keeps the link,
// 5'000 ms counts as 5 and drops it. The battle must also be started and the state be BATTLE.
TEST_F(BattleRoad, PauseRuleCountsWholeSecondsOnTheMonotonicClock) {
    struct Case {
        int64_t pausedMs;
        int64_t deviceClockJumpMs;  // the user changes the device clock meanwhile
        CoreState state;
        bool battleStarted;
        bool aborts;
    };
    const Case cases[] = {
        {4'000, 0, CoreState::BATTLE, true, false},
        {4'999, 0, CoreState::BATTLE, true, false},
        {5'000, 0, CoreState::BATTLE, true, true},
        {60'000, 0, CoreState::BATTLE, true, true},
        {60'000, 0, CoreState::BATTLE, false, false},   // the link is aborted only once started
        {60'000, 0, CoreState::MAINUI, true, false},   // a pause in the lobby never aborts
        {6'000, -3'600'000, CoreState::BATTLE, true, true},
        {1'000, +3'600'000, CoreState::BATTLE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pausedMs << " ms, clock " << c.deviceClockJumpMs);
        aborts = 0;
        InLobby();
        core().ToBattle();
        lastBattle->started = c.battleStarted;
        // ToBattle has run in every row, so in the MAINUI row a started battle is there and only
        // the state prevents the abort.
        core().SetState(c.state);

        core().OnPuase(true);
        EXPECT_EQ(core().pTime, GameTime::getTime());
        EXPECT_TRUE(VoiceChatSystem::paused);
        monoMs += c.pausedMs;
        // The two clocks part here. With 6'000 ms and a jump of -3'600'000 the UTC clock goes back
        // by 3'594'000 ms while the monotonic one advances 6 s, so the link is aborted; with 1'000
        // ms and +3'600'000 UTC advances 3'601'000 ms, yet only 1 s counts.
        utcMs += c.pausedMs + c.deviceClockJumpMs;
        core().OnPuase(false);
        EXPECT_FALSE(VoiceChatSystem::paused);
        EXPECT_EQ(aborts, c.aborts ? 1 : 0);
        core().SetState(CoreState::MAINUI);
    }
}

// The battle counts as started, the fake's default, and an hour goes by, so nothing but the
// missing pause call keeps the link.
TEST_F(BattleRoad, ResumeWithoutAPauseAbortsNothing) {
    InLobby();
    core().ToBattle();
    monoMs += 3'600'000;
    core().OnPuase(false);
    EXPECT_EQ(aborts, 0);
}

TEST_F(BattleRoad, ScreenCaptureIsHeldUntilDropped) {
    EXPECT_FALSE(core().NeedDrawScreenShoot());
    core().ScreenShoot();
    ASSERT_TRUE(core().NeedDrawScreenShoot());
    auto shot = core().GetScreenShoot();
    // Three bytes per pixel with no row padding. The cast comes first so that the product is
    // computed in size_t.
    EXPECT_EQ(shot->data.size(), static_cast<size_t>(shot->width) * shot->height * 3);
    core().DestoryShoot();
    EXPECT_FALSE(core().NeedDrawScreenShoot());
}

}  // namespace

namespace {

TEST_F(BattleRoad, LeavingABattleDropsQueuedLobbyRequestsWithoutCallback) {
    std::vector<std::string> sent;
    HttpConnection::Reply pending;
    // Keeps the reply function instead of calling it, so a request stays in flight until the test
    // calls pending.
    HttpConnection::transport = [&](const std::string& path, const nlohmann::json&, HttpConnection::Reply done) {
        sent.push_back(path);
        pending = done;  // answered later by the test
    };
    HttpConnection& http = HttpConnection::Instance();
    http.Init();
    int callbacks = 0;
    auto count = [&](const nlohmann::json&) { ++callbacks; };
    EXPECT_TRUE(http.Send("a", {}, true, count));
    EXPECT_FALSE(http.Send("a", {}, true, count));  // already waiting: not queued twice
    EXPECT_TRUE(http.Send("b", {}, true, count));
    http.Update();
    EXPECT_EQ(sent, std::vector<std::string>{"a"});  // one request in flight per queue
    EXPECT_TRUE(http.loadingShown);
    pending(nlohmann::json{{"success", true}});
    http.Update();  // delivers "a", sends "b"
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));

    InLobby();
    core().ToBattle();
    core().ToOutSider();
    // pending was overwritten when "b" went out, so this answers "b". ToOutSider has set up the
    // connection again since, and the late reply neither runs the callback nor leaves the loading
    // mark up.
    pending(nlohmann::json{{"success", true}});  // the reply of a request from before the reset
    http.Update();
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(http.loadingShown);
}

}  // namespace

namespace {

// Quitting through the battle's settings, a match lost before it began or the
// restart dialog: the team's voice channel is left and stays left in the lobby,
// as after the score board.
TEST_F(BattleRoad, EveryRoadOutOfABattleLeavesItsVoiceChannelForGood) {
    struct Road {
        const char* name;
        void (GameCore::*leave)();
    };
    const Road roads[] = {{"back to the lobby", &GameCore::ToOutSider}, {"restart", &GameCore::ReStart}};
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        // The second road must not find the first one's driver, and the call record below is
        // emptied so that each road counts from zero.
        if (VoiceChatDriver* d = VoiceChatSystem::voiceChatDriver.get()) engine::DestroyImmediate(&d->gameObject());
        VoiceChatSystem::ResetForTests();
        HostVoice::Current() = {};
        InLobby();
        core().pd->arena = 2;
        core().pd->clientConfig = {{"voiceChat", true}};
        KeelhornFileMgr::Instance().SaveVoiceChatHear(true);
        KeelhornFileMgr::Instance().SaveVoiceChatSpeak(true);
        VoiceChatSystem::Init();
        core().ToBattle();
        VoiceChatSystem::SetChannelId("m1", "1", false);
        eng->Run(2);
        // Without a join first, the leave checked below would prove nothing.
        ASSERT_EQ(HostVoice::Current().Count("joinChannel"), 1);

        (core().*r.leave)();
        // Frames pass after leaving so that a late rejoin would raise joinChannel to 2.
        eng->Run(3);
        EXPECT_EQ(HostVoice::Current().Count("leaveChannel"), 1);
        EXPECT_EQ(HostVoice::Current().Count("joinChannel"), 1);
        EXPECT_EQ(VoiceChatSystem::voiceChatStatus, VoiceChatSystem::VOICE_CHAT_LEAVE_STATUS);
    }
    // The fixture resets no voice state, so it is cleared here for the tests that follow.
    VoiceChatSystem::ResetForTests();
    HostVoice::Current() = {};
}

}  // namespace

namespace {

// The boot scene starts the audio again and plays the current track: after a
// restart out of a battle (a lost link, a kick) that is no longer the battle's
// music, while a restart from the lobby keeps the lobby's.
TEST_F(BattleRoad, ARestartOutOfABattleDoesNotPlayTheBattleMusicAgain) {
    struct Case {
        const char* track;
        bool inBattle;
        const char* afterBoot;  // empty: silent until a screen asks for music
    };
    const Case cases[] = {{"BattleBg", true, ""}, {"HomeBg", false, "HomeBg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        AudioTools::DestroyInstance();
        AudioTools& audio = AudioTools::Instance();
        audio.Init();
        ASSERT_TRUE(audio.audio.get());
        InLobby();
        if (c.inBattle) core().ToBattle();
        // Played after ToBattle, so it is the current track when the restart comes.
        audio.PlayBgm(c.track);
        eng->Run(2);

        core().ReStart();
        audio.Init();  // the boot scene's start
        eng->Run(2);
        engine::AudioSource* music = audio.audio->bgmSource.get();
        ASSERT_TRUE(music);
        // A stopped source can still hold its clip, so the name counts only while it plays;
        // otherwise the empty text stands for silence.
        const std::string playing = music->isPlaying() && music->clip ? music->clip->name : std::string();
        EXPECT_EQ(playing, c.afterBoot);
    }
    AudioTools::DestroyInstance();
}

}  // namespace
