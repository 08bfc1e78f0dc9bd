// Chest reminders: one set while in the background (a new set replaces the
// one before), in list order, on the "brisnel" channel; nothing without the
// notification object; all cleared on the return to the foreground; the push
// request a second later on the root.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "engine/Testing.h"
#include "platform/NativeMgr.h"
#include "platform/PushSystem.h"
#include "platform/host/HostActivity.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/host/HostNotify.h"
#include "platform/host/HostOpener.h"
#include "platform/host/HostTrace.h"
#include "platform/host/HostVoice.h"

namespace {

struct Reminders : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    PushSystem::Countdowns c;

    void SetUp() override {
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        HostNotify::Current() = {};
        c.hasPlayer = true;
        c.freeChest = 600;
        c.questChest = 0;  // the quest chest counts down from nothing here
        c.chests = std::vector<int64_t>{-1, 120, 0, 30};
        PushSystem::countdowns = [this] { return c; };
    }
    void TearDown() override {
        PushSystem::countdowns = nullptr;
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        NativeMgr::DestroyInstance();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& n : HostNotify::Current().scheduled) t.push_back(n.text);
        return t;
    }
};

TEST_F(Reminders, OneSetInTheBackgroundInListOrderClearedOnReturn) {
    PushSystem push;
    push.ResetNotify();  // nothing carries the notification object yet
    EXPECT_TRUE(HostNotify::Current().scheduled.empty());

    NativeMgr::Instance().Init();
    engine.Run(1);
    ASSERT_EQ(HostNotify::Current().channels.size(), 1u);
    EXPECT_EQ(HostNotify::Current().channels[0].id, "brisnel");
    EXPECT_EQ(HostNotify::Current().channels[0].importance, 4);

    push.ResetNotify();  // a chest unlock in the foreground
    push.ResetNotify();  // then the move to the background
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Free chest is ready for you.", "Chest has been opened.",
                                                 "Chest has been opened."}));
    const auto& s = HostNotify::Current().scheduled;
    EXPECT_EQ(s[1].fireAt - s[2].fireAt, 90);  // 120 s before 30 s: the list's order
    EXPECT_EQ(s[0].channel, "brisnel");

    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    push.ClearNotify();
    EXPECT_TRUE(HostNotify::Current().scheduled.empty());
    EXPECT_EQ(HostActivity::Current().CountActivity("ClearNotify"), 1);

    c.freeChest = -1;  // already passed
    c.chests.reset();
    push.ResetNotify();
    EXPECT_TRUE(HostNotify::Current().scheduled.empty());
}

TEST_F(Reminders, TheIosFormCancelsTheHostsScheduleFirstAndWaitsForTheFirstArena) {
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;  // the bridge that hands reminders to the host
    NativeMgr::Instance().Init();
    engine.Run(1);
    PushSystem push;
    const int cancels = HostNotify::Current().cancels;
    push.SendNotif_IPHONE();  // arena 0: nothing, not even the cancel
    EXPECT_EQ(HostActivity::Current().CountActivity("StartNotify"), 0);
    EXPECT_EQ(HostNotify::Current().cancels, cancels);

    c.arena = 2;
    push.SendNotif_IPHONE();
    EXPECT_EQ(HostNotify::Current().cancels, cancels + 1);
    std::vector<std::vector<std::string>> sent;
    for (const auto& call : HostActivity::Current().activityCalls)
        if (call.name == "StartNotify") sent.push_back(call.args);
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>>{{"Free chest is ready for you.", ""},
                                                           {"Chest has been opened.", ""},
                                                           {"Chest has been opened.", ""}}));
}

