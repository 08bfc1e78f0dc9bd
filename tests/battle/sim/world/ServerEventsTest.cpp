// Server outcomes are applied at the remote step whose frame equals their
// stamp, in a fixed order of kinds, before that frame's relayed commands.
#include "WorldFixture.h"

namespace worldtest {
namespace {

class EventsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Ships 1 and 3 form the own team and ship 2 is the enemy. They are placed 60 units apart
        // along the axes, so directions and positions in the tests are easy to check by hand.
        w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_2, false), Player(3, TEAM_1, false)});
        w->Init(0, 0);
        ActivateNow(*w, 1, 0.0f, 0.0f);
        ActivateNow(*w, 2, 0.0f, 60.0f);
        ActivateNow(*w, 3, 60.0f, 0.0f);
    }
    // Runs remote steps up to (not including) frame `to`, with idle commands.
    void StepTo(int to) {
        // GetFrame is the next frame to run, so after StepTo(5) frames 0 to 4 are done and an
        // event stamped 5 is still in time. The batch must carry exactly that frame: without it
        // the gate stays closed and this loop would not end.
        while (w->GetFrame() < to) {
            w->AddPlayerAction(Batch(w->GetFrame(), {Cmd(2, 0, 0), Cmd(3, 0, 0)}));
            w->Update(0.1f);
        }
    }
    ShipPtr S(int id) { return w->GetShipById(id); }
    std::unique_ptr<RemoteWorld> w;
};

TEST_F(EventsTest, EntriesStampedWithAPassedFrameNeverApplyAndAreDropped) {
    StepTo(5);
    std::vector<int> applied;  // damage of each explosion, in the order applied
    w->SetExplosion([&](const MsgPtr<PB_WS_SC_Explosion>& e) {
        applied.push_back(static_cast<int>(e->hitted_players(0).hitted_point()));
    });
    w->AddExplosion(Explosion(7, 2, {{3, 30}}));
    // Worth 100 damage, as much as the four others together, so applying it would double the total
    // checked below.
    w->AddExplosion(Explosion(3, 2, {{3, 100}}));  // passed
    w->AddExplosion(Explosion(6, 2, {{3, 10}}));
    w->AddExplosion(Explosion(7, 2, {{3, 40}}));
    w->AddExplosion(Explosion(6, 2, {{3, 20}}));
    auto eff = std::make_shared<PB_WS_SC_PlayerEffect>();
    eff->set_frame(4), eff->set_player_id(3), eff->set_type(EFFECT_BURNING), eff->set_left_frames(5);
    w->AddPlayerEffect(eff);  // passed
    StepTo(6);
    // The explosion of frame 3 and the effect of frame 4, each dropped when frame 5 ran.
    EXPECT_EQ(w->GetDroppedStaleEvents(), 2);
    EXPECT_TRUE(w->playerEffects.empty());
    ASSERT_EQ(w->explosions.size(), 4u);  // frames 6 and 7 wait, in arrival order
    EXPECT_EQ(w->explosions[0]->frame(), 7u);
    EXPECT_EQ(w->explosions[1]->frame(), 6u);
    StepTo(10);
    // Frame decides first, then arrival: both explosions of frame 6 come before those of frame 7,
    // although one of the latter was queued first.
    EXPECT_EQ(applied, (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(S(3)->dropHp, 100);
    EXPECT_TRUE(S(3)->effects.empty());
    EXPECT_TRUE(w->explosions.empty());
    EXPECT_EQ(w->GetDroppedStaleEvents(), 2);
}

TEST_F(EventsTest, DamageThenDeathThenCommandsWithinOneFrame) {
    std::vector<std::string> order;
    w->SetExplosion([&](const auto&) { order.push_back("explosion"); });
    // The first argument is the ship that died, the second the one that killed it. The damage is
    // checked inside the callback because only there is it certain to have come before the death.
    w->SetShipDead([&](const ShipPtr& v, const ShipPtr& k) {
        order.push_back("dead");
        EXPECT_EQ(v->dropHp, 300);  // the explosion's damage came first
        EXPECT_EQ(k->GetId(), 3u);
    });
    w->AddExplosion(Explosion(2, 3, {{2, 300}}));
    w->AddBattleEvent(Kill(2, 2, 3, BET_DEADLY_SHOT));
    StepTo(2);
    const b2Vec2 before = S(2)->GetPos();
    // Full throttle for the ship that dies in this very frame. If commands ran before the events,
    // it would still move.
    w->AddPlayerAction(Batch(2, {Cmd(2, 5, 0)}));
    w->Update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"explosion", "dead"}));
    EXPECT_TRUE(S(2)->IsDead());
    EXPECT_EQ(S(2)->GetPos().y, before.y);  // the dead ship's command was skipped
    EXPECT_EQ(S(3)->killCount, 1);
    EXPECT_EQ(S(2)->deadCount, 1);
    EXPECT_EQ(w->GetKillCount(), 1);
}

