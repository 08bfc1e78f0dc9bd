/*
 * Measures the ping to each probe region and keeps a running average per region, in memory and in
 * the settings store. Init takes the server list, loads stored averages into currentTest and
 * starts a run with one dispatcher per region that has servers. Update must then be called
 * repeatedly: it drives the dispatchers until they finish, the time bound passes or one throws. A
 * finished or timed-out run goes through CheckNetResult, which folds the samples into currentTest
 * and saves it, while GiveUp discards the samples. Region names double as store keys, so list
 * entries pass a name check first.
 */
#include "battle/protocol/NetTest.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {

// Keys the settings store uses for itself: a region of that name would
// overwrite them (the login identity, the language, ...).
bool IsStoreKey(const std::string& name) {
    static const char* const keys[] = {
        KeelhornFileMgr::ConstSavePath, KeelhornFileMgr::MAIN_VER, KeelhornFileMgr::RES_VER,
        KeelhornFileMgr::CONTROL_MODE, KeelhornFileMgr::SOUND, KeelhornFileMgr::BGM,
        KeelhornFileMgr::SAVE_NAME, KeelhornFileMgr::LANGUAGE, KeelhornFileMgr::REGION,
        KeelhornFileMgr::RUDDER, KeelhornFileMgr::FPS, KeelhornFileMgr::MATCH_REGION,
        KeelhornFileMgr::CHALLENGE_LIST_INFO, KeelhornFileMgr::CHALLENGE_LIST_REFRESH,
        KeelhornFileMgr::LEAGUE_LV, KeelhornFileMgr::CLAN_LEAGUE_LV, KeelhornFileMgr::MY_LEAGUE_REF,
        KeelhornFileMgr::LEGION_LEAGUE_REFRESH, KeelhornFileMgr::HAS_GUIDE_RUDDER,
        KeelhornFileMgr::HAS_GUIDE_LEVEL, KeelhornFileMgr::HAS_PASSWORD, KeelhornFileMgr::HAS_EMAIL,
        KeelhornFileMgr::HAS_PAYMENT, KeelhornFileMgr::FRONT_NOTICEIDS, KeelhornFileMgr::NOTICE_CONTENTS,
        KeelhornFileMgr::HAS_CHANGE_LANGUAGE, KeelhornFileMgr::VERSION_REVIEW, KeelhornFileMgr::FRONT_PACKTS,
        KeelhornFileMgr::FRONT_REFRESHTS, KeelhornFileMgr::REFRESH_PACK, KeelhornFileMgr::REFRESH_SHOP,
        KeelhornFileMgr::VOICE_SPEAK, KeelhornFileMgr::VOICE_HEAR, KeelhornFileMgr::VOICE_GUIDE,
        KeelhornFileMgr::CREW_DECKS, KeelhornFileMgr::EMAIL, KeelhornFileMgr::VIEW_RECORD,
        KeelhornFileMgr::PAYMENT,
    };
    for (const char* k : keys)
        if (name == k) return true;
    // The identities kept aside (GameCore) start with the login key.
    return name.rfind(KeelhornFileMgr::SAVE_NAME, 0) == 0;
}

// Checks length and characters, not whether the name resolves. 253 is the longest a DNS name can
// be in text form, and the colon lets IPv6 literals through.
bool UsableHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == ':' || c == '_';
    });
}

// n must be at least 1: with 0, n - 1 wraps to the largest size_t and the index would point at
// nothing. StartTest skips regions without servers before it calls this.
std::size_t RandomIndex(std::size_t n) {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen);
}

}  // namespace

// --- results -------------------------------------------------------------------

std::string NetTestResult::ToJson() const {
    nlohmann::ordered_json j;
    j["region"] = region;
    j["ping"] = ping;
    return j.dump();
}

