// Every wait on a lobby operation ends: in its answer, in its "ended without
// reply" action (a refusal, a lost reply, a failed transport, a dropped
// duplicate), or in the retry dialog of a foreground request. A few
// operations of each area, over the scripted HTTP client.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "tests/support/ScriptedLobby.h"
#include "ui/TipTools.h"

namespace {

using testing_support::Packed;

struct EndedWithoutReply : ::testing::Test, testing_support::ScriptedLobby {
    std::vector<std::string> heard;  // "answer" or "ended:<kind>:<errorCode>"

    void SetUp() override {
        Install();
        auto me = std::make_shared<Player>();
        me->id = "p1";
        PlayerSession::player = me;
        OutsiderIO::isGettingTeam = false;
        OutsiderIO::getTeamList.clear();
    }
    void TearDown() override {
        PlayerSession::player = nullptr;
        OutsiderIO::isGettingTeam = false;
        OutsiderIO::getTeamList.clear();
        Remove();
    }
    NoReply Ended() {
        return [this](const LobbyEnd& e) {
            heard.push_back(std::string("ended:") + LobbyEndName(e.kind) + ":" + std::to_string(e.errorCode));
        };
    }
    template <class... A>
    std::function<void(A...)> Answer() {
        return [this](A...) { heard.push_back("answer"); };
    }
};

// One operation of the table: how to call it, its path and queue, and
// whether a refusal still reaches its callback (the record with success false).
struct Op {
    const char* name;
    const char* path;
    bool foreground;
    bool refusalIsAnswer;
    std::function<void(EndedWithoutReply&)> call;
};

const std::vector<Op>& Ops() {
    using T = EndedWithoutReply;
    static const std::vector<Op> ops = {
        // accounts and orders
        {"GetPlayerInfo", "getPlayerInfo", true, true,
         [](T& t) { OutsiderIO::GetPlayerInfo(t.Answer<std::shared_ptr<Player>>(), "p2", t.Ended()); }},
        {"RequestOrder", "requestOrder", true, true,
         [](T& t) { OutsiderIO::RequestOrder(t.Answer<std::shared_ptr<OrderRes>>(), t.Ended()); }},
        // match and mail
        {"PollingMatchMsg", "pollingMatch", false, true,
         [](T& t) { OutsiderIO::PollingMatchMsg(t.Answer<std::shared_ptr<PollingMatchRes>>(), "p1", t.Ended()); }},
        {"GetMailsMsg", "listMails", false, true,
         [](T& t) { OutsiderIO::GetMailsMsg(t.Answer<std::shared_ptr<GetMailsRes>>(), "p1", t.Ended()); }},
        // chests and shop
        {"OpenChestMsg", "openChest", true, true,
         [](T& t) { OutsiderIO::OpenChestMsg(t.Answer<std::shared_ptr<OpenChestRes>>(), "p1", 2, 60, t.Ended()); }},
        {"BuyModuleMsg", "buyModule", true, true,
         [](T& t) { OutsiderIO::BuyModuleMsg(t.Answer<std::shared_ptr<BuyModuleRes>>(), "p1", 1, 3, t.Ended()); }},
        // legions and teams
        {"ListClanMsg", "listClan", false, false,
         [](T& t) { OutsiderIO::ListClanMsg(t.Answer<std::vector<ClanInfo>>(), "p1", 100, "EU", t.Ended()); }},
        {"JoinClanMsg", "joinClan", true, false,
         [](T& t) { OutsiderIO::JoinClanMsg(t.Answer<std::shared_ptr<ResponsePackage>>(), "p1", "c1", t.Ended()); }},
        {"GetTeamMsg", "getTeam", false, false,
         [](T& t) { OutsiderIO::GetTeamMsg(t.Answer<std::shared_ptr<updateMsg>>(), "team1", t.Ended()); }},
        // quests and leagues
        {"DailyRewardMsg", "dailyReward", true, false,
         [](T& t) { OutsiderIO::DailyRewardMsg(t.Answer<int, std::shared_ptr<Daily>>(), "p1", 0, t.Ended()); }},
        {"GetLeagueData", "getLeagueData", false, true,
         [](T& t) { OutsiderIO::GetLeagueData(t.Answer<std::shared_ptr<LeaguePlayers>>(), "p1", t.Ended()); }},
    };
    return ops;
}

// A reply every operation of the table can use.
const char* kGood = R"({"ts":1700000000,"success":true,"gold":5,"daily":{}})";

TEST_F(EndedWithoutReply, AnAnswerReachesTheCallbackAndNothingElse) {
    for (const Op& op : Ops()) {
        SCOPED_TRACE(op.name);
        heard.clear();
        op.call(*this);
        Pump();
        ASSERT_TRUE(client->Answer(op.path, 200, Packed(kGood)));
        Pump(2);
        EXPECT_EQ(heard, std::vector<std::string>{"answer"});
    }
}

TEST_F(EndedWithoutReply, ARefusalReachesTheCallerWithItsCode) {
    for (const Op& op : Ops()) {
        SCOPED_TRACE(op.name);
        heard.clear();
        op.call(*this);
        Pump();
        ASSERT_TRUE(client->Answer(op.path, 200, Packed(R"({"ts":1,"success":false,"errorCode":13})")));
        Pump(2);
        EXPECT_EQ(heard, std::vector<std::string>{op.refusalIsAnswer ? "answer" : "ended:refused:13"});
    }
}

TEST_F(EndedWithoutReply, TransportFailuresAndUnreadableRepliesEndTheWait) {
    struct Road {
        long status;
        std::string body;
        const char* heard;
    } roads[] = {
        {500, "oops", "ended:failed:0"},
        {404, "", "ended:closed:0"},
        {200, "not lzma", "ended:failed:0"},
        {200, Packed(R"({"success":true})"), "ended:unreadable:0"},  // no "ts"
    };
    for (const Road& r : roads) {
        for (const Op& op : Ops()) {
            SCOPED_TRACE(std::string(op.name) + " " + std::to_string(r.status) + " " + r.heard);
            heard.clear();
            HttpConnection::Instance().Init();
            op.call(*this);
            Pump();
            ASSERT_TRUE(client->Answer(op.path, r.status, r.body));
            Pump(2);
            EXPECT_EQ(heard, std::vector<std::string>{r.heard});
        }
    }
}

// Silence: a background request is sent again once and then given up (the
// restart dialog is up); a foreground one waits in its retry dialog and is
// answered after the player retries.
TEST_F(EndedWithoutReply, ANeverAnsweredRequestEndsInItsDialogOrItsAction) {
    for (const Op& op : Ops()) {
        SCOPED_TRACE(op.name);
        heard.clear();
        TipTools::Reset();
        HttpConnection::Instance().Init();
        op.call(*this);
        Pump();
        monoMs += 15'000;
        Pump();
        if (op.foreground) {
            EXPECT_TRUE(heard.empty());
            EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
            ASSERT_TRUE(TipTools::PressConfirm());
            ASSERT_TRUE(client->Answer(op.path, 200, Packed(kGood)));
            Pump();
            EXPECT_EQ(heard, std::vector<std::string>{"answer"});
        } else {
            EXPECT_TRUE(heard.empty());  // sent again with "retry"
            monoMs += 15'000;
            Pump(2);
            EXPECT_EQ(heard, std::vector<std::string>{"ended:gave up:0"});
            EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
        }
    }
}

// A second call while the first still waits in its queue is never sent: its
// action runs on the next pump, not inside the call, and the first is answered.
TEST_F(EndedWithoutReply, ADroppedDuplicateHearsOnTheNextPump) {
    auto& http = HttpConnection::Instance();
    OutsiderIO::SignChestMsg([](auto) {}, "p1", 0);  // keeps the foreground slot busy
    Pump();
    OutsiderIO::OpenChestMsg(Answer<std::shared_ptr<OpenChestRes>>(), "p1", 1, 0, Ended());
    OutsiderIO::OpenChestMsg(Answer<std::shared_ptr<OpenChestRes>>(), "p1", 1, 0, Ended());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(http.Waiting(true), 1u);
    Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"ended:dropped:0"});
    ASSERT_TRUE(client->Answer("signChest", 200, Packed(kGood)));
    Pump();
    ASSERT_TRUE(client->Answer("openChest", 200, Packed(kGood)));
    EXPECT_EQ(heard, (std::vector<std::string>{"ended:dropped:0", "answer"}));

    // Nothing to ask: a legion look-up without a legion id.
    heard.clear();
    OutsiderIO::FindClanMsg(Answer<std::shared_ptr<ClanInfo>>(), "p1", "", Ended());
    EXPECT_TRUE(heard.empty());
    Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"ended:dropped:0"});
}

