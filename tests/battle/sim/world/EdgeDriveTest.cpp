// The world driven at its edges on a real map: every ship of the table at
// full speed into islands, the border and each other, at every rudder and
// speed step; torpedoes launched in a crowd at the border and into islands;
// planes whose carrier sinks or leaves. Nothing may leave the map, turn into
// NaN, leave a body behind or come out different on a second run.
#include <bit>
#include <cmath>
#include <cstring>

#include "WorldFixture.h"
#include "battle/sim/ParseSVG.h"

namespace worldtest {
namespace {

// Bodies the engine still simulates (walls included).
int EnabledBodies() {
    int n = 0;
    for (b2Body* b = XBox2D::Getb2World()->GetBodyList(); b; b = b->GetNext())
        if (b->IsEnabled()) ++n;
    return n;
}

class EdgeDriveTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ShipDB::Init();
        ASSERT_TRUE(ShipDB::pros);
    }
    void TearDown() override {
        walls.clear();
        ShipDB::pros.reset();
        ShipDB::maps.reset();
        WorldTest::TearDown();
    }

    void LoadWalls(const std::string& svg) {
        walls.clear();
        auto text = ShipDB::BuiltInText("mapSVG/" + svg);
        ASSERT_TRUE(text);
        ParseSVG p(*text);
        for (const auto& s : p.GetCreateShapes()) walls.push_back(std::make_unique<XBox2D>(s));
    }

    std::vector<std::unique_ptr<XBox2D>> walls;
};

// Touching contacts of the moment: ship against ship, ship against wall.
std::pair<int, int> Touching() {
    int ships = 0, walls = 0;
    for (b2Contact* c = XBox2D::Getb2World()->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        const bool a = XBox2D::FixtureTag(c->GetFixtureA()) == XBox2D::PLAYER_DEF;
        const bool b = XBox2D::FixtureTag(c->GetFixtureB()) == XBox2D::PLAYER_DEF;
        if (a && b) ++ships;
        else if (a || b) ++walls;
    }
    return {ships, walls};
}

struct Bits {
    std::vector<uint32_t> v;
    void F(float f) { v.push_back(std::bit_cast<uint32_t>(f)); }
};

TEST_F(EdgeDriveTest, EveryShipAtFullSpeedStaysOnTheMapAndRunsAlikeTwice) {
    auto run = [&]() {
        XBox2D::InitWorld();
        SyncManager::DestroyInstance();
        LoadWalls("map_straits");
        const int wallsEnabled = EnabledBodies();
        std::vector<MsgPtr<PB_WS_SC_PlayerInfo>> players;
        const int n = static_cast<int>(ShipDB::pros->size());
        for (int i = 0; i < n; ++i) {
            const auto& pro = (*ShipDB::pros)[static_cast<size_t>(i)];
            players.push_back(Player(static_cast<uint32_t>(i + 1), i % 2 ? TEAM_2 : TEAM_1, i == 0,
                                     pro->ship_id, static_cast<float>(pro->speed)));
        }
        auto w = MakeWorld(players);
        w->Init(0, 0);
        // Ships in a ring around the middle rock, bows out toward the islands
        // and the border, or in toward each other.
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(n);
            const float ang = (i % 3 == 0) ? a + 3.1415927f : a - 1.5707964f;
            ActivateNow(*w, static_cast<uint32_t>(i + 1), 200.0f * std::cos(a), 150.0f * std::sin(a),
                        ang);
        }
        EXPECT_EQ(EnabledBodies(), wallsEnabled + n);
        Bits bits;
        int shipHits = 0, wallHits = 0;
        for (int f = 0; f < 1500; ++f) {
            std::vector<PB_WS_UserCmd> cmds;
            for (int i = 0; i < n; ++i) {
                const int turn = ((f / 40) + i) % 11 - 5;   // every rudder step
                const int fwd = 5 - ((f / 200) + i) % 6;     // every speed step
                PB_WS_UserCmd c = Cmd(static_cast<uint32_t>(i + 1), fwd, turn);
                if ((f / 300 + i) % 4 == 3) {  // heading mode, now and then astern
                    c.set_mode(USERCMD_MODE_0);
                    c.set_rho(fwd);
                    c.set_theta(270);
                }
                cmds.push_back(c);
            }
            w->AddPlayerAction(Batch(f, cmds));
            w->Update(0.1f);
            const auto [s, wl] = Touching();
            shipHits += s, wallHits += wl;
        }
        // The drive did ram: hulls met hulls and walls.
        EXPECT_GT(shipHits, 0);
        EXPECT_GT(wallHits, 0);
        EXPECT_EQ(EnabledBodies(), wallsEnabled + n);
        for (const auto& s : w->GetAllShips()) {
            auto* ship = s->AsShip();
            const b2Vec2 p = ship->GetPos();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << ship->GetId();
            // Inside the border (the map is 1600 by 1000 around the origin).
            EXPECT_LT(std::fabs(p.x), 800.0f) << ship->GetId();
            EXPECT_LT(std::fabs(p.y), 500.0f) << ship->GetId();
            bits.F(p.x), bits.F(p.y), bits.F(ship->GetBox2d()->GetAngle());
        }
        return bits.v;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)));
}


