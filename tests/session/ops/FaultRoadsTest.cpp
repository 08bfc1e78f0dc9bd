// The fault roads of the lobby operations: the one-at-a-time team fetch
// ends its wait on every road a request can end by, replies of a hostile
// shape are refused, and order ids and receipts are masked in the debug log
// wherever they nest.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Testing.h"
#include "session/EncoderPack.h"
#include "session/HttpConnection.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/OutsiderIOReplies.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "session/PlayerSession.h"

namespace {

using nlohmann::json;

struct Sent {
    std::string path;
    json params;
    HttpConnection::Reply done;
};

struct FaultRoads : ::testing::Test {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    std::shared_ptr<Player> me = std::make_shared<Player>();
    std::vector<Sent> sent;
    int64_t monoMs = 1'000'000;

    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        GameConfig::ResetDefaults();
        TipTools::Reset();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        HttpConnection::DestroyInstance();
        GameTime::monotonicMsClock = [this] { return monoMs; };
        me->id = "p1";
        PlayerSession::player = me;
        HttpConnection::transport = [this](const std::string& path, const json& params, HttpConnection::Reply done) {
            sent.push_back({path, params, std::move(done)});
        };
        OutsiderIO::isGettingTeam = false;
        OutsiderIO::getTeamList.clear();
        HttpConnection::Instance().Init();
    }
    void TearDown() override {
        HttpConnection::transport = nullptr;
        PlayerSession::player = nullptr;
        GameTime::monotonicMsClock = nullptr;
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        TipTools::Reset();
    }
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) HttpConnection::Instance().Update();
    }
    // Answers the oldest unanswered request.
    void Answer(const json& reply) {
        ASSERT_FALSE(sent.empty());
        auto done = std::move(sent.front().done);
        sent.erase(sent.begin());
        done(reply);
        Pump();
    }
    static json Team(const std::string& who) {
        return json{{"success", true}, {"ts", 1700000000}, {"teamData", {{who, "{}"}}}};
    }
    std::vector<std::string> TeamsAsked() const {
        std::vector<std::string> ids;
        for (const Sent& s : sent)
            if (s.path == "getTeam") ids.push_back(s.params.value("teamId", ""));
        return ids;
    }
};

using Updates = std::vector<std::string>;  // "team:member" per callback

std::function<void(std::shared_ptr<updateMsg>)> Record(Updates& out, const std::string& team) {
    return [&out, team](std::shared_ptr<updateMsg> u) {
        auto t = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(u);
        out.push_back(team + ":" + (t && !t->msgDic.empty() ? t->msgDic.begin()->first : std::string("none")));
    };
}

TEST_F(FaultRoads, TeamFetchesGoOneAtATimeEachToItsOwnCallback) {
    Updates got;
    OutsiderIO::GetTeamMsg(Record(got, "A"), "A");
    OutsiderIO::GetTeamMsg(Record(got, "B"), "B");
    OutsiderIO::GetTeamMsg(Record(got, "C"), "C");
    Pump(3);
    EXPECT_EQ(TeamsAsked(), (std::vector<std::string>{"A"}));
    Answer(Team("a"));
    Pump();
    EXPECT_EQ(TeamsAsked(), (std::vector<std::string>{"B"}));
    // A refusal calls nothing and still lets the next one go.
    Answer(json{{"success", false}, {"ts", 1}});
    Pump();
    EXPECT_EQ(TeamsAsked(), (std::vector<std::string>{"C"}));
    Answer(Team("c"));
    EXPECT_EQ(got, (Updates{"A:a", "C:c"}));
    EXPECT_FALSE(OutsiderIO::isGettingTeam);
}

// Before: a fetch that never got a reply kept the flag set, and every later
// team fetch waited behind it for ever.
TEST_F(FaultRoads, TeamFetchEndedWithoutReplyFreesTheNextOne) {
    Updates got;
    OutsiderIO::GetTeamMsg(Record(got, "A"), "A");
    OutsiderIO::GetTeamMsg(Record(got, "B"), "B");
    Pump();
    ASSERT_EQ(TeamsAsked(), (std::vector<std::string>{"A"}));
    // No answer: the background request times out twice and is given up.
    for (int i = 0; i < 2; ++i) {
        monoMs += 16'000;
        Pump();
    }
    Pump();
    ASSERT_FALSE(TeamsAsked().empty());
    EXPECT_EQ(TeamsAsked().back(), "B");
    sent.erase(sent.begin(), sent.end() - 1);  // A's attempts, given up
    Answer(Team("b"));
    EXPECT_EQ(got, (Updates{"B:b"}));
}

TEST_F(FaultRoads, TeamFetchDroppedAsADuplicateFreesTheNextOne) {
    Updates got;
    int plain = 0;
    // A background request in flight, then a "getTeam" waiting behind it.
    OutsiderIO::GetPlayerAccountMsg([](auto) {}, "p1");
    Pump();
    OutsiderIO::N_GetTeamMsg([&plain](auto) { ++plain; }, "X");
    OutsiderIO::GetTeamMsg(Record(got, "A"), "A");  // dropped: "getTeam" already waits
    OutsiderIO::GetTeamMsg(Record(got, "B"), "B");  // dropped the same way, not stuck behind A
    EXPECT_FALSE(OutsiderIO::isGettingTeam);
    EXPECT_TRUE(OutsiderIO::getTeamList.empty());
    Answer(json{{"success", true}, {"ts", 1}, {"gem", 3}});
    Pump();
    Answer(Team("x"));
    EXPECT_EQ(plain, 1);
    OutsiderIO::GetTeamMsg(Record(got, "C"), "C");
    Pump();
    EXPECT_EQ(TeamsAsked(), (std::vector<std::string>{"C"}));
}