// What a run prints of the host: each thing the game hands it, one line each,
// the activity's actions by name only (a purchase's account id stays out).
TEST_F(Reminders, TheHostTellsWhatItIsHandedLineByLineAndNothingOnceUnhooked) {
    std::vector<std::string> lines;
    HostTrace::Install([&](const std::string& l) { lines.push_back(l); });
    NativeMgr::Instance().Init();
    engine.Run(1);
    c.freeChest = 0;
    c.chests = std::vector<int64_t>{3600};
    PushSystem push;
    struct Case {
        std::function<void()> act;
        std::vector<std::string> told;
    } cases[] = {
        {[&] { push.ResetNotify(); },
         {"notifications cleared (0)", "notification \"Chest has been opened.\" in 3600 s"}},
        {[&] { engine::Engine::Get().Pause(false); }, {}},  // already in the foreground
        {[&] { engine::Engine::Get().Pause(true); engine::Engine::Get().Pause(false); },
         {"notifications cleared (1)"}},
        {[] { HostActivity::Current().Call("pay", {"", "diamonds_500", "", "", "", "p12ab1700000000"}); },
         {"activity pay"}},
        {[] { HostActivity::Current().Call("GetCountry"); }, {}},  // queries are not actions
        {[] { HostActivity::Current().CallLibrary("pay", {"secret"}); }, {"library pay"}},
        {[] { HostOpener::Share("/data/shareImg.jpg", "https://keelhorn.invalid/?referrer=share", "Keelhorn"); },
         {"share /data/shareImg.jpg https://keelhorn.invalid/?referrer=share \"Keelhorn\""}},
        {[] { HostOpener::Share("", "https://keelhorn.invalid/", ""); },
         {"share (no picture) https://keelhorn.invalid/ \"\""}},
        {[] { HostOpener::OpenUrl("https://keelhorn.invalid/terms"); }, {"browser https://keelhorn.invalid/terms"}},
        {[] { TrellumSDK::TrackEvent("pvp_won"); }, {"tracker PVP_WON"}},
        // The voice engine's calls by name, a join with its channel; the application id stays out.
        {[] { HostVoice::Current().Record("create", {"0123456789abcdef0123456789abcdef"}); }, {"voice create"}},
        {[] { HostVoice::Current().Record("joinChannel", {"ab122", "keelhorn", "0"}); }, {"voice joinChannel ab122"}},
        {[] { HostVoice::Current().Record("enableLocalAudio", {"true"}); }, {"voice enableLocalAudio"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        lines.clear();
        cases[i].act();
        EXPECT_EQ(lines, cases[i].told) << i;
    }
    HostTrace::Install(nullptr);
    lines.clear();
    push.ResetNotify();
    TrellumSDK::TrackEvent("PVP_BATTLE");
    HostOpener::OpenUrl("https://keelhorn.invalid/");
    HostVoice::Current().Record("leaveChannel");
    EXPECT_TRUE(lines.empty());
    HostOpener::Clear();
}

TEST(PushSystemSplit, JoinsWithTheBridgeSeparatorAndNoneAfterTheLast) {
    EXPECT_EQ(PushSystem::SplitString({"a", "b"}), "a\u25CFb");
    EXPECT_EQ(PushSystem::SplitString({}), "");
}

}  // namespace

namespace {

// The push request is a delayed call on the root; one whose system went away does nothing.
TEST(PushRequest, RunsOneSecondLaterOnTheRootAndNotAfterItsSystemWentAway) {
    std::vector<std::pair<std::function<void()>, float>> delayed;
    const auto saved = FlowSeam::delayInvoke;
    FlowSeam::delayInvoke = [&](std::function<void()> a, float s) { delayed.emplace_back(std::move(a), s); };
    auto push = std::make_unique<PushSystem>();
    push->RequestPush();
    push->RequestPush();
    ASSERT_EQ(delayed.size(), 2u);
    EXPECT_EQ(delayed[0].second, 1.0f);
    EXPECT_EQ(push->delayedRequests, 0);
    delayed[0].first();
    EXPECT_EQ(push->delayedRequests, 1);
    push.reset();
    delayed[1].first();  // the system of the login before: nothing to reach
    FlowSeam::delayInvoke = saved;
}

}  // namespace
