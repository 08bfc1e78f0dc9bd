// The legion chat data against a stand-in lobby: loading, de-duplication,
// trimming, tracked records and their closing, push events, the self-kick
// check, and the roads on which a request ends without a reply.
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
#include "lobby/legion/feed/ChatMsgData.h"
#include "session/ChatSocket.h"
#include "session/HttpConnection.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/TipTools.h"
#include "tests/support/Hooks.h"

namespace {

using nlohmann::json;
constexpr int64_t NOW = 1'800'000'000;

struct Pending {
    std::string path;
    json params;
    HttpConnection::Reply done;
};

class ChatMsgDataTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    std::shared_ptr<Player> me = std::make_shared<Player>();
    std::vector<Pending> sent;
    std::vector<std::string> flow;  // team calls through the flow seam
    std::vector<std::function<void()>> delayed;
    int64_t now = NOW;
    int64_t monoMs = 1'000'000;
    Hooks hooks;

    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        FileSystem::dataPathOverride = eng->dataDir().string();
        GameConfig::ResetDefaults();
        TipTools::Reset();
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        HttpConnection::DestroyInstance();
        ChatSocket::ResetForTests();
        ChatSocket::Init("ws://127.0.0.1:1/socket.io/");  // never reached: the events come in by hand
        GameTime::timeDif = 0;
        hooks.Set(GameTime::utcMsClock, [this] { return now * 1000; });
        hooks.Set(GameTime::monotonicMsClock, [this] { return monoMs; });
        me->id = "p1";
        me->clan = "c1";
        hooks.Set(PlayerSession::player, me);
        hooks.Set(HttpConnection::transport,
                  [this](const std::string& path, const json& params, HttpConnection::Reply done) {
                      sent.push_back({path, params, std::move(done)});
                  });
        HttpConnection::Instance().Init();
        hooks.Set(FlowSeam::leaveTeam, [this](const std::string& t) { flow.push_back("leave " + t); });
        hooks.Set(FlowSeam::startTeamBattle, [this](const std::string& t) { flow.push_back("start " + t); });
        hooks.Set(FlowSeam::hasInTeamId, [this](const std::string& t) { return t == myTeam; });
        hooks.Set(FlowSeam::delayInvoke, [this](std::function<void()> f, float) { delayed.push_back(std::move(f)); });
        ChatMsgData::DestroyInstance();
    }
    void TearDown() override {
        ChatMsgData::DestroyInstance();
        hooks.Restore();
        HttpConnection::DestroyInstance();
        ChatSocket::ResetForTests();
        KeelhornFileMgr::DestroyInstance();
        TipTools::Reset();
    }
    ChatMsgData& D() { return ChatMsgData::Instance(); }
    void Pump(int frames = 3) {
        for (int i = 0; i < frames; ++i) HttpConnection::Instance().Update();
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& s : sent) n += s.path == path;
        return n;
    }
    // Answers the oldest waiting request of the path; false when none waits.
    // A legion look-up in the way (one request per queue at a time) is answered first.
    bool Answer(const std::string& path, json reply) {
        Pump();
        for (int guard = 0; guard < 4 && !Waits(path) && Waits("findClan"); ++guard)
            Reply("findClan", {{"success", true}, {"id", "c1"}});
        return Reply(path, std::move(reply));
    }
    bool Waits(const std::string& path) const {
        for (const auto& s : sent)
            if (s.path == path && s.done) return true;
        return false;
    }
    bool Reply(const std::string& path, json reply) {
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].path == path && sent[i].done) {
                auto done = std::move(sent[i].done);
                sent[i].done = nullptr;
                if (!reply.contains("ts")) reply["ts"] = now;
                done(nlohmann::ordered_json(reply));
                Pump();
                return true;
            }
        std::string all;
        for (const auto& s : sent) all += s.path + (s.done ? "* " : " ");
        ADD_FAILURE() << "no " << path << " waits; sent: " << all;
        return false;
    }
    bool Refuse(const std::string& path) { return Answer(path, json{{"success", false}}); }
    static json Feed(const std::vector<json>& msgs, int last) {
        json texts = json::array();
        for (const auto& m : msgs) texts.push_back(m.dump());
        return json{{"success", true}, {"messages", texts}, {"idx", last}};
    }
    json Chat(int idx) const { return {{"msgType", 0}, {"idx", idx}, {"id", "p2"}, {"name", "B"}, {"ts", now}, {"msg", "hi"}}; }
    json Req(int idx, const std::string& who, int max) const {
        return {{"msgType", 6}, {"idx", idx}, {"id", who}, {"name", who}, {"ts", now}, {"shipId", 1}, {"index", 2}, {"max", max}};
    }
    json Team(int idx, const std::string& teamId, int status, const std::string& member = "p9") const {
        json leader = {{member, json{{"name", "X"}, {"shipId", 1}}.dump()}};
        return {{"msgType", 8}, {"idx", idx}, {"id", member}, {"ts", now}, {"teamId", teamId}, {"status", status},
                {"leader", leader}};
    }
    json Challenge(int idx, const std::string& room, int status, int64_t ttl) const {
        return {{"msgType", 17}, {"idx", idx}, {"ts", now}, {"roomId", room}, {"status", status}, {"ttl", ttl}};
    }
    json Sys(int idx, int type, const std::string& who) const {
        return {{"msgType", type}, {"idx", idx}, {"id", "p2"}, {"ts", now}, {"msg", {{"id", who}, {"name", "W"}}}};
    }
    // Starts the data and answers its full load with the feed.
    void Load(const std::vector<json>& msgs, int last) {
        D().Init(me, true);
        ASSERT_TRUE(Answer("getChatMsg", Feed(msgs, last)));
    }
    std::vector<int> WaitIdx() const {
        std::vector<int> v;
        for (const auto& m : ChatMsgData::Instance().waitMsgList) v.push_back(m->idx);
        return v;
    }
    std::string myTeam;
};

