/*
 * Builds the input of a lockstep world and the world itself, so a test can feed records in and
 * watch what comes out. The free builders turn plain numbers into protobuf messages, each in its
 * own shared object or value, so a test may alter one without touching another. The fixture resets
 * process-wide statics before each test, then MakeWorld constructs a RemoteWorld from Player
 * records and hooks its two outputs, game over and sent commands, to fixture members. The ship
 * table must be installed before a world is made, which SetUp sees to.
 */
#pragma once
// Shared set-up of the lockstep world tests: a fresh physics world, a small
// ship table, fresh pacing (0.1 s steps), and builders for player records,
// commands, batches and server events.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "battle/protocol/SyncManager.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "core/GameConfig.h"
#include "core/ShipDB.h"

namespace worldtest {

using namespace all_msg;

// Builds the list aside and assigns it whole, so ships from an earlier table do not linger. The
// gun list of each ship is present but empty.
inline void InstallShipTable() {
    auto list = std::make_shared<std::vector<std::shared_ptr<ShipBasePro>>>();
    auto add = [&](int id, float w, float l) {
        auto p = std::make_shared<ShipBasePro>();
        p->ship_id = id;
        p->name = "ship" + std::to_string(id);
        p->ship_type = "CA";
        p->width = w;
        p->length = l;
        p->weapon = std::make_shared<Weapon>();
        p->guns = std::make_shared<std::vector<CannonProperty>>();
        list->push_back(p);
    };
    add(1, 2.0f, 10.0f);
    add(2, 3.0f, 14.0f);
    add(PhysicsPayloadObj::PAYLOAD_SHIP_ID, 4.0f, 8.0f);
    ShipDB::pros = list;
}

// Team and nickname go into both the prepare and the static part, and must agree. Player(3,
// TEAM_2, false) gives "p3" in ship 1 with speed 10 and 1000 hp.
inline MsgPtr<PB_WS_SC_PlayerInfo> Player(uint32_t id, TEAM_TYPE team, bool you, int shipId = 1,
                                          float speed = 10.0f, uint32_t hp = 1000,
                                          uint32_t repair = 60, float torpedoAcc = 8.0f) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    auto* pre = p->mutable_prepare_info();
    pre->set_is_you(you);
    pre->set_team(team);
    pre->mutable_user_data()->set_nickname("p" + std::to_string(id));
    auto* st = p->mutable_static_info();
    st->set_team(team);
    st->mutable_user_data()->set_nickname("p" + std::to_string(id));
    auto* sd = st->mutable_ship_data();
    sd->set_ship_id(static_cast<uint32_t>(shipId));
    sd->set_speed(speed);
    sd->set_hp(hp);
    sd->set_repair(repair);
    sd->set_torpedo_speed(torpedoAcc);
    // The call alone marks the crew part as present, with default values.
    st->mutable_crew_data();
    return p;
}

// The frame stays unset here; Batch stamps it.
inline PB_WS_UserCmd Cmd(uint32_t pid, int forward, int turn, int viewCmd = 0) {
    PB_WS_UserCmd c;
    c.set_pid(pid);
    c.set_mode(USERCMD_MODE_1);
    c.set_forward(forward);
    c.set_turn(turn);
    c.set_view_cmd(viewCmd);
    return c;
}

// One relayed batch, every command stamped with the batch's number.
inline MsgPtr<PB_WS_Actions> Batch(int frame, const std::vector<PB_WS_UserCmd>& cmds) {
    auto b = std::make_shared<PB_WS_Actions>();
    for (const auto& c : cmds) {
        auto* a = b->add_actions();
        auto* u = a->add_usercmds();
        *u = c;
        // Must follow the copy, which would overwrite it. The caller's commands keep their own
        // frame.
        u->set_frame(static_cast<uint32_t>(frame));
    }
    return b;
}

inline MsgPtr<PB_WS_SC_PlayerInfo> Status(uint32_t id, PLAYER_STATUS_TYPE status, int frame) {
    auto p = std::make_shared<PB_WS_SC_PlayerInfo>();
    p->set_player_id(id);
    p->set_status(status);
    p->set_frame(static_cast<uint32_t>(frame));
    return p;
}

