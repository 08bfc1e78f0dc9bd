// The battle link dispatcher over a loopback server, with its silence timer
// on a clock the test steps: keep-alive, server pings, aborts and the null
// packet that ends every link.
#include <gtest/gtest.h>

#include "battle/protocol/NetMsgDispatcher.h"
#include "engine/Engine.h"
#include "engine/Testing.h"
#include "proto/all_msg.pb.h"
#include "tests/battle/protocol/link/LoopbackServer.h"

namespace {

using namespace linktest;

// Drives a NetMsgDispatcher against a loopback server and checks what reaches its handler and what
// goes over the wire. Two kinds of time are kept apart: the silence timer runs on frame time,
// which the tests set through this clock, while sockets need real time, which Pump gives them with
// the clock at zero. Tests connect first, then mix Frame, Pump and server calls. A link ends with
// a null packet to the handler, usually after an event that names the cause.
class StepClock : public NetFrameClock {
public:
    float step = 0.0f;
    float DeltaTime() override { return step; }
};

// What the handler saw: ids of packets, -1 for the null packet.
constexpr int kNull = -1;

// The clock is shared with the dispatcher, so a new step counts from its next Update. The handler
// notes ids in the order they arrive, which lets a test compare the whole history at once.
struct DispatcherFixture : ::testing::Test {
    void SetUp() override {
        HandshakeConfig config;
        config.greetingWaitMs = 10;
        config.socketTimeoutMs = 2000;
        clock = std::make_shared<StepClock>();
        d = std::make_unique<NetMsgDispatcher>(
            ServerType::Main, 100,
            [this](const NetPacketPtr& p) { seen.push_back(p ? p->TOID() : kNull); }, "acc-42", clock, config);
    }

    // Real time passes, frame time does not.
    bool Pump(const std::function<bool()>& done) {
        // The step is put back afterwards, so waiting for the socket neither moves the silence
        // timer nor changes the frame length a test has set.
        float keep = clock->step;
        clock->step = 0.0f;
        bool ok = PumpUntil([&] { d->Update(); }, done);
        clock->step = keep;
        return ok;
    }
    bool Connected() {
        if (!d->Start("127.0.0.1", server.Port())) return false;
        // Looked at before the server has answered, so Start has to leave the dispatcher in
        // CONNECTING and return without waiting for the link.
        if (d->State() != NetMsgDispatcher::NetState::CONNECTING) return false;
        if (!server.Handshake()) return false;
        return Pump([&] { return d->IsConnected(); });
    }
    // One frame of the given length of frame time.
    void Frame(float seconds) {
        clock->step = seconds;
        d->Update();
    }
    // The server's next frame id, or 0 when nothing came.
    std::uint16_t ServerGets(Bytes* body = nullptr, int ms = 2000) {
        std::uint16_t id = 0;
        Bytes b;
        if (!server.ReadFrame(id, b, ms)) return 0;
        if (body) *body = b;
        return id;
    }

