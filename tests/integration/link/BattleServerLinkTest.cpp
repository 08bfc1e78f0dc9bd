// The battle link against the sandbox battle server: the handshake as the
// server checks it, login and the first frames decoded by their ids, the
// server's pings answered, and each way the server misbehaves ending in the
// right control events and the null packet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "battle/protocol/MsgCatalog.h"
#include "battle/protocol/NetMsgDispatcher.h"
#include "proto/all_msg.pb.h"
#include "tests/support/Sandbox.h"

namespace {

// Stands in the recorded ids for the null packet that ends a link, so it must stay a value that no
// packet's TOID can have.
constexpr int kNull = -1;

// Frame time moves only by what the test puts in step. At 0 it stands still however often
// PumpUntil calls Update, so limits counted in frame time cannot run out during a slow run.
class StepClock : public NetFrameClock {
public:
    float step = 0.0f;
    float DeltaTime() override { return step; }
};

// Drives the dispatcher from the test's own thread. The condition is tested before the deadline,
// so one that already holds returns without an Update and the effect of the last Update still
// counts. False means the time ran out.
bool PumpUntil(NetMsgDispatcher& d, const std::function<bool()>& done, int ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        d.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A dispatcher with a record of what it handed on, in order of arrival. The callback holds this,
// so a Session has to stay where it was built while its dispatcher lives.
struct Session {
    explicit Session(HandshakeConfig config = Quick()) {
        clock = std::make_shared<StepClock>();
        d = std::make_unique<NetMsgDispatcher>(
            ServerType::Main, 100,
            [this](const NetPacketPtr& p) {
                seen.push_back(p ? p->TOID() : kNull);
                // Ids below kFirstId are recorded but not decoded. A body that fails to decode is
                // kept as its reason instead of failing here, so the test can show it in its own
                // assertion.
                if (p && p->TOID() >= MsgCatalog::kFirstId) {
                    std::string why;
                    if (!p->DecodeById(&why)) undecodable.push_back(why);
                }
            },
            "acc-1", clock, config);
    }
    static HandshakeConfig Quick() {
        HandshakeConfig c;
        c.greetingWaitMs = 50;  // the sandbox greets at once
        // Less than PumpUntil's 5000 ms, so a stuck socket is given up before the test stops
        // waiting for the outcome.
        c.socketTimeoutMs = 3000;
        return c;
    }
    // Searches the whole record, so once true it stays true.
    bool Saw(int id) const { return std::find(seen.begin(), seen.end(), id) != seen.end(); }
    // Looks at the last entry only: a packet handed on after the null one would make this false
    // again.
    bool Ended() const { return !seen.empty() && seen.back() == kNull; }

    std::shared_ptr<StepClock> clock;
    std::unique_ptr<NetMsgDispatcher> d;
    std::vector<int> seen;
    std::vector<std::string> undecodable;
};

std::string TempLog() {
    // A writable array, because mkstemp puts the final name into it in place. It also creates the
    // file, so the path can be read before the server has logged a line.
    char name[] = "/tmp/kh_battle_link_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

// Reads the file anew on each call, which lets a wait poll a log that is still growing. A file
// that cannot be opened reads as empty.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BattleServerLinkTest, HandshakeLoginFramesAndServerPings) {
    std::string log = TempLog();
    testing_support::Sandbox sandbox({"--only", "battle", "--battle-ping-ms", "100", "--battle-log", log});
    ASSERT_TRUE(sandbox.Ok()) << sandbox.Error();

    Session s;
    ASSERT_TRUE(s.d->Start("127.0.0.1", sandbox.Port("battle")));
    ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.d->IsConnected(); }));
    s.d->Send(all_msg::MT_PB_WS_CS_Login, {std::string("acc-1"), std::string("1")});
    // PlayerInfo is the only frame waited for. The other two are checked below without more
    // pumping, so they have to arrive no later than it does.
    ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.Saw(all_msg::MT_PB_WS_SC_PlayerInfo); }));

    EXPECT_EQ(s.seen.front(), MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED);
    EXPECT_TRUE(s.Saw(all_msg::MT_PB_WS_SC_LoginSucceed));
    EXPECT_TRUE(s.Saw(all_msg::MT_PB_WS_SC_PrepareGameInfo));
    // The streamed part runs only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(s.undecodable.empty()) << s.undecodable.front();

    // The server pings every 100 ms; each is answered and none is handed on.
    ASSERT_TRUE(PumpUntil(*s.d, [&] { return ReadAll(log).find("\"type\":\"PB_Pong\"") != std::string::npos; }));
    // Checked after the server has logged a pong, when at least one ping is known to have come in.
    EXPECT_FALSE(s.Saw(all_msg::MT_PB_Ping));
    EXPECT_TRUE(s.d->IsConnected());
    std::remove(log.c_str());
}

