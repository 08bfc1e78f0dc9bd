// Login identity, profile merges, push events and the downloaded-file rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Testing.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/SocketIoClient.h"
#include "session/records/ReplyRecords.h"
#include "session/PlayerSession.h"

namespace fs = std::filesystem;

namespace {

TEST(LoginIdentity, PlatformIdsFillTheirKinds) {
    // The ids go in as the platform lists them; ud, ad and gc are what has to come out, an empty
    // optional meaning that the kind stays unset.
    struct Case {
        std::vector<std::string> ids;
        std::optional<std::string> ud, ad, gc;
    } cases[] = {
        {{"ANDR_1"}, "ANDR_1", {}, {}},
        {{"ANDR_1", "ANDR_2"}, "ANDR_2", {}, {}},
        {{"uuid_a", "idfa_b", "YJ_c"}, "uuid_a", "idfa_b", "YJ_c"},
        {{"HWOS_9", "ANDR"}, "ANDR", {}, "HWOS_9"},  // no "_": "ANDR" is the whole text, kept as the device id
        {{"idfa"}, {}, "idfa", {}},
        {{"other_x", "YJx_1"}, {}, {}, {}},
        {{}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // The text before the "_" picks the kind and has to match in full, so "YJx_1" fills
        // nothing. The whole id is stored with its prefix, and a later id of the same kind
        // replaces the earlier one: "ANDR_1" then "ANDR_2" leaves "ANDR_2".
        LoginInfo info(LoginInfo::GUSET, true, false, c.ids);
        EXPECT_EQ(info.gameId.udId, c.ud);
        EXPECT_EQ(info.gameId.adId, c.ad);
        EXPECT_EQ(info.gameId.gcId, c.gc);
        EXPECT_FALSE(info.gameId.openId);
    }
    LoginInfo one(LoginInfo::GUSET, true, false, {"ANDR_1"});
    // Unset ids are written as null and not left out, and FromJson has to turn those nulls back
    // into empty optionals.
    EXPECT_EQ(one.ToJson(),
              R"({"loginType":0,"gameId":{"udId":"ANDR_1","adId":null,"gcId":null,"openId":null,"unionId":null},)"
              R"("needCreate":true,"logout":false})");
    auto back = LoginInfo::FromJson(one.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameId.udId, "ANDR_1");
    EXPECT_FALSE(back->gameId.gcId);
}

TEST(Profile, DonationsMergeAndDiamondsSpentAreReported) {
    Player p;
    p.AddDonateNotices({"Ann", 3, 1, 0, 2});
    p.AddDonateNotices({"Ann", 3, 1, 0, 3});
    p.AddDonateNotices({"Ann", 3, 2, 0, 1});
    // The first two notices differ in their last number only and merge, 2 + 3 = 5. The third
    // differs in its third value as well, so it stays an entry of its own.
    ASSERT_EQ(p.donateNotices.size(), 2u);
    EXPECT_EQ(p.donateNotices[0].count, 5);
    std::vector<int> spent;
    // The hook is static and captures a local by reference, so it has to be cleared before the
    // test returns.
    Player::trackDiamondSpent = [&](int n) { spent.push_back(n); };
    p.gem = 100;
    p.SetGem(120);
    // Only a drop is reported: 100 to 120 says nothing, 120 to 90 reports 30.
    p.SetGem(90);
    Player::trackDiamondSpent = nullptr;
    EXPECT_EQ(spent, std::vector<int>{30});
    EXPECT_EQ(p.gem, 90);
    Player empty;
    EXPECT_FALSE(empty.HasLegion());
}

// Replies often carry part of the profile. A merge that read a missing number as 0 would wipe the
// player's stock and report it as spent, so the record's knowledge of which members came is used.
TEST(Profile, MergesTakeOnlyTheNumbersAReplyCarries) {
    Player p;
    p.gold = 500;
    p.gem = 70;
    p.dust = 9;
    std::vector<int> spent;
    Player::trackDiamondSpent = [&](int n) { spent.push_back(n); };
    auto exchange = [](const char* text) {
        auto r = kh_record::ParseRecord<ExchangeRes>(nlohmann::json::parse(text));
        return *r;
    };
    p.UpdateExchangeInfo(exchange(R"({"success":true,"gold":650})"));  // no "gem": kept, nothing spent
    EXPECT_EQ(p.gold, 650);
    EXPECT_EQ(p.gem, 70);
    EXPECT_TRUE(spent.empty());
    p.UpdateExchangeInfo(exchange(R"({"gem":40,"gold":null})"));  // null counts as missing
    EXPECT_EQ(p.gold, 650);
    // Going from 70 to 40 reports 30, the one entry expected in spent.
    EXPECT_EQ(p.gem, 40);
    EXPECT_EQ(spent, std::vector<int>{30});
    ExchangeRes made;  // made in code, not read: every number is taken
    made.gold = 1;
    p.UpdateExchangeInfo(made);
    EXPECT_EQ(p.gold, 1);
    // The record made in code leaves gem at its default 0, and that 0 is taken as a real value.
    EXPECT_EQ(p.gem, 0);
    Player::trackDiamondSpent = nullptr;

    auto deal = kh_record::ParseRecord<CrewDealRes>(nlohmann::json::parse(R"({"item":{"repair":2}})"));
    ASSERT_TRUE(deal);
    p.UpdateCrewDealInfo(*deal);
    // The deal reply names "item" alone, so dust keeps the 9 set at the start.
    EXPECT_EQ(p.dust, 9);
    EXPECT_EQ(p.item.repair, 2);
    // The flag is shared by all players, so it is lowered first to show which of the next calls
    // raises it. A null module leaves it down; selling a module raises it.
    Player::propHasChange = false;
    p.ModuleChanged(nullptr);
    EXPECT_FALSE(Player::propHasChange);
    auto sell = kh_record::ParseRecord<UpgradeShipRes>(nlohmann::json::parse(R"({"gold":3,"dock":{"current":2,"ships":[]}})"));
    p.UpdateSellModule(*sell);
    EXPECT_TRUE(Player::propHasChange);
    EXPECT_EQ(p.dock.current, 2);
}

TEST(PushEvents, PayloadsAreReadByTheirType) {
    // The same payload is read two ways. "team-7" is an id without an index, 42 is both "42" and
    // 42, and fractions, booleans, null and containers are neither.
    struct Case {
        nlohmann::json data;
        std::optional<std::string> id;
        std::optional<int64_t> index;
    } cases[] = {
        {"-1", "-1", -1},       {"team-7", "team-7", {}}, {42, "42", 42},  {nlohmann::json::object(), {}, {}},
        {nullptr, {}, {}},      {2.5, {}, {}},            {true, {}, {}},  {nlohmann::json::array({1}), {}, {}},
    };
    for (const auto& c : cases) {
        BatAction a("CLAN_JOB", c.data);
        EXPECT_EQ(a.GetId(), c.id) << c.data;
        EXPECT_EQ(a.GetIndex(), c.index) << c.data;
    }
    BatAction donate("NEW_DONATE", {{"id", "r1"}, {"count", "3"}, {"bad", {1}}});
    EXPECT_EQ(donate.TextMember("id"), "r1");
    // Numbers sent as text are accepted, while a list gives nothing instead of an error.
    EXPECT_EQ(donate.IntMember("count"), 3);
    EXPECT_FALSE(donate.IntMember("bad"));
    EXPECT_FALSE(donate.TextMember("missing"));
}

TEST(PushEvents, SocketIoPackets) {
    std::string name;
    nlohmann::json arg;
    EXPECT_TRUE(socketio_packet::ParseEvent(R"(2["ONLINE",42])", name, arg));
    EXPECT_EQ(name, "ONLINE");
    EXPECT_EQ(arg, 42);
    // The default namespace "/" and the acknowledgement number 17 are skipped to reach the array.
    // With no second element, arg is set to null, so the 42 of the call before does not linger.
    EXPECT_TRUE(socketio_packet::ParseEvent(R"(2/,17["NEW_MSG"])", name, arg));
    EXPECT_EQ(name, "NEW_MSG");
    EXPECT_TRUE(arg.is_null());
    // Refused in turn: a foreign namespace, an array without a name, a name that is no text,
    // broken JSON, another packet type and empty text.
    for (const char* bad : {R"(2/chat,["x"])", "2[]", "2[1]", "2{", "0", ""})
        EXPECT_FALSE(socketio_packet::ParseEvent(bad, name, arg)) << bad;
    nlohmann::json reg{{"id", "p1"}};
    // Outgoing text starts with 42, Engine.IO's message type 4 followed by Socket.IO's event type
    // 2, while ParseEvent takes its text without the leading 4.
    EXPECT_EQ(socketio_packet::Event("REGISTER", &reg), R"(42["REGISTER",{"id":"p1"}])");
    // Without a payload the array holds the name alone and no null after it.
    EXPECT_EQ(socketio_packet::Event("CHECK_OUT", nullptr), R"(42["CHECK_OUT"])");
    EXPECT_FALSE(SocketIoClient::Create("ftp://x/"));
    EXPECT_FALSE(SocketIoClient::Create("https:///socket.io/"));
    EXPECT_TRUE(SocketIoClient::Create("https://127.0.0.1:1/socket.io/"));
}

TEST(PushEvents, ListenersReplaceBySameNameAndTheQueueIsBounded) {
    // The socket's listeners and queue are static, so the test resets them at both ends to stay
    // independent of its neighbours.
    ChatSocket::ResetForTests();
    auto pd = std::make_shared<Player>();
    pd->id = "p1";
    PlayerSession::player = pd;
    // A push address that is no address: the connection is never made, the queue is.
    ChatSocket::Init("none");
    std::vector<std::string> got;
    ChatSocket::AddStateListenner("OnState", [&](bool) { got.push_back("old"); });
    ChatSocket::AddStateListenner("OnState", [&](bool) { got.push_back("new"); });
    ChatSocket::AddNewMsgListenner("AddNewMsg", [&](const BatAction& a) { got.push_back(a.currentOrder); });
    // An empty queue answers at once with nothing.
    EXPECT_FALSE(ChatSocket::GetAction());
    ChatSocket::SendMsg("REGISTER", nlohmann::json{{"id", "p1"}});  // not connected: dropped, logged
    ChatSocket::ReceiveState(true);
    EXPECT_EQ(got, std::vector<std::string>{"new"});
    got.clear();
    // The first event is "ONLINE" and the rest are "NEW_MSG", yet the message listener counts
    // every one: it is not filtered by event name.
    for (int i = 0; i < static_cast<int>(ChatSocket::MAX_QUEUE) + 5; ++i) ChatSocket::Receive(i ? "NEW_MSG" : "ONLINE", i);
    EXPECT_EQ(got.size(), ChatSocket::MAX_QUEUE + 5);  // every event reached the listener
    EXPECT_EQ(ChatSocket::QueueSize(), ChatSocket::MAX_QUEUE);  // the oldest went first
    auto first = ChatSocket::GetAction();
    ASSERT_TRUE(first);
    // With five events more than the queue holds, indexes 0 to 4 were pushed out and 5 is now the
    // oldest.
    EXPECT_EQ(first->GetIndex(), 5);
    // A listener that registers others during an event: the event reaches the
    // listeners there when it came (the replaced one too), the next one the new ones.
    ChatSocket::AddNewMsgListenner("Adder", [&](const BatAction&) {
        got.push_back("adder");
        ChatSocket::AddNewMsgListenner("Late", [&](const BatAction&) { got.push_back("late"); });
        ChatSocket::AddNewMsgListenner("AddNewMsg", [&](const BatAction&) { got.push_back("replaced"); });
    });
    got.clear();
    ChatSocket::Receive("NEW_MSG", 1);
    // The replaced listener still ran, because the event goes over the listeners as they stood on
    // arrival. Adding to the list during a call therefore must not disturb the running pass.
    EXPECT_EQ(got, (std::vector<std::string>{"NEW_MSG", "adder"}));
    got.clear();
    ChatSocket::Receive("NEW_MSG", 2);
    // Replacing a name moves it to the end of the order, so "replaced" comes after "late" although
    // "AddNewMsg" was registered first.
    EXPECT_EQ(got, (std::vector<std::string>{"adder", "late", "replaced"}));
    // Logged out: nothing more is queued or passed on.
    PlayerSession::player = nullptr;
    got.clear();
    ChatSocket::Receive("NEW_MAIL", nullptr);
    EXPECT_TRUE(got.empty());
    ChatSocket::Logout();
    // The queue still held earlier events here; logging out empties it so that the next player
    // does not get them.
    EXPECT_EQ(ChatSocket::QueueSize(), 0u);
    PlayerSession::player = nullptr;
    ChatSocket::ResetForTests();
}

TEST(Resources, FileNamesStayInTheDataFolder) {
    for (const char* ok : {"configs", "en", "zh.bundle", "a-b_c"}) EXPECT_TRUE(AssertBundleManager::SafeFileName(ok)) << ok;
    // A name has to be one plain path component. Separators of either kind, a colon, control
    // characters and ".." in any place are refused, even in "a..b", which would not leave the
    // folder.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "c:x", "a..b", "x\ny"})
        EXPECT_FALSE(AssertBundleManager::SafeFileName(bad)) << bad;
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte and the check would see just "a".
    EXPECT_FALSE(AssertBundleManager::SafeFileName(std::string("a\0b", 3)));
}

TEST(Resources, AnAppUpdateForgetsTheFileListWithTheFolder) {
    engine::testkit::ScopedEngine eng;
    FileSystem::dataPathOverride = eng.dataDir().string();
    KeelhornFileMgr::installedMainVersion = "1.0.0";
    // Destroying the instance and calling Init again stands in for restarting the app; the version
    // comparison under test happens in that Init.
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    SaveObject list(true);
    list.saveFile->Set("configs", "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(KeelhornFileMgr::Instance().SaveFileList(list));
    ASSERT_TRUE(KeelhornFileMgr::Instance().SaveAsset("configs", {'x'}));
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();  // same version: both kept
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadFileList());
    KeelhornFileMgr::installedMainVersion = "1.1.0";
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    // The new main version makes Init remove the data folder, and the list must go with it. A list
    // that outlived its files would mark them as present and they would not be downloaded.
    EXPECT_FALSE(fs::exists(FileSystem::DataDir()));
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadFileList());  // so every file is fetched again
    KeelhornFileMgr::DestroyInstance();
    // Both settings are static and would otherwise reach the tests that run after this one.
    KeelhornFileMgr::installedMainVersion.clear();
    FileSystem::dataPathOverride.clear();
}

}  // namespace
