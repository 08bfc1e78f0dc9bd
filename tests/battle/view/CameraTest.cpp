// The battle camera: screen factors, turning, the wall pull-in, shakes and the
// game-over rise, and its guards against degenerate input.
#include <cmath>
#include <functional>

#include "engine/Engine.h"
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

class Camera : public ViewTest {};

TEST_F(Camera, ScreenFactorsOfWideAndSquareScreens) {
    engine::Screen::SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(CameraFllow::FovFactor(), 1.0f);
    EXPECT_FLOAT_EQ(CameraFllow::PitchFactor(), 1.0f);
    EXPECT_FLOAT_EQ(CameraFllow::HeightFactor(), 1.0f);
    engine::Screen::SetResolution(1024, 768);
    EXPECT_NEAR(CameraFllow::FovFactor(), 1.3333f, 1e-3f);
    EXPECT_NEAR(CameraFllow::HeightFactor(), 1.3333f, 1e-3f);
    EXPECT_NEAR(CameraFllow::PitchFactor(), 0.875f, 1e-3f);
    engine::Screen::SetResolution(1920, 1080);
}

// A replay's camera stands at the toolbar's point and looks along the replay
// view after every refresh, whatever changed since the last one: the point,
// the view, the height, or its turn and place given by someone else.
TEST_F(Camera, TheReplayCameraStandsAndLooksAsItsRefreshSaysAfterEveryChange) {
    Make({{0, TEAM_1, 0, 0}});
    engine::Transform& t = cam->transform();
    ASSERT_EQ(t.parent(), nullptr);  // at the top of the scene, where its writes may be left out
    Vec2f at{10.0f, -20.0f};
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"another point", [&] { at = {-35.0f, 40.0f}; }},
        {"another view", [&] { cam->replayView = {60.0f, -45.0f, 0.0f}; }},
        {"another height", [&] { cam->replayHeight = 120.0f; }},
        {"turned by someone else", [&] { t.SetRotation(engine::Quaternion::Euler(10.0f, 20.0f, 0.0f)); }},
        {"moved by someone else", [&] { t.SetPosition({1.0f, 2.0f, 3.0f}); }},
        {"the view back", [&] { cam->replayView = {50.0f, -90.0f, 0.0f}; }},
    };
    cam->RefreshReplayCamera(at.x, at.y, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        cam->RefreshReplayCamera(at.x, at.y, 1.0f);
        const engine::Vector3 p = t.position();
        EXPECT_EQ(p.x, at.x);
        EXPECT_EQ(p.y, cam->replayHeight);
        EXPECT_EQ(p.z, at.y);
        const engine::Quaternion q = t.rotation(), want = engine::Quaternion::Euler(cam->replayView);
        EXPECT_EQ(q.x, want.x);
        EXPECT_EQ(q.y, want.y);
        EXPECT_EQ(q.z, want.z);
        EXPECT_EQ(q.w, want.w);
    }
}

TEST_F(Camera, ResetPutsTheCameraBehindTheOwnShipLookingAlongItsHeading) {
    Make({{0, TEAM_1, 10, 20}});
    EXPECT_NEAR(cam->GetCurRotAngle(), MathSP::PI / 2, 1e-4f);  // heading +x
    Frames(30);
    const engine::Vector3 p = cam->transform().position();
    EXPECT_LT(p.x, 10.0f);
    EXPECT_NEAR(p.z, 20.0f, 1e-2f);
    const Vec2f f = cam->GetCameraPlaneForward();
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    EXPECT_FALSE(cam->grayEnabled);
}

