// Server events with unknown ids, extreme numbers and non-finite floats must
// be skipped or contained: the world keeps stepping and nothing crashes.
#include <limits>
#include <random>

#include "WorldFixture.h"

namespace worldtest {
namespace {

// Throws malformed server events at a small battle of three ships and checks that the world goes
// on stepping. The random helpers all draw from one generator, and the test uses them to fill one
// message of each kind per step, then adds a command batch and runs one update. Unknown ids,
// numeric limits, NaN and infinity arrive mixed with ordinary values. Since the helpers share the
// generator, an added, removed or moved draw changes everything drawn after it.
class HostileTest : public WorldTest {
protected:
    // The fixed seed makes a failure repeatable; gtest builds a new fixture for each test, so the
    // sequence starts over there.
    std::mt19937 rng{12345};
    // The roster holds ids 1 to 3, so 10 of the 13 possible values name no ship in it.
    uint32_t Id() { return std::uniform_int_distribution<uint32_t>(0, 12)(rng); }
    float F() {
        static const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(), -1e30f, 1e30f, 0.0f, -0.0f};
        // A quarter of the calls take a special value and two of the six are non-finite, so about
        // one float in twelve is NaN or infinity.
        if (rng() % 4 == 0) return odd[rng() % 6];
        return std::uniform_real_distribution<float>(-500.0f, 500.0f)(rng);
    }
    int32_t I() {
        static const int32_t odd[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                      -1, 0, 1};
        // The two limits come up in about 2 of 15 calls, enough to meet sums, negations and
        // divisions that only overflow at the ends of the range.
        if (rng() % 3 == 0) return odd[rng() % 5];
        return std::uniform_int_distribution<int32_t>(-100, 100)(rng);
    }
    // A third of the results are 4294967295, which turns into -1 wherever it is converted to a
    // signed 32-bit value; the rest are 0 to 199.
    uint32_t U() { return rng() % 3 == 0 ? std::numeric_limits<uint32_t>::max() : rng() % 200; }
    // Commands travel packed in one word, so each field stays within its bits.
    PB_WS_UserCmd WireCmd(uint32_t pid) {
        // The cast has to come before the subtraction: a draw of 3 gives 3 - 5 = -2, while
        // unsigned arithmetic would wrap to a huge number and leave the field's range.
        PB_WS_UserCmd c = Cmd(pid, static_cast<int>(rng() % 8), static_cast<int>(rng() % 16) - 5,
                              static_cast<int>(rng() % 2048) - 1000);
        c.set_mode(Pick({USERCMD_MODE_0, USERCMD_MODE_1}));
        c.set_rho(static_cast<int>(rng() % 8)), c.set_theta(static_cast<int>(rng() % 512));
        return c;
    }
    template <class E>
    E Pick(std::initializer_list<E> values) {
        // The list must not be empty, as the remainder by zero is undefined. The value is returned
        // as a copy, so it outlives the temporary list.
        return *(values.begin() + rng() % values.size());
    }
};

TEST_F(HostileTest, RandomEventsNeverBreakTheWorld) {
    auto w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_2, false), Player(3, TEAM_2, false)});
    std::vector<b2Vec2> route{b2Vec2(0, 0), b2Vec2(10, 0), b2Vec2(20, 5)};
    w->SetEscortRoute(route);
    w->Init(0, 0);
    // This callback draws from the same generator, so the moments at which the world asks for a
    // command also shape the later events.
    w->SetCreateCmd([&] { return std::optional<PB_WS_UserCmd>(WireCmd(1)); });
    for (uint32_t id = 1; id <= 3; ++id) ActivateNow(*w, id, 40.0f * id, 0.0f);

    for (int f = 0; f < 300; ++f) {
        // Events are stamped up to two frames ahead. A step at 10 may stamp 12 and the next one
        // 11, so a message added later can carry the earlier frame.
        const uint32_t at = static_cast<uint32_t>(f + static_cast<int>(rng() % 3));
        auto st = ActiveStatus(Id(), static_cast<int>(at), F(), F(), F());
        st->set_status(Pick({PREPARE_PLAYER_STATUS, LOGIN_PLAYER_STATUS, ACTIVE_PLAYER_STATUS,
                             OFFLINE_PLAYER_STATUS, ROBOT_MANAGED_PLAYER_STATUS,
                             RECONNECT_PLAYER_STATUS, CORRECT_PLAYER_STATUS}));
        if (rng() % 2) st->mutable_dynamic_info()->set_drop_hp(U());
        // The assignment replaces the whole message, including the status and frame set before, so
        // both are set again. The commas keep all three actions under the one condition.
        if (rng() % 5 == 0) *st = *Player(Id(), TEAM_2, false, static_cast<int>(rng() % 4), F(), U(), U()),
                            st->set_status(LOGIN_PLAYER_STATUS), st->set_frame(at);
        w->AddPlayerStates(st);

        // The three ids are drawn independently, so a ship may be hit twice by one explosion or be
        // its own shooter.
        w->AddExplosion(Explosion(static_cast<int>(at), Id(), {{Id(), U()}, {Id(), U()}},
                                  Pick({GUN_HE_CANNON, GUN_TORPEDO, GUN_PLANE})));
        auto eff = std::make_shared<PB_WS_SC_PlayerEffect>();
        eff->set_frame(at), eff->set_player_id(Id()), eff->set_param1(F()), eff->set_param2(F());
        eff->set_type(Pick({EFFECT_BURNING, EFFECT_PAYLOAD, EFFECT_DIVING, EFFECT_SHIELD}));
        eff->set_left_frames(I());
        w->AddPlayerEffect(eff);
        auto oob = std::make_shared<PB_WS_SC_OutOfBounds>();
        oob->set_frame(at), oob->set_player_id(Id());
        oob->set_state(Pick({NOT_OUT_OF_BOUNDS, OUT_OF_BOUNDS, OUT_OF_BOUNDS_DEAD})), oob->set_secs(U());
        w->AddOutOfBound(oob);
        auto torps = std::make_shared<PB_WS_SC_Torpedos>();
        torps->set_frame(at);
        auto* t = torps->add_torpedos();
        // Launches and endings both use ids 0 to 7, so over 300 steps ids repeat, and an ending
        // may name a torpedo that is live, already gone or not yet launched.
        t->set_id(rng() % 8), t->set_fire_player_id(Id()), t->set_x(F()), t->set_y(F());
        t->set_ang(F()), t->set_line_vel_x(F()), t->set_line_vel_y(F());
        w->AddTorpedoCmd(torps);
        auto tend = std::make_shared<PB_WS_SC_TorpedoState>();
        tend->set_frame(at), tend->set_id(rng() % 8), tend->set_state(Pick({TORPEDO_EXPLOSION, TORPEDO_DIMISS}));
        tend->add_hitted_players()->set_hitted_player_id(Id());
        w->AddTorpedoState(tend);
        auto planes = std::make_shared<PB_WS_SC_Planes>();
        planes->set_frame(at);
        auto* p = planes->add_planes();
        p->set_id(rng() % 5), p->set_fire_player_id(Id()), p->set_start_x(F()), p->set_end_y(F());
        // The two counts are unrelated: a plane may claim 150 frames flown out of a total of 0.
        p->set_total_fly_frames(U()), p->set_cur_fly_frames(U());
        w->AddPlane(planes);
        auto ps = std::make_shared<PB_WS_SC_PlaneState>();
        ps->set_frame(at), ps->set_id(rng() % 5);
        ps->set_state(Pick({PLANE_NORMAL, PLANE_LOST, PLANE_BOMB, PLANE_DISMISS, PLANE_DEAD}));
        w->AddPlaneState(ps);
        // The second id runs from -1 to 11, so it can be negative or equal to the first.
        w->AddBattleEvent(Kill(static_cast<int>(at), Id(), static_cast<int>(Id()) - 1, U(), U(), U()));
        auto fh = std::make_shared<PB_WS_SC_Foothold>();
        fh->set_frame(at), fh->set_id(rng() % 3), fh->set_full(I()), fh->set_current(I()), fh->set_vel(I());
        fh->set_score_state(Pick({FOOTHOLD_SCORE_STATE_TEAM1, FOOTHOLD_SCORE_STATE_TEAM2_OVERTIME,
                                  FOOTHOLD_SCORE_STATE_TEAM1_WIN}));
        fh->set_rope_full_frames(I()), fh->set_rope_curr_frames(I()), fh->set_score_full_frames(I());
        w->AddFoothold(fh);
        auto ap = std::make_shared<PB_WS_SC_AssaultPoint>();
        ap->set_frame(at), ap->set_id(rng() % 2), ap->set_cur_progress(I()), ap->set_assault_vel(I());
        // The minimum is drawn without regard to the maximum, so the range may be reversed or
        // empty.
        ap->set_phase_frames(I()), ap->set_min_progress(I()), ap->set_max_progress(I());
        ap->set_state(Pick({ASSAULT_STATE_LOCK, ASSAULT_STATE_TEAM1}));
        w->AddAssaultPoint(ap);
        auto pay = std::make_shared<PB_WS_SC_Payload>();
        pay->set_frame(at), pay->set_id(rng() % 2), pay->set_cur_progress(I()), pay->set_payload_vel(I());
        pay->set_state(Pick({PAYLOAD_STATE_LOCK, PAYLOAD_STATE_TEAM2}));
        w->AddPayload(pay);

        // The batch carries f itself, not the shifted stamp, so command frames stay consecutive
        // while the events around them jitter.
        auto batch = Batch(f, {WireCmd(Id()), Cmd(Id(), 5, -5)});
        auto* ms = batch->mutable_actions(0)->add_movestates();
        ms->set_x(F()), ms->set_y(F()), ms->set_line_vel_x(F());
        w->AddPlayerAction(batch);
        w->Update(0.1f);
        for (const auto& fp : w->GetFootholds()) {
            // The larger of the constant and its negation is its magnitude, so the bound holds
            // whichever sign the constant has.
            EXPECT_LE(fp->GetPercent(), std::max(GameConfig::MAX_FOOTHOLD, -GameConfig::MAX_FOOTHOLD));
            // Full and current rope frames can both be 0, and 0/0 in floating point is NaN.
            EXPECT_FALSE(std::isnan(fp->GetRopePercent()));
        }
        if (auto pl = w->GetPayloadObj()) {
            EXPECT_FALSE(std::isnan(pl->GetRopePercent()));
        }
    }
    // One batch and one update per pass: a final frame of 300 shows that no event stalled the
    // stepping.
    EXPECT_EQ(w->GetFrame(), 300);
    // Guards the test itself: with no reports, the random input would not have reached the checks
    // that refuse it.
    EXPECT_GT(WorldEventReport::Count(), 0);
    for (const auto& s : w->GetAllShips()) {
        auto* body = dynamic_cast<BasePhysicsObject*>(s.get());
        // The cast gives null for an object without a physics body, and the assertion stops the
        // test before the pointer is used.
        ASSERT_TRUE(body);
        EXPECT_TRUE(std::isfinite(body->GetBox2d()->GetPos_X()));
    }
}

}  // namespace
}  // namespace worldtest
