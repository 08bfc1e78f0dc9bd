// The escort payload's view: the route as drawn, its ring, marker and fire points.
#include "battle/controller/GameBattle.h"
#include "engine/Effects.h"
#include "engine/Render.h"
#include "tests/battle/view/ViewFixture.h"

namespace viewtest {
namespace {

TEST(Route, SamplingStopsOnTheCheckpointAndEndsOnTheLastPoint) {
    std::vector<Vec2f> route;
    for (int i = 0; i < 601; ++i) route.push_back({static_cast<float>(i), 0.0f});
    int middle = -1;
    auto s = ViewPayloadObj::SampleRoute(route, 250, middle);
    std::vector<float> xs;
    for (const auto& p : s) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 100, 200, 250, 350, 450, 550, 600}));
    EXPECT_EQ(middle, 3);
    s = ViewPayloadObj::SampleRoute(route, 0, middle);
    EXPECT_EQ(middle, 0);
    EXPECT_EQ(s.front().x, 0.0f);
    EXPECT_EQ(s.back().x, 600.0f);
    // A checkpoint on the last point is that point: the end marker, no middle one.
    for (int last : {600, 550}) {
        SCOPED_TRACE(last);
        route.resize(static_cast<size_t>(last) + 1);
        s = ViewPayloadObj::SampleRoute(route, last, middle);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back().x, static_cast<float>(last));
        EXPECT_EQ(middle, static_cast<int>(s.size()) - 1);
    }
}

TEST(Route, TheLineHasOneQuadPerSegmentAndItsMarkers) {
    engine::Engine::Reset({});
    auto* obj = engine::GameObject::Create("Line");
    auto* d = obj->AddComponent<LineDrawer>();
    d->DrawPoints({{0, 0}, {20, 0}, {20, 10}}, 1);
    EXPECT_EQ(d->line.vertices.size(), 8u);
    EXPECT_EQ(d->line.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_FLOAT_EQ(d->line.uv[2].x, 10.0f);  // 20 long, 5 repeats per 10
    // The second quad starts on the first one's end corners.
    EXPECT_EQ(d->line.vertices[4], d->line.vertices[1]);
    EXPECT_EQ(d->line.vertices[7], d->line.vertices[2]);
    EXPECT_EQ(d->markers.size(), 3u);  // start, end, middle
    // The line and its markers are drawn: the line's own mesh, one child per marker.
    auto* filter = obj->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->name, "LineDraw");
    EXPECT_EQ(filter->sharedMesh->triangles, d->line.triangles);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 8u);
    auto* r = obj->GetComponent<engine::Renderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sortingLayerName, "Particles");
    EXPECT_EQ(r->sortingOrder, 0);
    ASSERT_EQ(obj->transform().childCount(), 3);
    engine::GameObject& end = obj->transform().GetChild(1)->gameObject();
    EXPECT_EQ(end.name, "EndPoint");
    EXPECT_EQ(end.GetComponent<engine::MeshFilter>()->sharedMesh->name, "EndLine");
    EXPECT_EQ(end.GetComponent<engine::Renderer>()->sortingOrder, 1);
    d->DrawPoints({{0, 0}, {20, 0}, {20, 10}}, 0);
    EXPECT_EQ(d->markers.size(), 2u);
    engine::Engine::Get().Tick(0.1f);
    EXPECT_EQ(obj->transform().childCount(), 2);  // a redraw replaces the markers it made
    engine::Engine::Shutdown();
}

class Payload : public ViewTest {};