TEST_F(Camera, AFullDragTurnsTheTargetByAQuarterPiAndTheYawClosesATenthAFrame) {
    Make({{0, TEAM_1, 0, 0}});
    const float start = cam->GetCurRotAngle();
    cam->RefreshCam(1000.0f, 0.0f, false, 0.0f);
    EXPECT_NEAR(cam->GetTargetRotAngle() - start, 0.7853982f, 1e-5f);
    EXPECT_NEAR(cam->GetCurRotAngle() - start, 0.07853982f, 1e-5f);
    // Turning on and on keeps the yaw within a few turns and the gap intact.
    for (int i = 0; i < 2000; ++i) cam->RefreshCam(1000.0f, 0.0f, false, 0.0f);
    EXPECT_LT(std::fabs(cam->GetCurRotAngle()), MathSP::PI_2 * 5.0f);
    EXPECT_TRUE(std::isfinite(cam->GetCurRotAngle()));
    // The target mode changes nothing: each frame closes a tenth of the gap either way.
    const float a = cam->GetCurRotAngle();
    cam->RefreshCam(0.0f, 0.0f, true, 0.0f);
    const float b = cam->GetCurRotAngle();
    cam->RefreshCam(0.0f, 0.0f, false, 0.0f);
    EXPECT_NEAR(cam->GetCurRotAngle() - b, 0.9f * (b - a), 1e-3f);
}

TEST_F(Camera, OnlyANormalWallPullsTheCameraIn) {
    Make({{0, TEAM_1, 0, 0}});
    Frames(60);
    const float free = cam->dis;
    ASSERT_GT(free, 1.0f);
    {
        XBox2D low(Box(-0.6f * free, 0.0f, 0.05f, 20.0f, XBox2D::LOW_WALL_DEF));
        Frame();
        EXPECT_NEAR(cam->dis, free, 0.05f * free);
    }
    XBox2D wall(Box(-0.4f * free, 0.0f, 0.01f, 20.0f, XBox2D::NORMAL_WALL_DEF));
    Frame();
    EXPECT_NEAR(cam->dis, 0.4f * free, 0.1f * free);
}

TEST_F(Camera, ShakesBlurOnlyAboveTheBlurPowerAndEnd) {
    Make({{0, TEAM_1, 0, 0}});
    auto* blur = cam->gameObject().AddComponent<TarnwickBlur>();
    blur->SetEnabled(false);
    cam->ShakeCamera(5.0f, false, false);
    EXPECT_TRUE(cam->isShake);
    EXPECT_FALSE(cam->blurEnabled);
    cam->ShakeCamera(5.1f, false, false);
    EXPECT_TRUE(cam->blurEnabled);
    EXPECT_TRUE(blur->enabled());
    EXPECT_EQ(cam->blurFx.get(), blur);
    Frames(12);  // 0.4 s: the blur is over, the shake still runs
    EXPECT_FALSE(cam->blurEnabled);
    EXPECT_FALSE(blur->enabled());
    EXPECT_TRUE(cam->isShake);
    Frames(30);
    EXPECT_FALSE(cam->isShake);
}

// A shake and a fire kick turn the camera and move it nowhere: beside an
// unshaken twin on the same ship and input it stands where the twin stands on
// every frame, turned otherwise while they run and alike once they end.
TEST_F(Camera, AShakeAndAFireKickOnlyTurnTheFollowingCamera) {
    Make({{0, TEAM_1, 0, 0}});
    auto* twinObj = engine::GameObject::Create("TwinCamera");
    twinObj->AddComponent<engine::Camera>();
    auto* twin = twinObj->AddComponent<CameraFllow>();
    twin->cam = twinObj->GetComponent<engine::Camera>();
    twin->ChangeTarget(OwnView()->GetShipTrans());
    twin->ResetCamera(OwnView()->GetShipForward(), OwnView()->GetLength(), OwnView()->GetHeight());
    twin->SetLookSize(Own()->GetPropertyLength(), Own()->GetPropertyHeight());
    int turnedFrames = 0;
    for (int i = 0; i < 90; ++i) {
        if (i == 5) {
            cam->ShakeCamera(3.0f, false, false);
            cam->ShakeCamera(2.0f, true, false);
        }
        engine::Engine::Get().Tick(1.0f / 30.0f);
        view->Update(Own().get(), nullptr);
        cam->RefreshCam(120.0f, 0.5f, false, 0.0f);  // dragged on, so the camera swings round the ship
        twin->RefreshCam(120.0f, 0.5f, false, 0.0f);
        view->UpdateUI();
        const engine::Vector3 p = cam->transform().position(), q = twin->transform().position();
        ASSERT_EQ(p.x, q.x) << "frame " << i;
        ASSERT_EQ(p.y, q.y) << "frame " << i;
        ASSERT_EQ(p.z, q.z) << "frame " << i;
        const engine::Quaternion a = cam->transform().rotation(), b = twin->transform().rotation();
        const bool same = a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
        if (cam->isShake || cam->isFire) turnedFrames += same ? 0 : 1;
        else if (i > 5) EXPECT_TRUE(same) << "frame " << i;
    }
    EXPECT_GT(turnedFrames, 10);
    EXPECT_FALSE(cam->isShake || cam->isFire);
}