    LoopbackServer server;
    std::shared_ptr<StepClock> clock;
    std::unique_ptr<NetMsgDispatcher> d;
    std::vector<int> seen;
};

TEST_F(DispatcherFixture, ConnectsAndHandsFramesInOrder) {
    EXPECT_EQ(d->State(), NetMsgDispatcher::NetState::DISCONNECTED);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(NetMsgDispatcher::GetInstance(), d.get());
    // The namespace is needed: inside the fixture, plain Frame finds the member that steps the
    // clock.
    ASSERT_TRUE(server.SendAll(linktest::Frame(308)));
    ASSERT_TRUE(server.SendAll(linktest::Frame(338)));
    ASSERT_TRUE(Pump([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED, 308, 338}));
    // Starting again while connected does nothing.
    EXPECT_TRUE(d->Start("127.0.0.1", 1));
    EXPECT_TRUE(d->IsConnected());
}

TEST_F(DispatcherFixture, ServerPingIsAnsweredAndNeverHandedOn) {
    ASSERT_TRUE(Connected());
    all_msg::PB_Ping ping;  // no user_data: still answered
    ASSERT_TRUE(server.SendAll(FrameOf(all_msg::MT_PB_Ping, ping)));
    Bytes body;
    std::uint16_t id = 0;
    // Reading is part of the pump's condition, with a short wait of 5 ms, so updates go on running
    // while the answer is on its way.
    ASSERT_TRUE(Pump([&] {
        id = ServerGets(&body, 5);
        return id != 0;
    }));
    EXPECT_EQ(id, all_msg::MT_PB_Pong);
    all_msg::PB_Pong pong;
    ASSERT_TRUE(pong.ParseFromArray(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(pong.user_data(), "acc-42");
    EXPECT_EQ(seen, std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED});
}

TEST_F(DispatcherFixture, TrafficWithinFiveSecondsNeverPings) {
    ASSERT_TRUE(Connected());
    for (int i = 0; i < 4; ++i) {
        Frame(2.5f);
        Frame(2.5f);  // exactly 5 s: the comparison is strict
        ASSERT_TRUE(server.SendAll(linktest::Frame(344)));
        // The arriving frame sets the timer back to 0, so four rounds of 5 s pass without a ping.
        // The count is the connect event plus one frame per round: 2 after round 0, 5 after round
        // 3.
        ASSERT_TRUE(Pump([&] { return d->TimeoutTimer() == 0.0f && seen.size() == 2u + i; }));
    }
    EXPECT_TRUE(server.Quiet(50));
    EXPECT_TRUE(d->IsConnected());
}

TEST_F(DispatcherFixture, SilencePingsOnceThenAnAnswerKeepsTheLink) {
    ASSERT_TRUE(Connected());
    Frame(5.01f);
    Bytes body;
    ASSERT_EQ(ServerGets(&body), all_msg::MT_PB_Ping);
    all_msg::PB_Ping ping;
    ASSERT_TRUE(ping.ParseFromArray(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(ping.user_data(), "acc-42");
    EXPECT_TRUE(d->IsTimeOut());

    Frame(4.0f);
    EXPECT_TRUE(server.Quiet(20));  // one ping only
    // Unlike a ping from the server, a pong is handed on to the handler, and like other traffic it
    // ends the time-out state.
    ASSERT_TRUE(server.SendAll(FrameOf(all_msg::MT_PB_Pong, all_msg::PB_Pong())));
    ASSERT_TRUE(Pump([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), all_msg::MT_PB_Pong);
    EXPECT_FALSE(d->IsTimeOut());
    // Shows that the pong reset the timer: without that, 4.0 + 4.9 = 8.9 s since the ping would
    // have ended the link.
    Frame(4.9f);
    EXPECT_TRUE(d->IsConnected());
    EXPECT_TRUE(server.Quiet(20));
}

TEST_F(DispatcherFixture, SilenceAfterThePingEndsTheLinkWithTheNullPacket) {
    ASSERT_TRUE(Connected());
    Frame(5.01f);
    ASSERT_EQ(ServerGets(), all_msg::MT_PB_Ping);
    // The timer starts over at the ping, so the server gets a full 5 s to answer. Exactly 5.0 s is
    // still within the limit, and the 0.01 s after it goes over.
    Frame(5.0f);
    EXPECT_TRUE(d->IsConnected());  // not yet: strictly more than 5 s
    Frame(0.01f);
    EXPECT_EQ(d->State(), NetMsgDispatcher::NetState::DISCONNECTED);
    // A time-out gives no CONNECTION_LOST; the null packet comes alone.
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED, kNull}));
    EXPECT_TRUE(server.PeerClosed());
    Frame(10.0f);  // spent: nothing more
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DispatcherFixture, LostLinkGivesItsEventThenTheNullPacket) {
    ASSERT_TRUE(Connected());
    // The frame is sent just before the close and still has to reach the handler ahead of the
    // loss.
    ASSERT_TRUE(server.SendAll(linktest::Frame(346)));
    server.CloseClient();
    ASSERT_TRUE(Pump([&] { return d->State() == NetMsgDispatcher::NetState::DISCONNECTED; }));
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED, 346,
                                      MessageIdentifiers::CONNECTION_LOST, kNull}));
}

TEST_F(DispatcherFixture, AbortEndsTheLinkOnTheNextUpdate) {
    d->Abort();  // disconnected: nothing
    EXPECT_EQ(d->PacketSize(), 0u);
    ASSERT_TRUE(Connected());
    d->Abort();
    // A frame of zero length is enough: the abort doesn't depend on the silence timer.
    Frame(0.0f);
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED,
                                      MessageIdentifiers::CONNECTION_LOST, kNull}));
    EXPECT_TRUE(server.PeerClosed());
}

// Given up before the link is up (the name may still be resolving): the
// handler hears the loss, and the server sees no link come of the attempt.
TEST_F(DispatcherFixture, AbortWhileConnectingEndsTheAttempt) {
    ASSERT_TRUE(d->Start("127.0.0.1", server.Port()));
    EXPECT_TRUE(d->Start("127.0.0.1", server.Port()));  // already connecting: no second attempt
    d->Abort();
    Frame(0.0f);
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_LOST, kNull}));
    EXPECT_EQ(d->State(), NetMsgDispatcher::NetState::DISCONNECTED);
    // Whether the attempt got as far as the server before the abort is a matter of timing, so both
    // outcomes pass. If it did, the client must have closed its end, greeting or not.
    if (server.Accept(500)) {
        server.SendAll(LoopbackServer::Greeting({5, 6, 7, 8}));
        EXPECT_TRUE(server.PeerClosed());
    }
    // No further connection is waiting, so the second Start above really made none.
    EXPECT_FALSE(server.Accept(100));
}

