// Capture and assault point views: colours by owner and capture, the fill,
// and the edge marker.
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "core/GameConfig.h"
#include "engine/Effects.h"
#include "tests/battle/view/ViewFixture.h"
#include "ui/UISys.h"
#include "widgets/EventSystem.h"

namespace viewtest {
namespace {

class Points : public ViewTest {
protected:
    // The camera level at height 10 behind the own ship, looking along +x.
    void Look() {
        cam->transform().SetPosition({-30.0f, 10.0f, 0.0f});
        cam->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    }
    std::shared_ptr<FootholdObj> Point(float x, float y, int percent, FOOTHOLD_SCORE_STATE owner, int lock = 0) {
        PB_WS_SC_Foothold m;
        m.set_id(1);
        m.set_pos_x(x);
        m.set_pos_y(y);
        m.set_radian(15);
        m.set_lock_frames(static_cast<uint32_t>(lock));
        m.set_full(1000);
        auto f = std::make_shared<FootholdObj>(m);
        f->percent = percent;
        f->scoreState = owner;
        f->lockFrame = lock;
        return f;
    }
};

TEST_F(Points, ColoursFollowTheOwnerAndTheCapture) {
    Make({{0, TEAM_1, 0, 0}});
    struct Case {
        int per;
        FOOTHOLD_SCORE_STATE owner;
        engine::Color mark, fill, ring;
        const char* hint;
    } cases[] = {
        {0, FOOTHOLD_SCORE_STATE_TEAM1, ViewFoothold::friendCol, ViewFoothold::friendCol, ViewFoothold::friendCol, "DEFEND"},
        {0, FOOTHOLD_SCORE_STATE_TEAM2_OVERTIME, ViewFoothold::emyCol, ViewFoothold::emyCol, ViewFoothold::emyFootholdCol,
         "ATTACK"},
        {-300, FOOTHOLD_SCORE_STATE_NONE, ViewFoothold::emyCol, ViewFoothold::emyCol, ViewFoothold::emyFootholdCol, "ATTACK"},
        {0, FOOTHOLD_SCORE_STATE_NONE, ViewFoothold::normalCol, ViewFoothold::normalCol, ViewFoothold::normalCol, "ATTACK"},
        {300, FOOTHOLD_SCORE_STATE_NONE, ViewFoothold::friendCol, ViewFoothold::friendCol, ViewFoothold::friendCol, "DEFEND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.per);
        ViewFoothold v(Point(0, 100, c.per, c.owner), TEAM_1);
        EXPECT_EQ(v.mark.color, c.mark);
        EXPECT_EQ(v.mark.fillColor, c.fill);
        EXPECT_EQ(v.ringColor, c.ring);
        EXPECT_EQ(v.mark.hint, c.hint);
        ASSERT_TRUE(v.GetFoothTrans());
        EXPECT_EQ(v.GetFoothTrans()->GetComponent<FoothView>()->color, c.ring);
    }
}

TEST_F(Points, TheMarkerHidesOnScreenAndSitsOnTheEdgeTowardAPointOffScreenOrBehind) {
    Make({{0, TEAM_1, 0, 0}});
    Look();
    auto ahead = Point(60, 0, 2000, FOOTHOLD_SCORE_STATE_NONE);  // straight ahead: on screen
    ViewFoothold v(ahead, TEAM_1);
    v.Update(2000, false, true, cam->cam);
    EXPECT_FALSE(v.markShown);
    EXPECT_FLOAT_EQ(v.mark.fill, 1.0f);  // clamped
    // Behind the camera: the marker goes to the opposite (bottom) edge.
    auto behind = Point(-200, 0, 0, FOOTHOLD_SCORE_STATE_NONE);
    ViewFoothold b(behind, TEAM_1);
    b.Update(0, false, true, cam->cam);
    ASSERT_TRUE(b.markShown);
    EXPECT_LT(b.mark.lastScrPos.y, engine::Screen::height() / 2.0f);
    EXPECT_TRUE(b.mark.arrowShown);
    // A locked point shows its lock and no marker.
    auto locked = Point(-200, 0, 0, FOOTHOLD_SCORE_STATE_NONE, 50);
    ViewFoothold l(locked, TEAM_1);
    l.Update(0, false, true, cam->cam);
    EXPECT_FALSE(l.markShown);
    EXPECT_EQ(l.mark.icon, "CapLock");
}

TEST_F(Points, TheMarkerIsDrawnUnderTheUIRootOnlyWhileThePointIsOffScreen) {
    Make({{0, TEAM_1, 0, 0}});
    Look();
    // The HUD's UI root and its camera.
    engine::GameObject* root = UISys::SelectRoot(true);
    auto* uiCam = engine::GameObject::Create("UICamera", &root->transform())->AddComponent<engine::Camera>();
    uiCam->orthographic = true;
    uiCam->orthographicSize = 1.0f;
    auto behind = Point(-200, 0, 400, FOOTHOLD_SCORE_STATE_TEAM2);
    auto v = std::make_unique<ViewFoothold>(behind, TEAM_1);
    widgets::Sprite* m = v->mark.foothMark.get();
    ASSERT_TRUE(m);
    FoothBaseIcon* parts = v->mark.foothBase.get();
    ASSERT_TRUE(parts && parts->fill && parts->foothIcon && parts->foothDir && parts->foothHint && parts->foothArrow);
    EXPECT_EQ(m->transform().parent(), &root->transform());
    EXPECT_FALSE(m->gameObject().activeSelf());  // hidden at creation
    v->Update(400, false, true, cam->cam);
    ASSERT_TRUE(v->markShown);
    EXPECT_TRUE(m->gameObject().activeInHierarchy());
    EXPECT_EQ(m->spriteName, "WhiteCircle");
    EXPECT_EQ(m->color, ViewFoothold::emyCol);  // the enemy holds it
    EXPECT_EQ(parts->foothIcon->spriteName, "CapFlag");
    EXPECT_EQ(parts->foothIcon->color, ViewFoothold::emyCol);
    EXPECT_EQ(parts->foothDir->spriteName, "NormalBaseHint");
    EXPECT_EQ(parts->fill->color, ViewFoothold::friendCol);  // we are taking it
    EXPECT_FLOAT_EQ(parts->fill->fillAmount(), 400.0f / GameConfig::MAX_FOOTHOLD);
    EXPECT_FALSE(parts->foothHint->gameObject().activeSelf());
    EXPECT_TRUE(parts->foothArrow->gameObject().activeSelf());
    // Behind the camera the marker sits at the bottom edge and the arrow points down.
    EXPECT_NEAR(std::fabs(parts->foothArrow->localEulerAngles().z - 180.0f), 0.0f, 1.0f);
    // Its place on screen is the smoothed one, through the UI camera.
    const engine::Vector3 scr = uiCam->WorldToScreenPoint(m->transform().position());
    EXPECT_NEAR(scr.x, v->mark.lastScrPos.x, 1.0f);
    EXPECT_NEAR(scr.y, v->mark.lastScrPos.y, 1.0f);
    // Once the camera looks at it, the marker goes.
    cam->transform().SetEulerAngles({0.0f, -90.0f, 0.0f});
    v->Update(400, false, true, cam->cam);
    EXPECT_FALSE(v->markShown);
    EXPECT_FALSE(m->gameObject().activeSelf());
    // The marker leaves with its point.
    engine::Ref<engine::GameObject> go(&m->gameObject());
    v.reset();
    Frame();
    EXPECT_FALSE(go);
}

TEST_F(Points, WithoutAUICameraTheMarkerStandsWhereTheUISeesTheScreenPoint) {
    Make({{0, TEAM_1, 0, 0}});
    Look();
    auto behind = Point(-200, 0, 0, FOOTHOLD_SCORE_STATE_NONE);
    ViewFoothold v(behind, TEAM_1);
    v.Update(0, false, true, cam->cam);
    ASSERT_TRUE(v.markShown);
    ASSERT_TRUE(v.mark.foothMark);
    const engine::Vector2 at = widgets::EventSystem::WorldToScreen(v.mark.foothMark->transform().position());
    EXPECT_NEAR(at.x, v.mark.lastScrPos.x, 1.0f);
    EXPECT_NEAR(at.y, v.mark.lastScrPos.y, 1.0f);
    EXPECT_LT(at.y, 100.0f);  // the bottom edge, not the middle of the screen
}

// Toward a point far ahead the marker sits at the top, below the HUD's top bar.
TEST_F(Points, AtTheTopTheMarkerKeepsClearOfTheTopBar) {
    Make({{0, TEAM_1, 0, 0}});
    // Looking steeply down along +x: a point far ahead lies above the top edge.
    cam->transform().SetPosition({-30.0f, 10.0f, 0.0f});
    cam->transform().SetEulerAngles({60.0f, 90.0f, 0.0f});
    auto far = Point(3000, 0, 0, FOOTHOLD_SCORE_STATE_NONE);
    ViewFoothold v(far, TEAM_1);
    v.Update(0, false, true, cam->cam);
    ASSERT_TRUE(v.markShown);
    const float h = static_cast<float>(engine::Screen::height());
    EXPECT_GT(v.mark.lastScrPos.y, h / 2.0f);
    EXPECT_LE(v.mark.lastScrPos.y, h - EdgeMarker::scrOffset - EdgeMarker::topBarClear + 0.5f);
}

TEST_F(Points, TheRingsColourReachesItsMaterialsAndParticles) {
    Make({{0, TEAM_1, 0, 0}});
    ViewFoothold v(Point(0, 100, 0, FOOTHOLD_SCORE_STATE_TEAM1), TEAM_1);
    auto* fv = v.GetFoothTrans()->GetComponent<FoothView>();
    ASSERT_TRUE(fv && fv->baseMat && fv->frameMat && fv->psys);
    EXPECT_EQ(fv->baseMat->GetColor("_Color"), ViewFoothold::friendCol);
    EXPECT_EQ(fv->frameMat->GetColor("_Color"), ViewFoothold::friendCol);
    EXPECT_EQ(fv->psys->startColor, ViewFoothold::friendCol);
    EXPECT_EQ(fv->frameLight->GetComponent<engine::Renderer>()->material, fv->frameMat);
}

TEST_F(Points, OnAWideScreenTheMarkersReachIsShortened) {
    engine::Screen::SetResolution(2000, 1000);
    Make({{0, TEAM_1, 0, 0}});
    Look();
    // Far to the right of the camera's line: the marker rests at the right edge.
    auto side = Point(5, -300, 0, FOOTHOLD_SCORE_STATE_NONE);
    ViewFoothold v(side, TEAM_1);
    v.Update(0, false, true, cam->cam);
    ASSERT_TRUE(v.markShown);
    const float k = (0.5f / 0.5625f + 1.0f) * 0.5f;
    EXPECT_LE(v.mark.lastScrPos.x, 1000.0f + k * 1000.0f - 50.0f + 0.5f);
    EXPECT_GT(v.mark.lastScrPos.x, 1000.0f + k * 1000.0f - 50.0f - 300.0f);
    engine::Screen::SetResolution(1920, 1080);
}

TEST_F(Points, TheAssaultRingFollowsThePointsMove) {
    Make({{0, TEAM_1, 0, 0}});
    PB_WS_SC_AssaultPoint m;
    m.set_id(7);
    m.set_pos_x(10);
    m.set_pos_y(20);
    m.set_radian(25);
    auto a = std::make_shared<AssaultPointObj>(m);
    view->AddAssaultPoint(a);
    auto v = view->GetFootholdById(7);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->ringColor, ViewFoothold::emyFootholdCol);  // attackers see the point as the enemy's
    EXPECT_EQ(v->mark.icon, "sword_logo");
    m.set_pos_x(80);
    a->SetAssaultPointData(m);
    ASSERT_TRUE(a->pointHasChange);
    std::vector<std::shared_ptr<AssaultPointObj>> list{a};
    view->UpdateAssaultPoint(list);
    EXPECT_FLOAT_EQ(v->pos.x, 80.0f);
    EXPECT_FALSE(a->pointHasChange);
}

std::shared_ptr<AssaultPointObj> Assault(uint32_t id, float x, float y) {
    PB_WS_SC_AssaultPoint m;
    m.set_id(id);
    m.set_pos_x(x);
    m.set_pos_y(y);
    m.set_radian(15);
    return std::make_shared<AssaultPointObj>(m);
}

// An assault point the view has no view for, or whose ring is gone, leaves the
// world's list; the walk does not skip the point after it.
TEST_F(Points, AnAssaultPointWithoutItsViewOrItsRingLeavesTheWorldsList) {
    Make({{0, TEAM_1, 0, 0}});
    auto unseen = Assault(1, -100, 0);
    auto ringless = Assault(2, -100, 0);
    auto shown = Assault(3, -100, 0);  // behind the camera: its marker sits on the screen edge
    view->AddAssaultPoint(ringless);
    view->AddAssaultPoint(shown);
    view->hideFooth = false;
    auto gone = view->GetFootholdById(2);
    ASSERT_TRUE(gone && gone->GetFoothTrans());
    EXPECT_FALSE(gone->isEmptyTF());
    engine::DestroyImmediate(gone->GetFoothTrans());
    EXPECT_TRUE(gone->isEmptyTF());
    std::vector<std::shared_ptr<AssaultPointObj>> list{unseen, ringless, shown};
    view->UpdateAssaultPoint(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], shown);
    EXPECT_TRUE(view->GetFootholdById(3)->markShown);
    // A point of the list is left alone while its ring stands.
    view->UpdateAssaultPoint(list);
    EXPECT_EQ(list.size(), 1u);
}

// A capture point is dropped once its ring is gone, even while the simulation still holds it.
TEST_F(Points, ACapturePointWhoseRingIsGoneLeavesTheWorldsList) {
    Make({{0, TEAM_1, 0, 0}});
    auto f = Point(-100, 0, 0, FOOTHOLD_SCORE_STATE_NONE);
    view->AddFoothold(f);
    std::vector<std::shared_ptr<FootholdObj>> list{f};
    view->UpdateFoothold(list);
    ASSERT_EQ(list.size(), 1u);
    engine::DestroyImmediate(view->GetFootholdById(1)->GetFoothTrans());
    view->UpdateFoothold(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(f->isRemoving);
}

}  // namespace
}  // namespace viewtest
