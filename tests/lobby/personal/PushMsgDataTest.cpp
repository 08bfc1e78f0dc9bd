// Push events as the lobby-wide handler applies them: a table of good and of
// badly typed payloads; a bad one is dropped with nothing changed or zeroed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "lobby/personal/PushMsgData.h"
#include "session/ChatSocket.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/UIServices.h"
#include "session/PlayerSession.h"
#include "tests/support/Hooks.h"

namespace {

using json = nlohmann::json;

// Feeds push events to the static handler and checks what they do to the logged-in profile, the
// notice marks and the queues that screens later take from. Push wraps an order and its JSON text
// into an action and hands it to the handler directly, while one test goes through the chat socket
// instead. All of that state is global, so SetUp builds a new profile and resets the handler, and
// the table tests call it again before each row. Hooks replaces the session, translation and clock
// functions until TearDown restores them.
struct PushMsgDataTest : ::testing::Test {
    std::shared_ptr<Player> pd;
    int joins = 0;
    bool inRoom = false, inChallenge = false;
    Hooks hooks;

    void SetUp() override {
        pd = std::make_shared<Player>();
        pd->id = "p1";
        pd->job = 1;
        // Two ships with different module counts, [1,1,1] and [0,3,4], so a change to the wrong
        // ship or slot shows up in the comparison.
        pd->dock = json::parse(R"({"current":0,"ships":[{"modules":[1,1,1]},{"modules":[0,3,4]}]})").get<Dock>();
        hooks.Set(PlayerSession::player, pd);
        hooks.Set(FlowSeam::joinClan, [this] { ++joins; });
        hooks.Set(FlowSeam::checkInRoom, [this] { return inRoom; });
        hooks.Set(FlowSeam::checkInChallenge, [this] { return inChallenge; });
        // Two keys have a translation of their own; any other comes back with "T:" in front, which
        // proves that a text went through translation.
        hooks.Set(UIServices::translate, [](const std::string& k) {
            if (k == "{0} joined the legion") return std::string("{0} joined!");
            if (k == "You") return std::string("Me");
            return "T:" + k;
        });
        GameTime::timeDif = 0;
        // The clock stands still at 1,700,000,000 seconds, given in milliseconds, so times worked
        // out from it can be compared exactly.
        hooks.Set(GameTime::utcMsClock, [] { return int64_t{1'700'000'000'000}; });
        RoomModuleMarks::hasNewNotice = ChallengeModuleMarks::hasNewNotice = ChallengeModuleMarks::listRoomsRefresh = false;
        // Must come after the hooks and before each push: entries or a dropped count left by one
        // table row would otherwise be counted in the next.
        PushMsgData::Init();
        PushMsgData::dropped = 0;
    }
    void TearDown() override {
        hooks.Restore();
        PushMsgData::getMails = nullptr;
        PushMsgData::Init();
    }
    void Push(const std::string& order, const std::string& payload) {
        // An empty text stands for an event without a payload and becomes a null JSON value, since
        // parsing an empty text would throw.
        PushMsgData::AddNewMsg(BatAction(order, payload.empty() ? json() : json::parse(payload)));
    }
    json Modules(int ship) const { return json(pd->dock.ships[static_cast<size_t>(ship)].modules); }
};

TEST_F(PushMsgDataTest, GoodPayloadsChangeTheProfileAndFillTheQueues) {
    struct Case {
        const char* what;
        const char* order;
        const char* payload;
        std::function<void(PushMsgDataTest&)> check;
    } cases[] = {
        {"a legion confirmation", "CLAN_CONFIRM",
         R"({"job":2,"clan":"c9","clanName":"Blue","donateTs":1700000100,"statisticClan":3})",
         [](PushMsgDataTest& t) {
             EXPECT_EQ(t.pd->clan, "c9");
             EXPECT_EQ(t.pd->clanName, "Blue");
             EXPECT_EQ(t.pd->job, 2);
             EXPECT_EQ(t.pd->daily->raw["donateTs"], 1700000100);
             EXPECT_EQ(t.pd->statistic["clan"], 3);
             // "You" translates to "Me" and fills the {0} of "{0} joined!", hence "Me joined!".
             EXPECT_EQ(PushMsgData::GetJoinRev(), "Me joined!");
             EXPECT_EQ(t.joins, 1);
         }},
        {"a confirmation without job or times", "CLAN_CONFIRM", R"({"clan":"c9"})",
         [](PushMsgDataTest& t) {
             // The job was 1 before the event; a confirmation that names none sets it to -1 and
             // does not leave the old one standing.
             EXPECT_EQ(t.pd->job, -1);
             EXPECT_FALSE(t.pd->daily.has_value());  // nothing to take, nothing made up
             EXPECT_TRUE(t.pd->statistic.is_null());
             EXPECT_EQ(PushMsgData::joinRev.size(), 1u);
         }},
        {"a donation to the player", "NEW_DONATE",
         R"({"id":"p1","from":"p7","name":"Ann","shipId":1,"moduleIdx":2,"parts":7,"realCount":2,"ts":5})",
         [](PushMsgDataTest& t) {
             // parts is the new total and not an amount to add: slot 2 of ship 1 goes from 4 to 7,
             // not to 11.
             EXPECT_EQ(t.Modules(1), json::parse("[0,3,7]"));
             auto d = PushMsgData::GetDonateRev();
             ASSERT_TRUE(d);
             EXPECT_EQ(d->name, "Ann");
             EXPECT_EQ(d->donateCount, 2);
             EXPECT_EQ(d->ts, 5);
         }},
        {"numbers as decimal texts", "NEW_DONATE", R"({"id":"p1","shipId":"0","moduleIdx":"1","parts":"9"})",
         [](PushMsgDataTest& t) { EXPECT_EQ(t.Modules(0), json::parse("[1,9,1]")); }},
        {"a donation to someone else", "NEW_DONATE", R"({"id":"p2","shipId":0,"moduleIdx":0,"parts":9})",
         [](PushMsgDataTest& t) {
             // The payload's id is p2 while the player is p1, so neither the dock nor the donation
             // queue may change.
             EXPECT_EQ(t.Modules(0), json::parse("[1,1,1]"));
             EXPECT_TRUE(PushMsgData::donateRev.empty());
         }},
        {"a new job as text", "CLAN_JOB", R"("3")", [](PushMsgDataTest& t) { EXPECT_EQ(t.pd->job, 3); }},
        {"job 0", "CLAN_JOB", "0", [](PushMsgDataTest& t) { EXPECT_EQ(t.pd->job, 0); }},
        {"removed from the legion", "CLAN_JOB", R"("-1")",
         [](PushMsgDataTest& t) {
             EXPECT_EQ(t.pd->job, 1);
             EXPECT_EQ(t.pd->clan, "c1");  // left as it is until the top bar takes the notice
             // The fixed clock's 1,700,000,000 seconds plus CLAN_TS: the time is worked out
             // locally, as the payload holds nothing but the job.
             EXPECT_EQ(t.pd->daily->raw["clanTs"], 1'700'000'000 + GameConfig::CLAN_TS);
             EXPECT_EQ(PushMsgData::GetKickRev(), "T:You've been kicked out from the legion");
         }},
        {"the online count", "ONLINE", "12",
         [](PushMsgDataTest&) {
             auto m = PushMsgData::GetOnLine();
             ASSERT_TRUE(m);
             // The payload is the number 12, but the queue entry holds it as text.
             EXPECT_EQ(m->num, "12");
             EXPECT_EQ(m->msgType, 13);
         }},
        {"a new team", "NEW_TEAM", R"({"id":"p4","name":"Bob"})",
         [](PushMsgDataTest&) {
             auto n = PushMsgData::GetNewTeamRev();
             ASSERT_TRUE(n);
             EXPECT_EQ(n->id, "p4");
             EXPECT_EQ(n->name, "Bob");
         }},
        {"the challenge list", "CHALLENGE_REFRESH", "",
         [](PushMsgDataTest&) { EXPECT_TRUE(ChallengeModuleMarks::listRoomsRefresh); }},
        {"an event for the legion screens", "NEW_MSG", R"({"x":1})",
         [](PushMsgDataTest& t) {
             EXPECT_EQ(t.pd->job, 1);
             // An order this handler has no work for is not a bad payload, so it must not raise
             // the dropped count.
             EXPECT_EQ(PushMsgData::dropped, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A confirmation is ignored for a player who already has a legion, so those rows start
        // without one; the others start in c1, which the removal row checks.
        if (std::string(c.order) != "CLAN_CONFIRM") pd->clan = "c1";
        Push(c.order, c.payload);
        EXPECT_EQ(PushMsgData::dropped, 0);
        c.check(*this);
    }
}

TEST_F(PushMsgDataTest, BadlyTypedPayloadsAreDroppedWithNothingChanged) {
    // The rows cover wrong containers, missing or null fields, words for numbers, fractions,
    // booleans, indexes outside the dock, and numbers too large for a 32-bit int, such as
    // 9999999999 against a limit of 2147483647.
    struct Case {
        const char* order;
        const char* payload;
    } cases[] = {
        {"CLAN_CONFIRM", R"("c9")"},
        {"CLAN_CONFIRM", R"({"job":"boss","clan":"c9"})"},
        {"CLAN_CONFIRM", R"({"clan":{"id":"c9"}})"},
        {"CLAN_CONFIRM", R"({"clan":"c9","donateTs":"soon"})"},
        {"CLAN_CONFIRM", R"({"clanName":"no id"})"},
        {"NEW_DONATE", R"([1,2])"},
        {"NEW_DONATE", R"({"id":"p1","shipId":1,"moduleIdx":2,"parts":"lots"})"},
        {"NEW_DONATE", R"({"id":"p1","shipId":1,"moduleIdx":2})"},       // no new total: not 0
        {"NEW_DONATE", R"({"id":"p1","shipId":1,"moduleIdx":2,"parts":null})"},
        {"NEW_DONATE", R"({"id":"p1","shipId":9,"moduleIdx":0,"parts":5})"},  // no such ship
        {"NEW_DONATE", R"({"id":"p1","shipId":1,"moduleIdx":-1,"parts":5})"},
        {"NEW_DONATE", R"({"id":["p1"],"shipId":1,"moduleIdx":0,"parts":5})"},
        {"NEW_DONATE", R"({"id":"p1","shipId":1e12,"moduleIdx":0,"parts":5})"},
        {"CLAN_JOB", R"("boss")"},
        {"CLAN_JOB", "2.5"},
        {"CLAN_JOB", "true"},
        {"CLAN_JOB", R"({"job":2})"},
        {"CLAN_JOB", "9999999999"},
        {"CLAN_JOB", ""},
        {"ONLINE", R"({"num":3})"},
        {"ONLINE", "[12]"},
        {"NEW_TEAM", R"({"id":{}})"},
        {"NEW_TEAM", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.payload);
        SetUp();
        // Copied before the push, because the handler writes into the profile's dock in place.
        const auto before = pd->dock;
        Push(c.order, c.payload);
        EXPECT_EQ(PushMsgData::dropped, 1);
        EXPECT_EQ(pd->job, 1);
        EXPECT_EQ(pd->clan, "");
        EXPECT_FALSE(pd->daily.has_value());
        // Comparing the whole dock as JSON catches a half-applied donation on either ship, not
        // just in the slot that was named.
        EXPECT_EQ(json(pd->dock), json(before));
        EXPECT_TRUE(PushMsgData::joinRev.empty() && PushMsgData::kickRev.empty() && PushMsgData::donateRev.empty() &&
                    PushMsgData::newTeamRev.empty() && PushMsgData::onlineRev.empty());
        EXPECT_EQ(joins, 0);
    }
}

TEST_F(PushMsgDataTest, AConfirmationForAPlayerWithALegionOrWithoutAProfileChangesNothing) {
    pd->clan = "c1";
    // The payload is well formed; the legion the player already has is what stops it.
    Push("CLAN_CONFIRM", R"({"job":2,"clan":"c9"})");
    EXPECT_EQ(pd->clan, "c1");
    EXPECT_TRUE(PushMsgData::joinRev.empty());
    PlayerSession::player = nullptr;  // logged out
    // With no profile the handler must return before it touches one. The same goes for the removal
    // below, which would otherwise queue a notice for nobody.
    for (const char* order : {"CLAN_CONFIRM", "NEW_DONATE", "CLAN_JOB"}) Push(order, R"({"id":"p1"})");
    Push("CLAN_JOB", "-1");
    EXPECT_TRUE(PushMsgData::kickRev.empty() && PushMsgData::donateRev.empty());
}

TEST_F(PushMsgDataTest, RoomNoticesGoToTheRoomThePlayerIsIn) {
    // When both checks say yes, the room wins and the challenge mark stays down; when neither
    // does, the notice is let go.
    struct Case { bool room, challenge, roomFlag, challengeFlag; } cases[] = {
        {true, true, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        SetUp();
        inRoom = c.room;
        inChallenge = c.challenge;
        Push("ROOM_REFRESH", "");
        EXPECT_EQ(RoomModuleMarks::hasNewNotice, c.roomFlag);
        EXPECT_EQ(ChallengeModuleMarks::hasNewNotice, c.challengeFlag);
    }
}

TEST_F(PushMsgDataTest, NewMailStartsTheMailboxSyncAndTheSocketKeepsEveryEventForTheLegionScreens) {
    int syncs = 0;
    // The callback refers to a local of this test, so TearDown clears it before another test can
    // push mail.
    PushMsgData::getMails = [&] { ++syncs; };
    ChatSocket::ResetForTests();
    ChatSocket::Init("ws://127.0.0.1:1/socket.io/");  // never reached: the events come in by hand
    // Links socket and handler, so each event received goes both to the handler and into the
    // socket's own queue.
    ChatSocket::AddNewMsgListenner("AddNewMsg", [](const BatAction& a) { PushMsgData::AddNewMsg(a); });
    ChatSocket::Receive("NEW_MAIL", json());
    ChatSocket::Receive("NEW_DONATE", json::parse(R"({"id":"p1","shipId":0,"moduleIdx":0,"parts":"x"})"));
    ChatSocket::Receive("LEAGUE_NEW_MSG", json());
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(PushMsgData::dropped, 1);
    // The dropped payload still reaches the legion screens' queue as it came.
    EXPECT_EQ(ChatSocket::QueueSize(), 3u);
    // The action handed out first is the one received first, so the legion screens see the events
    // in order of arrival.
    EXPECT_EQ(ChatSocket::GetAction()->GetCurrentOrder(), "NEW_MAIL");
    ChatSocket::ResetForTests();
}

// With no screen taking them, the queues keep only the newest entries.
TEST_F(PushMsgDataTest, QueuesKeepTheNewestEntriesWhenNothingTakesThem) {
    // The numbers run from 0 to QUEUE_LIMIT + 39. The oldest 40, 0 to 39, fall out, which leaves
    // "40" at the front and QUEUE_LIMIT + 39 at the back.
    for (int i = 0; i < static_cast<int>(PushMsgData::QUEUE_LIMIT) + 40; ++i) Push("ONLINE", std::to_string(i));
    EXPECT_EQ(PushMsgData::onlineRev.size(), PushMsgData::QUEUE_LIMIT);
    EXPECT_EQ(PushMsgData::GetOnLine()->num, "40");
    EXPECT_EQ(PushMsgData::onlineRev.back().num, std::to_string(PushMsgData::QUEUE_LIMIT + 39));
}

}  // namespace
