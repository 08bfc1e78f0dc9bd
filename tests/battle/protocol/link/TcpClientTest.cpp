// The TCP link against a server played by the test on loopback: handshake,
// frames both ways, and every way a connection ends.
#include <gtest/gtest.h>

#include <google/protobuf/wrappers.pb.h>

#include "battle/protocol/NetTCPClient.h"
#include "tests/battle/protocol/link/LoopbackServer.h"

namespace {

using namespace linktest;

// The owner side: keeps whatever the client queues.
class Owner : public NetworkManager {
public:
    void SendPacket(const NetPacketPtr&) override {}
    std::vector<NetPacketPtr> got;
    void Drain() {
        while (NetPacketPtr p = GetPacket()) got.push_back(p);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (auto& p : got) ids.push_back(p->TOID());
        return ids;
    }
};

HandshakeConfig Fast() {
    HandshakeConfig c;
    c.greetingWaitMs = 20;
    c.socketTimeoutMs = 2000;
    return c;
}

struct Link {
    explicit Link(HandshakeConfig config = Fast()) : client(&owner, config) {}
    Owner owner;
    NetTCPClient client;
    void Poll() {
        client.Update();
        owner.Drain();
    }
    bool WaitFor(std::size_t count, int ms = 3000) {
        return PumpUntil([&] { Poll(); }, [&] { return owner.got.size() >= count; }, ms);
    }
};

TEST(TcpClientTest, HandshakeThenFramesBothWays) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake({0xDE, 0xAD, 0xBE, 0xEF}));
    ASSERT_TRUE(link.WaitFor(1));
    EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED});
    EXPECT_EQ(link.owner.got[0]->_error, "");
    EXPECT_TRUE(link.client.IsReady());

    // Two frames in one burst, then one frame split across polls.
    Bytes a = Frame(338, {0x08, 0x01}), b = Frame(304), c = Frame(342, Bytes(1000, 0x08));
    Bytes burst = a;
    burst.insert(burst.end(), b.begin(), b.end());
    ASSERT_TRUE(server.SendAll(burst));
    ASSERT_TRUE(link.WaitFor(3));
    ASSERT_TRUE(server.SendAll(Bytes(c.begin(), c.begin() + 501)));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    link.Poll();
    EXPECT_EQ(link.owner.got.size(), 3u);  // not before its last byte
    ASSERT_TRUE(server.SendAll(Bytes(c.begin() + 501, c.end())));
    ASSERT_TRUE(link.WaitFor(4));
    EXPECT_EQ(link.owner.got[1]->Bytes(), a);
    EXPECT_EQ(link.owner.got[2]->Bytes(), b);
    EXPECT_EQ(link.owner.got[3]->Bytes(), c);

    // Client to server, in order, unchanged.
    google::protobuf::StringValue v;
    v.set_value("pid-7");
    NetPacketPtr out = NetPacket::Build(305, v);
    NetBitStream stream;  // 61442-byte array; only its frame goes out
    stream.BeginWrite(325);
    stream.WriteInt(1);
    stream.EncodeHeader();
    link.client.SendFrame(out);
    link.client.Send(stream);
    link.client.SendByteBuffer(Frame(323));
    link.client.UpdateSendStreamQueue();
    Bytes expect = out->Bytes().ToVector();
    for (const Bytes& f : {Frame(325, {1, 0, 0, 0}), Frame(323)}) expect.insert(expect.end(), f.begin(), f.end());
    Bytes got;
    ASSERT_TRUE(server.ReadExact(got, expect.size()));
    EXPECT_EQ(got, expect);
    EXPECT_TRUE(server.Quiet(20));

    // Disconnect closes our end; the client is spent afterwards.
    link.client.Disconnect();
    EXPECT_TRUE(server.PeerClosed());
    EXPECT_FALSE(link.client.Connect("127.0.0.1", server.Port()));
}

TEST(TcpClientTest, ShortGreetingCountsMissingKeyBytesAsZero) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.SendAll({'K', 'H', 'B', 'S', 0x01, 0x00, 0x7F}));  // one key byte
    Bytes reply;
    ASSERT_TRUE(server.ReadExact(reply, 18));
    EXPECT_TRUE(LoopbackServer::ReplyValid(reply, {0x7F, 0, 0, 0}, "KH"));
    ASSERT_TRUE(link.WaitFor(1));
    EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED});
}

