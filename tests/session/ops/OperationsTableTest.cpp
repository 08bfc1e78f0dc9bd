// Every lobby operation through the facade: its path, its queue, its LZMA
// flag, its body text exactly (members in the server's order, "version"
// last), and how often its callback runs for a reply that converts, a
// refusal ("success" false) and a reply whose members do not fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "engine/Testing.h"
#include "core/FileSystem.h"
#include "session/BattleResultApply.h"
#include "session/HttpConnection.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "platform/NativeMgr.h"
#include "session/PlayerSession.h"

namespace {

using nlohmann::json;

// Calls for (converts, refused, does not fit); -1: not checked.
struct Counts {
    // Positional: the three numbers line up with kGood, kRefused and kBad, the order in which the
    // test sends its replies. A row writes them as {1, 0, 1}, so swapping two fields here would
    // silently change what the rows expect.
    int good, refused, bad;
};
// kRefused still counts as 1 because its few members fit the record; "success" false does not stop
// this kind of handler. kBad gives 0 because its wrongly typed members keep the record from being
// built.
constexpr Counts ORD{1, 1, 0};    // the record whenever it converts
// The two zeros have different causes. kRefused fails on the success flag, while kBad says
// "success" true and so fails on conversion alone.
constexpr Counts SUCC{1, 0, 0};   // only on success, when it converts
// Holds the same numbers as FLAG below. The test counts calls and does not look at their
// arguments, so choosing between the two names tells the reader what the callback receives and
// changes no check.
constexpr Counts ALWAYS{1, 1, 1}; // always, the record or none
constexpr Counts FLAG{1, 1, 1};   // the success flag
// The bad reply still calls back here: it reports success, and the callback is handed the package
// itself, so members that fit no record do not matter.
constexpr Counts PKG{1, 0, 1};    // the package on success
// For newChatMsg, whose facade call takes no callback. Its row ignores the counter, which stays 0
// for all three replies.
constexpr Counts NONE{0, 0, 0};

// One facade call and all that is expected of it. Rows() fills it by position, so a new field
// belongs at the end with a default, as lzma has; put anywhere else it would shift the values of
// every row.
struct Row {
    // Need not be unique: createTeam, getTeams, getTeam and listDonate have two rows each, because
    // two facade calls share the path but differ in body, queue or callback counts.
    const char* path;
    // True expects the request on mainQueue, false on backgroundQueue.
    bool foreground;
    std::string body;  // without "version"
    Counts counts;
    // Makes the facade call and ties its callback to the counter passed in. It runs three times
    // per row, once for each reply, so it must not use up what it captured.
    std::function<void(int&)> call;
    // Expected value of the request's useLZMA. The getReplayContent row alone turns it off.
    bool lzma = true;
};

// One reply serves every row, so it carries members for many different records side by side, each
// with a type that fits. A new operation whose record needs a further member gets it here, and its
// ill-typed twin in kBad, or the bad count would not test the conversion.
const char* kGood =
    R"({"success":true,"ts":1700000000,"gold":5,"daily":{"refreshTs":9},"donates":[{"id":"4","count":2}],
        "teamData":{"a":"{}"},"messages":["{}"],"idx":3,"teamId":"t|c|","teams":[{"a":"b"}],"clans":[],"players":[]})";
// Refusals carry an error code; its hint goes first, the handler still runs.
const char* kRefused = R"({"success":false,"ts":1700000000,"errorCode":11})";
// Well-formed JSON with "success" true, so neither the parser nor the success flag stops it; what
// is wrong is the type of the members. "gold" is a string here and a number in kGood, and "daily"
// is a number here and an object there. A handler that expects 0 calls has to read at least one of
// these names.
const char* kBad =
    R"({"success":true,"ts":1700000000,"id":{"x":1},"gold":"x","daily":5,"donates":5,"teamData":5,"messages":5,
        "teams":5,"clans":5,"players":5,"idx":"x"})";

// Runs the real HttpConnection queues over a fake transport that records each request and answers
// nothing by itself. A request therefore stays in flight until the test calls Answer, which lets
// the test inspect the queue, the sending and the callback as separate steps.
struct OperationsTable : ::testing::Test {
    // Outlives TearDown, since fixture members are destroyed after it; the singletons destroyed
    // there still have an engine around them.
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    // Shared with PlayerSession::player. Calls such as RequestOrder take no id, and the "p1" in
    // their bodies comes from this player.
    std::shared_ptr<Player> me = std::make_shared<Player>();
    // Reply functions of requests that were sent and not yet answered, normally one at a time.
    std::vector<HttpConnection::Reply> pending;
    // Grows through the whole test and is not cleared between rows, so the check reads its last
    // entry.
    std::vector<std::string> sentPaths;

