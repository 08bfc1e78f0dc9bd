// Every lobby operation against the sandbox lobby over HTTPS, by two players
// of one world: each reply lands in its record and its callback runs once
// (or not at all where its handler gates on "success"). Player B listens on
// the push socket and hears what A does to the legion, the room and the team.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "session/BattleResultApply.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "tests/support/SandboxLobby.h"

namespace {

using nlohmann::json;
using testing_support::Keep;

// Adds nothing of its own: the sandbox, the logins, the push log and Op come from the base
// fixture.
struct LobbyOps : testing_support::SandboxLobbyTest {};

// One long sequence on purpose of its state: later sections use what earlier ones left behind,
// such as the gems granted before the shop calls, the legion that the part request is posted in,
// and the legion that the challenges run between. Moving a section means checking what it leaned
// on. Expected counts are callback runs, so 1 says that the reply was delivered, not that the
// operation succeeded.
TEST_F(LobbyOps, EveryOperationAgainstTheSandboxWorld) {
    // The process id goes into account names, legion names, the order's transaction id and the
    // social ids, so that a second run does not meet the records of the first.
    const std::string run = std::to_string(::getpid());
    auto a = Login("it-a-" + run);
    auto b = Login("it-b-" + run);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->id, b->id);
    std::set<std::string> covered;
    // Runs the call through Op and notes its path for the tally at the end. The result is how
    // often the callback bumped the counter, so a refused operation gives 1 where the handler
    // passes refusals on and 0 where it drops them.
    auto op = [&](const std::shared_ptr<Player>& who, const std::string& path, const std::function<void(int&)>& call) {
        covered.insert(path);
        return Op(who, path, call);
    };
    // Builds a callback that takes whatever arguments the operation hands over, ignores them and
    // bumps the counter. It holds n by reference, so it is meant for use inside the one op call
    // that supplied n.
    auto count = [](int& n) { return [&n](auto&&...) { ++n; }; };

    // B listens on the push socket.
    ListenPush(b->id);

