// The sandbox lobby's shapes read into the client's records through the real
// lobby operations: the fleet and crew of the shipped tables at the tables'
// prices, mails of every category (an order mail settled without receipt),
// a part donation pushed in the requester's shape, and rooms of ten slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CrewDB.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "lobby/personal/PushMsgData.h"
#include "session/ChatSocket.h"
#include "session/JsonRecord.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "tests/support/LobbyTables.h"
#include "tests/support/SandboxLobby.h"

namespace {

using nlohmann::json;
using testing_support::Keep;

// The room records as the room screens will read them from the room texts.
struct RoomPlayer {
    std::string id, name, clan, clanName, region;
    int status = 0;
    KH_RECORD(RoomPlayer, id, name, clan, clanName, region, status)
};
struct RoomInfo {
    std::string roomId, leader, password;
    std::vector<RoomPlayer> players;
    int64_t ts = 0;
    int challengeStatus = 0, winner = 0;
    KH_RECORD(RoomInfo, roomId, leader, password, players, ts, challengeStatus, winner)
};
struct RoomNotice {
    std::string id, name, message;
    int memberIdx = 0, action = 0;
    KH_RECORD(RoomNotice, id, name, message, memberIdx, action)
};
// The content of an "EMAIL" mail, as the mail window will read it.
struct LegionNotice {
    std::string id, name, clan, clanName, region, content;
    int gem = 0;
    int64_t ts = 0;
    int msgType = 0;
    KH_RECORD(LegionNotice, id, name, clan, clanName, region, content, gem, ts, msgType)
};

// Every member of `text` read into T; a missing or mistyped member fails.
template <class T>
T Read(const std::string& text) {
    const auto j = json::parse(text, nullptr, false);
    kh_record::ReadError err;
    auto r = kh_record::ParseRecord<T>(j, &err);
    EXPECT_TRUE(r) << err.where << ": " << err.what << " in " << text;
    return r ? *r : T{};
}

struct LobbySandboxShapes : testing_support::SandboxLobbyTest {
    void SetUp() override {
        SandboxLobbyTest::SetUp();
        ASSERT_TRUE(testing_support::LoadLobbyTables());
        PushMsgData::Init();
    }
    void TearDown() override {
        testing_support::ResetLobbyTables();
        SandboxLobbyTest::TearDown();
    }
    // The mails of `who` and their texts read as JSON.
    std::vector<json> Mails(const std::shared_ptr<Player>& who) {
        std::shared_ptr<GetMailsRes> mails;
        EXPECT_EQ(Op(who, "listMails", [&](int& n) { OutsiderIO::GetMailsMsg(Keep(mails, n), who->id); }), 1);
        std::vector<json> out;
        if (mails)
            for (const auto& t : mails->mails) out.push_back(json::parse(t, nullptr, false));
        return out;
    }
    static const json* Category(const std::vector<json>& mails, const std::string& category) {
        for (const auto& m : mails)
            if (m.value("category", "") == category) return &m;
        return nullptr;
    }
};

TEST_F(LobbySandboxShapes, FleetCrewMailDonationAndRoomsReadIntoTheRecords) {
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    auto a = Login("shape-a");
    auto b = Login("shape-b");
    ASSERT_TRUE(a && b);

    // The fleet: one ship per ship of the client's table, four slots each.
    const Dock* dock = &a->dock;
    ASSERT_EQ(dock->ships.size(), so.shipsBase.size());
    for (const auto& s : dock->ships) {
        EXPECT_EQ(s.modules.size(), 4u);
        EXPECT_EQ(s.active.size(), 4u);
    }
    const Crew* crew = &a->crew;
    ASSERT_TRUE(crew && crew->caption);
    EXPECT_EQ(crew->decks.size(), 2u);

    // A build takes the first step of the ship's quality; an enhancement 0.8 of the next step's gold.
    const int q = so.shipsBase[1].quality;
    const auto& steps = so.upgrade[static_cast<size_t>(q)];
    json parts = json::array();
    for (int slot = 0; slot < 4; ++slot) parts.push_back({{"shipId", 1}, {"index", slot}, {"count", steps[0].count + steps[1].count}});
    ASSERT_TRUE(sandbox->World("grant", {{"id", a->id}, {"gold", 100000}, {"parts", parts}}).value("success", false));
    std::shared_ptr<UpgradeShipRes> fleet;
    ASSERT_EQ(Op(a, "buildShip", [&](int& n) { OutsiderIO::BuildShipMsg(Keep(fleet, n), a->id, 1); }), 1);
    ASSERT_TRUE(fleet && fleet->success && fleet->dock);
    const int gold0 = a->gold + 100000;
    EXPECT_EQ(fleet->gold, gold0 - steps[0].gold);
    EXPECT_EQ(fleet->dock->ships[1].level, 1);
    EXPECT_EQ(fleet->dock->ships[1].modules, std::vector<int>(4, steps[1].count));
    ASSERT_EQ(Op(a, "upgradeModule", [&](int& n) { OutsiderIO::UpgradeModuleMsg(Keep(fleet, n), a->id, {0, 2}, 1); }), 1);
    ASSERT_TRUE(fleet->success);
    EXPECT_EQ(fleet->gold, gold0 - steps[0].gold - 2 * static_cast<int>(std::lround(steps[1].gold * 0.8)));
    EXPECT_EQ(fleet->dock->ships[1].active, (std::vector<kh_record::Flag>{true, false, true, false}));

    // The crew: a recruit of offer 0 at its gold price, a key of the client's crew table.
    std::shared_ptr<CrewBuyRes> drawn;
    const int goldBefore = fleet->gold;
    ASSERT_EQ(Op(a, "buyCrew", [&](int& n) { OutsiderIO::BuyCrewMsg(Keep(drawn, n), a->id, 0); }), 1);
    ASSERT_TRUE(drawn && drawn->success && drawn->item && drawn->crew);
    EXPECT_EQ(drawn->gold, goldBefore - so.shop.gainCrew[0].gold);
    ASSERT_EQ(drawn->crewContent.size(), 1u);
    EXPECT_TRUE(CrewDB::crewDic.count(drawn->crewContent[0])) << drawn->crewContent[0];
    EXPECT_EQ(drawn->item->crew[drawn->crewContent[0]], 1);

    // A player mail with gems: an "EMAIL" mail of type 15.
    ASSERT_TRUE(sandbox->World("grant", {{"id", a->id}, {"gem", 500}}).value("success", false));
    std::shared_ptr<RechargeRes> sent;
    ASSERT_EQ(Op(a, "sendMail", [&](int& n) { OutsiderIO::SendMailMsg(Keep(sent, n), a->id, b->id, "fair winds", 7); }), 1);
    ASSERT_TRUE(sent && sent->success);
    auto mails = Mails(b);
    const json* email = Category(mails, "EMAIL");
    ASSERT_TRUE(email);
    EXPECT_FALSE(email->value("mailId", "").empty());
    const auto notice = Read<LegionNotice>(email->at("content").dump());
    EXPECT_EQ(notice.msgType, 15);
    EXPECT_EQ(notice.gem, 7);
    EXPECT_EQ(notice.id, a->id);
    EXPECT_EQ(notice.content, "fair winds");

    // A part donation: B asks, A gives; B's push handler writes B's new part
    // count into B's fleet and queues the donation; B's mailbox holds its notice.
    std::shared_ptr<ResponsePackage> made;
    ASSERT_EQ(Op(a, "createClan", [&](int& n) { OutsiderIO::CreateClanMsg(Keep(made, n), 0, a->id, "Shapes", "", "DE", 0, 0); }), 1);
    const std::string clanId = made ? made->data.value("clan", "") : "";
    ASSERT_FALSE(clanId.empty());
    ASSERT_EQ(Op(b, "joinClan", [&](int& n) { OutsiderIO::JoinClanMsg([&](auto) { ++n; }, b->id, clanId); }), 1);
    std::shared_ptr<Daily> asked;
    ASSERT_EQ(Op(b, "request", [&](int& n) { OutsiderIO::ReqeustStuffMsg(Keep(asked, n), b->id, 0, 1); }), 1);
    ASSERT_TRUE(sandbox->World("grant", {{"id", a->id}, {"parts", {{{"shipId", 0}, {"index", 1}, {"count", 3}}}}})
                    .value("success", false));
    ChatSocket::AddNewMsgListenner("PushMsgData", [](const BatAction& e) { PushMsgData::AddNewMsg(e); });
    ListenPush(b->id);
    ASSERT_TRUE(PumpUntil([] { return ChatSocket::IsOpen(); }));
    // The push handler works on B's profile whoever sends the next request.
    PlayerSession::player = b;
    std::shared_ptr<ResponsePackage> donated;
    ASSERT_EQ(Op(b, "donate", [&](int& n) { OutsiderIO::DonateStuffMsg(Keep(donated, n), a->id, b->id, 0, 1, 3); }), 1);
    ASSERT_TRUE(Heard("NEW_DONATE"));
    PlayerSession::player = current;
    auto rev = PushMsgData::GetDonateRev();
    ASSERT_TRUE(rev) << lastPush["NEW_DONATE"].dump();
    EXPECT_EQ(rev->id, b->id);
    EXPECT_EQ(rev->from, a->id);
    EXPECT_EQ(rev->parts, 3);
    EXPECT_EQ(rev->donateCount, 3);
    EXPECT_EQ(rev->moduleIdx, 1);
    EXPECT_EQ(b->dock.ships[0].modules[1], 3);
    mails = Mails(b);
    const json* donation = Category(mails, "DONATE");
    ASSERT_TRUE(donation);
    auto dn = kh_record::ParseRecord<DonateNotice>(donation->at("content"));
    ASSERT_TRUE(dn) << donation->dump();
    EXPECT_EQ(dn->from, a->id);
    EXPECT_EQ(dn->realCount, 3);
    b->AddDonateNotices(*dn);
    EXPECT_EQ(b->donateNotices.size(), 1u);

    // An order mail carries no receipt: saved back as the mailbox does, it
    // stays pending until the server's time comes, and is then settled.
    const json om = sandbox->World("order-mail", {{"id", b->id}, {"productId", "diamonds_500"}, {"payAfter", 120}});
    ASSERT_TRUE(om.value("success", false)) << om.dump();
    mails = Mails(b);
    const json* orderMail = Category(mails, "ORDER");
    ASSERT_TRUE(orderMail);
    OrderStruct order;
    order.iapType = "app";
    order.productKey = orderMail->value("productId", "");
    order.transcationId = orderMail->value("transId", "");
    order.receipt = "";
    order.times = std::to_string(GameTime::getTime());
    EXPECT_EQ(order.productKey, "diamonds_500");
    std::shared_ptr<OrderRes> saved;
    ASSERT_EQ(Op(b, "saveOrder", [&](int& n) { OutsiderIO::SaveOrder(Keep(saved, n), order); }), 1);
    ASSERT_TRUE(saved && saved->success);
    std::shared_ptr<IAPRes> paid;
    auto poll = [&] {
        return Op(b, "pollingOrder",
                  [&](int& n) { OutsiderIO::PollingOrder(Keep(paid, n), *order.transcationId, "", "", *order.times); });
    };
    ASSERT_EQ(poll(), 1);
    EXPECT_EQ(paid->status, 0);
    ASSERT_GT(sandbox->AdvanceClock(120), 0);
    ASSERT_EQ(poll(), 1);
    EXPECT_EQ(paid->status, 1);
    ASSERT_TRUE(paid->packContent);
    EXPECT_EQ(paid->packContent->gem, GameDB::gameBase.PRODUCT.Get("diamonds_500")->gem);
    mails = Mails(b);
    const json* payment = Category(mails, "PAYMENT");
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->at("content").value("productId", ""), "diamonds_500");