TEST_F(EventsTest, RespawnCountdownLosesASecondEveryTenRemoteSteps) {
    // A kill without a killer (-1) and with a countdown of 10 seconds.
    w->AddBattleEvent(Kill(1, 2, -1, 0, 0, 10));
    StepTo(2);
    EXPECT_EQ(S(2)->reBorn, 10);
    StepTo(11);  // steps of frames 2..10: nine after the kill
    EXPECT_EQ(S(2)->reBorn, 10);
    StepTo(12);  // the tenth
    EXPECT_EQ(S(2)->reBorn, 9);
    StepTo(22);
    // Frame 21 is the twentieth step after the kill, so two seconds are gone.
    EXPECT_EQ(S(2)->reBorn, 8);
    EXPECT_TRUE(S(2)->IsDead());  // only an activation brings it back
}

TEST_F(EventsTest, RegenerationEveryFiftyFramesBeforeTheStatuses) {
    S(3)->AddDropHp(500);
    StepTo(1);  // frame 0 heals
    // One heal gives back 83. The next one comes with frame 50, which StepTo(50) leaves undone and
    // StepTo(51) runs, for 166 in all.
    EXPECT_EQ(S(3)->dropHp, 500 - 83);
    StepTo(50);
    EXPECT_EQ(S(3)->dropHp, 500 - 83);
    StepTo(51);
    EXPECT_EQ(S(3)->dropHp, 500 - 166);
}

TEST_F(EventsTest, RobotAndReconnectApplyAtOnceActiveWaitsForItsFrame) {
    std::vector<std::pair<int, bool>> icons;
    w->SetDisconnectIcon([&](int id, bool on) { icons.push_back({id, on}); });
    int activations = 0;
    w->SetActivePlayer([&](const ShipPtr&, float, const ReloadList&) { ++activations; });
    // This status and the next are stamped 40, yet both icons change before frame 1. Only the
    // activation keeps to its stamp and runs with frame 3.
    w->AddPlayerStates(Status(2, ROBOT_MANAGED_PLAYER_STATUS, 40));
    w->AddPlayerStates(Status(3, RECONNECT_PLAYER_STATUS, 40));
    w->AddPlayerStates(ActiveStatus(2, 3, 10.0f, 10.0f));
    StepTo(1);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0], std::make_pair(2, true));
    EXPECT_EQ(icons[1], std::make_pair(3, false));
    EXPECT_EQ(activations, 0);
    StepTo(4);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(icons.back(), std::make_pair(2, false));  // the activation's `managed`
    // The two records stamped 40 are not waiting either: they were used up when they took effect.
    EXPECT_EQ(w->GetPlayerStateCount(), 0);
}