    // --- profile, guide, notices
    std::shared_ptr<ChangeNameRes> name;
    // The new name is looked up twice more: when B reads A's record, and after A logs in again at
    // the end.
    EXPECT_EQ(op(a, "rename", [&](int& n) { OutsiderIO::RenameMsg(Keep(name, n), a->id, "Ann", "DE"); }), 1);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->success);
    EXPECT_EQ(name->name, "Ann");
    EXPECT_EQ(op(a, "changeGuide", [&](int& n) { OutsiderIO::ChangeGuideMsg(count(n), a->id, "100000000000000"); }), 1);
    EXPECT_EQ(op(a, "updatePersonal", [&](int& n) { OutsiderIO::UpdatePersonalMsg(count(n), a->id, Personal{}); }), 1);
    std::shared_ptr<RechargeRes> account;
    EXPECT_EQ(op(a, "getPlayerAccount", [&](int& n) { OutsiderIO::GetPlayerAccountMsg(Keep(account, n), a->id); }), 1);
    ASSERT_TRUE(account);
    // Compares the balance held by the lobby with the one A's login brought, before the reward,
    // shop and legion calls that follow.
    EXPECT_EQ(account->gem, a->gem);
    EXPECT_EQ(op(a, "getAdReward", [&](int& n) { OutsiderIO::GetAdRewardMsg(count(n), a->id); }), 1);
    EXPECT_EQ(op(a, "getRoadRewards", [&](int& n) { OutsiderIO::GetRoadRewardMsg(count(n), a->id); }), 1);
    EXPECT_EQ(op(a, "getNewQuestInfo", [&](int& n) { OutsiderIO::GetNewQuestInfoMsg(count(n), a->id); }), 1);
    EXPECT_EQ(op(a, "changeNewQuest", [&](int& n) { OutsiderIO::ChangeNewQuestMsg(count(n), a->id, 0); }), 1);
    std::shared_ptr<GetCheckinRewardRes> checkin;
    EXPECT_EQ(op(a, "getCheckinReward", [&](int& n) { OutsiderIO::GetCheckinRewardMsg(Keep(checkin, n), a->id); }), 1);
    ASSERT_TRUE(checkin && checkin->daily && checkin->daily->checkin);
    // Taking the reward uses up the check-in, so the daily record that comes back shows it as no
    // longer active.
    EXPECT_FALSE(checkin->daily->checkin->active);
    std::shared_ptr<GetPlayerRewardRes> reward;
    EXPECT_EQ(op(a, "getPlayerReward", [&](int& n) { OutsiderIO::GetPlayerRewardMsg(Keep(reward, n), a->id, 0); }), 1);
    ASSERT_TRUE(reward);
    EXPECT_FALSE(reward->success);  // the mailbox holds no reward 0: refused, still delivered
    std::shared_ptr<GetNoticeContent> notices;
    EXPECT_EQ(op(a, "getNoticeContent",
                 [&](int& n) { OutsiderIO::GetNoticeContentMsg(Keep(notices, n), a->id, "en", {"n1", "n2"}); }),
              1);
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->notices.size(), 2u);

    // --- mail and the block list
    std::shared_ptr<RechargeRes> mailed;
    EXPECT_EQ(op(a, "sendMail", [&](int& n) { OutsiderIO::SendMailMsg(Keep(mailed, n), a->id, b->id, "hi", 5); }), 1);
    ASSERT_TRUE(mailed && mailed->success);
    EXPECT_TRUE(Heard("NEW_MAIL"));
    std::shared_ptr<GetMailsRes> mails;
    EXPECT_EQ(op(b, "listMails", [&](int& n) { OutsiderIO::GetMailsMsg(Keep(mails, n), b->id); }), 1);
    ASSERT_TRUE(mails);
    ASSERT_EQ(mails->mails.size(), 1u);
    // Mails arrive as JSON texts, not as records, so the id needed for the removal has to be
    // parsed out. The size check above keeps the index valid.
    const std::string mailId = json::parse(mails->mails[0]).value("mailId", "");
    EXPECT_EQ(op(b, "removeMails", [&](int& n) { OutsiderIO::RemoveMailsMsg(Keep(mails, n), b->id, {mailId}); }), 1);
    // The removal's reply replaces the earlier list in the same variable, so this looks at what is
    // left in the mailbox, not at the old reply.
    EXPECT_TRUE(mails->mails.empty());
    EXPECT_EQ(op(b, "reportSpan", [&](int& n) { OutsiderIO::GetReportSpanMsg(count(n), b->id, a->id); }), 1);
    std::shared_ptr<GetSpansRes> spans;
    EXPECT_EQ(op(b, "listSpans", [&](int& n) { OutsiderIO::GetListSpansMsg(Keep(spans, n), b->id); }), 1);
    ASSERT_TRUE(spans && spans->spans.size() == 1u);
    // Takes A off B's list again. The block would otherwise last through the sections below, where
    // the two players keep dealing with each other.
    EXPECT_EQ(op(b, "removeSpan", [&](int& n) { OutsiderIO::RemoveSpanMsg(Keep(spans, n), b->id, a->id); }), 1);
    EXPECT_TRUE(spans->spans.empty());
    std::shared_ptr<IAPRes> gift;
    EXPECT_EQ(op(a, "giftCode", [&](int& n) { OutsiderIO::SendGiftCodeMsg(Keep(gift, n), a->id, "sandbox-gift"); }), 1);
    ASSERT_TRUE(gift && gift->success);
    ASSERT_TRUE(gift->packContent);  // the goods, as a store purchase hands them over
    EXPECT_EQ(gift->packContent->gem, 50);
    // The same code a second time: the callback still runs, hence 1, but success is now false.
    // Keep has replaced the first reply, so the goods had to be checked before this call.
    EXPECT_EQ(op(a, "giftCode", [&](int& n) { OutsiderIO::SendGiftCodeMsg(Keep(gift, n), a->id, "sandbox-gift"); }), 1);
    EXPECT_FALSE(gift->success);

    // --- store orders, settled against the sandbox's own receipt
    const json receipt = sandbox->World("receipt", {{"productId", "diamonds_80"}});
    ASSERT_TRUE(receipt.value("success", false));
    OrderStruct order;
    order.iapType = "store";
    order.productKey = "diamonds_80";
    order.transcationId = "T-" + run;
    order.receipt = receipt["receipt"].get<std::string>();
    std::shared_ptr<OrderRes> orders;
    EXPECT_EQ(op(a, "saveOrder", [&](int& n) { OutsiderIO::SaveOrder(Keep(orders, n), order); }), 1);
    EXPECT_EQ(op(a, "requestOrder", [&](int& n) { OutsiderIO::RequestOrder(Keep(orders, n)); }), 1);
    ASSERT_TRUE(orders && orders->orders.size() == 1u);
    EXPECT_EQ(orders->orders[0].transcationId, order.transcationId);
    std::shared_ptr<IAPRes> paid;
    EXPECT_EQ(op(a, "pollingOrder",
                 [&](int& n) {
                     // The transaction id and the receipt are optional fields and are dereferenced
                     // here, so both must have been set on the order beforehand.
                     OutsiderIO::PollingOrder(Keep(paid, n), *order.transcationId, *order.receipt,
                                              receipt["sign"].get<std::string>(), "");
                 }),
              1);
    ASSERT_TRUE(paid && paid->packContent);
    EXPECT_EQ(paid->status, 1);
    EXPECT_EQ(paid->packContent->gem, 80);
    EXPECT_EQ(op(a, "removeOrder", [&](int& n) { OutsiderIO::RemoveOrder(count(n), order); }), 1);
    // The receipt is the same good one but the signature is not. The reply is still delivered, and
    // its status is 3 where the settled order had 1.
    EXPECT_EQ(op(a, "verifyOrder", [&](int& n) { OutsiderIO::VerifyOrder(Keep(paid, n), *order.receipt, "bad"); }), 1);
    EXPECT_EQ(paid->status, 3);
    EXPECT_EQ(op(a, "createOrder",
                 [&](int& n) { OutsiderIO::CreateOrder("pk", a->id, "diamonds_80", "", "r", Keep(paid, n), false); }),
              1);
    std::shared_ptr<CreateOrderRes> prepared;
    EXPECT_EQ(op(a, "prepareOrder", [&](int& n) { OutsiderIO::PrepareOrder(Keep(prepared, n), "diamonds_80"); }), 1);
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->transId.empty());
    EXPECT_EQ(op(a, "signHuaweiAbroad", [&](int& n) { OutsiderIO::SignHuaweiAbroad(Keep(orders, n), "{}"); }), 1);
    EXPECT_FALSE(orders->orderId.empty());

    // --- accounts
    LoginInfo social;
    social.loginType = 2;
    social.gameId.openId = "open-" + run;
    EXPECT_EQ(op(a, "findSocial", [&](int& n) { OutsiderIO::FindSocial(count(n), social); }), 1);
    std::shared_ptr<SocialRes> bound;
    // The lookup above runs before this social id belongs to anybody; binding then ties it to A,
    // and the reply names A as its owner.
    EXPECT_EQ(op(a, "bindSocial", [&](int& n) { OutsiderIO::BindSocail(Keep(bound, n), social); }), 1);
    ASSERT_TRUE(bound && bound->social);
    EXPECT_EQ(bound->social->id, a->id);
    // Starts with a value, so the EXPECT_FALSE below passes only if the callback really delivered
    // an empty owner; an untouched variable would fail.
    std::optional<std::string> owner = "unset";
    EXPECT_EQ(op(a, "findGameCenter",
                 [&](int& n) {
                     // The comma keeps both steps in one statement: the result is stored first and
                     // then the counter goes up, so a counted callback has its value in place.
                     OutsiderIO::FindGameCenter([&](std::optional<std::string> o) { owner = o, ++n; }, "gc-" + run);
                 }),
              1);
    EXPECT_FALSE(owner);
    bool isBound = false;
    EXPECT_EQ(op(a, "bindGameCenter",
                 [&](int& n) {
                     OutsiderIO::BindGameCenter([&](const std::string&, bool ok) { isBound = ok, ++n; }, a->id,
                                                "gc-" + run);
                 }),
              1);
    EXPECT_TRUE(isBound);
    EXPECT_EQ(op(b, "bindGameCenter",
                 [&](int& n) {
                     // The same id that A has just bound. The variable still holds true from A's
                     // call, so the false checked below must come from this reply.
                     OutsiderIO::BindGameCenter([&](const std::string&, bool ok) { isBound = ok, ++n; }, b->id,
                                                "gc-" + run);
                 }),
              1);
    EXPECT_FALSE(isBound);  // held by A: refused
    std::shared_ptr<Player> other;
    EXPECT_EQ(op(b, "getPlayerInfo", [&](int& n) { OutsiderIO::GetPlayerInfo(Keep(other, n), a->id); }), 1);
    ASSERT_TRUE(other);
    // B reads the name through the lobby, which shows that the rename was stored there and not
    // just echoed to A.
    EXPECT_EQ(other->name, "Ann");

    // --- matchmaking: one "WAIT", then the battle server's address
    EXPECT_EQ(op(a, "joinMatch", [&](int& n) { OutsiderIO::JoinMatchMsg(count(n), a->id); }), 1);
    std::shared_ptr<PollingMatchRes> poll;
    EXPECT_EQ(op(a, "pollingMatch", [&](int& n) { OutsiderIO::PollingMatchMsg(Keep(poll, n), a->id); }), 1);
    EXPECT_EQ(poll->serverUrl, "WAIT");
    EXPECT_EQ(op(a, "pollingMatch", [&](int& n) { OutsiderIO::PollingMatchMsg(Keep(poll, n), a->id); }), 1);
    // The port is asked of the sandbox, so the test does not depend on a fixed one.
    EXPECT_EQ(poll->serverUrl, "127.0.0.1:" + std::to_string(sandbox->Port("battle")));

    // --- a won battle brings a chest; its timer starts, then it opens for diamonds
    ASSERT_TRUE(sandbox->World("result", {{"id", a->id}, {"win", true}}).value("success", false));
    std::shared_ptr<RefreshInfoRes> result;
    EXPECT_EQ(op(a, "getBattleResult", [&](int& n) { OutsiderIO::GetBattleResultMsg(Keep(result, n), a->id, true); }), 1);
    ASSERT_TRUE(result && result->bonus);
    // Ends as the index of the last filled slot: with only slot 1 filled it becomes 1, with slots
    // 0 and 2 filled it becomes 2. With none filled it stays -1, and the assertion stops the test
    // before the index is cast to an unsigned type.
    int slot = -1;
    for (size_t i = 0; i < result->bonus->chests.size(); ++i)
        if (!result->bonus->chests[i].empty) slot = static_cast<int>(i);
    ASSERT_GE(slot, 0);
    std::shared_ptr<SignChestRes> signedChest;
    EXPECT_EQ(op(a, "signChest", [&](int& n) { OutsiderIO::SignChestMsg(Keep(signedChest, n), a->id, slot); }), 1);
    ASSERT_TRUE(signedChest && signedChest->bonus);
    // A timestamp above zero shows that the chest's timer has started.
    EXPECT_GT(signedChest->bonus->chests[static_cast<size_t>(slot)].ts, 0);
    std::shared_ptr<OpenChestRes> opened;
    EXPECT_EQ(op(a, "openChest", [&](int& n) { OutsiderIO::OpenChestMsg(Keep(opened, n), a->id, slot, 0); }), 1);
    ASSERT_TRUE(opened && opened->success && opened->packContent);
    // The opened chest leaves its place in the vector and is marked empty, so the same index is
    // still valid here.
    EXPECT_TRUE(opened->bonus->chests[static_cast<size_t>(slot)].empty);

    // --- fleet, crew, shop
    ASSERT_TRUE(sandbox->World("grant", {{"id", a->id}, {"gold", 5000}, {"gem", 2000}, {"dust", 6000},
                                  {"parts", {{{"shipId", 1}, {"index", 0}, {"count", 5}}, {{"shipId", 1}, {"index", 1}, {"count", 5}},
                                             {{"shipId", 1}, {"index", 2}, {"count", 5}}, {{"shipId", 1}, {"index", 3}, {"count", 5}},
                                             {{"shipId", 0}, {"index", 0}, {"count", 8}}}}})
                    .value("success", false));
    std::shared_ptr<UpgradeShipRes> fleet;
    EXPECT_EQ(op(a, "buildShip", [&](int& n) { OutsiderIO::BuildShipMsg(Keep(fleet, n), a->id, 1); }), 1);
    ASSERT_TRUE(fleet && fleet->success && fleet->dock);
    EXPECT_EQ(fleet->dock->ships[1].level, 1);
    EXPECT_EQ(op(a, "upgradeModule", [&](int& n) { OutsiderIO::UpgradeModuleMsg(Keep(fleet, n), a->id, {0}, 0); }), 1);
    EXPECT_TRUE(fleet->success);
    EXPECT_EQ(op(a, "upgradeShip", [&](int& n) { OutsiderIO::UpgradeShipMsg(Keep(fleet, n), a->id, 0); }), 1);
    EXPECT_FALSE(fleet->success);  // not every slot is active yet
    EXPECT_EQ(op(a, "sellModule", [&](int& n) { OutsiderIO::SellModuleMsg(count(n), a->id, 5); }), 1);
    std::shared_ptr<CrewRenameRes> deckName;
    EXPECT_EQ(op(a, "renameDeck", [&](int& n) { OutsiderIO::RenameDeckMsg(Keep(deckName, n), a->id, 1, "Night"); }), 1);
    EXPECT_EQ(deckName->name, "Night");
    std::shared_ptr<CrewBuyRes> drawn;
    EXPECT_EQ(op(a, "buyCrew", [&](int& n) { OutsiderIO::BuyCrewMsg(Keep(drawn, n), a->id, 0); }), 1);
    ASSERT_TRUE(drawn && drawn->success);
    ASSERT_EQ(drawn->crewContent.size(), 1u);
    // The key is taken from the reply, since the test does not fix which crew the draw brings; the
    // deployment below must use one that A really holds.
    const std::string crewKey = drawn->crewContent[0];
    // The second deck carries the name that index 1 was given by the rename above. Both decks are
    // sent again when the crew is destroyed.
    Deck d1{"Deck 1", {crewKey, "", ""}}, d2{"Night", {"", "", ""}};
    std::shared_ptr<CrewDeployRes> deployed;
    EXPECT_EQ(op(a, "deployCrews", [&](int& n) { OutsiderIO::DeployCrewMsg(Keep(deployed, n), a->id, {d1, d2}, true); }), 1);
    ASSERT_TRUE(deployed && deployed->success && deployed->crew);
    EXPECT_EQ(deployed->crew->decks[0].crews[0], crewKey);
    std::shared_ptr<CrewDealRes> dealt;
    EXPECT_EQ(op(a, "createCrew", [&](int& n) { OutsiderIO::CreateCrewMsg(Keep(dealt, n), a->id, "crew_0_1"); }), 1);
    EXPECT_TRUE(dealt->success);
    // Destroys one of the crew made just above, so creation has to come first.
    EXPECT_EQ(op(a, "destroyCrew",
                 [&](int& n) { OutsiderIO::DestroyCrewMsg(Keep(dealt, n), a->id, {{"crew_0_1", 1}}, {d1, d2}); }),
              1);
    EXPECT_TRUE(dealt->success);
    EXPECT_EQ(op(a, "refreshShop", [&](int& n) { OutsiderIO::RefreshShopMsg(count(n), a->id); }), 1);
    std::shared_ptr<BuyModuleRes> bought;
    EXPECT_EQ(op(a, "buyModule", [&](int& n) { OutsiderIO::BuyModuleMsg(Keep(bought, n), a->id, 0, 2); }), 1);
    EXPECT_TRUE(bought->success);
    // The first ship's pack on offer for slot 0, once.
    ASSERT_TRUE(bought->dock);
    // Copied out as a number because the next call replaces the whole reply. The check afterwards
    // asks only for more than this, so it holds whatever amount the pack contains.
    const int packed = bought->dock->ships[0].modules[0];
    EXPECT_EQ(op(a, "buyShip", [&](int& n) { OutsiderIO::BuyShipMsg(Keep(bought, n), a->id, 0, 0); }), 1);
    ASSERT_TRUE(bought->success && bought->dock);
    EXPECT_GT(bought->dock->ships[0].modules[0], packed);
    EXPECT_FALSE(bought->dock->ships[0].CheckShipPartCanBuy(0));
    // Buying the same pack again is refused, as the local check on the dock already foretold; the
    // refusal is delivered, so the count is still 1.
    EXPECT_EQ(op(a, "buyShip", [&](int& n) { OutsiderIO::BuyShipMsg(Keep(bought, n), a->id, 0, 0); }), 1);
    EXPECT_FALSE(bought->success);
    EXPECT_EQ(op(a, "buyItem", [&](int& n) { OutsiderIO::BuyItemMsg(count(n), a->id, "repair", 2); }), 1);
    EXPECT_EQ(op(a, "buyChest", [&](int& n) { OutsiderIO::BuyChestMsg(count(n), a->id, "gold"); }), 1);
    EXPECT_EQ(op(a, "recharge", [&](int& n) { OutsiderIO::RechargeMsg(count(n), a->id, 0); }), 1);
    EXPECT_EQ(op(a, "achievement", [&](int& n) { OutsiderIO::AchievementMsg(count(n), a->id, 0, "ever"); }), 1);
    std::shared_ptr<ExchangeRes> exchanged;
    EXPECT_EQ(op(a, "exchange", [&](int& n) { OutsiderIO::ExchangeMsg(Keep(exchanged, n), a->id, 0); }), 1);
    EXPECT_TRUE(exchanged->success);
    std::shared_ptr<TopPlayers> top;
    EXPECT_EQ(op(a, "listTopPlayer", [&](int& n) { OutsiderIO::ListTopPlayerMsg(Keep(top, n), a->id, "GLOBAL", 0); }), 1);
    ASSERT_TRUE(top);
    // A lower bound, because A and B are both in this world but other players may be too.
    EXPECT_GE(top->players.size(), 2u);

    // --- a legion: A makes it, B joins; B hears A's chat line
    std::shared_ptr<ResponsePackage> made;
    EXPECT_EQ(op(a, "createClan",
                 [&](int& n) { OutsiderIO::CreateClanMsg(Keep(made, n), 3, a->id, "Harbor" + run, "d", "DE", 0, 0); }),
              1);
    ASSERT_TRUE(made);
    // Kept apart from the reply, since the variable is reused for B's own legion later while this
    // id is needed to the very end.
    const std::string clanId = made->data.value("clan", "");
    ASSERT_FALSE(clanId.empty());
    std::vector<ClanInfo> clans;
    EXPECT_EQ(op(b, "listClan", [&](int& n) { OutsiderIO::ListClanMsg([&](auto l) { clans = l, ++n; }, b->id, 0, "DE"); }), 1);
    EXPECT_FALSE(clans.empty());
    EXPECT_EQ(op(b, "searchClan",
                 [&](int& n) {
                     // The query is in lower case and lacks the run's number, yet must find the
                     // one legion whose name starts with "Harbor".
                     OutsiderIO::SearchClanMsg([&](auto l) { clans = l, ++n; }, b->id, "harbor", "GLOBAL", 0, 30, 0, true);
                 }),
              1);
    ASSERT_EQ(clans.size(), 1u);
    std::shared_ptr<ClanInfo> info;
    EXPECT_EQ(op(b, "findClan", [&](int& n) { OutsiderIO::FindClanMsg(Keep(info, n), b->id, clanId); }), 1);
    // B has not joined yet, so the founder is the only member.
    EXPECT_EQ(info->members, 1);
    // An unknown legion is a case where the handler drops the reply: the callback does not run,
    // and info keeps the record from the call before.
    EXPECT_EQ(op(b, "findClan", [&](int& n) { OutsiderIO::FindClanMsg(Keep(info, n), b->id, "nope"); }), 0);
    EXPECT_EQ(op(a, "editClan",
                 [&](int& n) {
                     OutsiderIO::EditClanMsg(Keep(info, n), 3, a->id, "Harbor" + run, "new", "DE", 0, 0, "Harbor" + run, "DE");
                 }),
              1);
    EXPECT_EQ(info->description, "new");
    EXPECT_EQ(op(b, "joinClan", [&](int& n) { OutsiderIO::JoinClanMsg(count(n), b->id, clanId); }), 1);
    // Emptied right before the chat line is sent, so that Heard cannot be satisfied by a push from
    // an earlier step. The same is done before the later waits that could meet an old push.
    pushes.clear();
    // Sending a chat line reports nothing back to its caller, so the counter is left unused and 0
    // is expected. The push to B and the feed read below are what prove that the line arrived.
    EXPECT_EQ(op(a, "newChatMsg", [&](int&) { OutsiderIO::SendChatMsg(a->id, "ahoy"); }), 0);
    EXPECT_TRUE(Heard("NEW_MSG"));
    std::optional<std::vector<std::string>> feed;
    int lastIdx = 0;
    EXPECT_EQ(op(b, "getChatMsg",
                 [&](int& n) { OutsiderIO::GetChatMsg([&](auto m, int idx) { feed = m, lastIdx = idx, ++n; }, clanId, 0); }),
              1);
    // The feed is optional, and it is dereferenced in the loop below, so an empty answer has to
    // end the test here.
    ASSERT_TRUE(feed);
    bool sawLine = false;
    // Only a chat line's "msg" is its text; a legion line's (the edit above) is a record.
    for (const auto& text : *feed) {
        const json line = json::parse(text);
        // The type is tested first for a reason: reading "msg" as text throws when it holds a
        // record, and the short circuit keeps such lines away from it. A line without a type reads
        // as -1, so it is not mistaken for a chat line, whose type is 0.
        sawLine |= line.value("msgType", -1) == 0 && line.value("msg", "") == "ahoy";
    }
    EXPECT_TRUE(sawLine);
    EXPECT_GT(lastIdx, 0);
    std::vector<PlayerMember> members;
    EXPECT_EQ(op(a, "listMembers", [&](int& n) { OutsiderIO::ListMemberMsg([&](auto l) { members = l, ++n; }, a->id, clanId); }), 1);
    EXPECT_EQ(members.size(), 2u);
    std::shared_ptr<Player> promoted;
    EXPECT_EQ(op(a, "promoteMember", [&](int& n) { OutsiderIO::PromoteMemberMsg(Keep(promoted, n), a->id, b->id); }), 1);
    EXPECT_EQ(promoted->job, 4);  // a Recruit promoted is a Regular
    EXPECT_TRUE(Heard("CLAN_JOB"));
    EXPECT_EQ(op(a, "demoteMember", [&](int& n) { OutsiderIO::DemoteMemberMsg(Keep(promoted, n), a->id, b->id); }), 1);
    // The demotion undoes the promotion exactly: from 0 to 4 and back to 0.
    EXPECT_EQ(promoted->job, 0);
    EXPECT_EQ(op(a, "findPlayer", [&](int& n) { OutsiderIO::GetUserInfo(count(n), b->id); }), 1);

    // --- a part request of B, answered by A; B hears the donation
    std::shared_ptr<Daily> requested;
    EXPECT_EQ(op(b, "request", [&](int& n) { OutsiderIO::ReqeustStuffMsg(Keep(requested, n), b->id, 0, 0); }), 1);
    ASSERT_TRUE(requested);
    EXPECT_GT(requested->requestTs, 0);
    // B's first request is still open, so a second one is refused, and this handler does not pass
    // refusals on: no callback, count 0.
    EXPECT_EQ(op(b, "request", [&](int& n) { OutsiderIO::ReqeustStuffMsg(Keep(requested, n), b->id, 0, 0); }), 0);
    RequestMsg card;
    EXPECT_EQ(op(b, "getChatMsg",
                 [&](int& n) {
                     OutsiderIO::GetChatMsg(
                         [&](auto m, int) {
                             // An absent feed is treated as an empty one, and the counter goes up
                             // once after the loop, however many lines there are. With several
                             // matching lines the last would stay in card.
                             for (const auto& text : m.value_or(std::vector<std::string>{})) {
                                 auto j = json::parse(text);
                                 if (j.value("msgType", 0) == 6) kh_record::ReadRecord(j, card);
                             }
                             ++n;
                         },
                         clanId, 0);
                 }),
              1);
    // Makes sure that a request was found in the feed, as card goes on to listDonate below.
    ASSERT_EQ(card.msgType, 6);
    pushes.clear();
    std::shared_ptr<ResponsePackage> donated;
    EXPECT_EQ(op(a, "donate", [&](int& n) { OutsiderIO::DonateStuffMsg(Keep(donated, n), a->id, b->id, 0, 0, 2); }), 1);
    ASSERT_TRUE(donated);
    // Waits for the push before its content is read. A gives 2 of the 10 parts that B asked for,
    // so the push has to report 8 missing and 2 given.
    EXPECT_TRUE(Heard("NEW_DONATE"));
    EXPECT_EQ(lastPush["NEW_DONATE"].value("id", ""), b->id);  // the requester
    EXPECT_EQ(lastPush["NEW_DONATE"].value("count", 0), 8);   // still missing of 10
    EXPECT_EQ(lastPush["NEW_DONATE"].value("realCount", 0), 2);
    std::vector<DonateReceive> donates;
    EXPECT_EQ(op(b, "listDonate",
                 [&](int& n) { OutsiderIO::N_ListDonateMsg([&](auto l, int64_t) { donates = l, ++n; }, b->id, {card}); }),
              1);
    ASSERT_EQ(donates.size(), 1u);
    EXPECT_EQ(donates[0].count, 8);
    // The same path through its other entry point, which names the requester and the part instead
    // of passing the request line. The set of covered paths counts the two calls as one.
    EXPECT_EQ(op(b, "listDonate",
                 [&](int& n) {
                     OutsiderIO::ListDonateMsg([&](auto l, int64_t) { donates = l, ++n; }, b->id,
                                               {DonateOption{b->id, 0, 0}});
                 }),
              1);

    // --- a team: A opens it with a code, B joins with it; B hears the change
    ASSERT_TRUE(sandbox->World("grant", {{"id", b->id}, {"ships", {0}}}).value("success", false));
    std::shared_ptr<CreateTeamRes> team;
    EXPECT_EQ(op(a, "createTeam", [&](int& n) { OutsiderIO::N_CreateTeamMsg(Keep(team, n), a->id, 0, 0, "77"); }), 1);
    ASSERT_TRUE(team && team->success);
    pushes.clear();
    std::shared_ptr<TeamBattleMsg> joined;
    // A wrong code still brings a reply, hence a count of 1 with success false. Nobody has joined
    // by then, and the second attempt differs in nothing but the code.
    EXPECT_EQ(op(b, "joinTeam",
                 [&](int& n) { OutsiderIO::N_JoinTeamMsg(Keep(joined, n), b->id, 0, team->teamId, 0, 0, "00"); }),
              1);
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->success);  // wrong code: refused by the server
    EXPECT_EQ(op(b, "joinTeam",
                 [&](int& n) { OutsiderIO::N_JoinTeamMsg(Keep(joined, n), b->id, 0, team->teamId, 0, 0, "77"); }),
              1);
    ASSERT_TRUE(joined->success);
    // Init comes before teamData is counted, and the two entries are A, who opened the team, and
    // B.
    EXPECT_TRUE(joined->Init());
    EXPECT_EQ(joined->teamData.size(), 2u);
    std::shared_ptr<TeamBattleMsg> oneTeam;
    EXPECT_EQ(op(a, "getTeam", [&](int& n) { OutsiderIO::N_GetTeamMsg(Keep(oneTeam, n), team->teamId); }), 1);
    ASSERT_TRUE(oneTeam && oneTeam->success);
    std::shared_ptr<updateMsg> update;
    EXPECT_EQ(op(a, "getTeam", [&](int& n) { OutsiderIO::GetTeamMsg(Keep(update, n), team->teamId); }), 1);
    // This older call delivers a base class pointer. The cast gives null if the message is of
    // another kind, and the assertion catches that before the members are counted.
    auto teamUpdate = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(update);
    ASSERT_TRUE(teamUpdate);
    EXPECT_EQ(teamUpdate->msgDic.size(), 2u);
    std::shared_ptr<TeamBattleMsgList> teams;
    EXPECT_EQ(op(a, "getTeams", [&](int& n) { OutsiderIO::N_GetTeamsMsg(Keep(teams, n), a->id, {team->teamId}); }), 1);
    ASSERT_TRUE(teams && teams->teams.size() == 1u);
    // The check on the timestamp sits inside the callback, so it proves something only if the
    // callback ran; the count of 1 makes sure of that.
    EXPECT_EQ(op(a, "getTeams",
                 [&](int& n) { OutsiderIO::GetTeamsMsg([&](auto, int64_t ts) { EXPECT_GT(ts, 0); ++n; }, a->id, {team->teamId}); }),
              1);
    EXPECT_EQ(op(b, "leaveTeam", [&](int& n) { OutsiderIO::N_LeaveTeamMsg(Keep(joined, n), b->id, 0, team->teamId); }), 1);
    bool matched = false;
    // B has left by now, so the match starts with A as the team's one member.
    EXPECT_EQ(op(a, "teamMatch", [&](int& n) { OutsiderIO::TeamMatchMsg([&](bool ok) { matched = ok, ++n; }, team->teamId, 0); }), 1);
    EXPECT_TRUE(matched);
    std::optional<std::string> plainTeam;
    EXPECT_EQ(op(a, "createTeam",
                 [&](int& n) { OutsiderIO::CreateTeamMsg([&](std::optional<std::string> t) { plainTeam = t, ++n; }, a->id, 0); }),
              1);
    ASSERT_TRUE(plainTeam);
    // Out of the team again: rooms do not take a player who is in one.
    EXPECT_EQ(op(a, "leaveTeam", [&](int& n) { OutsiderIO::N_LeaveTeamMsg(Keep(joined, n), a->id, 0, *plainTeam); }), 1);

    // --- a custom room with a code; B hears A leave it
    std::shared_ptr<RoomIdRes> room;
    EXPECT_EQ(op(b, "createRoom", [&](int& n) { OutsiderIO::CreateRoomMsg(Keep(room, n), b->id, "1234"); }), 1);
    ASSERT_TRUE(room && room->success);
    // Copied out because each join below, the refused one included, overwrites the reply that
    // holds it.
    const std::string roomId = room->roomId;
    std::shared_ptr<ListRoomsRes> roomList;
    EXPECT_EQ(op(a, "listRooms", [&](int& n) { OutsiderIO::GetListRoomsMsg(Keep(roomList, n), a->id, 0); }), 1);
    EXPECT_FALSE(roomList->rooms.empty());
    EXPECT_EQ(op(a, "joinRoom", [&](int& n) { OutsiderIO::JoinRoomMsg(Keep(room, n), a->id, roomId, "9999"); }), 1);
    // The refused join replaces the reply that created the room, so false here is about the wrong
    // code.
    EXPECT_FALSE(room->success);
    pushes.clear();
    EXPECT_EQ(op(a, "joinRoom", [&](int& n) { OutsiderIO::JoinRoomMsg(Keep(room, n), a->id, roomId, "1234"); }), 1);
    EXPECT_TRUE(room->success);
    EXPECT_TRUE(Heard("ROOM_REFRESH"));
    std::shared_ptr<GetRoomRes> roomView;
    EXPECT_EQ(op(a, "getRoom", [&](int& n) { OutsiderIO::GetRoomMsg(Keep(roomView, n), a->id, roomId, false); }), 1);
    ASSERT_TRUE(roomView && roomView->room);
    // The room comes as JSON text behind an optional field; the assertion above allows both the
    // dereference and the parsing.
    EXPECT_EQ(json::parse(*roomView->room).value("roomId", ""), roomId);
    EXPECT_EQ(op(a, "changeRoomMember", [&](int& n) { OutsiderIO::ChangeRoomMemberMsg(Keep(roomView, n), a->id, roomId, 5, 0); }), 1);
    EXPECT_EQ(op(a, "newRoomMsg", [&](int& n) { OutsiderIO::SendRoomChatMsg(count(n), a->id, roomId, "Ann", "hello", 1); }), 1);
    std::shared_ptr<GetRoomNoticeRes> notes;
    EXPECT_EQ(op(b, "listRoomMsg", [&](int& n) { OutsiderIO::GetRoomNoticeMsg(Keep(notes, n), b->id, roomId, 0, 1); }), 1);
    EXPECT_GE(notes->total, 2);
    // A's join has already caused one "ROOM_REFRESH". Without this line the wait below could pass
    // on that one and say nothing about the leaving.
    pushes.clear();
    EXPECT_EQ(op(a, "leaveRoom", [&](int& n) { OutsiderIO::LeaveRoomMsg(count(n), a->id, roomId); }), 1);
    EXPECT_TRUE(Heard("ROOM_REFRESH"));
    EXPECT_EQ(op(b, "roomMatch", [&](int& n) { OutsiderIO::RoomMatchMsg([&](bool ok) { matched = ok, ++n; }, roomId); }), 1);
    // The variable still holds true from the team's match, so this also shows that the callback
    // ran with its own answer.
    EXPECT_FALSE(matched);  // B alone: too few players

    // --- a second legion (B's), a challenge and its room
    std::shared_ptr<ResponsePackage> left;
    // B has to be out of A's legion before it can ask to join again and later found one of its
    // own.
    EXPECT_EQ(op(b, "leaveClan", [&](int& n) { OutsiderIO::LeaveClanMsg(Keep(left, n), b->id); }), 1);
    // A's legion now takes requests: B's join waits for A's answer.
    EXPECT_EQ(op(a, "editClan",
                 [&](int& n) {
                     OutsiderIO::EditClanMsg(Keep(info, n), 3, a->id, "Harbor" + run, "new", "DE", 0, 1, "Harbor" + run, "DE");
                 }),
              1);
    EXPECT_EQ(op(b, "joinClan", [&](int& n) { OutsiderIO::JoinClanMsg(count(n), b->id, clanId); }), 0);  // "Request has been sent"
    // Becomes the feed index of B's join request, which the answer must quote. The loop also
    // compares the sender's id, so that another player's request is not answered by mistake; if
    // nothing matches it stays -1 and the assertion stops the test.
    int joinIdx = -1;
    EXPECT_EQ(op(a, "getChatMsg",
                 [&](int& n) {
                     OutsiderIO::GetChatMsg(
                         [&](auto m, int) {
                             for (const auto& text : m.value_or(std::vector<std::string>{})) {
                                 auto j = json::parse(text);
                                 if (j.value("msgType", 0) == 7 && j.value("id", "") == b->id) joinIdx = j.value("idx", -1);
                             }
                             ++n;
                         },
                         clanId, 0);
                 }),
              1);
    ASSERT_GE(joinIdx, 0);
    // Answered with false, so B stays without a legion and can found its own just below.
    EXPECT_EQ(op(a, "confirmClan",
                 [&](int& n) { OutsiderIO::ConfirmClanMsg(count(n), a->id, b->id, clanId, joinIdx, false); }),
              1);
    ASSERT_TRUE(sandbox->World("grant", {{"id", b->id}, {"gem", 500}}).value("success", false));
    EXPECT_EQ(op(b, "createClan",
                 [&](int& n) { OutsiderIO::CreateClanMsg(Keep(made, n), 3, b->id, "Reef" + run, "d", "FR", 0, 0); }),
              1);
    // The reply variable now belongs to B's legion; A's id was saved earlier under its own name.
    const std::string clanB = made->data.value("clan", "");
    std::shared_ptr<ChallengeRes> challenge;
    pushes.clear();
    EXPECT_EQ(op(a, "requestChallenge", [&](int& n) { OutsiderIO::RequestChallengeMsg(Keep(challenge, n), a->id, clanB); }), 1);
    EXPECT_TRUE(challenge->success);
    EXPECT_TRUE(Heard("CHALLENGE_REFRESH"));
    // B's acceptance puts B on A's list; A's member makes the room against it.
    EXPECT_EQ(op(b, "confirmChallenge",
                 [&](int& n) { OutsiderIO::ConfirmChallengeMsg(Keep(challenge, n), b->id, clanId, 0, true); }),
              1);
    EXPECT_TRUE(challenge->success);
    EXPECT_EQ(op(a, "listChallenges", [&](int& n) { OutsiderIO::ListChallengesMsg(Keep(challenge, n), a->id); }), 1);
    // The list holds B's legion alone: it got there when B accepted, so the order of request,
    // acceptance and listing cannot be changed.
    ASSERT_EQ(challenge->clans.size(), 1u);
    EXPECT_EQ(op(a, "createChallengeRoom", [&](int& n) { OutsiderIO::CreateChallengeRoomMsg(Keep(room, n), a->id, clanB); }), 1);
    ASSERT_TRUE(room->success);
    // Parks the room's id in the challenge record, because the join and the second creation below
    // overwrite the room reply. The remaining calls on the first room read it from here.
    challenge->roomId = room->roomId;
    EXPECT_FALSE(challenge->roomId.empty());
    std::shared_ptr<ListRoomsRes> challengeRooms;
    EXPECT_EQ(op(a, "listChallengeRooms",
                 [&](int& n) { OutsiderIO::GetListChallengeRoomsMsg(Keep(challengeRooms, n), a->id, clanId); }),
              1);
    ASSERT_EQ(challengeRooms->rooms.size(), 1u);
    EXPECT_EQ(op(b, "joinChallengeRoom",
                 [&](int& n) { OutsiderIO::JoinChallengeRoomMsg(Keep(room, n), b->id, challenge->roomId); }),
              1);
    EXPECT_EQ(room->teamMode, 2);
    EXPECT_EQ(op(a, "getChallengeRoom",
                 [&](int& n) { OutsiderIO::GetChallengeRoomMsg(Keep(roomView, n), a->id, challenge->roomId, false); }),
              1);
    EXPECT_TRUE(roomView->room);
    EXPECT_EQ(op(a, "challengeRoomMatch",
                 [&](int& n) { OutsiderIO::ChallengeRoomMatchMsg([&](bool ok) { matched = ok, ++n; }, challenge->roomId); }),
              1);
    // The variable was last set to false by the room with B alone, so true is this call's own
    // answer.
    EXPECT_TRUE(matched);
    EXPECT_EQ(op(a, "leaveChallengeRoom",
                 [&](int& n) { OutsiderIO::LeaveChallengeRoomMsg(count(n), a->id, challenge->roomId); }),
              1);
    // A second room against the same legion succeeds once A has left the first. It has to come
    // before the challenge is removed, since a room is made against a legion on the list.
    EXPECT_EQ(op(a, "createChallengeRoom", [&](int& n) { OutsiderIO::CreateChallengeRoomMsg(Keep(room, n), a->id, clanB); }), 1);
    EXPECT_TRUE(room->success);
    EXPECT_EQ(op(a, "removeChallenge", [&](int& n) { OutsiderIO::RemoveChallengeMsg(count(n), a->id, clanB); }), 1);
    std::shared_ptr<TopClans> topClans;
    EXPECT_EQ(op(a, "listTopClan", [&](int& n) { OutsiderIO::ListTopClanMsg(Keep(topClans, n), a->id, "GLOBAL", 0); }), 1);
    // An exact number: the legions of A and B are the two in this world. Founding another one
    // anywhere above would change it.
    EXPECT_EQ(topClans->clans.size(), 2u);

    // --- quests and leagues: refusals of the gated handlers call nothing
    EXPECT_EQ(op(a, "dailyReward", [&](int& n) { OutsiderIO::DailyRewardMsg(count(n), a->id, 0); }), 0);
    EXPECT_EQ(op(a, "weeklyReward", [&](int& n) { OutsiderIO::WeeklyRewardMsg(count(n), a->id, 0); }), 0);
    EXPECT_EQ(op(a, "finishQuest", [&](int& n) { OutsiderIO::FinishQuestMsg(count(n), a->id, 0); }), 0);
    std::shared_ptr<LeaguePlayers> league;
    EXPECT_EQ(op(a, "getLeagueData", [&](int& n) { OutsiderIO::GetLeagueData(Keep(league, n), a->id); }), 1);
    EXPECT_GT(league->endTime, 0);
    EXPECT_EQ(op(a, "getClanLeagueData", [&](int& n) { OutsiderIO::GetClanLeagueData(count(n), a->id); }), 1);
    std::shared_ptr<LeagueReward> leagueReward;
    EXPECT_EQ(op(a, "getLeagueReward", [&](int& n) { OutsiderIO::GetLeagueReward(Keep(leagueReward, n), a->id, 0); }), 1);
    EXPECT_TRUE(leagueReward->success);

    // --- replays: none played in this sandbox yet, the list is empty and a content refused
    std::shared_ptr<ListReplaysRes> replays;
    EXPECT_EQ(op(a, "listReplays", [&](int& n) { OutsiderIO::GetListReplaysMsg(Keep(replays, n), a->id, 0); }), 1);
    EXPECT_TRUE(replays->success);
    std::shared_ptr<ReplayContentRes> content;
    EXPECT_EQ(op(a, "getReplayContent", [&](int& n) { OutsiderIO::GetReplayContentMsg(Keep(content, n), a->id, "none"); }), 1);
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->success);

    // --- a kick: A's legion has nobody left to kick, the server refuses
    int kicked = 0;
    // B left this legion long ago and now leads its own, so the refusal is dropped by the handler
    // and the counter stays at 0.
    EXPECT_EQ(op(a, "kickMember", [&](int& n) { OutsiderIO::KickMemberMsg([&] { ++kicked, ++n; }, a->id, b->id); }), 0);

    // What a player did stays for the life of the sandbox.
    auto again = Login("it-a-" + run);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, a->id);
    EXPECT_EQ(again->name, "Ann");
    EXPECT_EQ(again->clan, clanId);

    // Login does not go through op, so its path is added by hand.
    covered.insert("login");
    // Distinct paths, login included: an operation called several times counts once. A new
    // operation run through op raises the number, and one that is dropped lowers it, so this line
    // has to follow such changes.
    EXPECT_EQ(covered.size(), 107u);
}

}  // namespace
