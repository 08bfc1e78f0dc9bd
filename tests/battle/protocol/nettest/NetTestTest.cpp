// Region latency probes without a network: smoothing, the server list as the
// login reply gives it (names that would be dangerous settings keys), stored
// results, and the rules of a probe run.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "battle/protocol/NetTest.h"
#include "core/FileSystem.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Testing.h"

namespace {

using nlohmann::json;

// A port on loopback where nothing listens: a connection is refused at once.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A listener on loopback that takes connections and never says a word: no
// greeting, no answer. Closed when it goes.
struct MuteListener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    MuteListener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~MuteListener() { ::close(fd); }
};

struct StepClock : NetFrameClock {
    float dt = 0.1f;
    float DeltaTime() override { return dt; }
};

struct NetTestFixture : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    std::shared_ptr<StepClock> clock = std::make_shared<StepClock>();
    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        NetTest::DestroyInstance();
        NetTest::Instance().clock = clock;
    }
    void TearDown() override {
        NetTest::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }
    static std::string Stored(const std::string& key) {
        return KeelhornFileMgr::Instance().LoadByKey(key).value_or("");
    }
    // Steps the run until it ends; the simulated seconds it took, or -1.
    double RunToEnd(double limit = 30.0) {
        double t = 0;
        while (NetTest::Instance().IsChecking() && t < limit) {
            NetTest::Instance().Update();
            t += clock->dt;
        }
        return NetTest::Instance().IsChecking() ? -1 : t;
    }
};

TEST(NetTestSmoothing, FirstRunStartsAtTheFirstSampleAndMovesByAnEighth) {
    EXPECT_EQ(NetTest::GetAvgPing(-1, {40, 42, 38, 41, 40, 39, 44, 40, 41, 40}, 10), 40);
    // Halves go to the even integer: 7 * 40 + 44 = 324, 324 / 8 = 40.5 -> 40; 7 * 41 + 45 = 332 -> 41.5 -> 42.
    EXPECT_EQ(NetTest::GetAvgPing(40, {44}, 1), 40);
    EXPECT_EQ(NetTest::GetAvgPing(41, {45}, 1), 42);
    EXPECT_EQ(NetTest::GetAvgPing(85, {85}, 1), 85);
    // Continuing from a stored 85.
    EXPECT_EQ(NetTest::GetAvgPing(85, {45}, 1), 80);
}

TEST(NetTestSmoothing, MissingAnswersCountAsTheMaximumAndSamplesAreClamped) {
    // Four answers, then silence: six samples of 20000 ms follow.
    const int v = NetTest::GetAvgPing(-1, {30, 31, 29, 30}, 10);
    int expected = 30;
    for (int i = 0; i < 6; ++i) expected = NetTest::GetAvgPing(expected, {NetTest::MAX_PING}, 1);
    EXPECT_EQ(v, expected);
    EXPECT_GT(v, 10000);
    EXPECT_EQ(NetTest::GetAvgPing(-1, {}, 10), NetTest::MAX_PING);
    EXPECT_EQ(NetTest::GetAvgPing(-1, {-5}, 1), 0);
    EXPECT_EQ(NetTest::GetAvgPing(-1, {1 << 30}, 1), NetTest::MAX_PING);
}

TEST(NetTestServerList, NamesThatCannotBeSettingsKeysAreDropped) {
    const json list = json::array({
        {{"region", "EU-1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", 9000}}}}},
        {{"region", "loginInfo2"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},          // the login identity
        {{"region", "loginInfo2_refused"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},  // kept aside
        {{"region", "language"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", "se"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", "../GameSavePathShip8"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", "R1|player"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},  // a per-player key form
        {{"region", ""}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", std::string(33, 'A')}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", "with space"}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        {{"region", 7}, {"servers", {{{"host", "h"}, {"port", 1}}}}},
        "R9",
        {{"region", "EU-1"}, {"servers", {{{"host", "other"}, {"port", 9001}}}}},  // listed twice
        {{"region", "US_2"},
         {"servers",
          {{{"host", "a.example"}, {"port", 0}},
           {{"host", "b.example"}, {"port", 70000}},
           {{"host", "c example"}, {"port", 80}},
           {{"host", ""}, {"port", 80}},
           {{"host", "d.example"}, {"port", "80"}},
           "e.example:80",
           {{"host", "f.example"}, {"port", 8102}}}}},
        {{"region", "ASIA"}},  // no servers: kept, never probed
    });
    auto regions = NetTest::ReadServerList(list);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].region, "EU-1");
    ASSERT_EQ(regions[0].servers.size(), 1u);
    EXPECT_EQ(regions[0].servers[0].port, 9000);
    EXPECT_EQ(regions[1].region, "US_2");
    ASSERT_EQ(regions[1].servers.size(), 1u);
    EXPECT_EQ(regions[1].servers[0].host, "f.example");
    EXPECT_EQ(regions[2].region, "ASIA");
    EXPECT_TRUE(regions[2].servers.empty());

    EXPECT_TRUE(NetTest::ReadServerList(json::object()).empty());
    EXPECT_TRUE(NetTest::ReadServerList(nullptr).empty());
    json many = json::array();
    for (int i = 0; i < 200; ++i) many.push_back({{"region", "R" + std::to_string(i)}, {"servers", json::array()}});
    EXPECT_EQ(NetTest::ReadServerList(many).size(), NetTest::MAX_REGIONS);
}

