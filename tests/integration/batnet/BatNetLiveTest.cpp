// The battle-server client against the sandbox battle server: handshake,
// login, the pre-game data, the running battle with its relayed frames in
// order, keep-alive, and every way a link can go wrong ending in the
// connection-error dialog.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/protocol/NetMsgDispatcher.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "core/GameConfig.h"
#include "tests/battle/protocol/batnet/BatNetFixture.h"
#include "tests/support/Sandbox.h"

namespace {

using namespace batnet_test;
using namespace all_msg;
using testing_support::Sandbox;

// Rendered-frame time that the test sets per frame.
class SteppedClock : public NetFrameClock {
public:
    float step = 0.016f;
    float DeltaTime() override { return step; }
};

// Acts like the battle controller where the course of a battle needs it:
// files the preparation, asks to start once matched, and sends an own command
// for every relayed frame.
class LiveBattle : public RecordingBattle {
public:
    std::vector<uint32_t> frames;  // numbers of the batches, in arrival order
    std::vector<uint32_t> ownWords;  // the own player's relayed words
    bool sendOwn = true;
    std::function<void(uint32_t)> onFrame;
    std::function<void()> onError;

    void ErrorDailog(const std::optional<std::string>& tip) override {
        RecordingBattle::ErrorDailog(tip);
        if (onError) onError();
    }

    bool confirmPick = false;

    void PrepareGame(const MsgPtr<PB_WS_SC_PrepareGameInfo>& m) override {
        RecordingBattle::PrepareGame(m);
        ReadyGameData::SetPrePareGameInfo(m);
        if (confirmPick) BatNet::Instance().ChooseShip(ReadyGameData::playerId, 1, 2, SHIP_SELECT_STATE_CONFIRM);
    }
    void OnMatch(bool b, const MsgPtr<PB_WS_SC_StaticGameInfo>& info) override {
        RecordingBattle::OnMatch(b, info);
        if (b) BatNet::Instance().StartGame();
    }
    void AddActions(const MsgPtr<PB_WS_Actions>& m) override {
        RecordingBattle::AddActions(m);
        uint32_t frame = 0;
        for (const auto& a : m->actions()) {
            const auto& c = a.usercmds(0);
            frame = c.frame();
            if (c.pid() == ReadyGameData::playerId) ownWords.push_back(PackedMoveCmd::PackUserCmd(c));
        }
        frames.push_back(frame);
        if (sendOwn) {
            PB_WS_UserCmd cmd;
            cmd.set_frame(frame + 3);
            cmd.set_section(0);
            cmd.set_mode(USERCMD_MODE_1);
            cmd.set_forward(4);
            cmd.set_turn(2);
            cmd.set_view_cmd(250);
            BatNet::Instance().SendSelfAction(ReadyGameData::playerId, cmd, nullptr);
        }
        if (onFrame) onFrame(frame);
    }
};

class BatNetLive : public ::testing::Test {
protected:
    void SetUp() override {
        BatNet::DestroyInstance();
        ReadyGameData::Init();
        savedVoice = ReadyGameData::Voice();
        ReadyGameData::Voice().loadHear = [] { return true; };
        ReadyGameData::Voice().loadSpeak = [] { return false; };
        ReadyGameData::Voice().setChannelId = [](const std::string&, int, bool) {};
        savedServer = GameConfig::SERVER;
        savedPort = GameConfig::BAT_PORT;
    }
    void TearDown() override {
        BatNet::DestroyInstance();
        ReadyGameData::Voice() = savedVoice;
        ReadyGameData::Init();
        GameConfig::SERVER = savedServer;
        GameConfig::BAT_PORT = savedPort;
    }

    // Starts the sandbox battle server and binds a live battle to it.
    void Connect(std::vector<std::string> options, std::shared_ptr<NetFrameClock> clock = nullptr) {
        options.insert(options.begin(), {"--only", "battle", "--battle-log", LogPath()});
        std::remove(LogPath().c_str());
        sandbox = std::make_unique<Sandbox>(options);
        ASSERT_TRUE(sandbox->Ok()) << sandbox->Error();
        Bind(sandbox->Port("battle"), std::move(clock));
    }
    void Bind(int port, std::shared_ptr<NetFrameClock> clock = nullptr) {
        GameConfig::SERVER = "127.0.0.1";
        GameConfig::BAT_PORT = port;
        BatNet::Instance().SetLinkClock(std::move(clock));
        BatNet::Instance().Init(&battle, "account-7");
    }