    // Most of what is set here is static and shared by all tests in the program, so each value is
    // set afresh instead of relying on what an earlier test left behind.
    void SetUp() override {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        // The path comes from the engine's own data directory, so the engine has to exist first,
        // and the override has to be in place before KeelhornFileMgr starts below.
        FileSystem::dataPathOverride = eng->dataDir().string();
        GameConfig::ResetDefaults();
        // Comes after ResetDefaults, so no default can replace it. B() spells the same "V1" into
        // every expected body; change both together.
        GameConfig::MAIN_VERSION = "V1";
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        // Drops the connection of an earlier test. Init is left to the test body, which calls it
        // before every single send.
        HttpConnection::DestroyInstance();
        me->id = "p1";
        PlayerSession::player = me;
        // With no offset the server time equals the fixed clock below.
        GameTime::timeDif = 0;
        // In milliseconds: 1,700,000,000,000 / 1000 is the 1700000000 that the bindSocial row
        // expects as clientTs. The "ts" of the three replies is the same second, so a time taken
        // from a reply agrees with this clock.
        GameTime::utcMsClock = [] { return int64_t{1'700'000'000'000}; };
        // The parameters go unnamed because the body is checked on the queue, before sending. The
        // lambda holds this fixture's address, which is why TearDown has to remove it.
        HttpConnection::transport = [this](const std::string& path, const json&, HttpConnection::Reply done) {
            sentPaths.push_back(path);
            pending.push_back(std::move(done));
        };
        // With the flag left set, GetTeamMsg would put its team on the waiting list instead of
        // sending, and the second getTeam row would find an empty queue.
        OutsiderIO::isGettingTeam = false;
        OutsiderIO::getTeamList.clear();
    }
    // Undoes the static hooks before the fixture goes away. The transport is removed first, so
    // nothing that happens while the singletons are destroyed can reach this object's vectors.
    void TearDown() override {
        HttpConnection::transport = nullptr;
        PlayerSession::player = nullptr;
        GameTime::utcMsClock = nullptr;
        HttpConnection::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
    }
    // Replies to the one request in flight and runs one frame. It must return void for ASSERT_EQ
    // to compile, and a failed check leaves this function but not the test, which goes on to
    // compare its counts.
    void Answer(const char* text) {
        // Also notices a handler that sends a further request: pending belongs to the fixture and
        // survives Init, so a leftover makes two entries at the next Answer.
        ASSERT_EQ(pending.size(), 1u);
        // The function is moved out and the list emptied before it is called, so a request sent
        // from inside the reply would land in a clean list and not be erased with this one.
        auto done = std::move(pending.front());
        pending.clear();
        // The parse throws on malformed text, so the reply constants must be valid JSON even where
        // their members are wrong.
        done(json::parse(text));
        // The caller reads its counter after this frame, so the count holds whether a handler runs
        // inside the reply function or on the next update.
        HttpConnection::Instance().Update();
    }
};

// Turns a row's members into the full body: "id":"p9" becomes {"id":"p9","version":"V1"}. With no
// members the comma is left out as well, giving {"version":"V1"}.
std::string B(const std::string& members) { return "{" + members + (members.empty() ? "" : ",") + "\"version\":\"V1\"}"; }

