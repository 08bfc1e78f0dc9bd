// The frame-rate sampler, the profiler text, the frame-rate overlay of the
// debug screen and the profiler switch's counter overlay.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShowFps.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "widgets/Label.h"

namespace {

// Samples are fed with times made up by the test, so the results do not depend on the real clock.
// The sample list is static and outlives the component, which is why it is cleared for each test.
struct Fps : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    ShowFps* fps = nullptr;
    void SetUp() override {
        // The engine has to exist before an object can be created in it, and fps points to a
        // component living there, so the pointer is of no use after TearDown.
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        GameConfig::ResetDefaults();
        fps = engine::GameObject::Create("Main")->AddComponent<ShowFps>();
        eng->Run(1);  // its start
        // The frame just run may already have been counted, so the window is set back to start at
        // 0 with no frames.
        fps->f_LastInterval = 0.0f;
        fps->i_Frames = 0;
        ShowFps::fpsList.clear();
    }
    void TearDown() override {
        GameConfig::ResetDefaults();
        eng.reset();
    }
    // n frames evenly over the window ending at `end`.
    void Frames(int n, float from, float to) {
        // The first frame lies one step after `from` and the last exactly on `to`: 14 frames from
        // 0 to 0.5 end at 0.5 * 14 / 14 = 0.5.
        for (int i = 1; i <= n; ++i) fps->Sample(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
    }
};

TEST_F(Fps, ASampleIsTakenOnlyWhenTheWindowIsStrictlyPast) {
    Frames(14, 0.0f, 0.5f);  // the 14th frame lands exactly on 0.5 s
    EXPECT_TRUE(ShowFps::fpsList.empty());
    // This is the 15th frame, and it closes the window: 15 / 0.5001 is about 29.99, which GetFps
    // reports as it is while the list stores 29.
    fps->Sample(0.5001f);
    ASSERT_EQ(ShowFps::fpsList.size(), 1u);
    EXPECT_NEAR(fps->GetFps(), 15.0f / 0.5001f, 1e-3);
    EXPECT_FLOAT_EQ(ShowFps::fpsList[0], 29.0f);  // the rate truncated
    EXPECT_EQ(fps->i_Frames, 0);
    EXPECT_EQ(ShowFps::instance, fps);
}

TEST_F(Fps, TheAverageNeedsThirtyOneSamples) {
    for (int i = 0; i < 30; ++i) ShowFps::fpsList.push_back(20.0f);
    // Thirty samples are still too few, so the configured REAL_FRAME is returned in place of an
    // average.
    EXPECT_EQ(ShowFps::GetAvgFps(), GameConfig::REAL_FRAME);
    ShowFps::fpsList.push_back(20.0f);
    EXPECT_EQ(ShowFps::GetAvgFps(), 20);
    ShowFps::fpsList.push_back(59.0f);  // (31 * 20 + 59) / 32 = 21.2
    EXPECT_EQ(ShowFps::GetAvgFps(), 21);
    // In the RELEASE mode too.
    EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, GameConfigMode::RELEASE);
}

struct Battle : GameBattleSeam {
    // The fixed 7 reappears in the profiler text as "remoteStop: 7", which shows that the count is
    // asked of the battle.
    int RemoteStopCount() const override { return 7; }
};

TEST_F(Fps, TheProfilerTextFollowsTheSwitch) {
    auto battle = std::make_shared<Battle>();
    fps->SetGameBattle(battle, 100, 20, 5, 40);
    EXPECT_EQ(fps->hp, 100);
    EXPECT_EQ(fps->torpedoDamage, 40);
    fps->InitDic({{"lagFrames", 1}, {"curPing", 80}});
    // Updating a known key replaces its value in place, and an unknown key is added at the end.
    // The text below therefore lists curPing as 90 before avgPing.
    fps->UpdateDic({{"curPing", 90}, {"avgPing", 85}});
    // Seconds are padded to two digits and minutes are not.
    fps->gTime = ShowFps::GameTime(3, 5);
    EXPECT_EQ(fps->gTime, "3:05");
    EXPECT_EQ(ShowFps::GameTime(12, 40), "12:40");
    // Off (and always in RELEASE): empty.
    EXPECT_EQ(fps->dumpText(), "");
    fps->Switch();
    EXPECT_EQ(fps->dumpText(), "");  // RELEASE: the switch cannot be set
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    fps->Switch();
    ASSERT_TRUE(GameConfig::GetSHOWPROFILER());
    // Builds one expected line. Each starts with its own line break, so the full text is a plain
    // concatenation.
    const auto L = [](const std::string& s) { return "\n<color=#ece058ff><b>" + s + "</b></color>"; };
    EXPECT_EQ(fps->dumpText(), L("Time: 3:05") + L("remoteStop: 7") + L("lagFrames: 1") + L("curPing: 90") +
                                   L("avgPing: 85"));
    fps->Switch();
    EXPECT_EQ(fps->dumpText(), "");
}

