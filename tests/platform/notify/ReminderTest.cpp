// Chest reminders: one set while in the background (a new set replaces the
// one before), in list order, on the "brisnel" channel; nothing without the
// notification object; all cleared on the return to the foreground.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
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

TEST(PushSystemSplit, JoinsWithTheBridgeSeparatorAndNoneAfterTheLast) {
    EXPECT_EQ(PushSystem::SplitString({"a", "b"}), "a\u25CFb");
    EXPECT_EQ(PushSystem::SplitString({}), "");
}

}  // namespace