TEST(NetTestServerList, ResultsHaveTheirStoredForm) {
    EXPECT_EQ((NetTestResult{"R1", 85}).ToJson(), R"({"region":"R1","ping":85})");
    auto r = NetTestResult::FromJson(R"({"ping":85,"region":"R1"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->region, "R1");
    EXPECT_EQ(r->ping, 85);
    for (const char* bad : {"", "85", "[]", R"({"region":"R1"})", R"({"region":"R1","ping":"85"})",
                            R"({"region":1,"ping":85})", R"({"region":"R1","ping":85.5})",
                            R"({"region":"R1","ping":-7})", R"({"region":"R1","ping":99999999})", "{"})
        EXPECT_FALSE(NetTestResult::FromJson(bad)) << bad;
}

TEST_F(NetTestFixture, AStoredResultIsLoadedAtInitAndTheRunSmoothsFromIt) {
    KeelhornFileMgr::Instance().SaveKeyValue("R1", std::string(R"({"region":"R1","ping":85})"));
    const int port = ClosedPort();
    NetTest& nt = NetTest::Instance();
    EXPECT_FALSE(nt.HasSaveData());
    nt.Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}},
                                  {{"region", "R2"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}}}));
    // Before any probe has answered.
    EXPECT_TRUE(nt.HasSaveData());
    EXPECT_TRUE(nt.IsChecking());
    auto now = nt.GetCurrentTest();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].ping, 85);
    EXPECT_EQ(now[1].ping, -1);  // never measured
    EXPECT_EQ(nt.GetLastPing("R1"), 85);
    EXPECT_EQ(nt.GetLastPing("nowhere"), NetTest::MAX_PING);

    // Nobody listens: every probe fails, its region takes ten samples of 20000 ms.
    ASSERT_GE(RunToEnd(), 0);
    EXPECT_EQ(nt.GetLastPing("R1"), NetTest::GetAvgPing(85, {}, 10));
    EXPECT_EQ(nt.GetLastPing("R2"), NetTest::MAX_PING);
    EXPECT_EQ(Stored("R1"), (NetTestResult{"R1", nt.GetLastPing("R1")}.ToJson()));
    EXPECT_EQ(Stored("R2"), R"({"region":"R2","ping":20000})");
    EXPECT_EQ(nt.CurrentTestJson().dump(), R"([{"region":"R1","ping":)" + std::to_string(nt.GetLastPing("R1")) +
                                               R"(},{"region":"R2","ping":20000}])");
}

TEST_F(NetTestFixture, ABrokenStoredResultEndsTheLoadingAndKeepsWhatCameBefore) {
    KeelhornFileMgr::Instance().SaveKeyValue("R1", std::string(R"({"region":"R1","ping":85})"));
    KeelhornFileMgr::Instance().SaveKeyValue("R2", std::string("not json"));
    KeelhornFileMgr::Instance().SaveKeyValue("R3", std::string(R"({"region":"R3","ping":50})"));
    std::vector<ProbeRegion> regions = {{"R1", {}}, {"R2", {}}, {"R3", {}}};
    NetTest::Instance().Init(nullptr, regions);
    auto now = NetTest::Instance().GetCurrentTest();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].ping, 85);
    EXPECT_EQ(now[1].ping, -1);
    EXPECT_EQ(now[2].ping, -1);  // loading ended at R2
}

TEST_F(NetTestFixture, ARunThatIsUnderWayIsNotStartedAgain) {
    const int port = ClosedPort();
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}}}));
    ASSERT_TRUE(nt.IsChecking());
    const auto* probe = nt.Probes().at(0).get();
    nt.CheckStartTest();
    EXPECT_EQ(nt.Probes().at(0).get(), probe);
    ASSERT_GE(RunToEnd(), 0);
    EXPECT_FALSE(nt.IsChecking());
    nt.CheckStartTest();
    EXPECT_TRUE(nt.IsChecking());
    ASSERT_EQ(nt.Probes().size(), 1u);
}

