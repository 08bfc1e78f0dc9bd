// The frame-rate overlay gets the battle's own figures and the pacing counters
// when the battle starts, and the counters again every frame only while the
// profiler switch is on.
#include "tests/battle/sim/battle/BattleFixture.h"

#include "core/GameConfig.h"
#include "core/ShowFps.h"
#include "engine/Scene.h"

namespace battletest {
namespace {

class ProfilerCounters : public BattleTest {
public:
    void SetUp() override {
        BattleTest::SetUp();
        auto* root = engine::GameObject::Create("Main");
        engine::SceneManager::DontDestroyOnLoad(root);  // the persistent root, as in the client
        fps = root->AddComponent<ShowFps>();
        savedMode = GameConfig::GAME_CONFIG_MODE;
        Make();
    }
    void TearDown() override {
        GameConfig::SetSHOWPROFILER(false);
        GameConfig::GAME_CONFIG_MODE = savedMode;
        BattleTest::TearDown();
    }
    static bool Has(const ShowFps::Dic& d, const std::string& key) {
        for (const auto& [k, v] : d)
            if (k == key) return true;
        return false;
    }
    ShowFps* fps = nullptr;
    GameConfigMode savedMode{};
};

TEST_F(ProfilerCounters, StartHandsOverTheCountersAndFramesFollowTheSwitch) {
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    Match();
    ASSERT_EQ(ShowFps::instance, fps);
    EXPECT_TRUE(Has(fps->dic, "lagFrames"));
    EXPECT_TRUE(Has(fps->dic, "remoteBuffer"));

    // Switch off: a frame leaves the table alone.
    fps->dic.push_back({"marker", 1});
    Run();
    Tick(2);
    EXPECT_TRUE(Has(fps->dic, "marker"));
    // Switch on: every frame writes the counters over the table.
    GameConfig::SetSHOWPROFILER(true);
    fps->dic.clear();
    Tick(1);
    EXPECT_TRUE(Has(fps->dic, "curPing"));
}

// With the switch on, each fixed step sets the overlay's clock to the battle's
// elapsed time (not the HUD's countdown) and its distance and speed to the own
// ship's; with it off the overlay keeps what it had.
TEST_F(ProfilerCounters, TheOverlaysClockIsTheElapsedBattleTime) {
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    Match(GM_TeamDeath, 1000);
    Run();
    Frames(0, 120);
    fps->gTime = "marker";
    fps->nm = fps->km = -1.0f;
    Tick(3);
    EXPECT_EQ(fps->gTime, "marker");
    GameConfig::SetSHOWPROFILER(true);
    while (battle->GetRemoteWorld()->GetFrame() < 75) Tick(1);
    const int f = battle->GetRemoteWorld()->GetFrame();
    EXPECT_EQ(fps->gTime, ShowFps::GameTime(f / 600, (f / 10) % 60));
    EXPECT_EQ(fps->gTime.rfind("0:0", 0), 0u) << fps->gTime;  // under ten seconds in
    const auto own = battle->GetRemoteWorld()->GetPlayerShip();
    EXPECT_FLOAT_EQ(fps->nm, own->GetNauticalMile());
    EXPECT_FLOAT_EQ(fps->km, own->GetLinearSpeed());
}

}  // namespace
}  // namespace battletest
