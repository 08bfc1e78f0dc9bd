// The older legion panel's push reader and its list entries: the sorting of
// the shared push queue, the confirmation kept once, the profile cleared on
// removal only, and the entry's newest-update rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Testing.h"
#include "lobby/legion/older/SocketStream.h"
#include "lobby/legion/older/msgbase.h"
#include "session/ChatSocket.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {

using nlohmann::json;

// Both ChatSocket and SocketStream keep static state, so the fixture resets them before and after
// each test; otherwise a queued event or a held record would turn up in the next one. The player
// is installed in PlayerSession because a removal pushed by the server is written straight to that
// profile.
class OlderReaderTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::testkit::ScopedEngine> eng = std::make_unique<engine::testkit::ScopedEngine>();
    std::shared_ptr<Player> me = std::make_shared<Player>();

    void SetUp() override {
        ChatSocket::ResetForTests();
        SocketStream::ResetForTests();
        me->clan = "c1";
        me->clanName = "Reef";
        me->job = 1;
        PlayerSession::player = me;
        ChatSocket::Init("ws://127.0.0.1:1/socket.io/");  // never reached: the events come in by hand
    }
    void TearDown() override {
        PlayerSession::player = nullptr;
        SocketStream::ResetForTests();
        ChatSocket::ResetForTests();
    }
    // Takes actions of one kind until GetAction returns null, so that kind's queue is empty
    // afterwards and the names stand in order of arrival.
    static std::vector<std::string> Drain(SocketActionType t) {
        std::vector<std::string> names;
        while (auto a = SocketStream::GetAction(t)) names.push_back(a->GetCurrentOrder());
        return names;
    }
};

TEST_F(OlderReaderTest, SortsEventsByKindAndEmptiesTheSharedQueue) {
    json donate = {{"id", "p2"}, {"from", "p1"}, {"name", "Ann"}, {"parts", 5}, {"shipId", 3},
                   {"moduleIdx", 1}, {"realCount", 2}, {"ts", 10}};
    json team = {{"id", "p3"}, {"name", "Bo"}, {"ts", 11}};
    ChatSocket::Receive("NEW_MSG", json());
    ChatSocket::Receive("NEW_TEAM", team);
    ChatSocket::Receive("LEAGUE_CHECK_IN", json());
    ChatSocket::Receive("NEW_DONATE", donate);
    ChatSocket::Receive("NEW_DONATE", "text");  // queued, but no donation record
    ChatSocket::Receive("NEW_TEAM", "text");    // dropped
    ChatSocket::Receive("ROOM_REFRESH", json());
    ChatSocket::Receive("REFRESH_TEAM", json());

    // The readable NEW_TEAM is missing here because it goes to its own record, read further down.
    // ROOM_REFRESH belongs to neither kind drained in this test.
    EXPECT_EQ(Drain(SocketActionType::Legion),
              (std::vector<std::string>{"NEW_MSG", "NEW_DONATE", "NEW_DONATE", "REFRESH_TEAM"}));
    // One read for Legion sorts the whole shared queue, so the league event has already been moved
    // to its own queue before anyone asks for it.
    EXPECT_EQ(ChatSocket::QueueSize(), 0u);
    EXPECT_EQ(Drain(SocketActionType::League), std::vector<std::string>{"LEAGUE_CHECK_IN"});
    // A kind outside the enum must give null, not reach past the sorted queues.
    EXPECT_FALSE(SocketStream::GetAction(static_cast<SocketActionType>(7)));

    auto d = SocketStream::GetDonateRev();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, "p2");
    // The donated count comes from "realCount" (2), not from "parts" (5).
    EXPECT_EQ(d->donateCount, 2);
    EXPECT_EQ(d->parts, 5);
    // A record is handed out once. The "text" donation was queued as an action but left no second
    // record behind.
    EXPECT_FALSE(SocketStream::GetDonateRev());
    auto t = SocketStream::GetNewTeamRev();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Bo");
    EXPECT_FALSE(SocketStream::GetNewTeamRev());
}

TEST_F(OlderReaderTest, KeepsTheLastConfirmationOnce) {
    ChatSocket::Receive("CLAN_CONFIRM", json{{"job", 0}, {"clan", "a"}, {"clanName", "A"}});
    ChatSocket::Receive("CLAN_CONFIRM", json{{"job", 2}, {"clan", "b"}, {"clanName", "B"}, {"donateTs", 9}});
    ChatSocket::Receive("CLAN_CONFIRM", json{{"job", "boss"}});  // unreadable: the last good one stays
    auto c = SocketStream::GetClanConfirm();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clan, "b");
    EXPECT_EQ(c->job, 2);
    EXPECT_EQ(c->donateTs, 9);
    EXPECT_FALSE(SocketStream::GetClanConfirm());
    // Confirmations live only in their own slot; none of the three may show up as a Legion action.
    EXPECT_TRUE(Drain(SocketActionType::Legion).empty());
}

