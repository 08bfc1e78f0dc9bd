// The hangar camera: presets, modes, touch limits, the switch ramp and the
// placement, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/CameraEffects.h"
#include "core/ShipBasePro.h"
#include "engine/Effects.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Testing.h"
#include "engine/Transform.h"
#include "lobby/fleet/CameraRotateAround.h"

namespace {

// At this step 3 frames are 0.1 s, 20 frames about 0.67 s and 90 frames 3 s, which is how the
// frame counts below relate to the ramp and the easing.
constexpr double DT = 1.0 / 30;

// A one-camera scene that each test builds afresh and steps by hand. The engine is the first
// member, so it exists before the constructor creates objects in it and is destroyed last; the
// other members are plain pointers to components the scene's objects hold, usable only while the
// engine lives.
struct Hangar {
    engine::testkit::ScopedEngine e;
    engine::GameObject* go = nullptr;
    engine::Camera* cam = nullptr;
    engine::Animator* anim = nullptr;
    FlipDark* dark = nullptr;
    engine::Renderer* water = nullptr;
    CameraRotateAround* c = nullptr;

    // With withAnim false the anim pointer stays null and the camera is handed no animator. The
    // presets are default-constructed, so only their number matters unless a test fills them. The
    // settings reach the engine before any object is created.
    explicit Hangar(bool withAnim = true, int presets = 4, engine::EngineSettings s = {}) : e(s) {
        auto* shipGo = engine::GameObject::Create("Ship");
        auto* waterGo = engine::GameObject::Create("Water");
        water = waterGo->AddComponent<engine::Renderer>();
        water->material = std::make_shared<engine::Material>();
        go = engine::GameObject::Create("Cam");
        go->SetActive(false);  // fields first, as a template sets them before Awake
        cam = go->AddComponent<engine::Camera>();
        if (withAnim) anim = go->AddComponent<engine::Animator>();
        dark = go->AddComponent<FlipDark>();
        c = go->AddComponent<CameraRotateAround>();
        c->targetCam = cam;
        c->anim = anim;
        c->flipDark = dark;
        c->waterRender = water;
        c->target = &shipGo->transform();
        c->shipSets.resize(static_cast<size_t>(presets));
        go->SetActive(true);
    }
    void Frames(int n) { e.Run(n, DT); }
    // Gives -1 for a property never written, so a missing write fails the comparison with the
    // positive size expected.
    float Water(const char* name) const { return water->material->floats.count(name) ? water->material->floats.at(name) : -1; }
};

TEST(HangarCamera, PresetsWrapAndTheStillViewIsFramed) {
    Hangar h;
    h.c->SwitchAnimMode(false);
    // The preset is the ship index plus one, and a result outside the four presets falls back to
    // 0: ship 2 takes 3, while ship 3 would need 4 and takes 0. Ship 40 shows that this is no
    // modulo, since 41 % 4 would be 1.
    struct { int ship, preset; } cases[] = {{3, 0}, {0, 1}, {2, 3}, {-1, 0}, {-5, 0}, {40, 0}};
    for (auto k : cases) {
        h.c->ShipId(k.ship);
        EXPECT_EQ(h.c->_shipId, k.preset) << k.ship;
        EXPECT_TRUE(h.c->stillControl);
        EXPECT_FLOAT_EQ(h.c->curRad, CameraRotateAround::STILL_RAD);
        EXPECT_FLOAT_EQ(h.c->curFov, 42);
        EXPECT_FLOAT_EQ(h.c->curOffset.z, -3.0f);
    }
}

// The stage's presets are the ship table's camera record, read as the lobby
// scene authors them (the ship table's header in the same program).
TEST(HangarCamera, ThePresetsAreReadAsTheSceneAuthorsThem) {
    // Starts with no presets, so the two counted below can only come from the parsed fields.
    Hangar h(true, 0);
    const auto fields = nlohmann::json::parse(R"({"shipSets": [
        {"ang": 152, "height": 3, "fov": 42, "offset": [4.5, -0.6, -3.0]},
        {"ang": 90, "height": 5, "fov": 60, "offset": [1, 2]}]})");
    engine::Fields(fields, nullptr, "stage").Read(*h.c);
    ASSERT_EQ(h.c->shipSets.size(), 2u);
    const ShipCameraSet& a = h.c->shipSets[0];
    EXPECT_FLOAT_EQ(a.ang, 152);
    EXPECT_FLOAT_EQ(a.height, 3);
    EXPECT_FLOAT_EQ(a.fov, 42);
    EXPECT_FLOAT_EQ(a.offset.x, 4.5f);
    EXPECT_FLOAT_EQ(a.offset.y, -0.6f);
    EXPECT_FLOAT_EQ(a.offset.z, -3.0f);
    EXPECT_FLOAT_EQ(h.c->shipSets[1].offset.z, 0.0f);  // two numbers: z is 0
    h.c->SwitchAnimMode(false);
    h.c->ShipId(0);  // ship index 0 takes the second preset
    EXPECT_EQ(h.c->_shipId, 1);
    EXPECT_FLOAT_EQ(h.c->curFov, 42);  // the still view's own, whatever the preset holds
}