// Builds the table at run time because some bodies contain values of the running platform. Call it
// after SetUp. The locals below are gone by the time a row is run, so the row lambdas capture them
// by copy.
std::vector<Row> Rows() {
    // Asked from the same source as the platform values in the refreshShop row, so the expected
    // text is not tied to one machine or build.
    const std::string bundle = NativeMgr::Instance().GetBundleId();
    const std::string lang = CoreSeam::CurrentLanguage();
    // Makes a callback that counts its calls and accepts any number and type of arguments, so one
    // helper fits handlers that receive a record, a flag or a package. It keeps a reference to the
    // counter, which has to live until the reply has been handled.
    auto cb = [](int& n) { return [&n](auto&&...) { ++n; }; };
    LoginInfo info;
    info.loginType = 2;
    info.gameId.openId = "o1";
    const std::string gid = json(nlohmann::ordered_json(info.gameId)).dump();
    // ordered_json keeps members in the order they were written, while plain json sorts them by
    // key. Bodies are compared as text, so the expected part needs the ordered form.
    const std::string gidOrdered = nlohmann::ordered_json(info.gameId).dump();
    OrderStruct order;
    // The other fields keep their defaults and are serialized too, so the save and remove rows
    // cover a whole order with a single field set.
    order.transcationId = "T1";
    const std::string os = nlohmann::ordered_json(order).dump();
    // Written out by hand, unlike the serialized gameId above, so it pins the member order and the
    // null of every id that is not set.
    const std::string gc = R"("gameId":{"udId":null,"adId":null,"gcId":"G1","openId":null,"unionId":null})";
    Deck deck;
    deck.name = "D";
    // The blank entry is deliberate test data: the expected bodies contain ["a",""], so an empty
    // crew place must be sent and not dropped, which would move later crews forward.
    deck.crews = {"a", ""};
    RequestMsg card;
    // One field set, the rest default. The last listDonate row expects the complete message with
    // its zeros, empty strings and null, whereas the row before it sends just the three members of
    // a DonateOption.
    card.idx = 4;
    (void)gid;
    // Arguments follow the facade's order, bodies the server's: CreateClanMsg takes 3 first, yet
    // it appears as "afk" after "requirement". Differing values in a row make swapped arguments
    // visible. Some arguments are not sent at all, such as the 120 of OpenChestMsg, the 7 of
    // AchievementMsg and the "p1" of SearchClanMsg; their absence from the body is part of the
    // check. Counts that fit no named constant are written in place.
    return {
        // accounts and orders
        {"findSocial", true, R"("id":"p1","gameId":)" + gidOrdered + R"(,"loginType":2)", ORD,
         [=](int& n) { OutsiderIO::FindSocial(cb(n), info); }},
        {"bindSocial", true, R"("id":"p1","gameId":)" + gidOrdered + R"(,"loginType":2,"clientTs":1700000000)", ORD,
         [=](int& n) { OutsiderIO::BindSocail(cb(n), info); }},
        {"findGameCenter", false, gc, {1, 1, 0}, [=](int& n) { OutsiderIO::FindGameCenter(cb(n), "G1"); }},
        {"bindGameCenter", false, R"("id":"p1","bundleId":")" + bundle + "\"," + gc, {1, 1, 1},
         [=](int& n) { OutsiderIO::BindGameCenter(cb(n), "p1", "G1"); }},
        {"getPlayerInfo", true, R"("id":"p9")", ORD, [=](int& n) { OutsiderIO::GetPlayerInfo(cb(n), "p9"); }},
        {"requestOrder", true, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::RequestOrder(cb(n)); }},
        {"saveOrder", true, R"("id":"p1","orderStruct":)" + os, ORD, [=](int& n) { OutsiderIO::SaveOrder(cb(n), order); }},
        {"removeOrder", true, R"("id":"p1","orderStruct":)" + os, ORD,
         [=](int& n) { OutsiderIO::RemoveOrder(cb(n), order); }},
        {"pollingOrder", true,
         R"("id":"p1","bundleId":")" + bundle + R"(","transId":"T1","receipt":"R","sign":"S","ts":"")", ORD,
         [=](int& n) { OutsiderIO::PollingOrder(cb(n), "T1", "R", "S", ""); }},
        {"signHuaweiAbroad", false, R"("id":"p1","orderStruct":"{\"a\":1}")", ORD,
         [=](int& n) { OutsiderIO::SignHuaweiAbroad(cb(n), "{\"a\":1}"); }},
        {"prepareOrder", false, R"("id":"p1","bundleId":")" + bundle + R"(","productId":"gem_small")", ORD,
         [=](int& n) { OutsiderIO::PrepareOrder(cb(n), "gem_small"); }},
        {"verifyOrder", false, R"("id":"p1","bundleId":")" + bundle + R"(","receipt":"R","sign":"S")", ORD,
         [=](int& n) { OutsiderIO::VerifyOrder(cb(n), "R", "S"); }},
        {"createOrder", false,
         R"("id":"p2","productId":"x","tid":"T","packageName":"pk","retryOrder":true,"receipt":"R")", ORD,
         [=](int& n) { OutsiderIO::CreateOrder("pk", "p2", "x", "T", "R", cb(n), true); }},
        // profile, match, mail, rewards, notices, replays, rooms
        {"changeGuide", false, R"("id":"p1","gameNewGuide":"100000000000000")", ORD,
         [=](int& n) { OutsiderIO::ChangeGuideMsg(cb(n), "p1", "100000000000000"); }},
        {"updatePersonal", false, R"("id":"p1","personal":{"shipAllotCrewData":[]})", ORD,
         [=](int& n) { OutsiderIO::UpdatePersonalMsg(cb(n), "p1", Personal{}); }},
        {"rename", true, R"("id":"p1","name":"N\u00e9","region":"DE")", ORD,
         [=](int& n) { OutsiderIO::RenameMsg(cb(n), "p1", "N\xc3\xa9", "DE"); }},
        {"joinMatch", false, R"("id":"p1","serverList":[],"matchRegion":0,"battleVersion":"1.0.0")", ORD,
         [=](int& n) { OutsiderIO::JoinMatchMsg(cb(n), "p1"); }},
        {"pollingMatch", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::PollingMatchMsg(cb(n), "p1"); }},
        {"listMails", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetMailsMsg(cb(n), "p1"); }},
        {"removeMails", false, R"("id":"p1","mailIds":["m1","m2"])", ORD,
         [=](int& n) { OutsiderIO::RemoveMailsMsg(cb(n), "p1", {"m1", "m2"}); }},
        {"sendMail", true, R"("id":"p1","targetId":"p2","mailContent":"hi\n","gem":3)", ORD,
         [=](int& n) { OutsiderIO::SendMailMsg(cb(n), "p1", "p2", "hi\n", 3); }},
        {"listSpans", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetListSpansMsg(cb(n), "p1"); }},
        {"removeSpan", true, R"("id":"p1","targetId":"p2")", ORD,
         [=](int& n) { OutsiderIO::RemoveSpanMsg(cb(n), "p1", "p2"); }},
        {"reportSpan", true, R"("id":"p1","targetId":"p2")", ORD,
         [=](int& n) { OutsiderIO::GetReportSpanMsg(cb(n), "p1", "p2"); }},
        {"giftCode", true, R"("id":"p1","bundleId":")" + bundle + R"(","giftCode":"C")", ORD,
         [=](int& n) { OutsiderIO::SendGiftCodeMsg(cb(n), "p1", "C"); }},
        {"getPlayerAccount", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetPlayerAccountMsg(cb(n), "p1"); }},
        {"getAdReward", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetAdRewardMsg(cb(n), "p1"); }},
        {"getRoadRewards", true, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetRoadRewardMsg(cb(n), "p1"); }},
        {"getNewQuestInfo", true, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetNewQuestInfoMsg(cb(n), "p1"); }},
        {"changeNewQuest", true, R"("id":"p1","questIdx":2)", ORD,
         [=](int& n) { OutsiderIO::ChangeNewQuestMsg(cb(n), "p1", 2); }},
        {"getCheckinReward", true, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetCheckinRewardMsg(cb(n), "p1"); }},
        {"getPlayerReward", true, R"("id":"p1","rewardIdx":1,"language":")" + lang + "\"", ORD,
         [=](int& n) { OutsiderIO::GetPlayerRewardMsg(cb(n), "p1", 1); }},
        {"getBattleResult", false, R"("id":"p1")", {1, 1, -1},
         [=](int& n) { OutsiderIO::GetBattleResultMsg(cb(n), "p1", false); }},
        {"getNoticeContent", false, R"("id":"p1","language":"de","noticeIds":["n1"])", ORD,
         [=](int& n) { OutsiderIO::GetNoticeContentMsg(cb(n), "p1", "de", {"n1"}); }},
        {"listReplays", false, R"("id":"p1","pageIdx":0)", ORD,
         [=](int& n) { OutsiderIO::GetListReplaysMsg(cb(n), "p1", 0); }},
        {"getReplayContent", false, R"("id":"p1","battleId":"b1")", ORD,
         [=](int& n) { OutsiderIO::GetReplayContentMsg(cb(n), "p1", "b1"); }, false},
        {"listRooms", false, R"("id":"p1","pageIdx":1)", ORD, [=](int& n) { OutsiderIO::GetListRoomsMsg(cb(n), "p1", 1); }},
        {"createRoom", true, R"("id":"p1","password":"12","serverList":[])", ORD,
         [=](int& n) { OutsiderIO::CreateRoomMsg(cb(n), "p1", "12"); }},
        {"joinRoom", true, R"("id":"p1","roomId":"r1","password":"12","serverList":[])", ORD,
         [=](int& n) { OutsiderIO::JoinRoomMsg(cb(n), "p1", "r1", "12"); }},
        {"leaveRoom", true, R"("id":"p1","roomId":"r1")", ORD, [=](int& n) { OutsiderIO::LeaveRoomMsg(cb(n), "p1", "r1"); }},
        {"getRoom", false, R"("id":"p1","roomId":"r1")", ORD,
         [=](int& n) { OutsiderIO::GetRoomMsg(cb(n), "p1", "r1", false); }},
        {"changeRoomMember", false, R"("id":"p1","roomId":"r1","memberIdx":2,"operate":1)", ORD,
         [=](int& n) { OutsiderIO::ChangeRoomMemberMsg(cb(n), "p1", "r1", 2, 1); }},
        {"listRoomMsg", false, R"("id":"p1","roomId":"r1","chatIdx":4,"teamMode":1)", ORD,
         [=](int& n) { OutsiderIO::GetRoomNoticeMsg(cb(n), "p1", "r1", 4, 1); }},
        {"newRoomMsg", false, R"("id":"p1","roomId":"r1","name":"A","chatMsg":"m","teamMode":2)", ORD,
         [=](int& n) { OutsiderIO::SendRoomChatMsg(cb(n), "p1", "r1", "A", "m", 2); }},
        {"roomMatch", true, R"("roomId":"r1","matchRegion":0,"battleVersion":"1.0.0")", FLAG,
         [=](int& n) { OutsiderIO::RoomMatchMsg(cb(n), "r1"); }},
        // chests, fleet, crew, shop, achievements, rankings
        {"signChest", true, R"("id":"p1","chestIdx":2)", ORD, [=](int& n) { OutsiderIO::SignChestMsg(cb(n), "p1", 2); }},
        {"openChest", true, R"("id":"p1","chestIdx":2)", ORD,
         [=](int& n) { OutsiderIO::OpenChestMsg(cb(n), "p1", 2, 120); }},
        {"buildShip", true, R"("id":"p1","shipId":3)", ORD, [=](int& n) { OutsiderIO::BuildShipMsg(cb(n), "p1", 3); }},
        {"upgradeShip", true, R"("id":"p1","shipId":3)", ORD, [=](int& n) { OutsiderIO::UpgradeShipMsg(cb(n), "p1", 3); }},
        {"upgradeModule", true, R"("id":"p1","modules":[0,2],"shipId":3)", ORD,
         [=](int& n) { OutsiderIO::UpgradeModuleMsg(cb(n), "p1", {0, 2}, 3); }},
        {"sellModule", true, R"("id":"p1","shipId":3)", ORD, [=](int& n) { OutsiderIO::SellModuleMsg(cb(n), "p1", 3); }},
        {"renameDeck", true, R"("id":"p1","deckIdx":1,"name":"D")", ORD,
         [=](int& n) { OutsiderIO::RenameDeckMsg(cb(n), "p1", 1, "D"); }},
        {"deployCrews", false, R"("id":"p1","decks":[{"name":"D","crews":["a",""]}])", ORD,
         [=](int& n) { OutsiderIO::DeployCrewMsg(cb(n), "p1", {deck}, false); }},
        {"buyCrew", true, R"("id":"p1","crewIdx":1)", ORD, [=](int& n) { OutsiderIO::BuyCrewMsg(cb(n), "p1", 1); }},
        {"createCrew", true, R"("id":"p1","crewId":"a")", ORD, [=](int& n) { OutsiderIO::CreateCrewMsg(cb(n), "p1", "a"); }},
        {"destroyCrew", true, R"("id":"p1","crewIds":{"a":2},"decks":[{"name":"D","crews":["a",""]}])", ORD,
         [=](int& n) { OutsiderIO::DestroyCrewMsg(cb(n), "p1", {{"a", 2}}, {deck}); }},
        {"refreshShop", false,
         R"("id":"p1","channel":0,"bundleId":")" + bundle + R"(","deviceType":")" + NativeMgr::Instance().GetDeviceType() +
             R"(","language":")" + lang + R"(","region":")" + NativeMgr::Instance().GetCountry() + "\"",
         ORD, [=](int& n) { OutsiderIO::RefreshShopMsg(cb(n), "p1"); }},
        {"buyModule", true, R"("id":"p1","shopModuleIdx":1,"shopModuleCount":2)", ORD,
         [=](int& n) { OutsiderIO::BuyModuleMsg(cb(n), "p1", 1, 2); }},
        {"buyItem", true, R"("id":"p1","item":"repair","itemCount":2)", ORD,
         [=](int& n) { OutsiderIO::BuyItemMsg(cb(n), "p1", "repair", 2); }},
        {"buyShip", true, R"("id":"p1","shipId":4,"shopModuleIdx":1)", ORD,
         [=](int& n) { OutsiderIO::BuyShipMsg(cb(n), "p1", 4, 1); }},
        {"buyChest", true, R"("id":"p1","chestId":"gold")", ORD, [=](int& n) { OutsiderIO::BuyChestMsg(cb(n), "p1", "gold"); }},
        {"recharge", true, R"("id":"p1","rechargeIdx":1)", ORD, [=](int& n) { OutsiderIO::RechargeMsg(cb(n), "p1", 1); }},
        {"achievement", true, R"("id":"p1","achType":"ever")", ORD,
         [=](int& n) { OutsiderIO::AchievementMsg(cb(n), "p1", 7, "ever"); }},
        {"listTopPlayer", false, R"("id":"p1","area":"GLOBAL","pageIdx":0)", ORD,
         [=](int& n) { OutsiderIO::ListTopPlayerMsg(cb(n), "p1", "GLOBAL", 0); }},
        {"listTopClan", false, R"("id":"p1","area":"LOCAL","pageIdx":2)", ORD,
         [=](int& n) { OutsiderIO::ListTopClanMsg(cb(n), "p1", "LOCAL", 2); }},
        {"exchange", true, R"("id":"p1","exchangeIdx":0)", ORD, [=](int& n) { OutsiderIO::ExchangeMsg(cb(n), "p1", 0); }},
        // legions, chat, teams, challenges
        {"newChatMsg", false, R"("id":"p1","chatMsg":"ahoy")", NONE,
         [=](int&) { OutsiderIO::SendChatMsg("p1", "ahoy"); }},
        {"getChatMsg", false, R"("clanId":"c1","chatIdx":5)", {1, 0, 1},
         [=](int& n) { OutsiderIO::GetChatMsg(cb(n), "c1", 5); }},
        {"createClan", true,
         R"("id":"p1","name":"N","description":"D","region":"DE","requirement":10,"afk":3,"publish":1)", PKG,
         [=](int& n) { OutsiderIO::CreateClanMsg(cb(n), 3, "p1", "N", "D", "DE", 10, 1); }},
        {"joinClan", true, R"("id":"p1","clanId":"c1")", PKG, [=](int& n) { OutsiderIO::JoinClanMsg(cb(n), "p1", "c1"); }},
        {"confirmClan", false, R"("id":"p1","targetId":"p2","clanId":"c1","msgIdx":7,"clanConfirm":false)", PKG,
         [=](int& n) { OutsiderIO::ConfirmClanMsg(cb(n), "p1", "p2", "c1", 7, false); }},
        {"listClan", false, R"("id":"p1","score":100,"region":"DE")", SUCC,
         [=](int& n) { OutsiderIO::ListClanMsg(cb(n), "p1", 100, "DE"); }},
        {"editClan", true,
         R"("id":"p1","clanName":"N","description":"D","clanRegion":"FR","oldClanRegion":"DE","oldClanName":"O","requirement":1,"afk":2,"publish":0)",
         SUCC, [=](int& n) { OutsiderIO::EditClanMsg(cb(n), 2, "p1", "N", "D", "FR", 1, 0, "O", "DE"); }},
        {"searchClan", true,
         R"("clanName":"x","clanBegin":1,"clanEnd":30,"requirement":0,"region":"GLOBAL","available":true)", SUCC,
         [=](int& n) { OutsiderIO::SearchClanMsg(cb(n), "p1", "x", "GLOBAL", 1, 30, 0, true); }},
        {"findClan", false, R"("id":"p1","clanId":"c1")", SUCC, [=](int& n) { OutsiderIO::FindClanMsg(cb(n), "p1", "c1"); }},
        {"findPlayer", true, R"("id":"p9")", SUCC, [=](int& n) { OutsiderIO::GetUserInfo(cb(n), "p9"); }},
        {"promoteMember", true, R"("id":"p1","targetId":"p2")", SUCC,
         [=](int& n) { OutsiderIO::PromoteMemberMsg(cb(n), "p1", "p2"); }},
        {"demoteMember", true, R"("id":"p1","targetId":"p2")", SUCC,
         [=](int& n) { OutsiderIO::DemoteMemberMsg(cb(n), "p1", "p2"); }},
        {"listMembers", true, R"("id":"p1","clanId":"c1")", SUCC,
         [=](int& n) { OutsiderIO::ListMemberMsg(cb(n), "p1", "c1"); }},
        {"leaveClan", true, R"("id":"p1")", PKG, [=](int& n) { OutsiderIO::LeaveClanMsg(cb(n), "p1"); }},
        {"kickMember", true, R"("id":"p1","targetId":"p2")", PKG,
         [=](int& n) { OutsiderIO::KickMemberMsg([&n] { ++n; }, "p1", "p2"); }},
        {"request", true, R"("id":"p1","shipId":2,"moduleIdx":1)", SUCC,
         [=](int& n) { OutsiderIO::ReqeustStuffMsg(cb(n), "p1", 2, 1); }},
        {"teamMatch", true, R"("teamId":"t|c|","msgIdx":3,"matchRegion":0,"battleVersion":"1.0.0")", FLAG,
         [=](int& n) { OutsiderIO::TeamMatchMsg(cb(n), "t|c|", 3); }},
        {"createTeam", false,
         R"("id":"p1","password":"pw","deckIdx":1,"shipId":2,"serverList":[],"matchRegion":0)", ALWAYS,
         [=](int& n) { OutsiderIO::N_CreateTeamMsg(cb(n), "p1", 2, 1, "pw"); }},
        {"createTeam", true, R"("id":"p1","shipId":2,"serverList":[],"matchRegion":0)", ALWAYS,
         [=](int& n) { OutsiderIO::CreateTeamMsg(cb(n), "p1", 2); }},
        {"getTeams", false, R"("id":"p1","teamIds":["t1"])", {1, 0, 1},
         [=](int& n) { OutsiderIO::GetTeamsMsg(cb(n), "p1", {"t1"}); }},
        {"getTeams", false, R"("id":"p1","teamIds":["t1"])", ALWAYS,
         [=](int& n) { OutsiderIO::N_GetTeamsMsg(cb(n), "p1", {"t1"}); }},
        {"getTeam", false, R"("teamId":"t1")", ALWAYS, [=](int& n) { OutsiderIO::N_GetTeamMsg(cb(n), "t1"); }},
        {"getTeam", false, R"("teamId":"t1")", SUCC, [=](int& n) { OutsiderIO::GetTeamMsg(cb(n), "t1"); }},
        {"joinTeam", false,
         R"("id":"p1","password":"pw","shipId":2,"deckIdx":1,"teamId":"t|c|pw","serverList":[],"msgIdx":3)", ALWAYS,
         [=](int& n) { OutsiderIO::N_JoinTeamMsg(cb(n), "p1", 2, "t|c|pw", 3, 1, "pw"); }},
        {"leaveTeam", false, R"("id":"p1","msgIdx":3,"teamId":"t1")", ALWAYS,
         [=](int& n) { OutsiderIO::N_LeaveTeamMsg(cb(n), "p1", 3, "t1"); }},
        {"listChallenges", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::ListChallengesMsg(cb(n), "p1"); }},
        {"removeChallenge", true, R"("id":"p1","clanId":"c2")", ORD,
         [=](int& n) { OutsiderIO::RemoveChallengeMsg(cb(n), "p1", "c2"); }},
        {"requestChallenge", true, R"("id":"p1","clanId":"c2")", ORD,
         [=](int& n) { OutsiderIO::RequestChallengeMsg(cb(n), "p1", "c2"); }},
        {"confirmChallenge", true, R"("id":"p1","clanId":"c2","msgIdx":5,"clanConfirm":true)", ORD,
         [=](int& n) { OutsiderIO::ConfirmChallengeMsg(cb(n), "p1", "c2", 5, true); }},
        {"listChallengeRooms", false, R"("id":"p1","clanId":"c1")", ORD,
         [=](int& n) { OutsiderIO::GetListChallengeRoomsMsg(cb(n), "p1", "c1"); }},
        {"createChallengeRoom", true, R"("id":"p1","targetId":"c2","serverList":[])", ORD,
         [=](int& n) { OutsiderIO::CreateChallengeRoomMsg(cb(n), "p1", "c2"); }},
        {"joinChallengeRoom", true, R"("id":"p1","roomId":"r2","serverList":[])", ORD,
         [=](int& n) { OutsiderIO::JoinChallengeRoomMsg(cb(n), "p1", "r2"); }},
        {"getChallengeRoom", true, R"("id":"p1","roomId":"r2")", ORD,
         [=](int& n) { OutsiderIO::GetChallengeRoomMsg(cb(n), "p1", "r2", true); }},
        {"leaveChallengeRoom", true, R"("id":"p1","roomId":"r2")", ORD,
         [=](int& n) { OutsiderIO::LeaveChallengeRoomMsg(cb(n), "p1", "r2"); }},
        {"challengeRoomMatch", true, R"("roomId":"r2","matchRegion":0,"battleVersion":"1.0.0")", FLAG,
         [=](int& n) { OutsiderIO::ChallengeRoomMatchMsg(cb(n), "r2"); }},
        // quests, leagues, donations
        {"dailyReward", true, R"("id":"p1","idx":1)", SUCC, [=](int& n) { OutsiderIO::DailyRewardMsg(cb(n), "p1", 1); }},
        {"weeklyReward", true, R"("id":"p1","idx":2)", SUCC, [=](int& n) { OutsiderIO::WeeklyRewardMsg(cb(n), "p1", 2); }},
        {"finishQuest", true, R"("id":"p1","idx":0)", SUCC, [=](int& n) { OutsiderIO::FinishQuestMsg(cb(n), "p1", 0); }},
        {"getLeagueData", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetLeagueData(cb(n), "p1"); }},
        {"getClanLeagueData", false, R"("id":"p1")", ORD, [=](int& n) { OutsiderIO::GetClanLeagueData(cb(n), "p1"); }},
        {"getLeagueReward", true, R"("id":"p1","leagueType":1)", ORD,
         [=](int& n) { OutsiderIO::GetLeagueReward(cb(n), "p1", 1); }},
        {"donate", true, R"("id":"p1","shipId":2,"moduleIdx":1,"targetId":"p2","donateCount":3)", PKG,
         [=](int& n) { OutsiderIO::DonateStuffMsg(cb(n), "p1", "p2", 2, 1, 3); }},
        {"listDonate", false, R"("id":"p1","ids":[{"id":"4","shipId":1,"index":0}])", SUCC,
         [=](int& n) { OutsiderIO::ListDonateMsg(cb(n), "p1", {DonateOption{"4", 1, 0}}); }},
        {"listDonate", false,
         R"("id":"p1","ids":[{"msgType":0,"idx":4,"id":"","name":"","ts":0,"ttl":0,"destory":false,"shipId":0,"index":0,"max":0,"receive":null}])",
         SUCC, [=](int& n) { OutsiderIO::N_ListDonateMsg(cb(n), "p1", {card}); }},
    };
}