TEST(BattleServerLinkTest, MisbehavingServerEndsTheLinkAsLost) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool accepted;  // the handshake got as far as the client can tell
    };
    // With the wrong tag the client still sees the connection accepted and learns of the refusal
    // only through the loss. Without a greeting it never gets that far.
    const Case cases[] = {
        {"server expects another tag", {"--battle-tag", "ZZ"}, true},
        {"close after login", {"--battle-close-at", "login"}, true},
        {"broken length after login", {"--battle-broken-at", "login", "--battle-broken-length", "61443"}, true},
        {"broken length 3", {"--battle-broken-at", "login", "--battle-broken-length", "3"}, true},
        {"no greeting", {"--battle-no-greeting"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> args = {"--only", "battle"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        testing_support::Sandbox sandbox(args);
        ASSERT_TRUE(sandbox.Ok()) << sandbox.Error();

        HandshakeConfig config = Session::Quick();
        config.socketTimeoutMs = 500;  // bounds the greeting wait
        Session s(config);
        ASSERT_TRUE(s.d->Start("127.0.0.1", sandbox.Port("battle")));
        // Ended is part of the condition because the case without a greeting never connects and
        // would otherwise use up the whole wait.
        ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.d->IsConnected() || s.Ended(); }));
        if (s.d->IsConnected()) s.d->Send(all_msg::MT_PB_WS_CS_Login, {std::string("acc-1"), std::string("1")});
        ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.Ended(); }));

        EXPECT_EQ(s.Saw(MessageIdentifiers::CONNECTION_REQUEST_ACCEPTED), k.accepted);
        // Guards the index below: with a single entry, size() - 2 would wrap around to a huge
        // unsigned number.
        ASSERT_GE(s.seen.size(), 2u);
        // The record has to close with the loss and then the null packet, in that order.
        EXPECT_EQ(s.seen[s.seen.size() - 2], MessageIdentifiers::CONNECTION_LOST);
        EXPECT_EQ(s.d->State(), NetMsgDispatcher::NetState::DISCONNECTED);
        // A broken length must end the link without its bytes being handed on as a packet that
        // fails to decode.
        EXPECT_TRUE(s.undecodable.empty());
    }
}

TEST(BattleServerLinkTest, SilentServerIsPingedThenGivenUp) {
    testing_support::Sandbox sandbox({"--only", "battle", "--battle-silent-at", "login"});
    ASSERT_TRUE(sandbox.Ok()) << sandbox.Error();
    Session s;
    ASSERT_TRUE(s.d->Start("127.0.0.1", sandbox.Port("battle")));
    ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.d->IsConnected(); }));
    s.d->Send(all_msg::MT_PB_WS_CS_Login, {std::string("acc-1"), std::string("1")});
    ASSERT_TRUE(PumpUntil(*s.d, [&] { return s.Saw(all_msg::MT_PB_WS_SC_LoginSucceed); }));
    // Give any frame in flight its moment, then let frame time run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Runs with the step still 0, so a late frame is taken in before the silence starts to count.
    s.d->Update();
    // The step stays set, so each of the next two updates sees 5.01 s. The first raises the
    // time-out flag and keeps the link, the second ends it.
    s.clock->step = 5.01f;
    s.d->Update();
    EXPECT_TRUE(s.d->IsTimeOut());
    EXPECT_TRUE(s.d->IsConnected());
    s.d->Update();
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.d->TimeOutTip(), "timeout");
}

}  // namespace