// A reply still on the wire when the connection is destroyed and made again
// belongs to no one: it is neither heard nor mistaken for the new one's.
TEST_F(EndedWithoutReply, AReplyToADestroyedConnectionIsIgnored) {
    OutsiderIO::RemoveMailsMsg(Answer<std::shared_ptr<GetMailsRes>>(), "p1", {"m1"}, Ended());
    Pump();
    ASSERT_EQ(client->live.size(), 1u);
    HttpConnection::DestroyInstance();
    HttpConnection::Instance().Init();
    OutsiderIO::RemoveMailsMsg(Answer<std::shared_ptr<GetMailsRes>>(), "p1", {"m2"}, Ended());
    Pump();
    ASSERT_TRUE(client->Answer("removeMails", 200, Packed(kGood)));  // the old connection's
    Pump();
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(client->Answer("removeMails", 200, Packed(kGood)));
    Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"answer"});
}

// Waiting team fetches keep their own actions: a refused one hears, and the
// next one still goes out.
TEST_F(EndedWithoutReply, QueuedTeamFetchesKeepTheirOwnActions) {
    OutsiderIO::GetTeamMsg(Answer<std::shared_ptr<updateMsg>>(), "A", Ended());
    OutsiderIO::GetTeamMsg(Answer<std::shared_ptr<updateMsg>>(), "B", Ended());
    Pump();
    ASSERT_EQ(client->live.size(), 1u);
    ASSERT_TRUE(client->Answer("getTeam", 200, Packed(R"({"ts":1,"success":false})")));
    Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"ended:refused:0"});
    ASSERT_EQ(client->live.size(), 1u);
    EXPECT_NE(client->sent.back().body.find(R"("teamId":"B")"), std::string::npos);
    ASSERT_TRUE(client->Answer("getTeam", 500, ""));
    Pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"ended:refused:0", "ended:failed:0"}));
    EXPECT_FALSE(OutsiderIO::isGettingTeam);
}

}  // namespace