TEST_F(ChatMsgDataTest, FullLoadOf300KeepsStickyOlderOnesAndTheNewest60) {
    std::vector<json> msgs;
    for (int i = 1; i <= 300; ++i) msgs.push_back(i == 10 ? Req(i, "p2", 5) : i == 20 ? Team(i, "t1|x|1", 0) : Chat(i));
    Load(msgs, 300);
    EXPECT_FALSE(D().Initialized());  // donations and teams still asked
    ASSERT_TRUE(Answer("getTeams", {{"success", true}, {"teams", json::array({{{"teamId", "t1|x|1"}, {"leader", {{"p7", "{\"name\":\"Y\"}"}}}}})}}));
    ASSERT_TRUE(Answer("listDonate", {{"success", true}, {"donates", json::array({{{"id", "p2"}, {"count", 3}, {"donate", 1}}})}}));
    EXPECT_TRUE(D().Initialized());
    std::vector<int> want = {10, 20};
    for (int i = 241; i <= 300; ++i) want.push_back(i);
    EXPECT_EQ(WaitIdx(), want);
    EXPECT_EQ(D().msgIdx, 300);
    ASSERT_EQ(D().requestBoxList.size(), 1u);
    EXPECT_EQ(D().requestBoxList[0]->receive->count, 3);
    ASSERT_EQ(D().teamBattleList.size(), 1u);
    EXPECT_TRUE(D().teamBattleList[0]->needUpdate);
    EXPECT_EQ(D().teamBattleList[0]->teamData.count("p7"), 1u);
}

TEST_F(ChatMsgDataTest, SeenIndexesSkippedTypesAndUnreadableTextsLeaveNoTrace) {
    json bad = Chat(5);
    bad["ts"] = "soon";
    Load({Chat(1), Req(2, "p2", 4), {{"msgType", 12}, {"idx", 3}}, {{"msgType", 13}, {"idx", 4}}, bad,
          {{"msgType", 15}, {"idx", 6}}, {{"msgType", 19}, {"idx", 7}}, {{"msgType", 42}, {"idx", 8}}},
         8);
    Answer("listDonate", {{"success", true}, {"donates", json::array()}});
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2}));
    EXPECT_EQ(D().revAllMsgList, (std::deque<int>{1, 2}));
    // A new-message fetch that repeats them changes nothing, not even the tracking.
    ChatSocket::Receive("NEW_MSG", nullptr);
    D().Update();
    EXPECT_TRUE(D().waitMsg);
    ASSERT_TRUE(Answer("getChatMsg", Feed({Chat(1), Req(2, "p2", 4), Chat(9)}, 9)));
    EXPECT_FALSE(D().waitMsg);
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(D().requestBoxList.size(), 1u);
}

