// Two clients fed the same batches and server events must end with the same
// world, bit for bit; the shared ships must not depend on how each client
// paces its rendered frames.
#include <bit>
#include <cstring>

#include "WorldFixture.h"

namespace worldtest {
namespace {

// Plays a scripted six-ship battle twice and compares the two final worlds as flat arrays of
// 32-bit words. A run resets the shared state, queues its server events with future frame stamps,
// then feeds command batches while updating at the given frame times. The snapshot walks the
// finished world in a fixed order and records raw bits, so the tests need only compare sizes and
// memory. One test repeats the same pacing and compares everything; the other changes the pacing
// and leaves out the player's own ship and the pose samples.
struct Recorder {
    std::vector<uint32_t> bits;
    // Bit patterns are stricter than ==: 0.0 and -0.0 count as different, while two NaNs with the
    // same bits count as equal.
    void F(float v) { bits.push_back(std::bit_cast<uint32_t>(v)); }
    // Keeps the low 32 bits, so -1 is stored as 4294967295.
    void I(int64_t v) { bits.push_back(static_cast<uint32_t>(v)); }
};

// Everything a lockstep client shows: bodies, pose queues, counters, objects.
std::vector<uint32_t> Snapshot(RemoteWorld& w, bool withOwnShipAndSamples) {
    Recorder r;
    r.I(w.GetFrame());
    std::vector<ShipPtr> all = w.GetSelfTeam();
    // The order inside each team is kept as the world holds it, so a difference in order shows up
    // as a difference in bits.
    all.insert(all.end(), w.GetEmyTeam().begin(), w.GetEmyTeam().end());
    for (const auto& s : all) {
        // The own ship is stepped at the client's local pace, so it can be compared only between
        // runs with equal frame times.
        if (!withOwnShipAndSamples && s == w.GetPlayerShip()) continue;
        const b2Vec2 p = s->GetPos();
        const b2Vec2 v = s->GetLinearVel();
        r.F(p.x), r.F(p.y), r.F(s->GetBox2d()->GetAngle()), r.F(v.x), r.F(v.y);
        r.F(s->GetBox2d()->GetAngularVelocitys()), r.F(s->GetViewAngle());
        r.I(s->dropHp), r.I(static_cast<int>(s->GetState())), r.I(s->killCount), r.I(s->deadCount);
        // Only the number of effects is recorded, not what they contain.
        r.I(s->assistCount), r.I(s->reBorn), r.I(static_cast<int64_t>(s->effects.size()));
        if (withOwnShipAndSamples && s->GetShipPosQueue()) {
            for (const Vec4f& q : *s->GetShipPosQueue()) r.F(q.x), r.F(q.y), r.F(q.z), r.F(q.w);
        }
    }
    for (const auto& t : w.GetAllTorpedos()) {
        const b2Vec2 p = t->GetPos();
        r.F(p.x), r.F(p.y), r.F(t->GetBox2d()->GetAngle());
    }
    for (const auto& p : w.GetAllPlanes()) {
        r.F(p->curPos.x), r.F(p->curPos.y), r.I(p->GetCurFlyFrame()), r.I(static_cast<int>(p->fstate));
    }
    for (const auto& f : w.GetFootholds()) r.I(f->percent), r.I(f->team1Score), r.I(f->team2Score);
    // Without a payload nothing is written, so one present in a single run makes that snapshot
    // five words longer and fails the size check.
    if (auto pay = w.GetPayloadObj()) {
        const b2Vec2 p = pay->GetPosition();
        r.F(p.x), r.F(p.y), r.F(pay->GetAngle()), r.I(pay->m_curProgress), r.I(pay->leftFrame);
    }
    return r.bits;
}

// Pseudo-random but fixed commands, so every run sees the same input.
PB_WS_UserCmd ScriptCmd(uint32_t pid, int frame) {
    // Unsigned multiplication wraps modulo 2^32, which is well defined, so the result is the same
    // on every run. For pid 1 at frame 0, h is 2654435761 here and 2654177290 after the shift,
    // which gives the command values 4, 1 and -135.
    uint32_t h = pid * 2654435761u ^ static_cast<uint32_t>(frame) * 40503u;
    h ^= h >> 13;
    return Cmd(pid, static_cast<int>(3 + h % 3), static_cast<int>(h % 11) - 5,
               static_cast<int>(h % 2001) - 1000);
}

class DeterminismTest : public WorldTest {
protected:
    // The last scripted event is at frame 130, so 30 frames remain for its effects to show. An
    // event stamped beyond this length would not be covered.
    static constexpr int kFrames = 160;