std::optional<NetTestResult> NetTestResult::FromJson(const std::string& text) {
    // With exceptions switched off, malformed text gives a discarded value instead of a throw, so
    // damaged data ends as nullopt.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto r = j.find("region");
    auto p = j.find("ping");
    if (r == j.end() || !r->is_string() || p == j.end() || !p->is_number_integer()) return std::nullopt;
    // The range is checked in 64 bits before narrowing; cast first, 4294967338 would become a
    // believable 42. The lower bound admits UINIT_PING because a region that was never probed is
    // saved with that value.
    const auto ping = p->get<int64_t>();
    if (ping < NetTest::UINIT_PING || ping > NetTest::MAX_PING) return std::nullopt;
    return NetTestResult{r->get<std::string>(), static_cast<int>(ping)};
}

// --- the server list --------------------------------------------------------------

bool NetTest::IsUsableRegionName(const std::string& name) {
    if (name.empty() || name.size() > MAX_REGION_NAME) return false;
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    return plain && !IsStoreKey(name);
}

std::vector<ProbeRegion> NetTest::ReadServerList(const nlohmann::json& serverList) {
    std::vector<ProbeRegion> out;
    if (!serverList.is_array()) {
        if (!serverList.is_null()) Outlog::Warn("net test: the server list is not a list; no probes");
        return out;
    }
    for (const auto& e : serverList) {
        // Counts accepted regions, so dropped entries do not use up the limit.
        if (out.size() >= MAX_REGIONS) {
            Outlog::Warn("net test: more than " + std::to_string(MAX_REGIONS) + " regions; the rest are dropped");
            break;
        }
        if (!e.is_object() || !e.contains("region") || !e["region"].is_string()) {
            Outlog::Warn("net test: a server list entry without a region name is dropped");
            continue;
        }
        ProbeRegion region{e["region"].get<std::string>(), {}};
        if (!IsUsableRegionName(region.region)) {
            // Logged by length only: the name itself may be anything.
            Outlog::Warn("net test: a region name (" + std::to_string(region.region.size()) +
                         " bytes) that cannot be a settings key is dropped");
            continue;
        }
        // The name identifies a region both in currentTest and in the store, so a second entry
        // would share the first one's result.
        if (std::any_of(out.begin(), out.end(), [&](const ProbeRegion& r) { return r.region == region.region; })) {
            Outlog::Warn("net test: region " + region.region + " listed twice; the first entry is kept");
            continue;
        }
        if (auto s = e.find("servers"); s != e.end() && s->is_array()) {
            for (const auto& srv : *s) {
                // The limit counts usable servers; entries skipped below do not take a place.
                if (region.servers.size() >= MAX_SERVERS_PER_REGION) break;
                if (!srv.is_object()) continue;
                auto h = srv.find("host");
                auto p = srv.find("port");
                if (h == srv.end() || !h->is_string() || p == srv.end() || !p->is_number_integer()) continue;
                // Kept in 64 bits until the range check has passed: narrowed first, 4294967376
                // would turn into port 80.
                const auto port = p->get<int64_t>();
                const std::string host = h->get<std::string>();
                if (port < 1 || port > 65535 || !UsableHost(host)) continue;
                region.servers.push_back({host, static_cast<int>(port)});
            }
        }
        if (region.servers.empty())
            Outlog::Warn("net test: region " + region.region + " has no usable server; it is not probed");
        // A region without servers stays in the list. StartTest gives it a result entry but no
        // dispatcher, so queries still know its name.
        out.push_back(std::move(region));
    }
    return out;
}

// --- life -------------------------------------------------------------------------

void NetTest::Init(std::function<void()> over, const nlohmann::json& serverList) {
    Init(std::move(over), ReadServerList(serverList));
}