TEST_F(Camera, DegenerateHeightsAndCurvesKeepTheCameraFinite) {
    Make({{0, TEAM_1, 0, 0}});
    cam->curHeight = 0.0f;
    cam->RefreshCam(0.0f, 0.5f, false, 5.0f);  // a dive term over a zero height
    cam->heightCurve = ViewCurve{{0.0f, 3.0f}, {1.0f, 3.0f}};  // equal ends
    cam->RefreshCam(std::nanf(""), std::nanf(""), false, 0.0f);
    const engine::Vector3 p = cam->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(cam->curHeight) && std::isfinite(cam->dis));
}

TEST_F(Camera, AtGameOverTheCameraRisesOverTheShipAndTurnsNoMore) {
    Make({{0, TEAM_1, 0, 0}});
    cam->SetGameOver();
    const float yaw = cam->GetCurRotAngle();
    for (int i = 0; i < 300; ++i) {
        engine::Engine::Get().Tick(1.0f / 30.0f);
        cam->RefreshCam(1000.0f, 0.0f, false, 0.0f);
    }
    EXPECT_FLOAT_EQ(cam->GetCurRotAngle(), yaw);
    EXPECT_NEAR(cam->curHeight, 100.0f, 1.0f);
    EXPECT_NEAR(cam->dis, 0.0f, 0.5f);
    EXPECT_NEAR(cam->curView, -25.0f, 0.5f);
}

TEST_F(Camera, TheOwnShipsDeathGreysTheCameraUntilItsRespawn) {
    Make({{0, TEAM_1, 0, 0}});
    // The battle scene's camera carries the grey effect, off.
    auto* gray = cam->gameObject().AddComponent<GrayscaleEffect>();
    gray->SetEnabled(false);
    Own()->SetDead();
    Frame();
    EXPECT_TRUE(cam->grayEnabled);
    EXPECT_TRUE(gray->enabled());
    EXPECT_EQ(cam->grayScale.get(), gray);
    EXPECT_FALSE(view->targetFrame->IsShown());
    Own()->SetState(ObjectState::ALIVE);
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
    view->ActivePlayer(Own(), 0.0f, none, 0);
    EXPECT_FALSE(cam->grayEnabled);
    EXPECT_FALSE(gray->enabled());
    EXPECT_TRUE(view->targetFrame->IsShown());
}

// A shell landing beside the sunk own ship shakes the grey picture but does
// not blur it: the grey look keeps the blur off, on the frame it lands too.
TEST_F(Camera, AShellLandingBesideTheSunkOwnShipLeavesItsGreyPictureSharp) {
    Make({{0, TEAM_1, 0, 0}});
    auto* gray = cam->gameObject().AddComponent<GrayscaleEffect>();
    gray->SetEnabled(false);
    auto* blur = cam->gameObject().AddComponent<TarnwickBlur>();
    blur->SetEnabled(false);
    Own()->SetDead();
    Frame();
    ASSERT_TRUE(cam->grayEnabled);
    view->AddExplosion(0.0f, 0.0f, GUN_HE_CANNON, false, 1, true, 0.0f);
    EXPECT_TRUE(cam->isShake);
    EXPECT_FALSE(cam->blurEnabled);
    EXPECT_FALSE(blur->enabled());
    // Alive again, a near landing blurs as before.
    Own()->SetState(ObjectState::ALIVE);
    google::protobuf::RepeatedPtrField<PB_WS_FireReload> none;
    view->ActivePlayer(Own(), 0.0f, none, 0);
    view->AddExplosion(0.0f, 0.0f, GUN_HE_CANNON, false, 1, true, 0.0f);
    EXPECT_TRUE(blur->enabled());
}

}  // namespace
}  // namespace viewtest