TEST(HangarCamera, SizeSetsTheHeightLimitAndTheWaterMask) {
    Hangar h;
    // The first number drives the height and the second the width of the mask: 25 gives a limit of
    // 22.5 (nine tenths) and a mask height of 27.5, and 4 gives a mask width of 16.
    h.c->Size({25, 4});
    EXPECT_FLOAT_EQ(h.c->maxHeight, 22.5f);
    EXPECT_FLOAT_EQ(h.Water("_shipSizeY"), 27.5f);
    EXPECT_FLOAT_EQ(h.Water("_shipSizeX"), 16.0f);
}

TEST(HangarCamera, TouchTurnsAndZoomsOnlyTheFreeOrbitWithinItsLimits) {
    Hangar h;
    // Animated mode: nothing moves.
    h.c->Around(100, 0);
    h.c->Zoom(100);
    EXPECT_FLOAT_EQ(h.c->toRad, 0);
    h.c->SwitchAnimMode(false);
    h.c->ShipId(0);
    // Taken after ShipId has set the still view's angle, so the next check shows that the drag
    // left it alone.
    const float still = h.c->toRad;
    h.c->Around(100, 50);
    h.c->Zoom(-1000);
    EXPECT_FLOAT_EQ(h.c->toRad, still);  // still view
    EXPECT_FLOAT_EQ(h.c->toFov, 42);
    h.c->SwitchControlMode(false);
    EXPECT_FALSE(h.c->stillControl);
    EXPECT_FLOAT_EQ(h.c->toRad, CameraRotateAround::FREE_RAD);
    // A drag of 100 turns the target angle by 0.2, or 0.002 per unit. Only the to-values are
    // checked, since no frame runs here to ease the current ones.
    h.c->Around(100, 0);
    EXPECT_FLOAT_EQ(h.c->toRad, CameraRotateAround::FREE_RAD + 0.2f);
    // The large steps overshoot both ends whichever way the sign zooms; the small one follows from
    // a limit and must stay in range as well.
    for (float z : {-1000.0f, 1000.0f, 37.0f}) {
        h.c->Zoom(z);
        EXPECT_GE(h.c->toFov, 30);
        EXPECT_LE(h.c->toFov, 60);
    }
    // A negative vertical drag raises the camera and a positive one lowers it; both are large
    // enough to hit the limits.
    h.c->Around(0, -100000);
    EXPECT_FLOAT_EQ(h.c->toHeight, h.c->maxHeight);
    h.c->Around(0, 100000);
    EXPECT_FLOAT_EQ(h.c->toHeight, h.c->minHeight);
    h.c->SwitchControlMode(true);
    EXPECT_TRUE(h.c->stillControl);
    EXPECT_FLOAT_EQ(h.c->toFov, 42);
}