TEST_F(ChatMsgDataTest, ShownListDropsOldestNonStickyAndCardsKeepTheirRecords) {
    std::vector<json> msgs = {Req(1, "p2", 3)};
    for (int i = 2; i <= 201; ++i) msgs.push_back(Chat(i));
    D().Init(me, true);
    // Filtering would trim the load; hand the batch in without it.
    Pump();
    D().ParseBatch(std::vector<std::string>{}, 0);
    std::vector<std::string> texts;
    for (const auto& m : msgs) texts.push_back(m.dump());
    D().ParseBatch(texts, 201);
    std::vector<ChatMsgData::MsgPtr> cards;
    for (int i = 0; i < 200; ++i) cards.push_back(D().GetWaitMsg());
    EXPECT_EQ(D().showMsgList.size(), 200u);
    cards.push_back(D().GetWaitMsg());  // the 201st
    EXPECT_EQ(D().showMsgList.size(), 200u);
    EXPECT_FALSE(cards[0]->destory);  // sticky request kept
    EXPECT_TRUE(cards[1]->destory);   // oldest chat dropped
    EXPECT_EQ(cards[1]->idx, 2);      // and still readable by its card
    D().Reset();
    EXPECT_TRUE(D().showMsgList.empty());
    EXPECT_EQ(cards[200]->idx, 201);
}

TEST_F(ChatMsgDataTest, AllStickyShownListGrowsPast200) {
    D().Init(me, true);
    Pump();
    std::vector<std::string> texts;
    for (int i = 1; i <= 201; ++i) texts.push_back(Req(i, "p" + std::to_string(i), 2).dump());
    D().ParseBatch(texts, 201);
    for (int i = 0; i < 201; ++i) D().GetWaitMsg();
    EXPECT_EQ(D().showMsgList.size(), 201u);
}

TEST_F(ChatMsgDataTest, DonationEventFillingARequestClosesItAtTheSameTick) {
    Load({Req(1, "p2", 3)}, 1);
    Answer("listDonate", {{"success", true}, {"donates", json::array()}});
    auto card = D().GetWaitMsg();
    ChatSocket::Receive("NEW_DONATE", {{"id", "p2"}, {"count", 0}, {"parts", 7}});
    D().Update();
    EXPECT_TRUE(card->destory);
    EXPECT_TRUE(D().requestBoxList.empty());
    EXPECT_TRUE(D().showMsgList.empty());
    // A payload whose count is text changes nothing and does not fail.
    ChatSocket::Receive("NEW_DONATE", {{"id", "p2"}, {"count", "many"}});
    D().Update();
}

TEST_F(ChatMsgDataTest, TeamStartForOwnTeamGoesToBattleAndCancelLeaves) {
    myTeam = "t1|a|1";
    Load({Team(1, "t1|a|1", 0, "p1"), Team(2, "t2|b|2", 0), Team(3, "t1|a|1", 1), Team(4, "t2|b|2", 1),
          Team(5, "t3|c|3", 2)},
         5);
    Answer("getTeams", {{"success", true}, {"teams", json::array()}});
    // The sweep that closes the own team leaves it once more: harmless, the team id is already clear.
    EXPECT_EQ(flow, (std::vector<std::string>{"start t1|a|1", "leave t1|a|1", "leave t3|c|3", "leave t1|a|1"}));
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2}));  // start and cancel are not shown
    ASSERT_EQ(D().teamBattleList.size(), 1u);           // own team closed at the sweep
    EXPECT_TRUE(D().teamBattleList[0]->isBattle);       // the other one runs
    EXPECT_TRUE(D().waitMsgList[0]->destory);
}

TEST_F(ChatMsgDataTest, ChallengeCancelAndOverCloseTheirRoomsCards) {
    Load({Challenge(1, "r1", 0, NOW + 100), Challenge(2, "r1", 2, 0), Challenge(3, "r2", 0, NOW + 100),
          Challenge(4, "r2", 1, NOW + 100), Challenge(5, "r2", 3, 0), Challenge(6, "r3", 0, NOW)},
         6);
    EXPECT_TRUE(D().Initialized());
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 3, 4, 5}));  // cancel shown nowhere, r3 already expired
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(D().waitMsgList[i]->destory) << i;
    EXPECT_FALSE(D().waitMsgList[3]->destory);
}