TEST_F(EdgeDriveTest, TorpedoCrowdAtTheBorderAndIntoIslandsLeavesNoBodyBehind) {
    LoadWalls("map_straits");
    const int wallsEnabled = EnabledBodies();
    auto w = MakeWorld({Player(1, TEAM_1, true, 3, 17.0f, 1000, 60, 8.0f), Player(2, TEAM_2, false, 3, 17.0f)});
    w->Init(0, 0);
    ActivateNow(*w, 1, 0.0f, -300.0f);
    ActivateNow(*w, 2, 0.0f, 300.0f);
    // 300 torpedoes in two bursts: at the border heading out, and into the
    // middle rock and the north island; one launched by a ship that sank.
    for (int burst = 0; burst < 2; ++burst) {
        auto torps = std::make_shared<PB_WS_SC_Torpedos>();
        torps->set_frame(static_cast<uint32_t>(2 + burst));
        for (int k = 0; k < 150; ++k) {
            auto* t = torps->add_torpedos();
            t->set_id(static_cast<uint32_t>(1000 + burst * 150 + k));
            t->set_fire_player_id(k % 2 ? 1 : 2);
            const float x = burst == 0 ? 795.0f : -150.0f + 2.0f * k;
            const float y = burst == 0 ? -495.0f + 6.6f * k : -100.0f;
            t->set_x(x), t->set_y(y);
            t->set_ang(burst == 0 ? -1.5707964f : 0.0f);  // out through the east border / north
            t->set_line_vel_x(burst == 0 ? 8.0f : 0.0f), t->set_line_vel_y(burst == 0 ? 0.0f : 8.0f);
        }
        w->AddTorpedoCmd(torps);
    }
    w->AddBattleEvent(Kill(3, 2, 1, BET_DEADLY_SHOT));
    for (int id = 1000; id < 1300; ++id) {
        auto st = std::make_shared<PB_WS_SC_TorpedoState>();
        st->set_frame(static_cast<uint32_t>(200 + id % 7));
        st->set_id(static_cast<uint32_t>(id));
        st->set_state(id % 3 ? TORPEDO_EXPLOSION : TORPEDO_DIMISS);
        if (id % 5 == 0) {
            auto* h = st->add_hitted_players();
            h->set_hitted_player_id(2);  // a sunk ship takes nothing
            h->set_hitted_point(100);
        }
        w->AddTorpedoState(st);
    }
    int most = 0;
    for (int f = 0; f < 260; ++f) {
        w->AddPlayerAction(Batch(f, {Cmd(1, 0, 0), Cmd(2, 0, 0)}));
        w->Update(0.1f);
        most = std::max(most, static_cast<int>(w->GetAllTorpedos().size()));
        for (const auto& t : w->GetAllTorpedos()) {
            const b2Vec2 p = t->GetPos();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
    EXPECT_EQ(most, 300);
    EXPECT_TRUE(w->GetAllTorpedos().empty());
    EXPECT_EQ(w->GetShipById(2)->dropHp, 0);
    // The sunk ship's hull is left as the view would leave it (it disables it
    // when the sinking plays); every torpedo body is out of the step.
    EXPECT_EQ(EnabledBodies(), wallsEnabled + 2);
}

TEST_F(EdgeDriveTest, PlanesOfASunkOrDepartedCarrierFlyTheirSortieOut) {
    auto w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_2, false, 4, 12.0f),
                        Player(3, TEAM_2, false, 4, 12.0f)});
    w->Init(0, 0);
    ActivateNow(*w, 1, 0.0f, 0.0f);
    ActivateNow(*w, 2, 50.0f, 50.0f);
    ActivateNow(*w, 3, -50.0f, 50.0f);
    auto planes = std::make_shared<PB_WS_SC_Planes>();
    planes->set_frame(1);
    for (uint32_t k = 0; k < 40; ++k) {
        auto* pl = planes->add_planes();
        pl->set_id(10 + k), pl->set_fire_player_id(2 + k % 2);
        pl->set_start_x(0), pl->set_start_y(0), pl->set_end_x(100), pl->set_end_y(0);
        pl->set_total_fly_frames(k % 3 == 0 ? 0 : 20 + k * 5);
    }
    w->AddPlane(planes);
    w->AddBattleEvent(Kill(10, 2, 1, BET_DEADLY_SHOT));
    w->AddPlayerStates(Status(3, OFFLINE_PLAYER_STATUS, 12));
    auto shot = std::make_shared<PB_WS_SC_PlaneState>();
    shot->set_frame(15), shot->set_id(11), shot->set_state(PLANE_DEAD);
    w->AddPlaneState(shot);
    auto recall = std::make_shared<PB_WS_SC_PlaneState>();
    recall->set_frame(16), recall->set_id(12), recall->set_state(PLANE_DISMISS);
    w->AddPlaneState(recall);
    for (int f = 0; f < 300; ++f) {
        std::vector<PB_WS_UserCmd> cmds{Cmd(1, 0, 0), Cmd(2, 3, 2)};
        if (f < 12) cmds.push_back(Cmd(3, 5, -3));
        w->AddPlayerAction(Batch(f, cmds));
        w->Update(0.1f);
        for (const auto& p : w->GetAllPlanes()) {
            ASSERT_TRUE(std::isfinite(p->curPos.x) && std::isfinite(p->curPos.y)) << p->GetId();
            ASSERT_TRUE(std::isfinite(p->GetFlyLerp())) << p->GetId();
            ASSERT_TRUE(std::isfinite(p->GetDirFlyState())) << p->GetId();
        }
    }
    EXPECT_EQ(w->GetAllPlanes().size(), 39u);
    for (const auto& p : w->GetAllPlanes()) EXPECT_TRUE(p->IsOver()) << p->GetId();
    EXPECT_EQ(WorldEventReport::Count(), 0);
}

}  // namespace
}  // namespace worldtest