// Extends Status with a move state; a plain Status carries no dynamic part.
inline MsgPtr<PB_WS_SC_PlayerInfo> ActiveStatus(uint32_t id, int frame, float x, float y,
                                                float ang = 0.0f) {
    auto p = Status(id, ACTIVE_PLAYER_STATUS, frame);
    auto* ms = p->mutable_dynamic_info()->mutable_ms();
    ms->set_x(x);
    ms->set_y(y);
    ms->set_ang(ang);
    return p;
}

// Each pair in hits is player id, then damage: {{2, 150}, {3, 40}} yields two hit entries, and an
// empty list yields none.
inline MsgPtr<PB_WS_SC_Explosion> Explosion(int frame, uint32_t firer,
                                            std::vector<std::pair<uint32_t, uint32_t>> hits,
                                            GUN_TYPE type = GUN_HE_CANNON) {
    auto e = std::make_shared<PB_WS_SC_Explosion>();
    e->set_frame(static_cast<uint32_t>(frame));
    e->set_fire_player_id(firer);
    e->set_type(type);
    for (auto [id, dmg] : hits) {
        auto* h = e->add_hitted_players();
        h->set_hitted_player_id(id);
        h->set_hitted_point(dmg);
    }
    return e;
}

// The event carries exactly one info entry, so a test needing several sources must add the others
// itself.
inline MsgPtr<PB_WS_SC_BattleEvent> Kill(int frame, uint32_t victim, int src, uint32_t mask,
                                         uint32_t cnt = 1, uint32_t rebornSecs = 10) {
    auto e = std::make_shared<PB_WS_SC_BattleEvent>();
    e->set_frame(static_cast<uint32_t>(frame));
    e->set_dst_pid(victim);
    e->set_reborn_secs(rebornSecs);
    auto* i = e->add_infos();
    i->set_src_pid(src);
    i->set_type_mask(mask);
    i->set_cnt(cnt);
    return e;
}

class WorldTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object per test, but these statics outlive it, so values
    // changed by one test would leak into the next.
    void SetUp() override {
        XBox2D::DT = 0.1f;
        XBox2D::InitWorld();
        InstallShipTable();
        SyncManager::DestroyInstance();
        WorldEventReport::Clear();
        RemoteWorld::remoteStop = 0;
        GameConfig::MAX_FOOTHOLD = 1000;
        GameConfig::SHARE_MAP = false;
        GameConfig::MOVESTATE_FRAME = 10;
    }
    void TearDown() override { SyncManager::DestroyInstance(); }

    // Own ship 1 (team 1) and the given others; sends are captured.
    std::unique_ptr<RemoteWorld> MakeWorld(std::vector<MsgPtr<PB_WS_SC_PlayerInfo>> players,
                                           int total = 6000) {
        // A second world in one test counts from zero again, while sent keeps growing across
        // worlds.
        gameOverCalls = 0;
        // Both callbacks capture the fixture, so the world must not outlive it; a local in the
        // test body is gone before TearDown.
        auto w = std::make_unique<RemoteWorld>(players, total, [this] { ++gameOverCalls; });
        w->GetSelfWorld().SetSendSelfAction(
            [this](uint32_t id, PB_WS_UserCmd& cmd, const PB_WS_MoveState* ms) {
                sent.push_back({id, cmd, ms != nullptr});
            });
        return w;
    }

    // Applies an activation at once, as outside the running state.
    static void ActivateNow(RemoteWorld& w, uint32_t id, float x, float y, float ang = 0.0f) {
        w.AddPlayerStates(ActiveStatus(id, 0, x, y, ang));
        w.HandlePlayerStates(0.0f, true);
    }

    // Holds a copy of the command, as the callback only gets a reference; of the move state just
    // its presence is kept.
    struct Sent {
        uint32_t id;
        PB_WS_UserCmd cmd;
        bool withMoveState;
    };
    std::vector<Sent> sent;
    int gameOverCalls = 0;
};

}  // namespace worldtest