TEST(HangarCamera, TheRampIntoTheInteractiveModeFinishesBeforeAnAnimatedRequest) {
    Hangar h;
    h.Frames(1);
    EXPECT_EQ(h.anim->currentState(), "CameraIdle");  // the idle loop plays
    // The mode flag and the idle loop change at once, while the darkening takes several frames.
    h.c->SwitchAnimMode(false);
    EXPECT_FALSE(h.c->animMode);
    EXPECT_EQ(h.anim->currentState(), "");
    h.Frames(3);
    EXPECT_GT(h.dark->darkStrength, 0);
    EXPECT_LT(h.dark->darkStrength, 1);
    h.c->SwitchAnimMode(true);  // asked for during the ramp
    // The request is held, not dropped: the flag stays false until the running ramp is over, then
    // the mode changes without a second call.
    EXPECT_FALSE(h.c->animMode);
    // Long enough for the first ramp to finish and for the held switch to run to its end, as the
    // cleared switching flag confirms.
    h.Frames(20);
    EXPECT_TRUE(h.c->animMode);
    EXPECT_EQ(h.anim->currentState(), "CameraIdle");
    EXPECT_FLOAT_EQ(h.cam->fieldOfView, 60);
    EXPECT_FALSE(h.c->switching);
}

TEST(HangarCamera, WithoutAnAnimationItIsInteractiveFromTheFirstFrame) {
    Hangar h(false);
    h.Frames(1);
    EXPECT_FALSE(h.c->animMode);
    // With no animation to play the request has no effect, even after further frames.
    h.c->SwitchAnimMode(true);
    h.Frames(2);
    EXPECT_FALSE(h.c->animMode);
}

TEST(HangarCamera, FieldOfViewFollowsTheScreenShape) {
    // The still view's 42 is scaled by height over width relative to 720/1280 = 0.5625, and never
    // below one. For 1024x768 that is 0.75 / 0.5625 = 4/3, so 56; for 2340x1080 it is about 0.46 /
    // 0.5625, below one, so 42 stays.
    struct { int w, h; float fov; } cases[] = {
        {1280, 720, 42.0f},           // the reference shape
        {1024, 768, 42.0f * 4 / 3},   // 0.75: four thirds
        {2340, 1080, 42.0f},          // narrower than the reference: exactly the fov
    };
    for (auto k : cases) {
        engine::EngineSettings s;
        s.screenWidth = k.w;
        s.screenHeight = k.h;
        // A new scene per case, because the screen size is given to the engine when it is
        // constructed.
        Hangar h(true, 4, s);
        h.c->SwitchAnimMode(false);
        h.c->ShipId(0);
        h.Frames(2);
        EXPECT_NEAR(h.cam->fieldOfView, k.fov, 1e-3) << k.w << "x" << k.h;
    }
}

TEST(HangarCamera, TheOrbitEasesToItsTargetAndLooksAtTheShip) {
    Hangar h;
    h.c->SwitchAnimMode(false);
    h.c->ShipId(0);
    h.c->SwitchControlMode(false);
    h.Frames(90);  // three seconds: well past the 0.3 s easing
    EXPECT_NEAR(h.c->curRad, CameraRotateAround::FREE_RAD, 1e-3);
    EXPECT_NEAR(h.c->curFov, 60, 1e-3);
    EXPECT_NEAR(h.c->curHeight, 5, 1e-3);
    const engine::Vector3 p = h.go->transform().position();
    EXPECT_NEAR(p.y, 5, 1e-3);
    // At 90 degrees the camera stands on the ship's side, at the orbit distance.
    EXPECT_NEAR(p.z, 0, 1e-3);
    EXPECT_GT(h.c->distance, 0);
    // Only finiteness is asked of x, so the test does not fix the orbit distance or which side the
    // camera is on.
    EXPECT_TRUE(std::isfinite(p.x));
}

TEST(HangarCamera, AFlatHeightRangeDividesByNothing) {
    Hangar h;
    h.c->SwitchAnimMode(false);
    // Size then sets the upper limit to 0.9 while the lower one is 1, so the height range is
    // inverted.
    h.c->minHeight = 1;
    h.c->Size({1, 1});  // maxHeight 0.9: below the minimum
    h.c->ShipId(0);
    h.c->SwitchControlMode(false);
    h.Frames(10);
    const engine::Vector3 p = h.go->transform().position();
    // A bad division in the height range would show up as an infinity or NaN in the position or
    // the distance.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(h.c->distance));
}

}  // namespace
