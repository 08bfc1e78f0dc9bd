// Lobby operations: chest slots, ships and parts, crew and decks, the shop,
// achievements, rankings and the gold exchange. All use the ordinary reply
// handler: the record whenever the reply converts; callers test `success`.
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "session/OutsiderIOReplies.h"
#include "platform/NativeMgr.h"

using namespace outsider_replies;
using oj = nlohmann::ordered_json;

namespace {

// Sends the lobby requests for chests, ships, crew, shop, rankings and exchange. Each method turns
// its arguments into named fields with P and calls Send with the operation name, an Ordinary
// reader for its reply record, a loading flag and noReply. Ordinary hands on a refused reply too
// if it converts, so a callback must look at success before it applies the record. Player ids come
// from the caller, and indexes and counts go out as given, with no range check here.
// RefreshShopMsg alone adds a step that completes the record from the raw reply.
EncoderPack P(const char* name, oj value) { return OutsiderIO::Pack(name, std::move(value)); }

// Shared by DeployCrewMsg and DestroyCrewMsg, so both send decks in the same form and in the order
// of the vector. Starting from oj::array() matters for an empty vector: it is sent as [], where a
// default oj would be null.
oj Decks(const std::vector<Deck>& decks) {
    oj a = oj::array();
    for (const Deck& d : decks) a.push_back(oj(d));
    return a;
}

}  // namespace

void OutsiderIO::SignChestMsg(RecordCb<SignChestRes> callback, const std::string& id, int index, NoReply noReply) {
    // The index travels as "chestIdx", the same field OpenChestMsg uses to name its slot.
    Send("signChest", Ordinary<SignChestRes>(std::move(callback)), true, {P("id", id), P("chestIdx", index)},
         std::move(noReply));
}

void OutsiderIO::OpenChestMsg(RecordCb<OpenChestRes> callback, const std::string& id, int index, int gem,
                              NoReply noReply) {
    (void)gem;  // the price the caller shows; the server sets its own
    Send("openChest", Ordinary<OpenChestRes>(std::move(callback)), true, {P("id", id), P("chestIdx", index)},
         std::move(noReply));
}

void OutsiderIO::BuildShipMsg(RecordCb<UpgradeShipRes> callback, const std::string& id, int index, NoReply noReply) {
    // Despite its name, index is sent as the ship id, not as a position in a list. The same holds
    // for UpgradeShipMsg, UpgradeModuleMsg and SellModuleMsg.
    Send("buildShip", Ordinary<UpgradeShipRes>(std::move(callback)), true, {P("id", id), P("shipId", index)},
         std::move(noReply));
}

void OutsiderIO::UpgradeShipMsg(RecordCb<UpgradeShipRes> callback, const std::string& id, int index, NoReply noReply) {
    Send("upgradeShip", Ordinary<UpgradeShipRes>(std::move(callback)), true, {P("id", id), P("shipId", index)},
         std::move(noReply));
}

void OutsiderIO::UpgradeModuleMsg(RecordCb<UpgradeShipRes> callback, const std::string& id,
                                  const std::vector<int>& module, int index, NoReply noReply) {
    // The whole vector goes out as one JSON array, so a single request can carry several modules
    // for the ship.
    Send("upgradeModule", Ordinary<UpgradeShipRes>(std::move(callback)), true,
         {P("id", id), P("modules", oj(module)), P("shipId", index)}, std::move(noReply));
}

void OutsiderIO::SellModuleMsg(RecordCb<UpgradeShipRes> callback, const std::string& id, int index, NoReply noReply) {
    // Only the player and the ship are named; the request says nothing of which modules are meant.
    Send("sellModule", Ordinary<UpgradeShipRes>(std::move(callback)), true, {P("id", id), P("shipId", index)},
         std::move(noReply));
}

void OutsiderIO::RenameDeckMsg(RecordCb<CrewRenameRes> callback, const std::string& id, int deckIdx,
                               const std::string& name, NoReply noReply) {
    Send("renameDeck", Ordinary<CrewRenameRes>(std::move(callback)), true,
         {P("id", id), P("deckIdx", deckIdx), P("name", name)}, std::move(noReply));
}

void OutsiderIO::DeployCrewMsg(RecordCb<CrewDeployRes> callback, const std::string& id, const std::vector<Deck>& decks,
                               bool needLoading, NoReply noReply) {
    // The caller decides about the loading flag here, where the other crew operations always pass
    // true.
    Send("deployCrews", Ordinary<CrewDeployRes>(std::move(callback)), needLoading,
         {P("id", id), P("decks", Decks(decks))}, std::move(noReply));
}

void OutsiderIO::BuyCrewMsg(RecordCb<CrewBuyRes> callback, const std::string& id, int crewIdx, NoReply noReply) {
    Send("buyCrew", Ordinary<CrewBuyRes>(std::move(callback)), true, {P("id", id), P("crewIdx", crewIdx)},
         std::move(noReply));
}

void OutsiderIO::CreateCrewMsg(RecordCb<CrewDealRes> callback, const std::string& id, const std::string& crewId,
                               NoReply noReply) {
    Send("createCrew", Ordinary<CrewDealRes>(std::move(callback)), true, {P("id", id), P("crewId", crewId)},
         std::move(noReply));
}