TEST(TcpClientTest, TagComesFromTheSetting) {
    LoopbackServer server;
    HandshakeConfig config = Fast();
    config.tag = "ZQ";
    Link link(config);
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    EXPECT_TRUE(server.Handshake({1, 2, 3, 4}, "ZQ"));
}

TEST(TcpClientTest, ServerCloseOrBrokenLengthEndsTheLinkAsLost) {
    struct Case { const char* name; Bytes bytes; bool closeAfter; };
    const Case cases[] = {
        {"close between frames", Frame(338), true},
        {"close inside a frame", Bytes{20, 0, 0x52, 0x01, 1, 2}, true},
        {"length 2", Bytes{2, 0, 0x52, 0x01}, false},
        {"length 3", Bytes{3, 0, 0x52, 0x01}, false},
        {"length 61443", Bytes{0x03, 0xF0, 0x52, 0x01}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LoopbackServer server;
        Link link;
        ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Handshake());
        ASSERT_TRUE(link.WaitFor(1));
        ASSERT_TRUE(server.SendAll(k.bytes));
        if (k.closeAfter) server.CloseClient();
        ASSERT_TRUE(PumpUntil([&] { link.Poll(); },
                              [&] { return link.owner.Ids().back() == MessageIdentifiers::CONNECTION_LOST; }));
        EXPECT_EQ(link.owner.got.back()->_error, "");
        EXPECT_FALSE(link.client.HasSocket());
        // A complete frame before the close is still delivered, and nothing after the event.
        std::size_t n = link.owner.got.size();
        EXPECT_EQ(n, k.bytes == Frame(338) ? 3u : 2u);
        if (!k.closeAfter) {
            EXPECT_TRUE(server.PeerClosed());
        }
        link.Poll();
        EXPECT_EQ(link.owner.got.size(), n);
    }
}

TEST(TcpClientTest, PeerFramesWithLinkEventIdsAreDropped) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(link.WaitFor(1));
    Bytes burst;
    for (std::uint16_t id : {0, 1, 2, 3, 338}) {
        Bytes f = Frame(id, {0x08, 0x01});
        burst.insert(burst.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(server.SendAll(burst));
    ASSERT_TRUE(link.WaitFor(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link.Poll();
    EXPECT_EQ(link.owner.Ids(), (std::vector<int>{MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED, 3, 338}));
    EXPECT_TRUE(link.client.IsReady());
}

TEST(TcpClientTest, ReadingIsBoundedPerPollAndPausesWhileTheQueueIsFull) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(link.WaitFor(1));
    link.owner.got.clear();

    // More small frames than two polls may take, all in the socket at once.
    const std::size_t total = NetTCPClient::KMaxQueuedPackets + 1000;
    Bytes burst;
    for (std::size_t i = 0; i < total; ++i) {
        Bytes f = Frame(304, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
        burst.insert(burst.end(), f.begin(), f.end());
    }
    std::thread writer([&] { server.SendAll(burst); });
    ASSERT_TRUE(PumpUntil([&] { link.client.Update(); },
                          [&] { return link.owner.PacketSize() >= NetTCPClient::KMaxQueuedPackets; }, 5000));
    writer.join();
    // The owner takes nothing: further polls read nothing more.
    for (int i = 0; i < 3; ++i) link.client.Update();
    EXPECT_EQ(link.owner.PacketSize(), NetTCPClient::KMaxQueuedPackets);

    // Once drained, one poll takes at most its budget; the rest follows, in order.
    link.owner.Drain();
    link.client.Update();
    EXPECT_EQ(link.owner.PacketSize(), total - NetTCPClient::KMaxQueuedPackets);
    ASSERT_TRUE(link.WaitFor(total));
    ASSERT_EQ(link.owner.got.size(), total);
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_EQ(link.owner.got[i]->Bytes(),
                  Frame(304, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
    }
    EXPECT_TRUE(link.client.IsReady());
}

TEST(TcpClientTest, OnePollStopsAtItsFrameBudget) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(link.WaitFor(1));
    link.owner.got.clear();
    const std::size_t total = NetTCPClient::KReadFramesPerPoll + 10;
    Bytes burst;
    for (std::size_t i = 0; i < total; ++i) {
        Bytes f = Frame(304);
        burst.insert(burst.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(server.SendAll(burst));  // 16 KiB: fits the socket buffers
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link.client.Update();
    EXPECT_EQ(link.owner.PacketSize(), NetTCPClient::KReadFramesPerPoll);
    ASSERT_TRUE(link.WaitFor(total));
    EXPECT_EQ(link.owner.got.size(), total);
}

TEST(TcpClientTest, FailedAttemptsAreReportedAsTheirControlEvents) {
    // Nothing listening: refused.
    {
        Link link;
        ASSERT_TRUE(link.client.Connect("127.0.0.1", ClosedPort()));
        ASSERT_TRUE(link.WaitFor(1));
        EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_ATTEMPT_FAILED});
        EXPECT_FALSE(link.owner.got[0]->_error.empty());
    }
    // Accepted, then closed without a greeting.
    {
        LoopbackServer server;
        Link link;
        ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Accept());
        server.CloseClient();
        ASSERT_TRUE(link.WaitFor(1));
        EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_ATTEMPT_FAILED});
        EXPECT_EQ(link.owner.got[0]->_error, "");
    }
    // Accepted, then silent: the greeting read times out.
    {
        LoopbackServer server;
        HandshakeConfig config = Fast();
        config.socketTimeoutMs = 200;
        Link link(config);
        ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(link.WaitFor(1));
        EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_LOST});
        EXPECT_FALSE(link.owner.got[0]->_error.empty());
        EXPECT_TRUE(server.PeerClosed());
    }
    // A name that does not resolve.
    {
        Link link;
        ASSERT_TRUE(link.client.Connect("", 1));
        ASSERT_TRUE(link.WaitFor(1));
        EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_ATTEMPT_FAILED});
    }
}