TEST_F(DispatcherFixture, RefusedConnectionGivesAttemptFailedThenNull) {
    ASSERT_TRUE(d->Start("127.0.0.1", ClosedPort()));
    // 30 s is far over the silence limit, yet the attempt goes on until the refusal itself ends
    // it.
    Frame(30.0f);  // no time-out while connecting
    ASSERT_TRUE(Pump([&] { return d->State() == NetMsgDispatcher::NetState::DISCONNECTED; }));
    EXPECT_EQ(seen, (std::vector<int>{MessageIdentifiers::CONNECTION_ATTEMPT_FAILED, kNull}));
    EXPECT_NE(d->TimeOutTip().find("ATTEMPT_FAILED"), std::string::npos);
}

TEST_F(DispatcherFixture, SendFromArgumentsBuildsLoginAndActionOnly) {
    ASSERT_TRUE(Connected());
    d->Send(all_msg::MT_PB_WS_CS_StartGame, {});  // not a type it builds: dropped
    d->Send(all_msg::MT_PB_WS_CS_Login, {std::string("acc-42"), 7});
    Bytes body;
    // The first frame to arrive is the login, which shows that the StartGame before it never left.
    ASSERT_EQ(ServerGets(&body), all_msg::MT_PB_WS_CS_Login);
    all_msg::PB_WS_CS_Login login;
    ASSERT_TRUE(login.ParseFromArray(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(login.user_id(), "acc-42");
    // The version is given as a number and travels as text.
    EXPECT_EQ(login.version(), "7");

    all_msg::PB_WS_UserCmd cmd;
    cmd.set_frame(12);
    all_msg::PB_WS_MoveState st;
    // The command and the move state are told apart by their place in the list and land in
    // usercmds and movestates.
    d->Send(all_msg::MT_PB_WS_Action, {0, cmd, st});
    ASSERT_EQ(ServerGets(&body), all_msg::MT_PB_WS_Action);
    all_msg::PB_WS_Action action;
    ASSERT_TRUE(action.ParseFromArray(body.data(), static_cast<int>(body.size())));
    ASSERT_EQ(action.usercmds_size(), 1);
    EXPECT_EQ(action.usercmds(0).frame(), 12u);
    EXPECT_EQ(action.movestates_size(), 1);

    d->Send(all_msg::MT_PB_WS_CS_Login, {std::string("only one")});  // missing version: dropped
    EXPECT_TRUE(server.Quiet(30));
}

TEST_F(DispatcherFixture, HandlerMayDestroyTheDispatcherOnTheNullPacket) {
    // The new dispatcher is built before the old one is destroyed by the assignment, so two exist
    // for a moment.
    d = std::make_unique<NetMsgDispatcher>(
        ServerType::Main, 100,
        [this](const NetPacketPtr& p) {
            seen.push_back(p ? p->TOID() : kNull);
            // This destroys the dispatcher from inside its own Update, so Update must not touch
            // its members once the null packet is handed over.
            if (!p) d.reset();
        },
        "acc-42", clock);
    ASSERT_TRUE(d->Start("127.0.0.1", ClosedPort()));
    // The pump may come round again after the reset, hence the test of d before each Update.
    ASSERT_TRUE(PumpUntil([&] { if (d) d->Update(); }, [&] { return !d; }));
    EXPECT_EQ(seen.back(), kNull);
    EXPECT_EQ(NetMsgDispatcher::GetInstance(), nullptr);
}

// Without an injected clock the silence timer counts the engine's frame time.
TEST(DispatcherEngineClockTest, SilenceIsCountedInEngineFrames) {
    engine::testkit::ScopedEngine eng;
    LoopbackServer server;
    HandshakeConfig config;
    config.greetingWaitMs = 10;
    // No handler and no clock are given: events then have nobody to go to, and the timer falls
    // back to the engine's frame time.
    NetMsgDispatcher d(ServerType::Main, 100, nullptr, "acc-42", nullptr, config);
    ASSERT_TRUE(d.Start("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(PumpUntil([&] { d.Update(); }, [&] { return d.IsConnected(); }));
    for (int i = 0; i < 16; ++i) {  // 4.8 s
        eng.engine().Tick(0.3);
        d.Update();
    }
    EXPECT_FALSE(d.IsTimeOut());
    // The 17th tick brings the sum from 4.8 to 5.1 s, the first value over the 5 s limit.
    eng.engine().Tick(0.3);
    d.Update();
    EXPECT_TRUE(d.IsTimeOut());
    std::uint16_t id = 0;
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(id, body));
    EXPECT_EQ(id, all_msg::MT_PB_Ping);
}

}  // namespace