// Takes each row through three full rounds, one per reply: restart the connection, make the call,
// inspect the queued request, send it, answer it, compare the number of callbacks. The request is
// checked anew in each round, so a reply that disturbed later requests would show up in the next
// one.
TEST_F(OperationsTable, EveryOperationSendsItsBodyOnItsQueueAndCallsBackAsItsHandlerSays) {
    auto rows = Rows();
    // A set, so paths with two rows count once in the total at the end.
    std::set<std::string> paths;
    for (const Row& row : rows) {
        // Names the row in every failure message below; the inner trace adds the reply, where 0 is
        // good, 1 refused and 2 bad.
        SCOPED_TRACE(row.path);
        paths.insert(row.path);
        const Counts& want = row.counts;
        const char* replies[] = {kGood, kRefused, kBad};
        // Parallel to replies above: the same index picks the reply and its expected count, so
        // both arrays must keep one order.
        const int wantCalls[] = {want.good, want.refused, want.bad};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // Restarting empties the queues and forgets a pending team fetch, so each round starts
            // with nothing waiting and the size check below can demand exactly one request.
            HttpConnection::Instance().Init();
            // New for each round. The callback refers to this variable, so the reply has to be
            // handled before the round ends.
            int calls = 0;
            // Queues the request without sending it; sending waits for Update, which leaves room
            // for the checks in between.
            row.call(calls);
            auto& http = HttpConnection::Instance();
            // A reference, so no request is copied and the checks read the very entry that will be
            // sent.
            auto& queue = row.foreground ? http.mainQueue : http.backgroundQueue;
            // An assertion and not an expectation, because front() on an empty queue is undefined.
            // A failure ends the whole test, leaving the later rows unchecked.
            ASSERT_EQ(queue.size(), 1u) << "on the " << (row.foreground ? "foreground" : "background") << " queue";
            // The other queue must stay empty, which catches a call that queues on both.
            EXPECT_EQ((row.foreground ? http.backgroundQueue : http.mainQueue).size(), 0u);
            EXPECT_EQ(queue.front()->preOrder, row.path);
            // Compares the complete text and not parsed JSON, so a changed member order fails even
            // if the values are equal.
            EXPECT_EQ(queue.front()->preHsp, B(row.body));
            EXPECT_EQ(queue.front()->useLZMA, row.lzma);
            // This frame hands the request to the transport, so everything read from the queue has
            // to be checked before it.
            http.Update();
            ASSERT_EQ(sentPaths.back(), row.path);
            Answer(replies[k]);
            // A negative count skips the comparison. getBattleResult uses that for the bad reply,
            // so that round still sends and answers but asserts nothing about the callback.
            if (wantCalls[k] >= 0) EXPECT_EQ(calls, wantCalls[k]);
        }
    }
    // The table has 110 rows, and four paths appear twice, which leaves 106. Adding or removing an
    // operation means changing this number, so a row cannot disappear unnoticed unless its path
    // has a second one.
    EXPECT_EQ(paths.size(), 106u);  // every path but "login"
}

}  // namespace
