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

}  // namespace
}  // namespace battletest