TEST_F(EventsTest, KillNoticesOfTheOwnShip) {
    struct Case {
        uint32_t mask;
        uint32_t cnt;
        std::vector<int> sounds;
        std::string text;
    };
    // The text is the kill count and a flag that is True when the deadly-shot bit is missing. The
    // sound follows the count from 3 on and stops at 10, so 12 kills play sound 10. First blood
    // plays sound 0, even at a count of 1.
    const std::vector<Case> cases{
        {BET_DEADLY_SHOT, 1, {}, "1_False"},
        {BET_DEADLY_SHOT, 3, {3}, "3_False"},
        {BET_DEADLY_SHOT, 12, {10}, "12_False"},
        {0, 1, {}, "1_True"},
        {BET_FIRST_BLOOD | BET_DEADLY_SHOT, 1, {0}, "1_False"},
    };
    int frame = 1;
    std::vector<int> sounds;
    std::string text;
    w->SetPlayerSE([&](int i) { sounds.push_back(i); });
    w->SetKillAch([&](const std::string& t) { text = t; });
    for (const auto& c : cases) {
        sounds.clear();
        text.clear();
        w->AddBattleEvent(Kill(frame, 2, 1, c.mask, c.cnt));
        // The kill is stamped with the next frame to run. Stepping one further applies it, and
        // leaves the counter right for the next row.
        StepTo(++frame);
        EXPECT_EQ(sounds, c.sounds) << c.text;
        EXPECT_EQ(text, c.text);
    }
    std::string all;
    w->SetAllKill([&](const std::string& t) { all = t; });
    w->AddBattleEvent(Kill(frame, 2, 1, BET_DEADLY_SHOT | BET_ALL_KILLED, 2));
    StepTo(frame + 1);
    EXPECT_EQ(all, "Team Kill");
}

TEST_F(EventsTest, TorpedoLaunchMotionAndEnd) {
    int removed = -1;
    w->SetRemoveTorpedo([&](int id) { removed = id; });
    auto torps = std::make_shared<PB_WS_SC_Torpedos>();
    torps->set_frame(1);
    auto* t = torps->add_torpedos();
    t->set_id(50), t->set_fire_player_id(2), t->set_x(0.0f), t->set_y(30.0f), t->set_ang(0.0f);
    w->AddTorpedoCmd(torps);
    StepTo(2);
    // This pointer keeps the torpedo readable between the checks, whatever the world's own list
    // does.
    auto torpedo = w->GetTorpedoById(50);
    ASSERT_TRUE(torpedo);
    EXPECT_EQ(torpedo->GetFireTeamId(), TEAM_2);
    // The launch record carries no acceleration, so this value is supplied when the torpedo is
    // made.
    EXPECT_FLOAT_EQ(torpedo->acc, 8.0f);
    StepTo(12);
    EXPECT_GT(torpedo->GetPos().y, 31.0f);  // pushed along its heading (+y)
    EXPECT_NEAR(torpedo->GetPos().x, 0.0f, 1e-4f);

    auto end = std::make_shared<PB_WS_SC_TorpedoState>();
    end->set_frame(12), end->set_id(50), end->set_state(TORPEDO_EXPLOSION);
    auto* h = end->add_hitted_players();
    h->set_hitted_player_id(3), h->set_hitted_point(120);
    w->AddTorpedoState(end);
    // A copy with the same hit of 120. If it took effect, ship 3 would have lost 240.
    auto again = std::make_shared<PB_WS_SC_TorpedoState>(*end);
    again->set_frame(13);  // the same torpedo again: nothing left to end
    w->AddTorpedoState(again);
    StepTo(14);
    EXPECT_EQ(removed, 50);
    EXPECT_EQ(S(3)->dropHp, 120);
    EXPECT_TRUE(w->GetAllTorpedos().empty());
    // The second end is taken off the queue although it finds no torpedo.
    EXPECT_TRUE(w->torpedoStates.empty());
}