void OutsiderIO::DestroyCrewMsg(RecordCb<CrewDealRes> callback, const std::string& id,
                                const std::map<std::string, int>& crewIds, const std::vector<Deck>& decks,
                                NoReply noReply) {
    // An object, not a default oj, so that an empty map is sent as {} and not as null. The keys
    // follow the sorted order of std::map: counts for "c2" = 1 and "c1" = 3 go out as
    // {"c1":3,"c2":1}.
    oj ids = oj::object();
    for (const auto& [k, n] : crewIds) ids[k] = n;
    // The decks go along with the destroyed crew in one request, so the caller passes the decks
    // that should go with that change, not just the crew ids.
    Send("destroyCrew", Ordinary<CrewDealRes>(std::move(callback)), true,
         {P("id", id), P("crewIds", ids), P("decks", Decks(decks))}, std::move(noReply));
}

void OutsiderIO::RefreshShopMsg(RecordCb<RefreshShopRes> callback, const std::string& id, NoReply noReply) {
    // The device values are read now, when the request is built.
    NativeMgr& bridge = NativeMgr::Instance();
    // A null holiday is the server's word that the running one is over; a reply
    // without the member says nothing of it.
    auto ended = [](RefreshShopRes& r, const ResponsePackage& pkg) {
        // Looks at the raw reply because the lookup tells a missing member from a null one: it
        // yields no pointer for the first and a JSON null for the second. So
        // {"festivalEvent":null} sets festivalEnded to true, while a reply with an event object,
        // or without the member, sets it to false.
        const auto* f = pkg["festivalEvent"];
        r.festivalEnded = f && f->is_null();
    };
    // Ordinary runs the extra step with both the record and the package, which is how
    // festivalEnded gets its value. The channel is cast to int so that it is sent as a number.
    Send("refreshShop", Ordinary<RefreshShopRes>(std::move(callback), ended), false,
         {P("id", id), P("channel", static_cast<int>(GameConfig::GAME_CHANNEL)), P("bundleId", bridge.GetBundleId()),
          P("deviceType", bridge.GetDeviceType()), P("language", CoreSeam::CurrentLanguage()),
          P("region", bridge.GetCountry())}, std::move(noReply));
}

void OutsiderIO::BuyModuleMsg(RecordCb<BuyModuleRes> callback, const std::string& id, int index, int count,
                              NoReply noReply) {
    // index and count are both int and sit side by side, so swapping them compiles but asks for
    // another item and amount.
    Send("buyModule", Ordinary<BuyModuleRes>(std::move(callback)), true,
         {P("id", id), P("shopModuleIdx", index), P("shopModuleCount", count)}, std::move(noReply));
}

void OutsiderIO::BuyItemMsg(RecordCb<BuyItemRes> callback, const std::string& id, const std::string& item, int count,
                            NoReply noReply) {
    Send("buyItem", Ordinary<BuyItemRes>(std::move(callback)), true,
         {P("id", id), P("item", item), P("itemCount", count)}, std::move(noReply));
}

void OutsiderIO::BuyShipMsg(RecordCb<BuyModuleRes> callback, const std::string& id, int shipId, int index,
                            NoReply noReply) {
    // Shares the BuyModuleRes record and the "shopModuleIdx" field with BuyModuleMsg, but names a
    // ship and sends no count. A change to that record touches both purchases.
    Send("buyShip", Ordinary<BuyModuleRes>(std::move(callback)), true,
         {P("id", id), P("shipId", shipId), P("shopModuleIdx", index)}, std::move(noReply));
}

void OutsiderIO::BuyChestMsg(RecordCb<BuyChestRes> callback, const std::string& id, const std::string& chestId,
                             NoReply noReply) {
    Send("buyChest", Ordinary<BuyChestRes>(std::move(callback)), true, {P("id", id), P("chestId", chestId)},
         std::move(noReply));
}

void OutsiderIO::RechargeMsg(RecordCb<RechargeRes> callback, const std::string& id, int index, NoReply noReply) {
    Send("recharge", Ordinary<RechargeRes>(std::move(callback)), true, {P("id", id), P("rechargeIdx", index)},
         std::move(noReply));
}

void OutsiderIO::AchievementMsg(RecordCb<AchievementRes> callback, const std::string& id, int index,
                                const std::string& achType, NoReply noReply) {
    (void)index;  // the list row of the caller; not the server's business
    // The achievement is named by its type text alone.
    Send("achievement", Ordinary<AchievementRes>(std::move(callback)), true, {P("id", id), P("achType", achType)},
         std::move(noReply));
}

void OutsiderIO::ListTopPlayerMsg(RecordCb<TopPlayers> callback, const std::string& id, const std::string& area,
                                  int pageIndex, NoReply noReply) {
    // Passes false for loading, as ListTopClanMsg does. One page is asked for per call; pageIndex
    // is sent unchanged, so the caller keeps track of the page.
    Send("listTopPlayer", Ordinary<TopPlayers>(std::move(callback)), false,
         {P("id", id), P("area", area), P("pageIdx", pageIndex)}, std::move(noReply));
}

void OutsiderIO::ListTopClanMsg(RecordCb<TopClans> callback, const std::string& id, const std::string& area,
                                int pageIndex, NoReply noReply) {
    Send("listTopClan", Ordinary<TopClans>(std::move(callback)), false,
         {P("id", id), P("area", area), P("pageIdx", pageIndex)}, std::move(noReply));
}

void OutsiderIO::ExchangeMsg(RecordCb<ExchangeRes> callback, const std::string& id, int index, NoReply noReply) {
    Send("exchange", Ordinary<ExchangeRes>(std::move(callback)), true, {P("id", id), P("exchangeIdx", index)},
         std::move(noReply));
}
