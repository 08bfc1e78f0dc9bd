// The profile's merges of later lobby replies.
#include "session/Player.h"

#include "core/Outlog.h"
#include "session/records/ReplyRecords.h"
#include "session/LobbyMarks.h"

namespace {

// The field's type picks the overload: a field of the reply's own record type takes a copy, an
// optional typed record is read again through FromJson, and any other field gets the value as
// ordered JSON. In each one a null pointer means the reply did not carry the part, and the old
// value stays.
template <class J, class T>
void Replace(J& field, const std::shared_ptr<T>& value) {
    if (value) field = kh_record::ValueToJson<nlohmann::ordered_json>(*value);
}

// A record of the profile taken whole from the reply's.
// (a copy moved in: the ordered maps inside cannot be copy-assigned).
template <class T>
void Replace(T& field, const std::shared_ptr<T>& value) {
    if (value) field = T(*value);
}

// The profile's typed sub-records (daily, bonus) read again from the reply's.
template <class R, class T>
void Replace(std::optional<R>& field, const std::shared_ptr<T>& value) {
    // The record passes through plain JSON because FromJson reads that. GetSignNum and
    // CheckCrewHaveFreeGain later look up their members in the raw JSON of daily.
    if (value) field = R::FromJson(kh_record::RecordToJson<nlohmann::json>(*value));
}

}  // namespace

