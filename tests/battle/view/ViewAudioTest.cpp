// The view's sounds go through the audio player: a sound the table knows plays
// on a source at its target, a looped warning told to stop looping ends after
// its pass, and with the player absent the view still keeps its list.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "battle/view/ViewCommon.h"
#include "core/AudioTools.h"
#include "core/CoreComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/All.h"

namespace fs = std::filesystem;

namespace {

class ViewAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kh_view_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine::EngineSettings s;
        s.dataDir = dir;
        engine::Engine::Reset(s);
        RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
        FileSystem::dataPathOverride = dir.string();
        KeelhornFileMgr::DestroyInstance();
        AudioTools::DestroyInstance();
        GameConfig::GAME_SETTING = GameConfig::HI_DEVICE;
        ViewAudio::Clear();
    }
    void TearDown() override {
        ViewAudio::Clear();
        AudioTools::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        GameConfig::GAME_SETTING = 0;
        FileSystem::dataPathOverride.clear();
        engine::Engine::Shutdown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ViewAudioTest, SoundsPlayOnTheAudioPlayerAndALoopEndsAfterItsPass) {
    // No player yet: the sound is listed, nothing plays.
    auto quiet = ViewAudio::PlaySE("sank", nullptr, 0.0f, false, 1.0f, "SEPLAYER_3");
    EXPECT_FALSE(quiet->source);
    EXPECT_EQ(ViewAudio::Count("sank"), 1);

    AudioTools::Instance().Init();
    ASSERT_TRUE(AudioTools::Instance().audio.get());
    auto* ship = engine::GameObject::Create("ship");
    auto reload = ViewAudio::PlaySE("Ship_Reload", ship, 0.0f, false, 1.0f, "");
    ASSERT_TRUE(reload->source);
    EXPECT_FALSE(reload->source->loop);

    auto warning = ViewAudio::PlaySE("warning", nullptr, 0.0f, true, 1.0f, "");
    ASSERT_TRUE(warning->source);
    engine::AudioSource* src = warning->source.get();
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    ViewAudio::EndLoop(warning);
    EXPECT_FALSE(src->loop);
    EXPECT_FALSE(warning->playing);

    // A name the table lacks plays nothing but is still listed.
    auto unknown = ViewAudio::PlaySE("no-such-sound", nullptr, 0.0f, false, 1.0f, "");
    EXPECT_FALSE(unknown->source);
    EXPECT_EQ(ViewAudio::Count("no-such-sound"), 1);
}

}  // namespace