TEST_F(EventsTest, TorpedoesBeyondWhatABattleHoldsAreReportedAndSkipped) {
    int shown = 0;
    w->SetAddTorpedo([&](const TorpedoPtr&, Vec2f, float, const ShipPtr&) { ++shown; });
    const int sent = static_cast<int>(RemoteWorld::MAX_TORPEDOES) + 100;
    for (int m = 0; m < 2; ++m) {
        auto torps = std::make_shared<PB_WS_SC_Torpedos>();
        torps->set_frame(static_cast<uint32_t>(1 + m));
        // The second message starts at the id where the first one stops, so the ids run from 0 to
        // sent - 1 without a gap. The limit is thus reached in the middle of the second message.
        for (int k = m * sent / 2; k < (m + 1) * sent / 2; ++k) {
            auto* t = torps->add_torpedos();
            t->set_id(static_cast<uint32_t>(k)), t->set_fire_player_id(2), t->set_x(4.0f * static_cast<float>(k)), t->set_y(30.0f);
        }
        w->AddTorpedoCmd(torps);
    }
    StepTo(3);
    EXPECT_EQ(w->GetAllTorpedos().size(), RemoteWorld::MAX_TORPEDOES);
    EXPECT_EQ(shown, static_cast<int>(RemoteWorld::MAX_TORPEDOES));
    // One report for each of the 100 torpedoes over the limit, not one for the message.
    EXPECT_EQ(WorldEventReport::Count(), 100);
    // The last id launched, and so among those left out.
    EXPECT_FALSE(w->GetTorpedoById(static_cast<uint32_t>(sent - 1)));
    // One that ends makes room for the next launch.
    auto end = std::make_shared<PB_WS_SC_TorpedoState>();
    // Stamped one frame before the new launch, so the place is free by the time the launch is
    // handled.
    end->set_frame(3), end->set_id(0), end->set_state(TORPEDO_DIMISS);
    w->AddTorpedoState(end);
    auto more = std::make_shared<PB_WS_SC_Torpedos>();
    more->set_frame(4);
    more->add_torpedos()->set_id(99999);
    w->AddTorpedoCmd(more);
    StepTo(5);
    EXPECT_TRUE(w->GetTorpedoById(99999));
}

TEST_F(EventsTest, EventsNamingMissingObjectsAreReportedAndSkipped) {
    // The unknown ship 9 is named first, so the hit on ship 3 applies only if the loop goes on
    // after a miss.
    w->AddExplosion(Explosion(1, 2, {{9, 50}, {3, 40}}));
    auto planes = std::make_shared<PB_WS_SC_Planes>();
    planes->set_frame(1);
    planes->add_planes()->set_fire_player_id(9);
    w->AddPlane(planes);
    auto exp = std::make_shared<PB_WS_SC_ExpEvents>();
    exp->set_frame(1);
    auto* e = exp->add_events();
    e->set_pid(9), e->set_exp(10);
    w->AddExpEvent(exp);
    auto ps = std::make_shared<PB_WS_SC_PlaneState>();
    ps->set_frame(1), ps->set_id(77), ps->set_state(PLANE_LOST);
    w->AddPlaneState(ps);
    StepTo(2);
    EXPECT_EQ(S(3)->dropHp, 40);  // the rest of the explosion still applies
    EXPECT_TRUE(WorldEventReport::Has("ProcKillHp"));
    EXPECT_TRUE(WorldEventReport::Has("HandlePlanes"));
    EXPECT_TRUE(WorldEventReport::Has("HandleExpEvent"));
    EXPECT_TRUE(w->GetAllPlanes().empty());
    // A state for an unknown plane is used up and does not wait for that plane to appear.
    EXPECT_TRUE(w->planeState.empty());
}

