/*
 * Builds player records, activation messages and commands in code, so that a test names just the
 * values it cares about. World resets the global physics state before each test and chains the
 * builders: Player feeds Ship, and Ship with Alive feeds AliveShip.
 */
#pragma once
// Small builders shared by the battle object tests: a fresh physics world,
// the built-in ship table and player records.
#include <gtest/gtest.h>

#include <memory>

#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/XBox2D.h"
#include "core/GameConfig.h"
#include "core/ShipDB.h"
#include "proto/all_msg.pb.h"

namespace simtest {

// The team is written twice, into the prepare and the static record, and both must agree.
inline all_msg::PB_WS_SC_PlayerInfo Player(uint32_t pid, uint32_t shipId, float speed = 10.f,
                                           all_msg::TEAM_TYPE team = all_msg::TEAM_1,
                                           bool isYou = false, uint32_t hp = 1000) {
    all_msg::PB_WS_SC_PlayerInfo p;
    p.set_player_id(pid);
    auto* prep = p.mutable_prepare_info();
    prep->set_is_you(isYou);
    prep->set_team(team);
    prep->mutable_voice_chat()->set_player_id(pid);
    prep->mutable_voice_chat()->set_hear(true);
    auto* st = p.mutable_static_info();
    st->set_team(team);
    st->mutable_user_data()->set_nickname("p" + std::to_string(pid));
    st->mutable_user_data()->set_country("DE");
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(shipId);
    sd->set_hp(hp);
    sd->set_speed(speed);
    sd->set_reload(6);
    sd->set_torpedo_reload(12);
    sd->set_plane_reload(20);
    sd->set_oxygen(30);
    sd->set_repair(40);
    return p;
}

// Leaves the dropped hp and the velocities unset, so a ship activated with it starts undamaged.
inline all_msg::PB_WS_SC_DynamicPlayerInfo Alive(float x, float y, float ang = 0.f) {
    all_msg::PB_WS_SC_DynamicPlayerInfo d;
    auto* ms = d.mutable_ms();
    ms->set_x(x);
    ms->set_y(y);
    ms->set_ang(ang);
    return d;
}

// Fresh world, 0.1 s steps, built-in tables.
struct World : ::testing::Test {
    void SetUp() override {
        XBox2D::DT = 0.1f;
        XBox2D::InitWorld();
        // The table outlives a test and is filled once. Tests dereference it, so a null one has to
        // fail here, before the test body runs.
        if (!ShipDB::pros) ShipDB::Init();
        ASSERT_TRUE(ShipDB::pros);
    }
    std::shared_ptr<PhysicsShipObj> Ship(uint32_t pid, uint32_t shipId = 1, float speed = 10.f) {
        return std::make_shared<PhysicsShipObj>(Player(pid, shipId, speed));
    }
    std::shared_ptr<PhysicsShipObj> AliveShip(uint32_t pid, float x, float y, float ang = 0.f,
                                              uint32_t shipId = 1, float speed = 10.f) {
        auto s = Ship(pid, shipId, speed);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(s->Active(Alive(x, y, ang)));
        return s;
    }
};

// Mode 1 reads forward and turn, each with 5 as full deflection; negative turn is left.
inline all_msg::PB_WS_UserCmd TurnCmd(int forward, int turn, int viewCmd = 0) {
    all_msg::PB_WS_UserCmd c;
    c.set_mode(all_msg::USERCMD_MODE_1);
    c.set_forward(forward);
    c.set_turn(turn);
    c.set_view_cmd(viewCmd);
    return c;
}

// Mode 0 reads rho as throttle up to 5 and theta in degrees, where 90 is along the view.
inline all_msg::PB_WS_UserCmd HeadingCmd(int rho, int theta, int viewCmd = 0) {
    all_msg::PB_WS_UserCmd c;
    c.set_mode(all_msg::USERCMD_MODE_0);
    c.set_rho(rho);
    c.set_theta(theta);
    c.set_view_cmd(viewCmd);
    return c;
}

}  // namespace simtest
