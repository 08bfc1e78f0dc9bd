/*
 * Wires the game's global lobby transport, push socket and clock to a sandbox process, then drives
 * them frame by frame on the test's own thread. Nothing moves unless Frame runs, so each wait goes
 * through PumpUntil. The transport's trace fills `ended`, which Op and Ended read, and the push
 * listener fills `pushes`, which Heard reads.
 */
#include "tests/support/SandboxLobby.h"

#include "game/FlowSeamFill.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "session/ChatSocket.h"
#include "session/HttpConnection.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "ui/TipTools.h"

namespace testing_support {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

void SandboxLobbyTest::SetUp() {
    // A failed assertion leaves SetUp at once, but gtest still runs TearDown, which therefore has
    // to cope with an engine that was never made.
    sandbox = std::make_unique<Sandbox>(std::vector<std::string>{"--only", "battle,lobby"});
    ASSERT_TRUE(sandbox->Ok()) << sandbox->Error();
    const json& lobby = sandbox->Info()["lobby"];
    ASSERT_TRUE(lobby.value("world", false));
    eng = std::make_unique<engine::testkit::ScopedEngine>();
    FileSystem::dataPathOverride = eng->dataDir().string();
    // The defaults come first, as a reset after the lines below would wipe the sandbox's
    // addresses.
    GameConfig::ResetDefaults();
    GameConfig::MAIN_VERSION = "1.0.0";
    if (getenv("LOBBY_OPS_TRACE")) GameConfig::DEBUG = true;
    GameConfig::HTTP_URL = lobby["lobbyUrl"];
    GameConfig::CHAT_URL = lobby["pushUrl"].get<std::string>() + "socket.io/";
    GameConfig::TLS_CA_FILE = lobby["caFile"];
    TipTools::Reset();
    InstallServiceUi();  // the transport's dialogs reach the UI kit
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    HttpConnection::DestroyInstance();
    // A replacement left here, such as the one StandInLobby installs, would answer requests in
    // place of the sandbox.
    HttpConnection::transport = nullptr;
    HttpConnection::trace = [this](const std::string& what) {
        // rfind at position 0 tests the prefix: "send openChest" is dropped and "recv openChest"
        // is kept, so Op can take an entry for the end of a request.
        if (what.rfind("send ", 0) != 0) ended.push_back(what);
    };
    PlayerSession::player = current;
    // Adding 30000 to extraMs makes 30 s pass at once for code that reads GameTime. PumpUntil
    // reads the steady clock directly, so its own limit does not shift.
    GameTime::monotonicMsClock = [this] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() + extraMs;
    };
    ChatSocket::ResetForTests();
    if (getenv("LOBBY_OPS_TRACE"))
        ChatSocket::trace = [](const std::string& w) {
            fprintf(stderr, "push %lld: %s\n", static_cast<long long>(GameTime::GetMonotonicMs()), w.c_str());
        };
    OutsiderIO::isGettingTeam = false;
    OutsiderIO::getTeamList.clear();
    HttpConnection::Instance().Init();
}

void SandboxLobbyTest::TearDown() {
    // The trace and clock hooks capture this fixture and outlive it unless cleared. The sandbox
    // goes last, after the socket and the connection that talk to it.
    onFrame = nullptr;
    ChatSocket::Close();
    ChatSocket::ResetForTests();
    HttpConnection::trace = nullptr;
    PlayerSession::player = nullptr;
    GameTime::monotonicMsClock = nullptr;
    HttpConnection::DestroyInstance();
    KeelhornFileMgr::DestroyInstance();
    TipTools::Reset();
    GameConfig::ResetDefaults();
    eng.reset();
    FileSystem::dataPathOverride.clear();
    sandbox.reset();
}

void SandboxLobbyTest::Frame() {
    if (onFrame) onFrame();
    HttpConnection::Instance().Update();
    ChatSocket::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool SandboxLobbyTest::PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The condition is tested before the clock, so one that already holds runs no frame, and one
    // met in the last frame still counts after the deadline.
    while (!done()) {
        if (Clock::now() > until) return false;
        Frame();
    }
    return true;
}

bool SandboxLobbyTest::Ended(const std::string& road, const std::string& path, size_t from) const {
    for (size_t i = from; i < ended.size(); ++i)
        if (ended[i] == road + " " + path) return true;
    return false;
}

int SandboxLobbyTest::Op(const std::shared_ptr<Player>& who, const std::string& path,
                         const std::function<void(int&)>& call) {
    // `current` refers to PlayerSession::player, so this switches the session's player, and it
    // stays switched after Op returns.
    current = who;
    // Taken before the call, so an earlier request of the same path is not mistaken for this one.
    const size_t before = ended.size();
    int calls = 0;
    call(calls);
    const bool finished = PumpUntil([&] {
        for (size_t i = before; i < ended.size(); ++i)
            if (ended[i].substr(ended[i].find(' ') + 1) == path) return true;
        return false;
    });
    EXPECT_TRUE(finished) << path << " never ended";
    // This covers every entry since the start, so another path's request ending meanwhile fails
    // the expectation too.
    for (size_t i = before; i < ended.size(); ++i) EXPECT_EQ(ended[i], "recv " + path) << "road of " << path;
    for (int i = 0; i < 3; ++i) Frame();  // a callback runs once, not again later
    return calls;
}

std::shared_ptr<Player> SandboxLobbyTest::Login(const std::string& device) {
    LoginInfo info;
    info.gameId.udId = device;
    info.needCreate = true;
    std::shared_ptr<Player> got;
    OutsiderIO::LoginMsg([&got](std::shared_ptr<Player> p) { got = std::move(p); }, info);
    // The result is not checked here: a login without an answer in 10 s returns null.
    PumpUntil([&] { return got != nullptr; });
    return got;
}

void SandboxLobbyTest::ListenPush(const std::string& playerId) {
    ChatSocket::AddNewMsgListenner("SandboxLobbyTest", [this](const BatAction& e) {
        pushes.push_back(e.currentOrder);
        lastPush[e.currentOrder] = e.data;
        if (onPush) onPush(e.currentOrder, e.data);
    });
    // Both listeners are in place before Init, so the first change of state is not missed.
    // playerId is captured by value because the listener outlives this call.
    ChatSocket::AddStateListenner("SandboxLobbyTest", [playerId](bool on) {
        if (on) ChatSocket::SendMsg(GameOrders::Register, json{{"id", playerId}});
    });
    ChatSocket::Init(GameConfig::CHAT_URL);
}

bool SandboxLobbyTest::Heard(const std::string& event) {
    return PumpUntil([&] {
        // The search covers all events since the fixture began, so one heard earlier counts at
        // once; clear `pushes` to wait for a new one.
        for (const auto& e : pushes)
            if (e == event) return true;
        return false;
    });
}

}  // namespace testing_support