    // Rooms: ten slots in two sides, the host as leader, a protected room's
    // mark, an expiry ahead of the server time; the host's slot operations.
    std::shared_ptr<RoomIdRes> room;
    ASSERT_EQ(Op(a, "createRoom", [&](int& n) { OutsiderIO::CreateRoomMsg(Keep(room, n), a->id, "1234"); }), 1);
    ASSERT_TRUE(room && room->success);
    EXPECT_EQ(room->teamMode, 1);
    std::shared_ptr<ListRoomsRes> list;
    ASSERT_EQ(Op(b, "listRooms", [&](int& n) { OutsiderIO::GetListRoomsMsg(Keep(list, n), b->id, 0); }), 1);
    ASSERT_EQ(list->rooms.size(), 1u);
    auto listed = Read<RoomInfo>(list->rooms[0]);
    EXPECT_EQ(listed.roomId, room->roomId);
    EXPECT_EQ(listed.leader, a->id);
    EXPECT_FALSE(listed.password.empty());
    EXPECT_NE(listed.password, "1234");  // the code itself stays on the server
    EXPECT_GT(listed.ts, GameTime::getTime());
    ASSERT_EQ(listed.players.size(), 10u);
    EXPECT_EQ(listed.players[0].id, a->id);
    EXPECT_EQ(listed.players[0].status, 1);
    EXPECT_EQ(listed.players[9].status, 0);
    ASSERT_EQ(Op(b, "joinRoom", [&](int& n) { OutsiderIO::JoinRoomMsg(Keep(room, n), b->id, room->roomId, "1234"); }), 1);
    ASSERT_TRUE(room->success);
    std::shared_ptr<GetRoomRes> got;
    ASSERT_EQ(Op(a, "changeRoomMember",
                 [&](int& n) { OutsiderIO::ChangeRoomMemberMsg(Keep(got, n), a->id, room->roomId, 1, 0); }),
              1);
    ASSERT_TRUE(got && got->room);
    auto moved = Read<RoomInfo>(*got->room);
    EXPECT_EQ(moved.players[5].id, b->id);  // to the other side
    EXPECT_EQ(moved.players[5].clan, clanId);
    ASSERT_EQ(Op(a, "changeRoomMember",
                 [&](int& n) { OutsiderIO::ChangeRoomMemberMsg(Keep(got, n), a->id, room->roomId, 2, 3); }),
              1);
    EXPECT_EQ(Read<RoomInfo>(*got->room).players[2].status, 2);  // closed
    std::shared_ptr<GetRoomNoticeRes> notes;
    ASSERT_EQ(Op(b, "listRoomMsg", [&](int& n) { OutsiderIO::GetRoomNoticeMsg(Keep(notes, n), b->id, room->roomId, 0, 1); }), 1);
    ASSERT_EQ(notes->messages.size(), 3u);
    EXPECT_EQ(notes->total, 3);
    std::vector<int> actions;
    for (const auto& t : notes->messages) actions.push_back(Read<RoomNotice>(t).action);
    EXPECT_EQ(actions, (std::vector<int>{1, 5, 5}));
    EXPECT_EQ(Read<RoomNotice>(notes->messages[1]).memberIdx, 5);
}

}  // namespace
