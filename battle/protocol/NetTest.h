#pragma once
// Region latency probes. After login one probe per battle region
// (a NetTestDispacther to a randomly chosen server of the region) pings ten
// times; the answers are folded into a smoothed latency per region, stored
// in the settings store under the region's name and handed to the lobby's
// match, room, team and challenge requests.
//
// Region names and server addresses come from the login reply: a region
// whose name is not a plain short name (letters, digits, "_", "-"), or is one
// of the settings store's own keys, is dropped before it becomes a key, as is
// a second entry of the same region and a server that is not a host and port.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/protocol/NetTestDispacther.h"
#include "core/Singleton.h"

struct ProbeServer {
    std::string host;
    int port = 0;
};

// A ServerList entry of the login reply: a region and its servers.
struct ProbeRegion {
    std::string region;
    std::vector<ProbeServer> servers;
};

struct NetTestResult {
    std::string region;
    int ping = -1;  // ms; -1: not measured yet

    // {"region":"R1","ping":85}, members in that order.
    std::string ToJson() const;
    // Null when the text is not such an object.
    static std::optional<NetTestResult> FromJson(const std::string& text);
};

class NetTest : public Singleton<NetTest> {
public:
    static constexpr int UINIT_PING = -1;
    static constexpr int MAX_PING = 20000;
    static constexpr float ALPHA = 0.125f;
    static constexpr std::size_t MAX_REGION_NAME = 32;
    static constexpr std::size_t MAX_REGIONS = 64;
    static constexpr std::size_t MAX_SERVERS_PER_REGION = 64;
    // A probe run that has not ended this long (monotonic) after it started
    // ends there, as if every probe were over: a server that keeps its link
    // busy without answering never keeps the run going, and what the other
    // probes measured is still kept.
    static constexpr int64_t MAX_RUN_MS = 60000;

    // The login reply's serverList ([{"region": .., "servers": [{"host": .., "port": ..}]}]);
    // anything unusable in it is dropped with a log line.
    static std::vector<ProbeRegion> ReadServerList(const nlohmann::json& serverList);
    // A name that may become a settings-store key.
    static bool IsUsableRegionName(const std::string& name);

    // Called once after login. Loads the stored results and starts a probe run.
    void Init(std::function<void()> checkOver, const nlohmann::json& serverList);
    void Init(std::function<void()> checkOver, std::vector<ProbeRegion> regions);
    // Once per rendered frame, in every application state.
    void Update();
    bool HasSaveData() const { return hasData; }
    bool IsChecking() const { return isChecking; }
    // A new probe run unless one is under way (each time the lobby root is made).
    void CheckStartTest();
    std::vector<NetTestResult> GetCurrentTest() const;
    // The list as the lobby requests send it ("serverList").
    nlohmann::ordered_json CurrentTestJson() const;
    int GetLastPing(const std::string& region) const;
    void SyncSample(int ping, const std::string& region);
    // Ends a probe run that is under way as a failed one (the failure
    // road): nothing computed or saved, the data marked as present.
    void GiveUp(const std::string& why);
    // Ends a probe run that is under way as if every probe were over: the
    // missing answers count as the maximum, the answers that came are kept,
    // and the results are stored (the run's own bound, and a caller that
    // cannot wait longer).
    void EndRun(const std::string& why);

    // Exponential average of the samples, continuing from previous; missing
    // samples (up to count) count as MAX_PING.
    static int GetAvgPing(int previous, std::vector<int> samples, int count);

    // The probes' frame time; null: the engine's frame time. Tests step it.
    std::shared_ptr<NetFrameClock> clock;
    // Picks a server index in [0, n); null: uniformly at random.
    std::function<std::size_t(std::size_t n)> pick;
    // Monotonic milliseconds for the run's bound; null: GameTime's.
    std::function<int64_t()> runClock;

    const std::vector<std::unique_ptr<NetTestDispacther>>& Probes() const { return nets; }
    const std::vector<ProbeRegion>& Regions() const { return testUrl; }

private:
    friend class Singleton<NetTest>;
    NetTest() = default;

    void LoadSampleDataFromLocal();
    void StartTest();
    void CheckNetResult();
    void SaveSampleData();
    NetTestResult* Find(const std::string& region);
    const NetTestResult* Find(const std::string& region) const;

    std::vector<ProbeRegion> testUrl;
    std::function<void()> checkOver;  // stored; nothing invokes it
    std::vector<std::unique_ptr<NetTestDispacther>> nets;
    bool isChecking = false;
    std::vector<NetTestResult> currentTest;  // in the order the regions were added
    bool hasData = false;
    std::vector<int> syncPing{MAX_PING};
    int64_t RunNow() const;
    int64_t runStartMs_ = 0;
};