TEST_F(OlderReaderTest, AJobChangeIsQueuedAndOnlyARemovalClearsTheProfile) {
    struct Case {
        json payload;
        std::string clan;
        int job;
    };
    // A job of 2 is queued but not written to the profile, which keeps job 1. The number -1 and
    // the string "-1" both mean removal, while a string that is no number changes nothing.
    for (const Case& c : {Case{2, "c1", 1}, Case{"x", "c1", 1}, Case{-1, "", -1}, Case{"-1", "", -1}}) {
        // Run again for each case: a removal has emptied the clan and set the job to -1, and the
        // next case needs "c1" and 1 back.
        SetUp();
        ChatSocket::Receive("CLAN_JOB", c.payload);
        EXPECT_EQ(Drain(SocketActionType::Legion), std::vector<std::string>{"CLAN_JOB"}) << c.payload;
        EXPECT_EQ(me->clan, c.clan) << c.payload;
        EXPECT_EQ(me->clanName.empty(), c.clan.empty()) << c.payload;
        EXPECT_EQ(me->job, c.job) << c.payload;
    }
}

TEST_F(OlderReaderTest, QueuesKeepTheNewestWhenNobodyReads) {
    // The payloads count up from 0, five more than the limit, so 0 to 4 must be dropped and the
    // first one read is 5.
    for (size_t i = 0; i < SocketStream::QUEUE_LIMIT + 5; ++i) {
        ChatSocket::Receive("NEW_MSG", static_cast<int>(i));
        // Moves events from the shared queue to the sorted one in between, so the limit has to
        // hold across that move and not just for a queue left untouched.
        if (i % 100 == 0) SocketStream::GetClanConfirm();  // a read that sorts without taking
    }
    auto first = SocketStream::GetAction(SocketActionType::Legion);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPackage(), 5);
}

// A card that records the updates it is given.
class RecordingBox : public msgbase {
public:
    std::vector<int64_t> applied;
    int refreshes = 0;
    void UpdateBox(const std::shared_ptr<updateMsg>& m) override { applied.push_back(m->ts); }
    void Refresh() override { ++refreshes; }
};

std::shared_ptr<updateMsg> Upd(int64_t ts) {
    auto m = std::make_shared<updateMsg>();
    m->ts = ts;
    return m;
}

TEST(OlderEntryTest, HoldsTheNewestUpdateAndAppliesItOncePerCard) {
    engine::testkit::ScopedEngine eng;
    auto msg = std::make_shared<BaseMsg>();
    msg->msgType = 6;
    msg->id = "p2";
    msg->idx = 4;
    msg->ts = 77;
    msgbaseop op(msg, {0, -50, 0}, 100);
    EXPECT_EQ(op.type, BaseMsgType::Request);
    EXPECT_EQ(op.id, "p2");

    // The mark stays false so that the update can still be applied once a card exists.
    op.UpdateMsg(Upd(20));  // no card yet: held, not applied
    EXPECT_FALSE(op.uMsgupdated);

    auto* go = engine::GameObject::Create("card");
    auto* box = go->AddComponent<RecordingBox>();
    box->SetBox(msg);
    EXPECT_TRUE(box->isactive);
    EXPECT_EQ(box->idx, 4);
    EXPECT_EQ(box->timestamp, 77);
    // Entry and card are linked by hand in both directions; the entry reaches its card through
    // baseBox.
    op.baseBox = box;
    box->SetParent(&op);

    op.UpdateMsg(Upd(10));  // older: the held one stays and is applied now
    EXPECT_EQ(box->applied, std::vector<int64_t>{20});
    op.UpdateMsg();  // already applied
    EXPECT_EQ(box->applied.size(), 1u);

    // Compared with the held 20: 15 is older and refused, while an equal 20 is accepted.
    EXPECT_FALSE(op.UpdateMsgConfirm(Upd(15)));
    EXPECT_TRUE(op.UpdateMsgConfirm(Upd(20)));
    EXPECT_TRUE(op.uMsgupdated);  // confirm leaves the mark alone

    op.ResetMsgUpdate();  // a new card for the entry gets the update again
    op.UpdateMsg();
    EXPECT_EQ(box->applied, (std::vector<int64_t>{20, 20}));

    // Forcing skips the newest-update rule, so 1 replaces the held 20.
    op.forceUpdateMsg(Upd(1));
    EXPECT_EQ(op.uMsg->ts, 1);
    op.Refresh();
    op.SetBoxActive(false);
    EXPECT_EQ(box->refreshes, 1);
    EXPECT_FALSE(box->isactive);

    // An entry may outlive its card. Later calls must notice that the card is gone, yet still hold
    // a newer update: 30 replaces 1.
    engine::DestroyImmediate(go);
    op.Refresh();  // the card is gone: nothing to call
    op.UpdateMsg(Upd(30));
    EXPECT_EQ(op.uMsg->ts, 30);
}

}  // namespace