TEST_F(Payload, TheRingTellsWhoEscortsAndTheGunsShootFromTheNearestFirePoint) {
    Make({{0, TEAM_1, 0, 0}});
    GameBattle::escorts = {b2Vec2(0, 0), b2Vec2(100, 0), b2Vec2(200, 0)};
    PB_WS_SC_Payload m;
    m.set_id(1);
    m.set_lock_frames(20);
    auto route = std::make_shared<const std::vector<b2Vec2>>(GameBattle::escorts);
    auto phy = std::make_shared<PhysicsPayloadObj>(m, route);
    view->InitPayload(phy, TEAM_1);
    auto p = view->GetPayload();
    ASSERT_TRUE(p && p->GetEscortTrans());
    EXPECT_EQ(p->ringColor, ViewFoothold::normalCol);
    EXPECT_EQ(p->mark.icon, "CapLock");
    EXPECT_EQ(p->mark.hint, "ESCORT");
    phy->team1Count = 1;
    phy->lockFrame = 0;
    p->UpdateUIEscort(false, cam->cam);
    EXPECT_EQ(p->ringColor, ViewFoothold::friendCol);
    EXPECT_EQ(p->mark.icon, "EscortIcon");
    // Its edge marker is the escort one, under the UI root, hidden until placed off screen.
    ASSERT_TRUE(p->mark.foothMark && p->mark.foothBase);
    EXPECT_EQ(p->mark.foothMark->gameObject().name, "EscortBase");
    EXPECT_FALSE(p->mark.foothMark->gameObject().activeSelf());
    cam->transform().SetPosition({0.0f, 10.0f, -30.0f});
    cam->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing away from the payload
    p->UpdateUIEscort(true, cam->cam);
    ASSERT_TRUE(p->markShown);
    EXPECT_TRUE(p->mark.foothMark->gameObject().activeSelf());
    EXPECT_EQ(p->mark.foothBase->foothIcon->spriteName, "EscortIcon");
    EXPECT_EQ(p->mark.foothMark->color, ViewFoothold::friendCol);
    p->UpdateUIEscort(false, cam->cam);
    EXPECT_FALSE(p->mark.foothMark->gameObject().activeSelf());
    ASSERT_EQ(p->firePoints.size(), 2u);
    const engine::Vector3 bow = p->firePoints[0]->transform().position();
    EXPECT_EQ(p->GetNearestFirePoint(bow + engine::Vector3{0, 0, 1}), bow);
    engine::Vector3 at;
    EXPECT_TRUE(p->GetRandomAirGunForFire(at));
    EXPECT_FALSE(p->GetRandomAirGunForFire(at));  // within half a second
    GameBattle::escorts.clear();
}

// Once the payload's ship is gone from the scene its view is empty: the escort
// mark is no longer placed, while the simulated payload goes on.
TEST_F(Payload, APayloadWhoseShipIsGoneIsEmptyAndShowsNoMark) {
    Make({{0, TEAM_1, 200, 0}});  // far from the payload: its mark may show
    GameBattle::escorts = {b2Vec2(0, 0), b2Vec2(100, 0), b2Vec2(200, 0)};
    PB_WS_SC_Payload m;
    m.set_id(1);
    auto phy = std::make_shared<PhysicsPayloadObj>(m, std::make_shared<const std::vector<b2Vec2>>(GameBattle::escorts));
    view->InitPayload(phy, TEAM_1);
    auto p = view->GetPayload();
    ASSERT_TRUE(p && p->GetEscortTrans());
    view->hideFooth = false;
    cam->transform().SetPosition({0.0f, 10.0f, -30.0f});
    cam->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing away: the mark goes on the edge
    view->UpdateEscort(phy.get());
    EXPECT_FALSE(p->isEmptyTF());
    ASSERT_TRUE(p->markShown);
    engine::DestroyImmediate(p->GetEscortTrans());
    EXPECT_TRUE(p->isEmptyTF());
    p->mark.Hide();
    p->markShown = false;
    view->UpdateEscort(phy.get());
    EXPECT_FALSE(p->markShown);
    GameBattle::escorts.clear();
}


// A replay's viewer is a stand-in that leaves the view's list: with no own ship
// to be dead or to stand inside a point, the capture-point and escort marks show
// as they do in the battle.
TEST_F(Payload, WithoutAnOwnShipAsInAReplayThePointAndEscortMarksStillShow) {
    Make({{0, TEAM_1, 0, 0}, {1, TEAM_2, 300, 0}});
    GameBattle::escorts = {b2Vec2(0, 0), b2Vec2(100, 0), b2Vec2(200, 0)};
    PB_WS_SC_Payload pm;
    pm.set_id(1);
    auto phy = std::make_shared<PhysicsPayloadObj>(pm, std::make_shared<const std::vector<b2Vec2>>(GameBattle::escorts));
    view->InitPayload(phy, TEAM_1);
    PB_WS_SC_Foothold fm;
    fm.set_id(1);
    fm.set_pos_x(-100);
    fm.set_radian(15);
    auto point = std::make_shared<FootholdObj>(fm);
    view->AddFoothold(point);
    std::vector<std::shared_ptr<FootholdObj>> points{point};
    view->RemoveShipById(0);  // as the replay drops its viewer
    ASSERT_FALSE(view->GetPlayerShip());
    view->hideFooth = false;
    cam->transform().SetPosition({0.0f, 10.0f, -30.0f});
    cam->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing away: both marks go on the edge
    view->UpdateFoothold(points);
    view->UpdateEscort(phy.get());
    EXPECT_TRUE(view->GetFootholdById(1)->markShown);
    EXPECT_TRUE(view->GetPayload()->markShown);
    // Hidden by the controller, or after the game over, they go.
    view->hideFooth = true;
    view->UpdateFoothold(points);
    view->UpdateEscort(phy.get());
    EXPECT_FALSE(view->GetFootholdById(1)->markShown);
    EXPECT_FALSE(view->GetPayload()->markShown);
    GameBattle::escorts.clear();
}

}  // namespace
}  // namespace viewtest