TEST_F(FaultRoads, TransportRestartForgetsTheTeamWait) {
    Updates got;
    OutsiderIO::GetTeamMsg(Record(got, "A"), "A");
    OutsiderIO::GetTeamMsg(Record(got, "B"), "B");
    Pump();
    HttpConnection::Instance().Init();  // restart: A's request and B's wait are gone
    sent.clear();
    OutsiderIO::GetTeamMsg(Record(got, "C"), "C");
    Pump();
    EXPECT_EQ(TeamsAsked(), (std::vector<std::string>{"C"}));
    Answer(Team("c"));
    EXPECT_EQ(got, (Updates{"C:c"}));
}

TEST_F(FaultRoads, HostileRepliesAreRefusedWithoutCallingBack) {
    json deep = json::array();
    for (int i = 0; i < 200; ++i) deep = json::array({std::move(deep)});
    const json hostile[] = {
        {{"success", true}, {"ts", 1}, {"bonus", deep}},
        {{"success", true}, {"ts", 1}, {"bonus", {{"chests", json::array()}}}, {"x", json(std::vector<int>(30000, 1))}},
        {{"success", true}, {"ts", 1}, {"bonus", json::array({1, 2})}},
        {{"success", true}, {"ts", 1}, {"gem", {{"a", 1}}}},
    };
    for (const json& reply : hostile) {
        int calls = 0;
        OutsiderIO::OpenChestMsg([&calls](auto) { ++calls; }, "p1", 0, 0);
        Pump();
        Answer(reply);
        EXPECT_EQ(calls, 0) << reply.dump().substr(0, 80);
    }
    int calls = 0;
    OutsiderIO::OpenChestMsg([&calls](auto) { ++calls; }, "p1", 0, 0);
    Pump();
    Answer(json{{"success", true}, {"ts", 1}, {"gem", 3}});
    EXPECT_EQ(calls, 1);
}

// A reply text nested far deeper than any stack could follow is read and
// refused without a walk that recurses.
TEST_F(FaultRoads, AVeryDeepReplyTextIsRefused) {
    const int depth = 200000;
    std::string text = R"({"success":true,"ts":1,"bonus":)";
    text.append(depth, '[');
    text.append(depth, ']');
    text += "}";
    auto pkg = ResponsePackage::Create("openChest", text);
    if (!pkg) return;  // the reader itself refused it
    EXPECT_FALSE(outsider_replies::ShapeOk(*pkg));
}

TEST_F(FaultRoads, TheDebugLogMasksOrderIdsAndReceiptsWhereverTheyNest) {
    const std::string reply =
        R"({"success":true,"orders":[{"iapType":"store","productKey":"gem_small","transcationId":"T-123","receipt":"R-9","times":"1","transKey":"K-7"}],"orderId":"O-1","sign":"S-2"})";
    const std::string masked = MaskCredentials(reply);
    for (const char* secret : {"T-123", "R-9", "K-7", "O-1", "S-2"})
        EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << masked;
    EXPECT_NE(masked.find("gem_small"), std::string::npos);
    const std::string body = R"({"id":"p1","bundleId":"b","transId":"T-1","receipt":"R-1","sign":"S-1","ts":""})";
    for (const char* secret : {"T-1", "R-1", "S-1"}) EXPECT_EQ(MaskCredentials(body).find(secret), std::string::npos);
}

// Diamonds spent meanwhile on another device of the account: the refusal of a
// legion founding or edit, a rename or a gem gift carries the server's
// balances. The profile and the top bar take them, so the screen's next press
// meets the shortage pop-up instead of the same refusal; a refusal without
// them leaves the profile's.
TEST_F(FaultRoads, ARefusedDiamondPurchaseTakesTheBalancesItsReplyCarries) {
    struct Case {
        const char* path;
        std::function<void()> send;
    };
    const std::vector<Case> cases = {
        {"createClan", [] { OutsiderIO::CreateClanMsg([](auto) {}, 4, "p1", "Tide", "", "BC", 0, 0); }},
        {"editClan", [] { OutsiderIO::EditClanMsg([](auto) {}, 4, "p1", "Reef", "", "BC", 0, 0, "Tide", "BC"); }},
        {"rename", [] { OutsiderIO::RenameMsg([](auto) {}, "p1", "Skipper", "BC"); }},
        {"sendMail", [] { OutsiderIO::SendMailMsg([](auto) {}, "p1", "p2", "fair winds", 100); }},
    };
    int refreshed = 0;
    MasterSeam::refreshTopCurrency = [&refreshed] { ++refreshed; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        me->gem = 1500;
        me->gold = 900;
        refreshed = 0;
        c.send();
        Pump();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, c.path);
        Answer(json{{"success", false}, {"errorCode", 13}, {"gem", 40}, {"ts", 1}});
        EXPECT_EQ(me->gem, 40);
        EXPECT_EQ(me->gold, 900);
        EXPECT_EQ(refreshed, 1);
        c.send();
        Pump();
        Answer(json{{"success", false}, {"errorCode", 13}, {"ts", 1}});
        EXPECT_EQ(me->gem, 40);
        EXPECT_EQ(refreshed, 1);
        ASSERT_TRUE(sent.empty());
    }
    MasterSeam::refreshTopCurrency = nullptr;
}

}  // namespace
