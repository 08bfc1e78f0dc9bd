// Region latency probes against the sandbox's probe servers (one per region,
// the battle link's handshake, PB_Ping answered with PB_Pong): a whole boot
// that stores each region's ping, and the misbehaviours (silence, no
// greeting, close, no listener, slow answers, answers that stop) each ending the probe
// within its limit.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "battle/protocol/NetTest.h"
#include "core/FileSystem.h"
#include "core/HandshakeConfig.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "game/LoadScene.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "tests/support/BootStage.h"
#include "tests/support/LocalLobby.h"
#include "ui/TipTools.h"
#include "tests/support/Sandbox.h"

namespace {

using nlohmann::json;
using testing_support::Sandbox;

struct StepClock : NetFrameClock {
    float dt = 0.02f;
    float DeltaTime() override { return dt; }
};

struct Probes : ::testing::Test {
    HandshakeConfig savedHandshake;
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    void SetUp() override {
        savedHandshake = HandshakeConfig::Current();
        HandshakeConfig::Current().greetingWaitMs = 30;  // the probe servers greet at once
        HandshakeConfig::Current().socketTimeoutMs = 1500;
    }
    void TearDown() override {
        NetTest::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        HandshakeConfig::Current() = savedHandshake;
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }
    void FreshStore() {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
    }
    static std::string Stored(const std::string& key) {
        return KeelhornFileMgr::Instance().LoadByKey(key).value_or("");
    }
};

TEST_F(Probes, EveryMisbehaviourEndsItsProbeWithinTheLimit) {
    Sandbox sb({"--only", "probes", "--probes-regions", "OK,SILENT,MUTE,CLOSED,REFUSED,SLOW,STOPS",
                "--probes-behave",
                "SILENT=silent,MUTE=mute,CLOSED=close:0,REFUSED=refuse,SLOW=slow:150,STOPS=stop:4"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    FreshStore();
    auto clock = std::make_shared<StepClock>();
    NetTest& nt = NetTest::Instance();
    nt.clock = clock;
    nt.Init(nullptr, sb.Info()["probes"]["serverList"]);
    ASSERT_EQ(nt.Probes().size(), 7u);

    // Frames of 20 ms of probe time, each after 10 ms of wall time: the probe
    // clock runs twice as fast as the wall, so the silent ones reach their
    // 10 s long before a slow server's ten answers would be late.
    double simulated = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    while (nt.IsChecking() && simulated < 30.0) {
        nt.Update();
        simulated += clock->dt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ASSERT_FALSE(nt.IsChecking()) << "the probe run did not end";
    // The silent probes end 10 s (probe time) after their last packet; the
    // handshake adds a little wall time, never a second limit.
    // (A server that never greets fails the handshake after the socket
    // time-out, 1.5 s of wall time; that failure is the probe's last packet.)
    EXPECT_LE(simulated, NetTestDispacther::timeOutLimit + 2 * 1.5 + 1.0);
    EXPECT_GE(simulated, NetTestDispacther::timeOutLimit);
    EXPECT_LT(wall, 20.0);

    const int ok = nt.GetLastPing("OK");
    EXPECT_GE(ok, 0);
    EXPECT_LT(ok, 1000);
    const int slow = nt.GetLastPing("SLOW");
    EXPECT_GE(slow, 140);  // each answer 150 ms late
    EXPECT_LT(slow, 2000);
    for (const char* dead : {"SILENT", "MUTE", "CLOSED", "REFUSED"})
        EXPECT_EQ(nt.GetLastPing(dead), NetTest::MAX_PING) << dead;
    // Four answers, then six missing ones of 20000 ms.
    const int stops = nt.GetLastPing("STOPS");
    EXPECT_GT(stops, 10000);
    EXPECT_LT(stops, NetTest::MAX_PING);
    for (const auto& r : nt.GetCurrentTest()) EXPECT_EQ(Stored(r.region), r.ToJson()) << r.region;
    EXPECT_TRUE(nt.HasSaveData());
}

// One region's server answers so late that the run reaches its bound: the
// run ends there and keeps what it measured, the quick region's ping and the
// late one's few answers with the missing ones at the maximum.
TEST_F(Probes, ARunCutAtItsTimeBoundKeepsWhatItMeasured) {
    Sandbox sb({"--only", "probes", "--probes-regions", "QUICK,LATE", "--probes-behave", "LATE=slow:5000"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    FreshStore();
    auto clock = std::make_shared<StepClock>();
    int64_t runNow = 0;
    NetTest& nt = NetTest::Instance();
    nt.clock = clock;
    nt.runClock = [&runNow] { return runNow; };
    nt.Init(nullptr, sb.Info()["probes"]["serverList"]);
    ASSERT_EQ(nt.Probes().size(), 2u);
    const auto quickDone = [&nt] { return nt.Probes()[0]->AnswerCount() >= NetTestDispacther::sampleCount; };
    for (int i = 0; i < 1000 && nt.IsChecking() && !quickDone(); ++i) {
        nt.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(quickDone());
    ASSERT_TRUE(nt.IsChecking());  // the late region is still being probed
    runNow = NetTest::MAX_RUN_MS;
    nt.Update();
    ASSERT_FALSE(nt.IsChecking());
    const int quick = nt.GetLastPing("QUICK");
    EXPECT_GE(quick, 0);
    EXPECT_LT(quick, 1000);
    EXPECT_GT(nt.GetLastPing("LATE"), 10000);
    for (const auto& r : nt.GetCurrentTest()) EXPECT_EQ(Stored(r.region), r.ToJson()) << r.region;
    EXPECT_TRUE(nt.HasSaveData());
}

TEST_F(Probes, ASilentProbeServerAloneEndsAtItsTenSeconds) {
    Sandbox sb({"--only", "probes", "--probes-regions", "QUIET", "--probes-behave", "QUIET=silent"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    FreshStore();
    auto clock = std::make_shared<StepClock>();
    clock->dt = 0.1f;
    NetTest& nt = NetTest::Instance();
    nt.clock = clock;
    nt.Init(nullptr, sb.Info()["probes"]["serverList"]);
    // Wait (wall time) until the handshake has been answered and the first ping sent.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    clock->dt = 0.0f;
    while (nt.Probes().at(0)->State() != NetTestDispacther::NetState::CONNECTED &&
           std::chrono::steady_clock::now() < until) {
        nt.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(nt.Probes().at(0)->State(), NetTestDispacther::NetState::CONNECTED);
    clock->dt = 0.1f;
    int frames = 0;
    while (nt.IsChecking() && frames < 1000) {
        nt.Update();
        ++frames;
    }
    // 10 s of frames of 0.1 s after the last packet: 100 frames, give or take one.
    EXPECT_FALSE(nt.IsChecking());
    EXPECT_GE(frames, 99);
    EXPECT_LE(frames, 101);
    EXPECT_EQ(Stored("QUIET"), R"({"region":"QUIET","ping":20000})");
}

// The whole boot: the login reply carries the sandbox's probe servers as the
// profile's serverList; the loading screen waits for the probes, the lobby
// comes, and every region's ping is in the settings store.
struct BootWithProbes : Probes {
    testing_support::BootStage stage;
    void SetUp() override {
        Probes::SetUp();
        stage.Open("kh-probes-content", /*chooseServer=*/false);
        engine::SceneManager::RegisterScene(
            "NewLogin", json{{"objects", {{{"name", "GameMain"}, {"components", {{{"type", "GameMain"}}}}}}}});
        testing_support::BootStage::ResetFlow();
        NetTest::DestroyInstance();
        testing_support::UseLocalLobby();
    }
    void TearDown() override {
        stage.Close(testing_support::ClearLocalLobby);
        Probes::TearDown();
    }
    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
};

TEST_F(BootWithProbes, TheBootStoresEachRegionsPing) {
    Sandbox sb({"--only", "probes", "--probes-regions", "EU,US,ASIA", "--probes-behave", "ASIA=slow:60"});
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const json serverList = sb.Info()["probes"]["serverList"];
    HttpConnection::transport = [&](const std::string& path, const json&, HttpConnection::Reply done) {
        if (path == "login") {
            // The profile at the reply's top level, and again as its "data" for
            // the reply reader that still takes it from there.
            json profile = {{"id", "p-probe"}, {"arena", 2}, {"level", 3}, {"serverList", serverList}};
            json reply = profile;
            reply["success"] = true;
            reply["ts"] = static_cast<int64_t>(std::time(nullptr));
            reply["data"] = profile;
            done(reply);
        }
        else if (path == "pollingMatch")
            done(json{{"success", true}, {"ts", 1700000000}, {"serverUrl", "END"}, {"remain", 0}});
        else
            done(json{{"success", false}});
    };
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
    // Frames of 1/30 s, paced to about the wall clock (the probes measure real
    // round trips).
    bool stored = false;
    double simulated = 0;
    for (int i = 0; i < 3000 && !(stored && Active() == "NewOutside"); ++i) {
        engine::Engine::Get().Tick(1.0 / 30.0);
        simulated += 1.0 / 30.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stored = !Stored("EU").empty() && !Stored("US").empty() && !Stored("ASIA").empty();
    }
    auto* screen = engine::GameObject::Find("LoadScene");
    auto* ls = screen ? screen->GetComponent<LoadScene>() : nullptr;
    ASSERT_EQ(Active(), "NewOutside") << "phase " << (ls ? ls->phase() : "-") << " id '" << LoadScene::id
                                      << "' probes " << NetTest::Instance().HasSaveData() << " state "
                                      << static_cast<int>(GameCore::Instance().state) << " canForward "
                                      << LoadScene::canForward << " progress " << (ls ? ls->progress() : -1);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(NetTest::Instance().HasSaveData());
    for (const char* region : {"EU", "US", "ASIA"}) {
        auto r = NetTestResult::FromJson(Stored(region));
        ASSERT_TRUE(r) << region;
        EXPECT_EQ(r->region, region);
        EXPECT_GE(r->ping, 0) << region;
        EXPECT_LT(r->ping, 2000) << region;
    }
    EXPECT_GE(NetTestResult::FromJson(Stored("ASIA"))->ping, 55);
    // The lobby's requests carry these results as their "serverList".
    const auto sent = OutsiderIO::ServerListValue();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent, NetTest::Instance().CurrentTestJson());
    EXPECT_EQ(sent[0]["region"], "EU");
    EXPECT_TRUE(TipTools::dialogs.empty());
}

}  // namespace