// A stored result that cannot be read still counts as stored: the loading
// screen does not wait for the run, which measures the region afresh.
TEST_F(NetTestFixture, AnUnreadableStoredResultStillLetsTheLoadingGoOn) {
    KeelhornFileMgr::Instance().SaveKeyValue("R1", std::string(R"({"region":"R1","ping":"fast"})"));
    const int port = ClosedPort();
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}}}));
    EXPECT_TRUE(nt.HasSaveData());
    EXPECT_TRUE(nt.IsChecking());
    EXPECT_EQ(nt.GetLastPing("R1"), -1);
}

TEST_F(NetTestFixture, NothingToProbeMeansNothingToWaitFor) {
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array());
    EXPECT_TRUE(nt.HasSaveData());
    nt.Update();
    EXPECT_FALSE(nt.IsChecking());
    EXPECT_TRUE(nt.GetCurrentTest().empty());
}

TEST_F(NetTestFixture, ARegionWithoutServersGetsNoProbeButAResultEntry) {
    const int port = ClosedPort();
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array({{{"region", "ASIA"}, {"servers", json::array()}},
                                  {{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}}}));
    EXPECT_EQ(nt.Probes().size(), 1u);
    ASSERT_GE(RunToEnd(), 0);
    EXPECT_EQ(nt.GetLastPing("ASIA"), -1);
}

TEST_F(NetTestFixture, GivingUpEndsTheRunAsFailedAndMarksTheData) {
    const int port = ClosedPort();
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", port}}}}}}));
    EXPECT_FALSE(nt.HasSaveData());
    nt.GiveUp("test");
    EXPECT_FALSE(nt.IsChecking());
    EXPECT_TRUE(nt.HasSaveData());
    EXPECT_TRUE(nt.Probes().empty());
    EXPECT_EQ(Stored("R1"), "");  // nothing computed or saved
    EXPECT_EQ(nt.GetLastPing("R1"), -1);
}

// A region whose server never answers is over 10 s after its probe was made.
// Ending the silent connection then brings the connection's own last event
// (the attempt called off); that is no traffic from the server, and the probe
// stays over, so the run ends with the others' results instead of waiting
// another 10 s and then being given up by the loading screen unsaved.
TEST_F(NetTestFixture, ASilentServerEndsItsProbeOnceAndForAll) {
    MuteListener mute;
    const int refused = ClosedPort();
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, json::array({{{"region", "R1"}, {"servers", {{{"host", "127.0.0.1"}, {"port", mute.port}}}}},
                                  {{"region", "R2"}, {"servers", {{{"host", "127.0.0.1"}, {"port", refused}}}}}}));
    ASSERT_EQ(nt.Probes().size(), 2u);
    const NetTestDispacther& silent = *nt.Probes()[0];
    const NetTestDispacther& gone = *nt.Probes()[1];
    // The refused probe has its failure (its last packet) a little after the silent one was made.
    for (int i = 0; i < 200 && gone.State() != NetTestDispacther::NetState::DISCONNECTED; ++i) {
        nt.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(gone.State(), NetTestDispacther::NetState::DISCONNECTED);
    while (!silent.CheckNetTestIsOver()) {
        ASSERT_FALSE(gone.CheckNetTestIsOver());
        nt.Update();
    }
    ASSERT_TRUE(nt.IsChecking());  // the refused probe still counts its 10 s
    // The called-off attempt reports back from its worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    while (nt.IsChecking()) {
        nt.Update();
        EXPECT_TRUE(!nt.IsChecking() || silent.CheckNetTestIsOver());
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(Stored("R1"), R"({"region":"R1","ping":20000})");
    EXPECT_EQ(Stored("R2"), R"({"region":"R2","ping":20000})");
}

TEST_F(NetTestFixture, SyncSampleFoldsOneSampleOnlyBetweenRuns) {
    KeelhornFileMgr::Instance().SaveKeyValue("R1", std::string(R"({"region":"R1","ping":80})"));
    NetTest& nt = NetTest::Instance();
    nt.Init(nullptr, std::vector<ProbeRegion>{{"R1", {}}});
    nt.SyncSample(160, "R1");  // a run is under way (with no probe)
    EXPECT_EQ(nt.GetLastPing("R1"), 80);
    nt.Update();
    ASSERT_FALSE(nt.IsChecking());
    nt.SyncSample(160, "R1");
    EXPECT_EQ(nt.GetLastPing("R1"), 90);
}

}  // namespace