TEST_F(ChatMsgDataTest, TwoKicksOfSelfAskOneProfileAndRemovalIsNoticed) {
    Load({Sys(1, 3, "p1"), Sys(2, 11, "p1"), Sys(3, 3, "p5")}, 3);
    EXPECT_EQ(Count("getPlayerInfo"), 1);
    EXPECT_FALSE(D().NeedKick());
    ASSERT_TRUE(Answer("getPlayerInfo", {{"success", true}, {"id", "p1"}, {"clan", ""}}));
    EXPECT_TRUE(D().NeedKick());
    // Kicked: later batches are not parsed.
    D().ParseBatch(std::vector<std::string>{Chat(9).dump()}, 9);
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2, 3}));
}

// The lobby could not give the profile (a refusal names no player): the kick
// is not confirmed, the player stays in the legion view and the batch goes on.
TEST_F(ChatMsgDataTest, ARefusedProfileConfirmsNoKick) {
    Load({Sys(1, 3, "p1")}, 1);
    EXPECT_EQ(Count("getPlayerInfo"), 1);
    ASSERT_TRUE(Answer("getPlayerInfo", {{"success", false}, {"errorCode", 13}}));
    EXPECT_FALSE(D().NeedKick());
    D().ParseBatch(std::vector<std::string>{Chat(2).dump()}, 2);
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2}));
}

TEST_F(ChatMsgDataTest, WhileAFetchIsOutAndAfterItFails) {
    Load({Chat(1)}, 1);
    ChatSocket::Receive("NEW_MSG", nullptr);
    ChatSocket::Receive("NEW_DONATE", {{"id", "p2"}, {"count", 1}});
    D().Update();
    ASSERT_TRUE(D().waitMsg);
    D().Update();
    EXPECT_EQ(ChatSocket::QueueSize(), 1u);  // nothing consumed meanwhile
    ASSERT_TRUE(Refuse("getChatMsg"));
    EXPECT_FALSE(D().waitMsg);  // the feed goes on
    D().Update();
    EXPECT_EQ(ChatSocket::QueueSize(), 0u);
}

TEST_F(ChatMsgDataTest, FailedFullLoadIsAskedAgainLaterAndAtReconnect) {
    D().Init(me, true);
    ASSERT_TRUE(Refuse("getChatMsg"));
    EXPECT_FALSE(D().Initialized());
    ASSERT_EQ(delayed.size(), 1u);
    delayed[0]();
    ASSERT_TRUE(Refuse("getChatMsg"));
    ChatSocket::ReceiveState(true);
    ASSERT_TRUE(Answer("getChatMsg", Feed({Req(1, "p2", 2)}, 1)));
    ASSERT_TRUE(Refuse("listDonate"));
    EXPECT_FALSE(D().Initialized());
    delayed.back()();
    ASSERT_TRUE(Answer("getChatMsg", Feed({}, 1)));
    ASSERT_TRUE(Answer("listDonate", {{"success", true}, {"donates", json::array()}}));
    EXPECT_TRUE(D().Initialized());
    EXPECT_EQ(D().requestBoxList.size(), 1u);
}

TEST_F(ChatMsgDataTest, TabOpenKeepsTheWholeShownFeedForTheNewView) {
    std::vector<json> msgs;
    for (int i = 1; i <= 60; ++i) msgs.push_back(Chat(i));
    Load(msgs, 60);
    D().Update();
    ChatSocket::Receive("NEW_MSG", nullptr);
    D().Update();
    std::vector<json> more;
    for (int i = 61; i <= 90; ++i) more.push_back(Chat(i));
    ASSERT_TRUE(Answer("getChatMsg", Feed(more, 90)));
    while (D().GetWaitMsg()) {}
    ASSERT_EQ(D().showMsgList.size(), 90u);
    D().Active(nullptr);
    ASSERT_TRUE(Answer("getChatMsg", Feed({}, 90)));
    EXPECT_EQ(D().waitMsgList.size(), 90u);  // not trimmed to the newest 60
}