void NetTest::Init(std::function<void()> over, std::vector<ProbeRegion> regions) {
    nets.clear();  // a probe run of an earlier login ends with it
    isChecking = false;
    testUrl = std::move(regions);
    checkOver = std::move(over);
    syncPing = {MAX_PING};
    // Must be empty before loading: LoadSampleDataFromLocal treats a region that already has a
    // result as an error and stops there.
    currentTest.clear();
    LoadSampleDataFromLocal();
    // Runs after the load so that new samples are averaged into the stored pings; regions without
    // one start as UINIT_PING.
    StartTest();
    // Nothing to probe and nothing stored: nothing will ever come, so the
    // loading screen must not wait for it.
    if (nets.empty() && !hasData) {
        Outlog::Info("net test: no region to probe");
        hasData = true;
    }
}

void NetTest::LoadSampleDataFromLocal() {
    auto& store = KeelhornFileMgr::Instance();
    for (const auto& entry : testUrl) {
        auto text = store.LoadByKey(entry.region);
        if (!text) continue;
        // A stored result counts even when it cannot be read: the loading
        // screen goes on, and the run measures the region afresh.
        hasData = true;
        // If the second of three stored results is unreadable, the first stays loaded, the third
        // is not looked at, and StartTest enters the last two as unmeasured.
        auto r = NetTestResult::FromJson(*text);
        if (!r || r->region != entry.region || Find(entry.region)) {
            Outlog::Debug("load net test result error");
            return;  // results added before it stay
        }
        currentTest.push_back(*r);
    }
}

void NetTest::StartTest() {
    nets.clear();
    const std::string pid = [] {
        auto pd = PlayerSession::Profile();
        return pd ? pd->id : std::string();
    }();
    for (const auto& entry : testUrl) {
        // Existing averages survive from run to run; just the regions still missing get an
        // unmeasured entry.
        if (!Find(entry.region)) currentTest.push_back({entry.region, UINIT_PING});
        if (entry.servers.empty()) continue;
        const std::size_t n = entry.servers.size();
        std::size_t i = pick ? pick(n) : RandomIndex(n);
        // A supplied pick may return an index past the end; with 3 servers, 5 becomes 2.
        if (i >= n) i = n - 1;
        const ProbeServer& s = entry.servers[i];
        nets.push_back(std::make_unique<NetTestDispacther>(s.host, s.port, entry.region, pid, clock));
    }
    // Set even when no dispatcher was made. The next Update then finds nothing unfinished and
    // closes the run through CheckNetResult.
    isChecking = true;
    runStartMs_ = RunNow();
}

void NetTest::CheckStartTest() {
    // Starting again during a run would clear nets and lose the samples gathered so far.
    if (isChecking) return;
    StartTest();
}

void NetTest::Update() {
    if (!isChecking) return;
    bool allOver = true;
    try {
        // No early exit on an unfinished dispatcher: the others need their Update in this pass
        // too.
        for (auto& n : nets) {
            n->Update();
            if (!n->CheckNetTestIsOver()) allOver = false;
        }
    } catch (const std::exception& e) {
        GiveUp(e.what());
        return;
    }
    // Completion is tested before the time bound, so a run that finishes just as time runs out
    // ends normally, without the warning.
    if (allOver) {
        CheckNetResult();
    } else if (RunNow() - runStartMs_ >= MAX_RUN_MS) {
        EndRun("the probe run reached its time bound");
    }
}

void NetTest::EndRun(const std::string& why) {
    if (!isChecking) return;
    Outlog::Warn("net test: " + why + "; the run ends with the answers it has");
    CheckNetResult();
}

int64_t NetTest::RunNow() const { return runClock ? runClock() : GameTime::GetMonotonicMs(); }

// Unlike EndRun, this leaves currentTest and the store as they were. hasData is still set, so
// whoever waits for results can go on.
void NetTest::GiveUp(const std::string& why) {
    if (!isChecking) return;
    Outlog::Warn("net test: the probe run ends without results: " + why);
    for (auto& n : nets) n->Disconnect();
    nets.clear();
    isChecking = false;
    hasData = true;
}