TEST(DebugScreenTest, TheRateIsCountedPerSecondAndColoured) {
    engine::testkit::ScopedEngine eng;
    auto* d = engine::GameObject::Create("Dbg")->AddComponent<DebugScreen>();
    DebugScreen::mLastFps = 0;
    d->Tick(5000);  // the first frame starts the count
    // Integer division puts the last tick at exactly 6000, one second after the first. The closing
    // tick is counted too, which makes 55 + 1 = 56.
    for (int i = 1; i <= 55; ++i) d->Tick(5000 + i * 1000 / 55);
    EXPECT_EQ(DebugScreen::mLastFps, 56);
    d->DrawFps();
    EXPECT_EQ(d->fpsText, "fps: 56");
    EXPECT_FLOAT_EQ(d->color.g, 1.0f);
    EXPECT_FLOAT_EQ(d->color.r, 0.0f);
    EXPECT_EQ(d->deltaText.rfind("deltaTime: ", 0), 0u);
    EXPECT_EQ(d->deltaText.substr(d->deltaText.size() - 2), "12");
    // The rate is set by hand to reach the other colours: 56 was green, 40 is red, and 45 mixes
    // full red with more than half green.
    DebugScreen::mLastFps = 40;
    d->DrawFps();
    EXPECT_FLOAT_EQ(d->color.r, 1.0f);
    EXPECT_FLOAT_EQ(d->color.g, 0.0f);
    DebugScreen::mLastFps = 45;
    d->DrawFps();
    EXPECT_FLOAT_EQ(d->color.r, 1.0f);
    EXPECT_GT(d->color.g, 0.5f);  // yellow
    // Ten thousand ticks make a millisecond, and the remainder is cut off.
    EXPECT_EQ(DebugScreen::TickToMilliSec(123456789), 12345);
}

TEST(ProfilerOverlayTest, TheSwitchShowsAndHidesTheCounter) {
    engine::testkit::ScopedEngine eng;
    GameConfig::ResetDefaults();
    // The hook is the link between the two classes: the configuration reports an accepted change,
    // and the overlay shows or hides itself.
    GameConfig::onProfilerSwitch = [](bool on) { ProfilerOverlay::Apply(on); };
    engine::Screen::SetResolution(1280, 720);
    GameConfig::SetSHOWPROFILER(true);  // RELEASE: refused
    EXPECT_EQ(ProfilerOverlay::Current(), nullptr);
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    GameConfig::SetSHOWPROFILER(true);
    ProfilerOverlay* o = ProfilerOverlay::Current();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->gameObject().activeSelf());
    ASSERT_TRUE(o->counter);
    EXPECT_EQ(o->counter->fontSize, 30);  // ceil(720 / 1080 * 45)
    ASSERT_TRUE(o->deviceInfo);
    EXPECT_FALSE(o->deviceInfo->gameObject().activeSelf());
    eng.Run(30);
    EXPECT_NE(o->counter->text().find("FPS"), std::string::npos);
    // Switching off hides the object without destroying it, so the pointer taken earlier stays
    // valid and is reused.
    GameConfig::SetSHOWPROFILER(false);
    EXPECT_FALSE(o->gameObject().activeSelf());
    GameConfig::SetSHOWPROFILER(true);
    EXPECT_EQ(ProfilerOverlay::Current(), o);  // the same overlay, shown again
    EXPECT_TRUE(o->gameObject().activeSelf());
    // There is no fixture here, so the test removes the hook and resets the shared configuration
    // itself.
    GameConfig::onProfilerSwitch = nullptr;
    GameConfig::ResetDefaults();
}

}  // namespace
