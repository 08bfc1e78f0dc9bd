// The live battle runs on the wall clock: the executable's paced frame clock
// against the sandbox battle server relaying in real time (one frame every
// 100 ms), with its frames written in random pieces. What the server saw and
// when, from its event log, pins the rates: about one gameplay ping and ten
// own commands a second, the own ship a few frames ahead at most, the
// keep-alive ping after 5 s of real silence and the link given up at 10 s.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FramePace.h"
#include "game/BattleDemo.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/GameCore.h"
#include "session/HttpConnection.h"
#include "tests/support/LiveBattleFixture.h"
#include "tests/support/Sandbox.h"

namespace {

using testing_support::Sandbox;

struct ServerEvent {
    double t;  // seconds since the connection
    std::string ev, type, what;
};

// Times are seconds since the connection; t0 (the connection, in seconds of
// the system clock) lets the client's own moments be put on the same line.
std::vector<ServerEvent> ReadLog(const std::filesystem::path& file, double& t0) {
    std::vector<ServerEvent> out;
    std::ifstream in(file);
    t0 = -1;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("t")) continue;
        const double t = j["t"].get<double>() / 1000.0;
        if (t0 < 0) t0 = t;
        out.push_back({t - t0, j.value("ev", ""), j.value("type", ""), j.value("what", "")});
    }
    return out;
}

class WallClockBattle : public testing_support::LiveBattleFixture {
protected:
    WallClockBattle() : LiveBattleFixture("kh-wallclock", RefusingLobby()) {}

    BattleDemoReport Play(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--only", "battle", "--battle-scenario", "skirmish", "--battle-split-ms", "5",
                                         "--battle-log", (dataDir / "server.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Sandbox sb(args);
        EXPECT_TRUE(sb.Ok()) << sb.Error();
        if (!sb.Ok()) return {};
        engine::SceneManager::RegisterScene(GameCore::SCENE_LOGIN, nlohmann::json{{"objects", nlohmann::json::array()}});
        BattleDemoOptions o;
        o.port = sb.Port("battle");
        // The executable's clock: paced at 30 frames a second on the monotonic clock.
        auto pacer = std::make_shared<app::FramePacer>(false, [] { return 30; });
        o.frameTime = [pacer] { return pacer->Next(); };
        o.wallLimitSeconds = 60;
        BattleDemoReport r = RunHeadlessBattle(o);
        const double ended = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        double t0 = 0;
        events = ReadLog(dataDir / "server.log", t0);
        clientEnd = ended - t0;
        return r;
    }
    double FirstAt(const std::string& ev, const std::string& type = {}, double after = -1) const {
        for (const auto& e : events)
            if (e.t > after && e.ev == ev && (type.empty() || e.type == type)) return e.t;
        return -1;
    }
    int CountBetween(const std::string& type, double from, double to) const {
        int n = 0;
        for (const auto& e : events) n += e.ev == "recv" && e.type == type && e.t >= from && e.t <= to;
        return n;
    }

    std::vector<ServerEvent> events;
    double clientEnd = -1;  // when the client's battle ended, on the log's time line
};

TEST_F(WallClockBattle, PingsOncePerSecondAndTheOwnShipStaysJustAhead) {
    const BattleDemoReport r = Play({"--battle-over-frame", "60"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.finalState, "END");
    EXPECT_GE(r.remoteFrames, 60);
    const double start = FirstAt("recv", "PB_WS_CS_StartGame");
    const double over = FirstAt("send", "PB_WS_SC_GameOver");
    ASSERT_GT(start, 0);
    ASSERT_GT(over, start);
    // 60 frames of 100 ms: the battle took its six seconds of real time.
    EXPECT_GT(over - start, 5.0);
    const double pings = CountBetween("PB_WS_CS_GameplayPing", start, over) / (over - start);
    EXPECT_GE(pings, 0.6);
    EXPECT_LE(pings, 1.5);
    // One own command per local frame: ten a second.
    const double commands = CountBetween("PB_WS_MoveCmdEx", start, over) / (over - start);
    EXPECT_GE(commands, 8.0);
    EXPECT_LE(commands, 12.5);
    // Loopback answers at once: the own ship runs at most a few frames ahead.
    EXPECT_LE(r.maxOwnLead, 5);
}

TEST_F(WallClockBattle, SilenceGetsTheKeepAliveAtFiveSecondsAndEndsTheLinkAtTen) {
    const BattleDemoReport r = Play({"--battle-silent-at", "start"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.dialogs, std::vector<std::string>{"Warning / Disconnected"});
    const double silent = FirstAt("misbehave");
    ASSERT_GT(silent, 0);
    const double ping = FirstAt("recv", "PB_Ping", silent);
    ASSERT_GT(ping, 0) << "no keep-alive ping";
    EXPECT_GT(ping - silent, 4.8);
    EXPECT_LT(ping - silent, 6.5);
    // Given up 5 s after the ping: 10 s of silence in all, then the dialog ends the battle.
    EXPECT_GT(clientEnd - silent, 9.8);
    EXPECT_LT(clientEnd - silent, 11.5);
}

}  // namespace
