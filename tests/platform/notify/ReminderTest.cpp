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
#include "platform/host/HostNotify.h"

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