TEST_F(ChatMsgDataTest, TabOpenCatchesUpAndRequeuesAndRepliesAfterResetAreDropped) {
    Load({Chat(1), Chat(2)}, 2);
    D().Update();
    D().GetWaitMsg();
    int clans = Count("findClan");
    ClanInfo got;
    D().Active([&](const ClanInfo& c) { got = c; });
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2}));  // re-queued for a new view
    ASSERT_TRUE(Answer("getChatMsg", Feed({Chat(3)}, 3)));  // the catch-up fetch
    EXPECT_EQ(WaitIdx(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Count("findClan"), clans + 1);
    ASSERT_TRUE(Answer("findClan", {{"success", true}, {"id", "c1"}, {"name", "Alpha"}}));
    EXPECT_EQ(got.name, "Alpha");
    // A reply that arrives after the player left reaches nothing.
    ChatSocket::Receive("NEW_MSG", nullptr);
    D().Update();
    D().Reset();
    ASSERT_TRUE(Answer("getChatMsg", Feed({Chat(4)}, 4)));
    EXPECT_TRUE(D().waitMsgList.empty());
    EXPECT_EQ(D().msgIdx, 0);
}

// A look-up answered with only the envelope names no legion: the header is
// not handed a nameless legion with no score; a later record still reaches it.
TEST_F(ChatMsgDataTest, ALegionRecordNamingNoLegionDoesNotReachTheHeader) {
    Load({Chat(1)}, 1);
    D().Update();
    std::vector<std::string> header;
    auto lookUp = [&](json legion) {
        D().Active([&](const ClanInfo& c) { header.push_back(c.id + ":" + c.name); });
        Pump();
        if (Waits("getChatMsg")) ASSERT_TRUE(Reply("getChatMsg", Feed({}, 1)));
        ASSERT_TRUE(Reply("findClan", std::move(legion)));
    };
    lookUp({{"success", true}});
    EXPECT_TRUE(header.empty());
    lookUp({{"success", true}, {"id", "c1"}, {"name", "Alpha"}});
    EXPECT_EQ(header, (std::vector<std::string>{"c1:Alpha"}));
}

// Events that waited while the tab was closed are in the catch-up load: they
// ask nothing more, and an event after it is taken at once.
TEST_F(ChatMsgDataTest, TabOpenLeavesTheBacklogToItsLoadAndTakesWhatComesAfter) {
    Load({Chat(1), Req(2, "p2", 5)}, 2);
    ASSERT_TRUE(Answer("listDonate", {{"success", true}, {"donates", json::array({{{"id", "p2"}, {"count", 5}}})}}));
    D().Update();
    for (int i = 0; i < 50; ++i) ChatSocket::Receive("NEW_MSG", nullptr);
    ChatSocket::Receive("NEW_DONATE", json{{"id", "p2"}, {"count", 4}});
    const int fetches = Count("getChatMsg");
    D().Active(nullptr);
    ASSERT_TRUE(Answer("getChatMsg", Feed({Chat(3)}, 3)));
    ASSERT_TRUE(Answer("listDonate", {{"success", true}, {"donates", json::array({{{"id", "p2"}, {"count", 1}}})}}));
    for (int i = 0; i < 60; ++i) D().Update();
    Pump();
    EXPECT_EQ(Count("getChatMsg"), fetches + 1);
    ASSERT_EQ(D().requestBoxList.size(), 1u);
    EXPECT_EQ(D().requestBoxList[0]->receive->count, 1);  // the load's state, not the older event's
    ChatSocket::Receive("NEW_MSG", nullptr);
    D().Update();
    Pump();
    EXPECT_EQ(Count("getChatMsg"), fetches + 2);
    ASSERT_TRUE(Answer("getChatMsg", Feed({Chat(4)}, 4)));
    EXPECT_EQ(D().msgIdx, 4);
}

TEST_F(ChatMsgDataTest, TeamRefreshReplacesTheMembersOfTheShownTeam) {
    json two = Team(1, "t1|x|", 0, "p9");
    two["leader"]["p5"] = json{{"name", "Five"}, {"idx", 1}}.dump();
    Load({two}, 1);
    Answer("getTeams", {{"success", true}, {"teams", json::array()}});
    ASSERT_EQ(D().teamBattleList.size(), 1u);
    std::shared_ptr<TeamBattleMsg> shown = D().teamBattleList[0];
    ASSERT_EQ(shown->teamData.size(), 2u);
    ChatSocket::Receive("REFRESH_TEAM", "t1|x|");
    D().Update();
    json leader = {{"p9", json{{"name", "X"}, {"idx", 0}}.dump()}};
    ASSERT_TRUE(Answer("getTeam", {{"success", true}, {"teamId", "t1|x|"}, {"leader", leader}, {"teamData", leader}}));
    EXPECT_TRUE(shown->needUpdate);
    EXPECT_EQ(shown->teamData.size(), 1u);
}