    // Runs rendered frames until done() holds. The wall-clock bound only
    // keeps a broken link from hanging the test.
    bool Pump(const std::function<bool()>& done, int maxSeconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
        while (std::chrono::steady_clock::now() < end) {
            BatNet::Instance().Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool Errored() const { return !battle.errors.empty(); }
    // A fresh client and a fresh record for the next battle of the same test.
    void Again() {
        TearDown();
        SetUp();
        battle.calls.clear();
        battle.errors.clear();
        battle.batches.clear();
        battle.frames.clear();
        battle.ownWords.clear();
        battle.onFrame = nullptr;
        battle.onError = nullptr;
        battle.confirmPick = false;
    }

    std::string LogPath() const {
        return ::testing::TempDir() + "batnet_live_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    }
    // The server's own record of what it received.
    int ServerReceived(const std::string& type) const {
        std::ifstream in(LogPath());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"recv\"") != std::string::npos &&
                line.find("\"type\":\"" + type + "\"") != std::string::npos)
                ++n;
        return n;
    }
    // Waits for the server to log what it received (it may lag the client).
    bool ServerGot(const std::string& type, int atLeast) const {
        for (int i = 0; i < 500; ++i) {
            if (ServerReceived(type) >= atLeast) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string LinkTip() const {
        NetMsgDispatcher* d = NetMsgDispatcher::GetInstance();
        return d ? d->TimeOutTip() : "<no link>";
    }

    LiveBattle battle;
    std::unique_ptr<Sandbox> sandbox;
    ReadyGameData::VoiceHooks savedVoice;
    std::string savedServer;
    int savedPort = 0;
};

TEST_F(BatNetLive, BattleRunsFromLoginToGameOverWithFramesInOrder) {
    // The ship pick would last ten minutes: only the confirmed pick starts the match.
    battle.confirmPick = true;
    Connect({"--battle-frame-ms", "50", "--battle-remote-frame", "120", "--battle-over-frame", "170",
             "--battle-run-on", "10", "--battle-prepare-ms", "600000"});
    EXPECT_EQ(BatNet::Instance().State(), BatNet::WAIT);

    ASSERT_TRUE(Pump([&] { return BatNet::Instance().State() == BatNet::CONNECTED || Errored(); }));
    ASSERT_FALSE(Errored()) << LinkTip();

    // Preparation: the records are pre-game data, the own one found.
    ASSERT_TRUE(Pump([&] { return BatNet::Instance().IsRun() || Errored(); }));
    ASSERT_FALSE(Errored()) << LinkTip();
    ASSERT_EQ(ReadyGameData::GetPlayerInfos().size(), 2u);
    EXPECT_EQ(ReadyGameData::playerId, 0u);
    EXPECT_EQ(ReadyGameData::myTeam, TEAM_1);
    EXPECT_FLOAT_EQ(ReadyGameData::GetChooseShipTime(), 30.0f);
    const auto& own = ReadyGameData::GetPlayerInfoById(0)->prepare_info();
    EXPECT_EQ(own.ship_select().state(), SHIP_SELECT_STATE_CONFIRM);
    EXPECT_EQ(own.ship_datas(0).deck_idx(), 2u);

    // The running battle until the game over, and the relay's run-on after it.
    bool pinged = false;
    battle.onFrame = [&](uint32_t frame) {
        if (frame == 130 && !pinged) {
            pinged = true;
            BatNet::Instance().SendPing(2);
            BatNet::Instance().SendMsg(0, "hello");
        }
    };
    ASSERT_TRUE(Pump([&] { return BatNet::Instance().State() == BatNet::GAMEOVER || Errored(); }));
    ASSERT_TRUE(Pump([&] { return (!battle.frames.empty() && battle.frames.back() >= 178) || Errored(); }));
    ASSERT_FALSE(Errored()) << LinkTip();

    const auto names = battle.Names();
    auto count = [&](const std::string& n) { return std::count(names.begin(), names.end(), n); };
    EXPECT_EQ(count("PrepareGame"), 1);
    EXPECT_EQ(count("OnMatch(true)"), 1);
    EXPECT_EQ(count("StartRun"), 1);
    EXPECT_EQ(count("SetOverData"), 1);
    EXPECT_EQ(count("AddPlayerStates"), 4);  // login and activation records of both players
    EXPECT_EQ(count("AddServerPong"), 1);
    ASSERT_EQ(count("AddChatMsg"), 1);
    for (const auto& c : battle.calls) {
        if (c.name == "AddChatMsg") {
            EXPECT_EQ(std::static_pointer_cast<PB_WS_ChatMsg>(c.msg)->msg(), "hello");
        }
    }

    // Every relayed frame, numbered on from the running-game message, none missing.
    ASSERT_GE(battle.frames.size(), 59u);  // 120 to 178 at least
    for (size_t i = 0; i < battle.frames.size(); ++i) ASSERT_EQ(battle.frames[i], 120u + i) << i;
    for (const auto& b : battle.batches) ASSERT_EQ(b->actions_size(), 2);

    // The own word made the round trip through the server.
    PackedMoveCmd::Fields word;
    word.mode = PackedMoveCmd::USERCMD_MODE_1;
    word.forward = 4;
    word.turn = 2;
    word.view_cmd = 250;
    EXPECT_NE(std::find(battle.ownWords.begin(), battle.ownWords.end(), PackedMoveCmd::Pack(word)),
              battle.ownWords.end());

    // The server heard the login, the start request and the voice state once each.
    EXPECT_EQ(ServerReceived("PB_WS_CS_Login"), 1);
    EXPECT_EQ(ServerReceived("PB_WS_CS_StartGame"), 1);
    EXPECT_EQ(ServerReceived("PB_WS_PlayerVoiceChat"), 1);
    EXPECT_TRUE(ServerGot("PB_WS_MoveCmdEx", 50));

    BatNet::Instance().Close();
    EXPECT_EQ(BatNet::Instance().State(), BatNet::CLOSE);
    EXPECT_EQ(NetMsgDispatcher::GetInstance(), nullptr);
    BatNet::Instance().Update();
    EXPECT_FALSE(Errored());
}

TEST_F(BatNetLive, KeepAlivePingHoldsAQuietLink) {
    // A server waiting in the ship pick sends nothing but answers pings.
    auto clock = std::make_shared<SteppedClock>();
    Connect({"--battle-prepare-ms", "600000"}, clock);
    ASSERT_TRUE(Pump([&] { return battle.Names().size() >= 1 && ReadyGameData::GetPlayerInfos().size() == 2; }));
    clock->step = 0.5f;
    for (int i = 0; i < 40 && !Errored(); ++i) {
        BatNet::Instance().Update();
        // Let the answer arrive before the next frame counts on.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(Errored()) << LinkTip();
    EXPECT_GE(ServerReceived("PB_Ping"), 2);
}

TEST_F(BatNetLive, SilentServerEndsTheLinkAfterThePingGoesUnanswered) {
    auto clock = std::make_shared<SteppedClock>();
    Connect({"--battle-silent-at", "login"}, clock);
    ASSERT_TRUE(Pump([&] { return BatNet::Instance().State() == BatNet::CONNECTED || Errored(); }));
    clock->step = 0.5f;
    ASSERT_TRUE(Pump([&] { return Errored(); }));
    EXPECT_EQ(battle.errors[0], std::nullopt);  // "Disconnected"
    EXPECT_NE(LinkTip().find("timeout"), std::string::npos) << LinkTip();
    EXPECT_TRUE(ServerGot("PB_Ping", 1));
    EXPECT_EQ(ServerReceived("PB_Ping"), 1);
}

struct Misbehaviour {
    const char* name;
    std::vector<std::string> options;
    std::optional<std::string> firstError;  // nullopt: "Disconnected"
    const char* linkTip;                    // in the dispatcher's last event text
};

TEST_F(BatNetLive, EveryMisbehaviourEndsInTheConnectionErrorDialog) {
    const Misbehaviour cases[] = {
        {"kick at login", {"--battle-login", "kick"}, "Account Logged In Elsewhere", "CONNECTION_LOST"},
        {"kick while running", {"--battle-kick-at", "125", "--battle-remote-frame", "120", "--battle-frame-ms", "20"},
         "Account Logged In Elsewhere", "CONNECTION_LOST"},
        {"close while running", {"--battle-close-at", "125", "--battle-remote-frame", "120", "--battle-frame-ms", "20"},
         std::nullopt, "CONNECTION_LOST"},
        {"close after the handshake", {"--battle-close-at", "handshake"}, std::nullopt, "CONNECTION_LOST"},
        {"broken frame length", {"--battle-broken-at", "start", "--battle-broken-length", "2"}, std::nullopt,
         "CONNECTION_LOST"},
        {"huge frame length", {"--battle-broken-at", "login", "--battle-broken-length", "65000"}, std::nullopt,
         "CONNECTION_LOST"},
        {"wrong handshake tag", {"--battle-tag", "ZZ"}, std::nullopt, ""},
        {"no greeting", {"--battle-no-greeting"}, std::nullopt, ""},
        // A reset (RST) at each step, from the accepted connection on.
        {"reset in place of the greeting", {"--battle-reset-at", "accept"}, std::nullopt, "CONNECTION_LOST"},
        {"reset after the greeting", {"--battle-reset-at", "greeting"}, std::nullopt, "CONNECTION_LOST"},
        {"reset after the handshake", {"--battle-reset-at", "handshake"}, std::nullopt, "CONNECTION_LOST"},
        {"reset after the login", {"--battle-reset-at", "login"}, std::nullopt, "CONNECTION_LOST"},
        {"reset after the match", {"--battle-reset-at", "match"}, std::nullopt, "CONNECTION_LOST"},
        {"reset while running", {"--battle-reset-at", "125", "--battle-remote-frame", "120", "--battle-frame-ms", "20"},
         std::nullopt, "CONNECTION_LOST"},
    };
    for (const Misbehaviour& c : cases) {
        SCOPED_TRACE(c.name);
        Again();
        Connect(c.options);
        // A missing greeting is only noticed when the link's read times out.
        ASSERT_TRUE(Pump([&] { return Errored(); }, 60)) << LinkTip();
        EXPECT_EQ(battle.errors[0], c.firstError);
        // Every loss ends in the null packet: the last dialog is "Disconnected".
        ASSERT_TRUE(Pump([&] { return battle.errors.back() == std::nullopt; }));
        EXPECT_NE(LinkTip().find(c.linkTip), std::string::npos) << LinkTip();
        // Frames the link delivered before it went were in order.
        for (size_t i = 1; i < battle.frames.size(); ++i) EXPECT_EQ(battle.frames[i], battle.frames[i - 1] + 1);
        // A dead link stays quiet until it is closed.
        const size_t dialogs = battle.errors.size();
        for (int i = 0; i < 10; ++i) BatNet::Instance().Update();
        EXPECT_EQ(battle.errors.size(), dialogs);
        BatNet::Instance().Close();
    }
}

TEST_F(BatNetLive, RefusedLoginReportsAFailedMatch) {
    Connect({"--battle-login", "fail"});
    ASSERT_TRUE(Pump([&] { return !battle.calls.empty(); }));
    EXPECT_EQ(battle.Names()[0], "OnMatch(false)");
    EXPECT_EQ(battle.calls[0].msg, nullptr);
    EXPECT_FALSE(BatNet::Instance().IsRun());
}

TEST_F(BatNetLive, NoServerAndAbortBothEndInTheDialog) {
    // A port with nobody behind it.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    Bind(ntohs(a.sin_port));
    ASSERT_TRUE(Pump([&] { return Errored(); }));
    EXPECT_EQ(battle.errors[0], std::nullopt);
    EXPECT_NE(LinkTip().find("ATTEMPT_FAILED"), std::string::npos) << LinkTip();
    EXPECT_EQ(BatNet::Instance().State(), BatNet::CONNECT);

    // Abort of a running battle: the link reports the loss on its next frame.
    Again();
    Connect({"--battle-frame-ms", "20", "--battle-prepare-ms", "50"});
    battle.onFrame = [](uint32_t frame) {
        if (frame == 5) BatNet::Instance().Abort();
    };
    ASSERT_TRUE(Pump([&] { return Errored(); })) << LinkTip();
    EXPECT_EQ(battle.errors[0], std::nullopt);
    EXPECT_EQ(BatNet::Instance().State(), BatNet::CLOSE);
    EXPECT_NE(LinkTip().find("CONNECTION_LOST"), std::string::npos) << LinkTip();
    EXPECT_EQ(battle.frames.back(), 5u);

    // The battle closes the client from inside the dialog, while the link is
    // still handing over its packets: nothing is used after it is gone.
    Again();
    Connect({"--battle-close-at", "login"});
    battle.onError = [] { BatNet::Instance().Close(); };
    ASSERT_TRUE(Pump([&] { return Errored(); })) << LinkTip();
    EXPECT_EQ(NetMsgDispatcher::GetInstance(), nullptr);
    for (int i = 0; i < 5; ++i) BatNet::Instance().Update();
    EXPECT_EQ(battle.errors.size(), 1u);
}

}  // namespace
