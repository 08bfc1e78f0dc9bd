// A replay ends in the same state at every playback speed: what it
// reproduces is the confirmed world, stepped only by the recorded frames, so
// neither the rendered frame rate nor the time scale can change an outcome,
// even where ships collide.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstring>

#include "battle/protocol/PackedMoveCmd.h"
#include "battle/controller/GameReplay.h"
#include "tests/battle/sim/battle/BattleFixture.h"
#include "tests/support/FrameBuilder.h"

namespace battletest {
namespace {

constexpr int kRecorded = 120;

template <class T>
void Add(std::vector<uint8_t>& out, MsgType id, T msg) {
    testing_support::AppendFrame(out, id, std::move(msg));
}

// Two ships meet head on, two more run side by side and turn into each other.
std::string CollidingContent(int kRecorded = battletest::kRecorded) {
    std::vector<uint8_t> b;
    Add(b, MT_PB_WS_SC_LoginSucceed, PB_WS_SC_LoginSucceed());
    Add(b, MT_PB_WS_SC_PrepareGameInfo, *Prepare(GM_TeamDeath, kRecorded + 5, 100));
    for (uint32_t id = 0; id < 4; ++id) Add(b, MT_PB_WS_SC_PlayerInfo, *worldtest::Player(id, id < 2 ? TEAM_1 : TEAM_2, id == 1));
    Add(b, MT_PB_WS_SC_StaticGameInfo, *Static());
    const float place[4][3] = {{0.0f, 0.0f, 0.0f}, {0.4f, 24.0f, 3.1415927f}, {40.0f, 0.0f, 0.0f}, {43.5f, 0.0f, 0.0f}};
    for (uint32_t id = 0; id < 4; ++id) Add(b, MT_PB_WS_SC_PlayerInfo, *ActiveStatus(id, 0, place[id][0], place[id][1], place[id][2]));
    PB_WS_SC_DynamicGameInfo dyn;
    dyn.set_local_frame(0);
    dyn.set_remote_frame(0);
    Add(b, MT_PB_WS_SC_DynamicGameInfo, dyn);
    for (int f = 0; f < kRecorded; ++f) {
        PB_WS_MoveCmdExs batch;
        const int turns[4] = {0, 1, -3, 3};
        for (uint32_t id = 0; id < 4; ++id) {
            PackedMoveCmd::Fields c;
            c.pid = id;
            c.mode = PackedMoveCmd::USERCMD_MODE_1;
            c.forward = 5;
            c.turn = f < 20 ? 0 : turns[id];
            batch.add_movecmds(PackedMoveCmd::Pack(c));
        }
        Add(b, MT_PB_WS_MoveCmdExs, batch);
    }
    Add(b, MT_PB_WS_SC_GameOver, PB_WS_SC_GameOver());
    return ReplayData::EncodeBase64(b.data(), b.size());
}

struct Pose {
    float x, y, a, vx, vy, w;
    bool operator==(const Pose& o) const { return std::memcmp(this, &o, sizeof(Pose)) == 0; }
};

class ReplaySpeed : public BattleTest {
public:
    // Plays the content at the time scale to its end, at `fps` rendered
    // frames a second; the ships' end state, and whether any two ships touched.
    std::vector<Pose> Play(const std::string& content, float scale, float fps, int frames = kRecorded) {
        SyncManager::DestroyInstance();
        auto replay = std::make_shared<GameReplay>(content);
        battle = replay;
        Bind();
        replay->timeScale = [scale] { return scale; };
        dt = scale / fps;
        touched = false;
        maxQueued = 0;
        const int limit = static_cast<int>(static_cast<float>(frames) / 10.0f * fps / scale) + 600;
        for (int i = 0; i < limit && replay->GetState() != BattleState::END; ++i) {
            Tick(1);
            if (RemoteWorld* w = replay->GetRemoteWorld()) maxQueued = std::max(maxQueued, w->GetQueuedBatchCount());
            for (b2Contact* c = XBox2D::Getb2World()->GetContactList(); c; c = c->GetNext())
                touched = touched || (c->IsTouching() && !c->GetFixtureA()->IsSensor() &&
                                      c->GetFixtureA()->GetBody()->GetType() == b2_dynamicBody &&
                                      c->GetFixtureB()->GetBody()->GetType() == b2_dynamicBody);
        }
        EXPECT_EQ(replay->GetState(), BattleState::END);
        std::vector<Pose> out;
        RemoteWorld* w = replay->GetRemoteWorld();
        EXPECT_EQ(w ? w->GetFrame() : -1, frames);
        for (uint32_t id = 0; w && id < 4; ++id) {
            auto s = w->GetShipById(static_cast<int>(id));
            const b2Body* body = s->GetBox2d()->GetBody();
            out.push_back({body->GetPosition().x, body->GetPosition().y, body->GetAngle(), body->GetLinearVelocity().x,
                           body->GetLinearVelocity().y, body->GetAngularVelocity()});
        }
        BatNet::Instance().Unbind(replay.get());
        GameCore::Instance().battle.reset();
        battle.reset();
        return out;
    }
    bool touched = false;
    size_t maxQueued = 0;
};

TEST_F(ReplaySpeed, OneAndTwiceTheSpeedEndInTheSameState) {
    const std::string content = CollidingContent();
    const std::vector<Pose> once = Play(content, 1.0f, 30.0f);
    EXPECT_TRUE(touched) << "the recording must make ships collide";
    ASSERT_EQ(once.size(), 4u);
    // Twice the speed at 60, 30 and 10 rendered frames a second (two steps of
    // each kind in one frame), and once more at the normal speed at 60.
    for (float fps : {60.0f, 30.0f, 10.0f}) {
        SCOPED_TRACE(fps);
        EXPECT_TRUE(once == Play(content, 2.0f, fps));
    }
    EXPECT_TRUE(once == Play(content, 1.0f, 60.0f));
    // The ships were driven: nobody still stands where it started.
    EXPECT_NE(once[0].y, 0.0f);
    EXPECT_NE(once[2].x, 40.0f);
}

// Fed one recorded frame per rendered frame at 60 a second, six times what
// the world takes: the feed waits while the world holds enough batches, so
// the queue stays bounded and the whole replay plays to its last frame; every
// batch the feed holds ahead is a pooled one, none is built afresh.
TEST_F(ReplaySpeed, AtSixtyFramesASecondTheFeedStaysJustAheadOfTheWorld) {
    const int frames = 900;
    const size_t outside = BatNet::Instance().BatchesOutsidePool();
    Play(CollidingContent(frames), 1.0f, 60.0f, frames);
    EXPECT_GT(maxQueued, GameReplay::kFeedAhead / 2);
    EXPECT_LE(maxQueued, GameReplay::kFeedAhead + 1);
    EXPECT_EQ(BatNet::Instance().BatchesOutsidePool(), outside);
}

}  // namespace
}  // namespace battletest