TEST_F(ChatMsgDataTest, APlayerInNoTeamWhomTheServerListsIsInThatTeamAndGoesToItsBattle) {
    Load({Team(1, "t1|x|", 0, "p9"), Team(2, "t2|y|", 0, "p8")}, 2);
    Answer("getTeams", {{"success", true}, {"teams", json::array()}});
    hooks.Set(FlowSeam::joinTeam, [this](const std::string& t) {
        flow.push_back("join " + t);
        myTeam = t;
    });
    hooks.Set(FlowSeam::hasInTeam, [this] { return !myTeam.empty(); });
    auto refresh = [this](const std::string& teamId, const std::string& leaderId) {
        ChatSocket::Receive("REFRESH_TEAM", teamId);
        D().Update();
        json members = {{leaderId, json{{"name", "L"}, {"idx", 0}}.dump()},
                        {"p1", json{{"name", "Me"}, {"idx", 1}}.dump()}};
        return Answer("getTeam", {{"success", true}, {"teamId", teamId}, {"leader", members}, {"teamData", members}});
    };
    // The join's answer was lost after the server took it: the next refresh lists the player.
    ASSERT_TRUE(refresh("t1|x|", "p9"));
    EXPECT_EQ(flow, (std::vector<std::string>{"join t1|x|"}));
    // Listed in a second team meanwhile: the own team stays the one he holds.
    ASSERT_TRUE(refresh("t2|y|", "p8"));
    EXPECT_EQ(flow, (std::vector<std::string>{"join t1|x|"}));
    ChatSocket::Receive("NEW_MSG", nullptr);
    D().Update();
    ASSERT_TRUE(Answer("getChatMsg", Feed({Team(3, "t1|x|", 1)}, 3)));
    EXPECT_EQ(flow, (std::vector<std::string>{"join t1|x|", "start t1|x|", "leave t1|x|"}));
}

// Refreshes of several teams come faster than a slow lobby answers: each team is
// asked for, none lost to the transport's rule against a path already waiting.
TEST_F(ChatMsgDataTest, TeamRefreshesThatComeWhileOneIsAskedAreEachAskedInTurn) {
    Load({Team(1, "t1|x|", 0, "p1"), Team(2, "t2|y|", 0, "p2"), Team(3, "t3|z|", 0, "p3")}, 3);
    Answer("getTeams", {{"success", true}, {"teams", json::array()}});
    ASSERT_EQ(D().teamBattleList.size(), 3u);
    for (const char* t : {"t1|x|", "t2|y|", "t3|z|", "t2|y|"}) {
        ChatSocket::Receive("REFRESH_TEAM", t);
        D().Update();
        Pump();
    }
    for (const char* t : {"t1|x|", "t2|y|", "t3|z|"}) {
        SCOPED_TRACE(t);
        json members = {{std::string("q") + t[1], json{{"name", "New"}, {"idx", 0}}.dump()},
                        {"p9", json{{"name", "Nine"}, {"idx", 1}}.dump()}};
        ASSERT_TRUE(Answer("getTeam", {{"success", true}, {"teamId", t}, {"leader", members}, {"teamData", members}}));
    }
    for (const auto& team : D().teamBattleList) {
        SCOPED_TRACE(team->teamId);
        EXPECT_EQ(team->teamData.size(), 2u);
        EXPECT_TRUE(team->needUpdate);
    }
    EXPECT_EQ(Count("getTeam"), 3) << "each team once, the one asked twice while waiting too";
}

// The transport started again (back from a battle, say) drops the team asked
// for without an answer: the next refresh is asked for, not queued for good.
TEST_F(ChatMsgDataTest, ATeamAskDroppedByATransportRestartDoesNotHoldLaterRefreshes) {
    Load({Team(1, "t1|x|", 0, "p1"), Team(2, "t2|y|", 0, "p2")}, 2);
    Answer("getTeams", {{"success", true}, {"teams", json::array()}});
    ChatSocket::Receive("REFRESH_TEAM", "t1|x|");
    D().Update();
    Pump();
    ASSERT_EQ(Count("getTeam"), 1);
    HttpConnection::Instance().Init();
    ChatSocket::Receive("REFRESH_TEAM", "t2|y|");
    D().Update();
    Pump();
    EXPECT_EQ(Count("getTeam"), 2);
}

}  // namespace