// A plain number of the reply, when it carried one.
#define KH_TAKE(r, member, into)                  \
    do {                                          \
        if (kh_record::Has(r, #member)) into = r.member; \
    } while (0)
// Gems go through SetGem instead of a plain assignment, so every merge of a gem balance takes the
// same path. The test is for presence, not for value: a gem of 0 that was sent is still taken.
#define KH_TAKE_GEM(r)                            \
    do {                                          \
        if (kh_record::Has(r, "gem")) SetGem(r.gem); \
    } while (0)

void Player::SetStatistic(const std::shared_ptr<Statistic>& s, const std::shared_ptr<Achievement>& a) {
    Replace(statistic, s);
    Replace(ach, a);
}

// Every dock merge in this file goes through here, so that propHasChange is raised together with
// the new dock. A reply without a dock touches neither.
void Player::ModuleChanged(const std::shared_ptr<Dock>& d) {
    if (!d) return;
    Replace(dock, d);
    propHasChange = true;
}

// An empty list that was sent still replaces the old rewards and raises the mark; only an absent
// one is ignored.
void Player::RewardChanged(const std::optional<std::vector<RewardSlot>>& r) {
    if (!r) return;
    reward = kh_record::ValueToJson<nlohmann::ordered_json>(*r);
    TopInfoMarks::emailMarkRefresh = true;
}

void Player::UpdateNameInfo(const ChangeNameRes& r) {
    if (kh_record::Has(r, "name")) name = r.name;
    if (kh_record::Has(r, "region")) region = r.region;
    KH_TAKE_GEM(r);
    KH_TAKE(r, renameTime, renameTime);
}

// The callback runs after the merge, so it finds the new bonus in the profile. It also runs when
// the reply had no bonus.
void Player::UpdateChestInfo(const SignChestRes& r) {
    Replace(bonus, r.bonus);
    if (UpdateChestCallback) UpdateChestCallback();
}

void Player::UpdateRechargeInfo(const RechargeRes& r) { KH_TAKE_GEM(r); }

void Player::UpdateExchangeInfo(const ExchangeRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
}

void Player::UpdateModuleInfo(const BuyModuleRes& r) {
    Replace(daily, r.daily);
    ModuleChanged(r.dock);
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
}

void Player::UpdateCrewDealInfo(const CrewDealRes& r) {
    Replace(item, r.item);
    Replace(crew, r.crew);
    KH_TAKE(r, dust, dust);
}

void Player::UpdatePlayerCheckinInfo(const GetCheckinRewardRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    KH_TAKE(r, dust, dust);
    if (r.checkinDate) checkinDate = *r.checkinDate;
    Replace(daily, r.daily);
}

void Player::UpdatePlayerRewardInfo(const GetPlayerRewardRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    RewardChanged(r.reward);
}

void Player::UpdateLeagueRewardInfo(const LeagueReward& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    KH_TAKE(r, crystal, crystal);
}

// Takes the same reply type as UpdateShipInfo but merges only gold and dock; gems and crew in the
// reply are left alone here.
void Player::UpdateSellModule(const UpgradeShipRes& r) {
    KH_TAKE(r, gold, gold);
    ModuleChanged(r.dock);
}

void Player::UpdateShipInfo(const UpgradeShipRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    Replace(crew, r.crew);
    ModuleChanged(r.dock);
}

void Player::UpdateAchievements(const AchievementRes& r) {
    KH_TAKE_GEM(r);
    Replace(ach, r.ach);
}

void Player::UpdateCrewDeployInfo(const CrewDeployRes& r) { Replace(crew, r.crew); }

void Player::UpdateItemInfo(const BuyItemRes& r) {
    Replace(item, r.item);
    KH_TAKE_GEM(r);
}

void Player::UpdateCrewBuyInfo(const CrewBuyRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    Replace(item, r.item);
    Replace(crew, r.crew);
    Replace(daily, r.daily);
}

void Player::UpdateCrewDeckName(const CrewRenameRes& r) {
    // Both members must be present, as an index that was never sent could not be told from a real
    // deck 0.
    if (!kh_record::Has(r, "deckIdx") || !kh_record::Has(r, "name")) return;
    // The index comes from the reply and is checked against the decks the profile holds: with 3
    // decks, 0 to 2 are renamed, while 3 or -1 changes nothing.
    if (r.deckIdx < 0 || static_cast<size_t>(r.deckIdx) >= crew.decks.size()) return;
    crew.decks[static_cast<size_t>(r.deckIdx)].name = r.name;
}

void Player::UpdateShopInfo(const RefreshShopRes& r) {
    ModuleChanged(r.dock);
    KH_TAKE(r, deniedIAP, deniedIAP);
    Replace(checkinDate, r.checkinDate);
    Replace(daily, r.daily);
    Replace(festivalEvent, r.festivalEvent);
    // Comes after the merge above so that the end of the festival wins when one reply carries
    // both.
    if (r.festivalEnded) festivalEvent = nullptr;
}

namespace {

// Hands the chest to the reveal hook with the balances and dock passed in, the dock turned into
// JSON. Callers must call it before they merge the reply, since it is meant to get the state from
// before the opening. Without a chest it only warns, and the caller's merge still goes on.
void Reveal(const std::shared_ptr<PackContent>& pack, int gold, int gem, const Dock& dock, const char* what) {
    if (!pack || !pack->chest) {
        Outlog::Warn(std::string(what) + ": the reply carries no chest to reveal");
        return;
    }
    if (Player::revealChest)
        Player::revealChest(*pack->chest, gold, gem, kh_record::ValueToJson<nlohmann::ordered_json>(dock));
}

}  // namespace

void Player::UpdateOpenInfo(const OpenChestRes& r) {
    // Must stay ahead of the merges: with 100 gold in the profile and 150 in the reply, the hook
    // gets 100 and only then does gold become 150.
    Reveal(r.packContent, gold, gem, dock, "open chest");
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    ModuleChanged(r.dock);
    Replace(bonus, r.bonus);
    Replace(daily, r.daily);
}

// Takes over balances and bonus only: nothing is revealed, and dock and daily stay as they were.
void Player::UpdateRefusedOpen(const OpenChestRes& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    Replace(bonus, r.bonus);
}

template <class R> void Player::UpdateRefusedBalances(const R& r) {
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
}
// The template's body is in this source file, so each reply type used elsewhere needs its own
// instantiation here, or the program does not link.
template void Player::UpdateRefusedBalances(const BuyModuleRes&);
template void Player::UpdateRefusedBalances(const BuyChestRes&);
template void Player::UpdateRefusedBalances(const CrewBuyRes&);

void Player::UpdateBuyInfo(const BuyChestRes& r) {
    Reveal(r.packContent, gold, gem, dock, "buy chest");
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    ModuleChanged(r.dock);
    Replace(extData, r.extData);
    Replace(daily, r.daily);
}

void Player::UpdateIpaInfo(const IAPRes& r) {
    // Without pack content the whole reply is passed over, balances included.
    if (!r.packContent) return;
    // A purchase of gold or diamonds alone has no chest.
    if (r.packContent->chest) Reveal(r.packContent, gold, gem, dock, "store purchase");
    KH_TAKE(r, gold, gold);
    KH_TAKE_GEM(r);
    ModuleChanged(r.dock);
    Replace(daily, r.daily);
    Replace(extData, r.extData);
}

// The new statistic holds the road and arena values that CheckArenaRoadHasReward compares, so its
// answer can change after this merge.
void Player::UpdateRoadInfo(const GetRoadRewardRes& r) {
    Replace(statistic, r.statistic);
    ModuleChanged(r.dock);
}

void Player::UpdateLeagueDataInfo(const LeaguePlayers& r) {
    Replace(statistic, r.statistic);
    KH_TAKE(r, crystal, crystal);
}