TEST_F(EventsTest, OutOfBoundsDeathDestroysTheShipAndShowsAnExplosionThere) {
    std::vector<std::pair<bool, float>> warnings;
    w->SetShowWarning([&](bool on, float secs, const ShipPtr&) { warnings.push_back({on, secs}); });
    MsgPtr<PB_WS_SC_Explosion> shown;
    w->SetExplosion([&](const auto& e) { shown = e; });
    auto warn = std::make_shared<PB_WS_SC_OutOfBounds>();
    warn->set_frame(1), warn->set_player_id(3), warn->set_state(OUT_OF_BOUNDS), warn->set_secs(5);
    // Copies the 5 seconds as well, yet the death ends the warning with 0 seconds.
    auto dead = std::make_shared<PB_WS_SC_OutOfBounds>(*warn);
    dead->set_frame(2), dead->set_state(OUT_OF_BOUNDS_DEAD);
    w->AddOutOfBound(warn);
    w->AddOutOfBound(dead);
    StepTo(3);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], std::make_pair(true, 5.0f));
    EXPECT_EQ(warnings[1], std::make_pair(false, 0.0f));
    EXPECT_EQ(S(3)->GetCurrentHp(), 0);
    // No explosion was queued, so this one is made for the death itself. It stands where ship 3
    // lies and names nobody as hit, so it can't do damage a second time.
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(shown->x(), 60.0f);
    EXPECT_EQ(shown->hitted_players_size(), 0);
}

TEST_F(EventsTest, OwnShipTakesTheHitDirection) {
    // No real angle has this value, so a callback that never runs makes the check fail.
    float angle = 1234.0f;
    w->SetSelfByAttack([&](float a, GUN_TYPE) { angle = a; });
    w->AddExplosion(Explosion(1, 3, {{1, 10}}));  // ship 3 stands at +x of the own ship
    StepTo(2);
    // The vector from the firer to the own ship points to -x: a left turn from +y.
    EXPECT_NEAR(angle, -90.0f, 1e-3f);
}

TEST_F(EventsTest, CorrectionMovesTheOwnShipAtItsFrameOnly) {
    auto corr = Status(1, CORRECT_PLAYER_STATUS, 2);
    corr->mutable_dynamic_info()->mutable_ms()->set_x(25.0f);
    corr->mutable_dynamic_info()->set_section(4);
    w->AddPlayerStates(corr);
    w->HandlePlayerStates(0.0f, true);  // outside the running state: still waits for frame 2
    // Applying the correction would have taken it off the queue.
    EXPECT_EQ(w->GetPlayerStateCount(), 1);
    StepTo(3);
    EXPECT_FLOAT_EQ(w->GetPlayerShip()->GetPos().x, 25.0f);
    EXPECT_EQ(w->GetPlayerShip()->section, 4);
}

TEST_F(EventsTest, OfflinePlayerLeavesTheShipListButNotItsTeam) {
    int removedId = -1;
    w->SetRemovePlayer([&](int id) { removedId = id; });
    w->AddPlayerStates(Status(2, OFFLINE_PLAYER_STATUS, 1));
    StepTo(2);
    EXPECT_EQ(removedId, 2);
    EXPECT_FALSE(w->GetShipById(2));
    // The ship can no longer be found by its id, but the team list still holds it.
    EXPECT_EQ(w->GetEmyTeam().size(), 1u);
    w->RemovePlayer(2);  // unknown now: logged, nothing changes
    EXPECT_EQ(w->GetAllShips().size(), 2u);
}

TEST_F(EventsTest, APlayerWhoLeftAndJoinsAgainIsOneShipOfHisTeam) {
    // Ship 3 (the own team) scores twice, leaves the world and joins it again;
    // the server's activation carries the two kills it has counted.
    w->AddBattleEvent(Kill(1, 2, 3, BET_DEADLY_SHOT));
    w->AddBattleEvent(Kill(2, 2, 3, BET_DEADLY_SHOT));
    // Leaving, login and activation are stamped 3, 5 and 6. The old ship is thus gone before the
    // new one is made, and the new one exists before its activation looks for it.
    w->AddPlayerStates(Status(3, OFFLINE_PLAYER_STATUS, 3));
    auto login = Player(3, TEAM_1, false);
    login->set_status(LOGIN_PLAYER_STATUS);
    login->set_frame(5);
    w->AddPlayerStates(login);
    auto back = ActiveStatus(3, 6, 60.0f, 0.0f);
    back->mutable_dynamic_info()->set_kill_cnt(2);
    w->AddPlayerStates(back);
    StepTo(7);
    ASSERT_TRUE(S(3));
    // The new ship takes its count from the activation record, as both kills were scored by the
    // old one.
    EXPECT_EQ(S(3)->GetKillCount(), 2);
    auto kills = [](const std::vector<ShipPtr>& team) {
        int k = 0;
        for (const auto& s : team) k += s->GetKillCount();
        return k;
    };
    // The HUD's team total: the returned ship once, not beside its old self.
    EXPECT_EQ(w->GetSelfTeam().size(), 2u);
    // Had the old ship stayed in the list, its two kills would be added again and give 4.
    EXPECT_EQ(kills(w->GetSelfTeam()), 2);
    // Compares pointers, so it is the new ship object itself that must be listed, and only once.
    EXPECT_EQ(std::count(w->GetSelfTeam().begin(), w->GetSelfTeam().end(), S(3)), 1);
}