void NetTest::CheckNetResult() {
    try {
        for (auto& n : nets) {
            n->Disconnect();
            // A dispatcher cut off early has fewer times than sampleCount; GetAvgPing counts the
            // missing ones as MAX_PING, so silence raises the average.
            if (NetTestResult* r = Find(n->Region()))
                r->ping = GetAvgPing(r->ping, n->GetAllUseTime(), NetTestDispacther::sampleCount);
        }
        SaveSampleData();
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("check net result error ") + e.what());
    }
    // Outside the try block, so the run ends even if folding or saving threw. Averages already
    // folded stay in memory.
    nets.clear();
    isChecking = false;
    std::string line = "net test:";
    for (const auto& r : currentTest) line += " " + r.region + "=" + std::to_string(r.ping);
    Outlog::Info(line);
}

void NetTest::SaveSampleData() {
    auto& store = KeelhornFileMgr::Instance();
    for (const auto& r : currentTest) {
        // Inside the loop on purpose: with no results the flag keeps its value, and Init relies on
        // that to detect that nothing will come.
        hasData = true;
        store.SaveKeyValue(r.region, r.ToJson());
    }
}

// --- queries ------------------------------------------------------------------------

NetTestResult* NetTest::Find(const std::string& region) {
    // The pointer goes into currentTest, so adding or clearing entries may invalidate it. Use it
    // at once and do not store it.
    for (auto& r : currentTest)
        if (r.region == region) return &r;
    return nullptr;
}

const NetTestResult* NetTest::Find(const std::string& region) const {
    for (const auto& r : currentTest)
        if (r.region == region) return &r;
    return nullptr;
}

std::vector<NetTestResult> NetTest::GetCurrentTest() const { return currentTest; }

nlohmann::ordered_json NetTest::CurrentTestJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& r : currentTest) list.push_back(nlohmann::ordered_json{{"region", r.region}, {"ping", r.ping}});
    return list;
}

int NetTest::GetLastPing(const std::string& region) const {
    const NetTestResult* r = Find(region);
    // An unknown region reads as MAX_PING, but a known one not yet measured returns UINIT_PING,
    // which callers must not take for a real ping.
    return r ? r->ping : MAX_PING;
}

void NetTest::SyncSample(int ping, const std::string& region) {
    // Samples that arrive during a run are ignored, and the run's own samples decide the average.
    // An accepted one changes memory alone; it reaches the store when a later run saves.
    if (isChecking) return;
    if (NetTestResult* r = Find(region)) r->ping = GetAvgPing(r->ping, {ping}, 1);
}

// Folds the samples in order, each result being the base for the next, so later samples weigh
// more. A list shorter than count is padded; a longer one is used whole. With no samples and a
// count of 0, previous comes back unchanged.
int NetTest::GetAvgPing(int previous, std::vector<int> samples, int count) {
    while (samples.size() < static_cast<std::size_t>(std::max(0, count))) samples.push_back(MAX_PING);
    int running = previous;
    for (int sample : samples) {
        int64_t s = std::clamp(sample, 0, MAX_PING);
        // The first sample of an unmeasured region is taken as it is, since the marker is no ping
        // to average with. Samples 100 and 60 give 100, then (60 + 7 * 100) / 8 = 95.
        if (running != UINIT_PING) {
            // ALPHA * s + (1 - ALPHA) * running, ALPHA = 1/8, to the nearest
            // integer with halves to the even one, in exact integer arithmetic.
            const int64_t eighths = s + 7 * static_cast<int64_t>(running);
            int64_t q = eighths / 8;
            const int64_t rem = eighths % 8;
            // Sample 97 on 101 gives 804 eighths, 100 and a half, and stays at the even 100.
            // Sample 98 on 102 gives 812, 101 and a half, and goes up to 102.
            if (rem > 4 || (rem == 4 && (q & 1) != 0)) ++q;
            s = q;
        }
        running = static_cast<int>(s);
    }
    return running;
}