    // One client's battle: six ships, scripted events, the given frame times.
    std::vector<uint32_t> Run(const std::vector<float>& frameTimes, bool withOwnShipAndSamples) {
        // These calls reset state that lives outside the world object. They must come before
        // MakeWorld, or the second run would start with what the first one left.
        XBox2D::InitWorld();
        WorldEventReport::Clear();
        SyncManager::DestroyInstance();
        auto w = MakeWorld({Player(1, TEAM_1, true), Player(2, TEAM_1, false),
                            Player(3, TEAM_1, false, 2), Player(4, TEAM_2, false),
                            Player(5, TEAM_2, false, 2), Player(6, TEAM_2, false)});
        std::vector<b2Vec2> route;
        for (int i = 0; i < 40; ++i) route.push_back(b2Vec2(-100.0f + 5.0f * i, 150.0f));
        w->SetEscortRoute(route);
        w->Init(0, 0);
        // The local command uses the same function as the batches below, so for equal frame
        // numbers the predicted input and the relayed input of ship 1 agree.
        w->SetCreateCmd([&] { return std::optional<PB_WS_UserCmd>(ScriptCmd(1, w->GetLocalFrame())); });
        // The own ship sails far from the others, so no contact couples the
        // locally paced steps to the shared ones.
        w->AddPlayerStates(ActiveStatus(1, 0, 0.0f, -600.0f));
        // Ships 2 to 6 stand 60 apart in x, from -30 to 210, with y switching between 40 and -40.
        // The nearest is still 560 away from the own ship in y.
        for (uint32_t id = 2; id <= 6; ++id)
            w->AddPlayerStates(ActiveStatus(id, 0, -150.0f + 60.0f * id, (id % 2) ? -40.0f : 40.0f,
                                            0.3f * id));

        // Everything from here on is queued before the first update and takes effect by its frame
        // stamp, so the pacing cannot change when it is handed over.
        w->AddExplosion(Explosion(20, 4, {{2, 150}, {5, 90}}));
        auto eff = std::make_shared<PB_WS_SC_PlayerEffect>();
        eff->set_frame(25), eff->set_player_id(3), eff->set_type(EFFECT_DIVING);
        eff->set_param1(0.0f), eff->set_param2(0.5f), eff->set_left_frames(30);
        w->AddPlayerEffect(eff);
        auto torps = std::make_shared<PB_WS_SC_Torpedos>();
        torps->set_frame(30);
        for (uint32_t k = 0; k < 3; ++k) {
            auto* t = torps->add_torpedos();
            t->set_id(100 + k), t->set_fire_player_id(4), t->set_x(30.0f + k), t->set_y(40.0f);
            t->set_ang(0.4f * k), t->set_line_vel_x(1.0f), t->set_line_vel_y(6.0f);
        }
        w->AddTorpedoCmd(torps);
        auto tend = std::make_shared<PB_WS_SC_TorpedoState>();
        // Ends the middle one of torpedoes 100 to 102, which is why two are expected at the end.
        tend->set_frame(70), tend->set_id(101), tend->set_state(TORPEDO_EXPLOSION);
        tend->set_x(31.0f), tend->set_y(60.0f);
        auto* hit = tend->add_hitted_players();
        hit->set_hitted_player_id(2), hit->set_hitted_point(200);
        w->AddTorpedoState(tend);
        auto planes = std::make_shared<PB_WS_SC_Planes>();
        planes->set_frame(35);
        auto* pl = planes->add_planes();
        pl->set_id(7), pl->set_fire_player_id(5), pl->set_start_x(0), pl->set_start_y(0);
        pl->set_end_x(80), pl->set_end_y(-20), pl->set_total_fly_frames(100);
        w->AddPlane(planes);
        auto fh = std::make_shared<PB_WS_SC_Foothold>();
        fh->set_frame(10), fh->set_id(1), fh->set_full(1000), fh->set_vel(7);
        fh->set_state(FOOTHOLD_STATE_TEAM1), fh->set_score_state(FOOTHOLD_SCORE_STATE_TEAM2);
        fh->set_score_full_frames(500), fh->set_score_overtime_frames(300);
        w->AddFoothold(fh);
        auto pay = std::make_shared<PB_WS_SC_Payload>();
        pay->set_frame(5), pay->set_id(1), pay->set_state(PAYLOAD_STATE_TEAM1), pay->set_payload_vel(1);
        pay->set_left_frames(1000);
        w->AddPayload(pay);
        w->AddBattleEvent(Kill(90, 6, 3, BET_DEADLY_SHOT));
        // Ship 6 is killed at frame 90 and made active again here, so it must end alive with one
        // death counted.
        w->AddPlayerStates(ActiveStatus(6, 130, 0.0f, -120.0f));

        size_t ft = 0;
        int fed = 0;
        // The loop ends on the world's frame, not on a number of updates, so runs with different
        // frame times are compared at the same point of the battle.
        while (w->GetFrame() < kFrames) {
            // Batches trickle in two at a time, as the relay sends them.
            for (int k = 0; k < 2 && fed < kFrames; ++k, ++fed) {
                std::vector<PB_WS_UserCmd> cmds;
                for (uint32_t id = 1; id <= 6; ++id) cmds.push_back(ScriptCmd(id, fed));
                w->AddPlayerAction(Batch(fed, cmds));
            }
            // The frame times repeat in a cycle, so the list must hold at least one entry.
            w->Update(frameTimes[ft++ % frameTimes.size()]);
        }
        // The script did what it says, so the comparison covers it.
        EXPECT_GT(w->GetShipById(2)->dropHp, 0);
        EXPECT_EQ(w->GetAllTorpedos().size(), 2u);
        EXPECT_EQ(w->GetAllPlanes().size(), 1u);
        // With a velocity of 1 set at frame 5, progress above 30 shows that the payload really
        // moved along the route.
        EXPECT_GT(w->GetPayloadObj()->m_curProgress, 30);
        EXPECT_EQ(w->GetShipById(6)->GetState(), ObjectState::ALIVE);
        EXPECT_EQ(w->GetShipById(6)->deadCount, 1);
        // No report means that none of the scripted events was refused, so the runs are not alike
        // merely because both ignored their input.
        EXPECT_EQ(WorldEventReport::Count(), 0);
        return Snapshot(*w, withOwnShipAndSamples);
    }
};

TEST_F(DeterminismTest, SameInputGivesBitIdenticalWorlds) {
    // The uneven times mix updates shorter than a 0.1 step with one twice as long.
    const std::vector<float> pace{0.016f, 0.033f, 0.1f, 0.05f, 0.2f, 0.017f};
    const auto a = Run(pace, true);
    const auto b = Run(pace, true);
    // Two empty snapshots would compare as equal, so this rules out a pass without data.
    ASSERT_FALSE(a.empty());
    // The sizes must match first, because memcmp reads a.size() words from both arrays.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)));
}

TEST_F(DeterminismTest, SharedShipsDoNotDependOnFramePacing) {
    const auto a = Run({0.016f, 0.033f, 0.1f, 0.05f, 0.2f, 0.017f}, false);
    // A steady 0.1 is set against the uneven pace, so the two runs reach frame 160 through
    // different numbers of updates.
    const auto b = Run({0.1f}, false);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)));
}

}  // namespace
}  // namespace worldtest