TEST_F(EventsTest, AnOfflinePlayersHullIsNoLongerInTheWater) {
    // Holds on to the ship after the world has dropped it, so its position can still be read at
    // the end.
    ShipPtr gone = S(2);  // at (0, 60), across the own ship's bow
    w->AddPlayerStates(Status(2, OFFLINE_PLAYER_STATUS, 1));
    StepTo(2);
    ASSERT_FALSE(S(2));
    // The own ship sails at full speed through where the hull lay.
    PB_WS_MoveState ms;
    // 15 units short of the hull and already moving at 20, so two seconds are enough to pass the
    // place where it lay.
    ms.set_y(45.0f);
    ms.set_line_vel_y(20.0f);
    w->GetPlayerShip()->SetMoveState(ms);
    w->SetCreateCmd([] { return std::optional<PB_WS_UserCmd>(Cmd(1, 5, 0)); });
    for (int i = 0; i < 20; ++i) {
        // Batches are built here and not by StepTo, because the own ship needs a fixed number of
        // steps and ship 2 has no command left to relay.
        w->AddPlayerAction(Batch(w->GetFrame(), {Cmd(3, 0, 0)}));
        w->Update(0.1f);
    }
    EXPECT_GT(w->GetPlayerShip()->GetPos().y, 70.0f);
    // A hull still in the water would have been pushed from its place.
    EXPECT_FLOAT_EQ(gone->GetPos().x, 0.0f);
    EXPECT_FLOAT_EQ(gone->GetPos().y, 60.0f);
}

TEST_F(EventsTest, LoginWaitsForItsFrameAndJoinsTheRightTeam) {
    auto login = Player(7, TEAM_1, false);
    login->set_status(LOGIN_PLAYER_STATUS);
    login->set_frame(3);
    w->AddPlayerStates(login);
    StepTo(2);
    EXPECT_FALSE(S(7));
    // The report is made while the login still waits for frame 3, before a ship 7 exists.
    EXPECT_TRUE(WorldEventReport::Has("ProcAddPlayer"));
    StepTo(4);
    ASSERT_TRUE(S(7));
    EXPECT_EQ(w->GetSelfTeam().size(), 3u);
    // The new ship is put at the end of its team's list.
    EXPECT_EQ(w->GetSelfTeam().back(), S(7));
    EXPECT_TRUE(S(7)->IsDead());  // a new ship waits for its activation
}

TEST_F(EventsTest, EffectsOfAStatusRecordTakeHoldAtOnce) {
    // The record is stamped far ahead and belongs to ship 2, but its effects name their own
    // targets. They are applied as the record is added, so ship 3 is shielded before a single step
    // has run.
    auto st = Status(2, PREPARE_PLAYER_STATUS, 500);
    auto* e = st->mutable_dynamic_info()->add_effect_players();
    e->set_player_id(3), e->set_type(EFFECT_SHIELD), e->set_left_frames(20);
    auto* missing = st->mutable_dynamic_info()->add_effect_players();
    missing->set_player_id(9), missing->set_type(EFFECT_SHIELD);
    w->AddPlayerStates(st);
    EXPECT_EQ(S(3)->effects.size(), 1u);
    EXPECT_TRUE(WorldEventReport::Has("AddPlayerStates"));
    StepTo(3);
    EXPECT_EQ(w->GetPlayerStateCount(), 1);  // a preparation status is kept, never applied
}