TEST(TcpClientTest, FramesQueuedBeforeTheGreetingAreDroppedLaterOnesWait) {
    LoopbackServer server;
    HandshakeConfig config = Fast();
    config.greetingWaitMs = 300;
    Link link(config);
    link.client.SendByteBuffer(Frame(301));  // no socket yet: dropped
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    // A second call while the attempt runs starts no other; it says whether the
    // link is up yet (on loopback it may already be).
    if (link.client.Connect("127.0.0.1", server.Port())) EXPECT_TRUE(link.client.IsConnected());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([] {}, [&] { return link.client.IsConnected(); }));
    link.client.SendByteBuffer(Frame(302));  // inside the wait: emptied by the handshake
    link.client.UpdateSendStreamQueue();
    ASSERT_TRUE(server.SendAll(LoopbackServer::Greeting({9, 9, 9, 9})));
    Bytes reply;
    ASSERT_TRUE(server.ReadExact(reply, 18));
    EXPECT_TRUE(LoopbackServer::ReplyValid(reply, {9, 9, 9, 9}, "KH"));
    ASSERT_TRUE(link.WaitFor(1));
    link.client.SendByteBuffer(Frame(303));
    link.client.UpdateSendStreamQueue();
    std::uint16_t id = 0;
    Bytes body;
    ASSERT_TRUE(server.ReadFrame(id, body));
    EXPECT_EQ(id, 303);
    EXPECT_FALSE(server.Accept(100));  // no second connection was made
}

// The owner gives the link up while the worker may still be resolving the
// name: whatever the worker has reached, no link comes of it, and the server
// that answers sees its connection (if one was made at all) closed.
TEST(TcpClientTest, DisconnectBeforeTheSocketExistsEndsTheAttempt) {
    for (int round = 0; round < 5; ++round) {
        LoopbackServer server;
        Link link;
        ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
        link.client.Disconnect();
        if (server.Accept(500)) {
            server.SendAll(LoopbackServer::Greeting({1, 2, 3, 4}));
            EXPECT_TRUE(server.PeerClosed());
        }
        ASSERT_TRUE(link.WaitFor(1));
        EXPECT_EQ(link.owner.Ids(), std::vector<int>{MessageIdentifiers::CONNECTION_LOST}) << "round " << round;
        EXPECT_FALSE(link.client.IsReady());
        link.client.Update();
        link.client.SendByteBuffer(Frame(301));
        link.client.UpdateSendStreamQueue();
        EXPECT_FALSE(server.Accept(50));
    }
}

