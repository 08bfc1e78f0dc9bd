/*
 * Drives the AudioTools singleton and the AudioManager it owns through effects, positional sounds
 * and music. Init has to come first, as it creates the player and reads the stored on/off
 * switches; after that, time moves only through Tick, which advances fades, delays and the
 * followers that track positional sounds. The device tier in GameConfig decides whether such a
 * sound gets its own 3D object or a pooled, panned source. Tier, data path and singletons are
 * global, so the fixture sets them up and clears them for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "core/AudioTools.h"
#include "core/CoreComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/All.h"

namespace fs = std::filesystem;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, so switches stored by
        // one test are not read by another.
        dir = fs::temp_directory_path() /
              ("kh_audio_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        engine::EngineSettings s;
        s.dataDir = dir;
        engine::Engine::Reset(s);
        RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
        FileSystem::dataPathOverride = dir.string();
        // Destroyed here as well as in TearDown, so the next Instance call starts fresh with the
        // data path just set.
        KeelhornFileMgr::DestroyInstance();
        AudioTools::DestroyInstance();
        // The high tier is the default here; tests for other tiers change it before they call
        // Init.
        GameConfig::GAME_SETTING = GameConfig::HI_DEVICE;
    }
    void TearDown() override {
        AudioTools::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        GameConfig::GAME_SETTING = 0;
        FileSystem::dataPathOverride.clear();
        engine::Engine::Shutdown();
        fs::remove_all(dir);
    }
    AudioTools& A() { return AudioTools::Instance(); }
    // Use only after Init, because the player pointer is dereferenced without a check.
    AudioManager& M() { return *AudioTools::Instance().audio.get(); }
    void Tick(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Tick(dt);
    }
    engine::GameObject* Target(engine::Vector3 at, const char* name = "ship") {
        auto* g = engine::GameObject::Create(name);
        g->transform().SetPosition(at);
        return g;
    }
    fs::path dir;
};

// With nothing stored yet, both switches count as open, and Init writes that down.
TEST_F(AudioTest, InitStoresOpenSwitchesAndReadsTheTemplateTables) {
    A().Init();
    ASSERT_TRUE(A().audio.get());
    EXPECT_TRUE(A().SeOn());
    EXPECT_TRUE(A().BmgOn());
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadByKey("se").value_or(""), "open");
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadByKey("bgm").value_or(""), "open");
    EXPECT_TRUE(M().mOEDict.count("ClickBtn"));
    EXPECT_TRUE(M().mSEDict.count("kill_3"));
    EXPECT_TRUE(M().mBGMDict.count("HomeBg"));

    // A second Init keeps the player and re-reads the switches.
    AudioManager* first = A().audio.get();
    A().CloseSe();
    A().CloseBgm();
    // A new file manager has to read the switches back, so the closed state seen below comes from
    // what was stored.
    KeelhornFileMgr::DestroyInstance();
    A().Init();
    EXPECT_EQ(A().audio.get(), first);
    EXPECT_FALSE(A().SeOn());
    EXPECT_FALSE(A().BmgOn());
    EXPECT_EQ(A().PlayOE("ClickBtn"), nullptr);
}

TEST_F(AudioTest, EffectsOffSilenceNewSoundsButNotPlayingLoops) {
    A().Init();
    EXPECT_EQ(A().PlayOE("no such sound"), nullptr);
    EXPECT_EQ(A().PlaySE("ClickBtn", nullptr, 0, false, 0.f), nullptr);  // silent volume
    engine::AudioSource* loop = A().PlaySE("warning", nullptr, 0, true, 1.f);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->isPlaying());
    A().CloseSe();
    EXPECT_EQ(A().PlaySE("warning"), nullptr);
    EXPECT_EQ(A().PlayOE("ClickBtn"), nullptr);
    // Three seconds pass, and closing effects has still not stopped the loop that was already
    // running.
    Tick(30);
    EXPECT_TRUE(loop->isPlaying());
    A().OpenSe();
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadSe(), "open");
}

TEST_F(AudioTest, StoppedSourcesAreReusedAndDelaysHonoured) {
    A().Init();
    engine::AudioSource* a = A().PlayOE("ClickBtn", nullptr, 0.25f);
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->pendingDelay(), 0.25f);
    engine::AudioSource* b = A().PlayOE("ClickBtn");
    EXPECT_NE(a, b);  // the first is still playing
    // Two seconds cover both the 0.25 s delay and the clips, so both sources have stopped.
    Tick(20);
    EXPECT_FALSE(a->isPlaying());
    // Reuse does not depend on the clip: a source that played ClickBtn is handed out for
    // SwitchPage, and the pool stays at two.
    EXPECT_EQ(A().PlayOE("SwitchPage"), a);
    EXPECT_EQ(M().seSources.size(), 2u);
}

// Distances are compared squared. From the camera at x 10 to 810 is 800, and 800 squared is
// 640000, which is still in range; one unit along z makes it 640001 and the sound is dropped.
TEST_F(AudioTest, FarTargetsAreDroppedAtTheSquaredDistanceLimit) {
    A().Init();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(A().PlaySE("sank", Target({810, 0, 1})), nullptr);  // 640001
    engine::AudioSource* s = A().PlaySE("sank", Target({810, 0, 0}));  // 640000
    ASSERT_TRUE(s);
    // High tier: a source of its own at the target, real 3D, not pooled.
    EXPECT_EQ(s->gameObject().name, "sank|ship");
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.f);
    EXPECT_FLOAT_EQ(s->volume, 1.f);
    EXPECT_FLOAT_EQ(s->minDistance, 10.f);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0.f);
    EXPECT_FLOAT_EQ(s->transform().position().x, 810.f);
    EXPECT_TRUE(M().seSources.empty());
    EXPECT_EQ(M().followerAudios.size(), 1u);
}

TEST_F(AudioTest, MusicWaitsForItsSwitchAndFadesInToItsVolume) {
    A().Init();
    A().CloseBgm();
    // The request is remembered while music is off, so OpenBgm can start this track without being
    // asked again.
    A().PlayBgm("HomeBg");
    engine::AudioSource* ch = M().bgmSource.get();
    EXPECT_FALSE(ch->isPlaying());
    A().OpenBgm();
    ASSERT_TRUE(ch->clip);
    EXPECT_EQ(ch->clip->name, "HomeBg");
    EXPECT_TRUE(ch->isPlaying());
    EXPECT_TRUE(ch->loop);

    A().StopBGM();
    EXPECT_EQ(M().bgmState, BGMState::eStop);
    EXPECT_FALSE(ch->clip);
    A().PlayBgm("BattleBg");
    EXPECT_EQ(M().bgmState, BGMState::eFadeIn);
    // Each tick of 0.1 s adds 0.05, so two ticks give 0.1 and the next two reach the track's level
    // of 0.2, where the state turns to ePlaying.
    Tick(2);
    EXPECT_NEAR(ch->volume, 0.1f, 1e-5f);  // 0.5 per second
    Tick(2);
    EXPECT_NEAR(ch->volume, 0.2f, 1e-5f);
    EXPECT_EQ(M().bgmState, BGMState::ePlaying);
    // Five more ticks would bring 0.45 if the fade went on; the level has to hold at 0.2.
    Tick(5);
    EXPECT_NEAR(ch->volume, 0.2f, 1e-5f);

    // Another track fades in from the current level.
    A().PlayBgm("HomeBg");
    // The fade goes on from 0.2 instead of restarting at 0: one tick gives 0.25, three more give
    // 0.4.
    Tick(1);
    EXPECT_NEAR(ch->volume, 0.25f, 1e-5f);
    Tick(3);
    EXPECT_NEAR(ch->volume, 0.4f, 1e-5f);

    // A missing track plays nothing and does not fail.
    A().PlayBgm("NoSuchTrack");
    EXPECT_FALSE(ch->clip);
}

TEST_F(AudioTest, QuietPositionalEffectsEndAtTheNextFollowerStep) {
    for (int tier : {GameConfig::HI_DEVICE, GameConfig::MID_DEVICE}) {
        GameConfig::GAME_SETTING = tier;
        A().Init();
        // Held in a Ref because the follower step destroys the source on the high tier; the Ref
        // then reads null, where a plain pointer would dangle.
        engine::Ref<engine::AudioSource> s = A().PlaySE("Ship_Fire1", Target({5, 0, 5}), 0, false, 0.005f);
        ASSERT_TRUE(s.get()) << tier;
        EXPECT_TRUE(s->isPlaying());
        ASSERT_EQ(M().followerAudios.size(), 1u);
        Tick(1);
        EXPECT_TRUE(M().followerAudios.empty()) << tier;
        // The high tier's own object goes; a pooled source stays, stopped.
        if (tier == GameConfig::HI_DEVICE) EXPECT_FALSE(s.get());
        else EXPECT_FALSE(s->isPlaying()) << tier;
        // Empties the player before the next tier's round, which expects exactly one follower.
        A().Clear();
        Tick(1);
    }
}

TEST_F(AudioTest, AnEffectOutlivesItsDestroyedTargetAndItsObjectGoesWhenItEnds) {
    A().Init();
    auto* ship = Target({30, 0, 0});
    engine::AudioSource* s = A().PlaySE("sank", ship);  // 0.5 s long
    ASSERT_TRUE(s);
    engine::Ref<engine::GameObject> holder = &s->gameObject();
    engine::DestroyImmediate(ship);
    // 0.2 s of the 0.5 s clip have passed, so the sound goes on at the ship's last position; the
    // five ticks further down bring it to 0.7 s, past its end.
    Tick(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->transform().position().x, 30.f);
    ASSERT_EQ(M().followerAudios.size(), 1u);
    Tick(5);
    EXPECT_TRUE(M().followerAudios.empty());
    EXPECT_FALSE(holder.get());
}

TEST_F(AudioTest, LowerTiersPanFromTheListenerAndUseOneContainerPerClip) {
    GameConfig::GAME_SETTING = GameConfig::LOW_DEVICE;
    A().Init();
    engine::AudioSource* right = A().PlaySE("HitImpact", Target({100, 0, 0}), 0, false, 1.f);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->gameObject().name, "HitImpact");
    // Pan is the signed square of the sideways offset over the squared distance. Straight to the
    // right that is 10000 / 10000 = 1; for (-30, 0, 40) it is -900 / 2500 = -0.36.
    EXPECT_FLOAT_EQ(right->panStereo, 1.f);
    // Volume falls with the cube of one minus squared distance over the range limit: 1 - 10000 /
    // 640000 = 0.984375, cubed about 0.954.
    const float a = 1.f - 10000.f / 640000.f;
    EXPECT_NEAR(right->volume, a * a * a, 1e-5f);
    engine::AudioSource* left = A().PlaySE("HitImpact", Target({-30, 0, 40}), 0, false, 2.f);
    ASSERT_TRUE(left);
    // Both sounds use the same clip, so their sources sit on one shared object.
    EXPECT_EQ(&left->gameObject(), &right->gameObject());
    EXPECT_NEAR(left->panStereo, -900.f / 2500.f, 1e-5f);
    EXPECT_EQ(M().sourceContainer.size(), 1u);

    // A target right at the listener is centred, not 0/0.
    engine::AudioSource* here = A().PlaySE("HitImpact", Target({0, 0, 0}));
    ASSERT_TRUE(here);
    EXPECT_FALSE(std::isnan(here->panStereo));
    EXPECT_FLOAT_EQ(here->panStereo, 0.f);
    EXPECT_FLOAT_EQ(here->volume, 1.f);
    // Followers work out the pan again on each step, so the zero distance has to be handled there
    // too, not just at the start.
    Tick(1);
    EXPECT_FALSE(std::isnan(here->panStereo));

    // Far but in range: too quiet to hear reads as 0.
    engine::AudioSource* faint = A().PlaySE("HitImpact", Target({790, 0, 0}));
    ASSERT_TRUE(faint);
    EXPECT_FLOAT_EQ(faint->volume, 0.f);

    A().Clear();
    Tick(1);
    EXPECT_TRUE(M().seSources.empty());
    EXPECT_TRUE(M().sourceContainer.empty());
    EXPECT_TRUE(M().followerAudios.empty());
    EXPECT_TRUE(A().audio.get());  // the player stays
    EXPECT_TRUE(M().bgmSource.get());
}

}  // namespace