TEST_F(EventsTest, CapturePointsAreCreatedOnceAndRecreatedAfterTheViewDropsThem) {
    std::vector<bool> created;
    std::vector<int> matchPoints;
    w->SetFootholdDelegate([&](const FootholdPtr&, bool isNew) { created.push_back(isNew); });
    w->SetMatchPoint([&](int team) { matchPoints.push_back(team); });
    // Two updates of the same point: the first creates it, the second only changes it, so the view
    // hears of a new point once.
    for (int f : {1, 2}) {
        auto u = std::make_shared<PB_WS_SC_Foothold>();
        u->set_frame(static_cast<uint32_t>(f)), u->set_id(5), u->set_full(1000), u->set_vel(10);
        u->set_score_state(f == 2 ? FOOTHOLD_SCORE_STATE_TEAM2_WIN : FOOTHOLD_SCORE_STATE_NONE);
        w->AddFoothold(u);
    }
    StepTo(4);
    EXPECT_EQ(created, (std::vector<bool>{true}));
    EXPECT_EQ(matchPoints, (std::vector<int>{2}));
    ASSERT_EQ(w->GetFootholds().size(), 1u);
    // The message of frame 2 carries no progress and so sets it back to 0. Two steps of 10 then
    // give 20.
    EXPECT_EQ(w->GetFootholds()[0]->GetPercent(), 20);  // frames 2 and 3 advanced it by vel

    // The list is handed out by reference, so emptying it removes the point from the world. The
    // next update with id 5 finds nothing and counts as a creation again.
    w->GetFootholds().clear();  // the view had no view for it
    auto later = std::make_shared<PB_WS_SC_Foothold>();
    later->set_frame(4), later->set_id(5), later->set_full(1000);
    w->AddFoothold(later);
    StepTo(5);
    EXPECT_EQ(created.size(), 2u);
    EXPECT_EQ(w->GetFootholds().size(), 1u);
}

// An activated ship of the other side leaves the map until a ship of the own
// side sees it; one of the own side stays marked. The own side is the one the
// team lists take: the own ship's, and team 1 for a view without an own ship
// or whose own record names no side.
TEST_F(WorldTest, AnActivationHidesOnlyTheOtherSidesShipsFromTheMap) {
    // Says whether player 1 is marked as the own ship. Without that mark, the world has no ship to
    // take its side from.
    struct Case {
        const char* name;
        bool ownRecord;
        TEAM_TYPE ownTeam;
    };
    for (const Case& c : {Case{"own ship on team 1", true, TEAM_1}, Case{"own record without a side", true, TEAM_NEUTRAL},
                          Case{"no own ship", false, TEAM_1}}) {
        SCOPED_TRACE(c.name);
        // The fixture's SetUp runs once for the whole test, so this has to be repeated for each
        // case.
        XBox2D::InitWorld();
        // Ships 2 and 3 are the same in each case, so the result for them depends only on which
        // side the world takes as its own. In the second case that can't be read from the neutral
        // record.
        auto w = MakeWorld({Player(1, c.ownTeam, c.ownRecord), Player(2, TEAM_2, false), Player(3, TEAM_1, false)});
        w->Init(0, 0);
        ActivateNow(*w, 1, 0.0f, 0.0f);
        ActivateNow(*w, 2, 0.0f, 60.0f);
        ActivateNow(*w, 3, 60.0f, 0.0f);
        EXPECT_TRUE(w->GetShipById(1)->needShowUI);
        EXPECT_TRUE(w->GetShipById(3)->needShowUI);
        EXPECT_FALSE(w->GetShipById(2)->needShowUI);
    }
}

}  // namespace
}  // namespace worldtest