TEST(TcpClientTest, DestroyingTheClientMidHandshakeNeitherHangsNorCrashes) {
    LoopbackServer server;
    auto owner = std::make_unique<Owner>();
    {
        HandshakeConfig config = Fast();
        config.greetingWaitMs = 5000;
        NetTCPClient client(owner.get(), config);
        ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(PumpUntil([] {}, [&] { return client.IsConnected(); }));
    }
    owner.reset();
    EXPECT_TRUE(server.PeerClosed());
}

}  // namespace

// Every way a peer's writes may cut the stream: one cut at every position
// (inside a header, between header and body, inside a body, several frames
// with the last one cut), and byte by byte. Each frame is delivered once,
// whole, at the poll in which its last byte arrives, and the link stays up.
TEST(TcpClientTest, FramesSplitAtEveryPointArriveWholeAtTheirLastByte) {
    const std::vector<Bytes> frames = {Frame(304), Frame(338, {0x08, 0x01}), Frame(342, Bytes(37, 0x08)),
                                       Frame(323)};
    Bytes all;
    std::vector<std::size_t> ends;  // offset just past each frame
    for (const Bytes& f : frames) {
        all.insert(all.end(), f.begin(), f.end());
        ends.push_back(all.size());
    }
    // Each plan is the list of write sizes.
    struct Plan { std::string name; std::vector<std::size_t> pieces; };
    std::vector<Plan> plans;
    for (std::size_t cut = 1; cut < all.size(); ++cut) plans.push_back({"cut at " + std::to_string(cut), {cut, all.size() - cut}});
    plans.push_back({"byte by byte", std::vector<std::size_t>(all.size(), 1)});
    plans.push_back({"two cuts inside one header", {ends[0] + 1, 2, all.size() - ends[0] - 3}});

    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(link.WaitFor(1));
    for (const Plan& plan : plans) {
        SCOPED_TRACE(plan.name);
        link.owner.got.clear();
        std::size_t sent = 0;
        for (std::size_t piece : plan.pieces) {
            ASSERT_TRUE(server.SendAll(Bytes(all.begin() + sent, all.begin() + sent + piece)));
            sent += piece;
            const std::size_t whole = std::count_if(ends.begin(), ends.end(), [&](std::size_t e) { return e <= sent; });
            // The piece is in the socket once a poll has seen it; give it a moment, then poll.
            ASSERT_TRUE(PumpUntil([&] { link.Poll(); }, [&] { return link.owner.got.size() >= whole; }, 2000));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            link.Poll();
            ASSERT_EQ(link.owner.got.size(), whole) << "after " << sent << " bytes";
        }
        ASSERT_EQ(link.owner.got.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(link.owner.got[i]->Bytes(), frames[i]) << i;
        ASSERT_TRUE(link.client.IsReady());
    }
}

// A peer that stops reading while frames keep going out (answers to its
// pings): the queue stops at its bound and the link ends as lost.
TEST(TcpClientTest, OutgoingQueueIsBoundedAndAnOverflowEndsTheLink) {
    LoopbackServer server;
    Link link;
    ASSERT_TRUE(link.client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Handshake());
    ASSERT_TRUE(link.WaitFor(1));
    // The server reads nothing from here on; socket buffers fill, then the queue.
    const Bytes pong = Frame(305, Bytes(1000, 0x0A));
    std::size_t sent = 0;
    while (link.client.HasSocket() && sent < 4 * NetTCPClient::KMaxSendQueueBytes) {
        link.client.SendByteBuffer(pong);
        link.client.UpdateSendStreamQueue();
        sent += pong.size();
    }
    EXPECT_FALSE(link.client.HasSocket());
    EXPECT_LT(sent, 4 * NetTCPClient::KMaxSendQueueBytes);
    link.owner.Drain();
    EXPECT_EQ(link.owner.Ids().back(), MessageIdentifiers::CONNECTION_LOST);
}
