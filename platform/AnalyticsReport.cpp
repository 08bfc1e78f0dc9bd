/*
 * Turns player actions into lists of text pairs and hands them to HostServices as records for
 * three services. Init sets the enable flag, which starts false, so the record methods send
 * nothing until it has run. Most of those methods turn their values into text and pass the list to
 * Event, which offers it to each service in turn; rewards and virtual purchases go to analytics
 * alone. A real charge takes two calls: ChargeBegin stores its price and product under the order
 * id, and ChargeSuccess reads them back. The flag, the maps and the step list are static data
 * shared by all calls.
 */
#include "platform/AnalyticsReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/QVProxy.h"
#include "platform/host/HostServices.h"
#include "proto/all_msg.pb.h"
#include "ui/OutsiderValue.h"

namespace {
// These three look only at the settings; the enable flag is a separate gate that AnalyticsReport's
// methods test themselves.
bool AnalyticsOn() { return !GameConfig::REPORT_ID.empty(); }
bool AttributionOn() { return !AnalyticsSettings::Current().attributionDevKey.empty(); }
bool AppEventOn() { return !AnalyticsSettings::Current().appEventAppId.empty(); }

// Takes its arguments by value so that temporaries built by callers can be moved into the record.
// It does not look at enable, so a caller that skips that test would still send on the
// switched-off channel.
void Analytics(std::string op, std::vector<std::string> args, ReportParams params = {}) {
    if (!AnalyticsOn()) return;
    HostServices::Current().Record({"analytics", std::move(op), std::move(args), std::move(params)});
}

// The order a charge is reported by. The store channel's transaction field is
// the store's whole purchase data, its token included: the services hear the
// store's order id from it, or (a purchase the store gave no order id, as its
// test purchases) the data without the token. Any other text is the order number itself.
std::string ChargeOrderId(const std::string& transaction) {
    // The empty test must come first, since front() on an empty string is undefined. A plain
    // number such as "A17" comes back unchanged.
    if (transaction.empty() || transaction.front() != '{') return transaction;
    // With exceptions off, broken JSON gives a discarded value instead of a throw; that is not an
    // object, so the next test returns the input text.
    auto data = nlohmann::json::parse(transaction, nullptr, false);
    if (!data.is_object()) return transaction;
    const auto id = data.find("orderId");
    // The type test guards get, which throws when orderId is not a string. A numeric or empty
    // orderId falls through to the dump.
    if (id != data.end() && id->is_string() && !id->get<std::string>().empty()) return id->get<std::string>();
    // erase does nothing when the key is absent. The library keeps object keys sorted, so dump
    // gives the same text for the same data whatever its spacing or key order, and ChargeBegin and
    // ChargeSuccess reach the same map entry.
    data.erase("purchaseToken");
    return data.dump();
}

// Shortest decimal text; an integral amount as plain digits.
std::string Number(double v) {
    // Below 1e15 a whole double fits int64_t, so the cast loses nothing: 6.0 gives "6", while 0.99
    // goes on to to_chars. Without this branch 1000000 would come out as "1e+06".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns. The
    // shortest form of a double fits well within 64 characters.
    return std::string(buf, r.ptr);
}
}  // namespace

std::string AnalyticsReport::NumberText(double v) { return Number(v); }

AnalyticsSettings& AnalyticsSettings::Current() {
    // One object for the whole process, built at first use. Callers get a reference, so an id
    // filled in through it counts from the next service check.
    static AnalyticsSettings settings;
    return settings;
}

std::string AnalyticsReport::ChangeChannelName() {
    // Only the YJ channel is split by sub-channel id; an id that matches none of the three becomes
    // "test".
    if (GameConfig::GAME_CHANNEL != GameChannel::YJ) return GameConfig::GetChannelName();
    const std::string id = NativeMgr::Instance().GetChanelId();
    if (id == QVProxy::HW) return "HW";
    if (id == QVProxy::MI) return "MI";
    if (id == QVProxy::YYB) return "YYB";
    return "test";
}

// The settings and the facts hook must be filled beforehand. Without a profile or hook the flag is
// still set, so later events flow, but the start and account records wait for an Init call that
// has both.
void AnalyticsReport::Init(const std::shared_ptr<Player>& profile) {
    const std::string channel = ChangeChannelName();
    if (channel == "YYB") {
        // Cleared explicitly, because an earlier Init may have set it.
        enable = false;
        return;
    }
    enable = true;
    Outlog::Debug("analytics channel " + channel);
    if (!profile || !facts) return;
    const PlayerFacts f = facts(*profile);
    Analytics("start", {GameConfig::REPORT_ID, channel});
    // Uses the raw sub-channel id instead of channel, because ChangeChannelName folds ids it does
    // not know into "test", while an empty id has a type of its own here.
    const std::string typeKey =
        GameConfig::GAME_CHANNEL == GameChannel::YJ ? NativeMgr::Instance().GetChanelId() : GameConfig::GetChannelName();
    std::string type;
    // A key outside this chain leaves type as empty text. It is still passed, so the account
    // arguments after it keep their positions.
    if (typeKey.empty()) type = "0";
    else if (typeKey == "AppStore") type = "11";
    else if (typeKey == "GooglePlay") type = "12";
    else if (typeKey == QVProxy::HW) type = "13";
    else if (typeKey == "HWOS") type = "14";
    else if (typeKey == QVProxy::MI) type = "15";
    Analytics("account", {f.id, type, f.name, std::to_string(f.arena), "0", f.region});
    // Runs the facts hook a second time through Snapshot; it needs enable to be set already, as it
    // is above.
    PlayerLoginRecord(profile);
    AttributionReport::SetUserID(f.name);
    AppEventReport::SetUserId(f.name);
    if (f.isRookie) RewardRecord(f.gem, REWARD_BY_ROOKIE);
}

// The common exit for player events. The flag is tested here, which is why some record methods
// build their list without testing it. Each service then checks its own id, so one being off does
// not stop the others.
void AnalyticsReport::Event(const std::string& name, const ReportParams& params) {
    if (!enable) return;
    Analytics("event", {name}, params);
    AttributionReport::SendEvent(name, params);
    AppEventReport::LogEvent(name, params);
}

// The tests run from the top down and each relies on those above having failed: 10000 gives "4",
// 9999 gives "3", 999 gives "2" and 199 gives "0". A negative amount also gives "0".
std::string AnalyticsReport::AmountStatus(int amount) {
    if (amount > 9999) return "4";
    if (amount >= 1000) return "3";
    if (amount >= 201) return "2";
    if (amount == 200) return "1";
    return "0";
}

// Calls the hook without testing it, and an empty std::function throws when called, so callers
// must check facts first, as the login and offline records do. Gold and gems go out as bands,
// score and arena as exact numbers.
ReportParams AnalyticsReport::Snapshot(const Player& p) {
    const PlayerFacts f = facts(p);
    ReportParams m = {{PLAYER_ID, f.id},
                      {PLAYER_NAME, f.name},
                      {"player_gold", AmountStatus(f.gold)},
                      {"player_gem", AmountStatus(f.gem)},
                      {"player_score", std::to_string(f.score)},
                      {"player_arena", std::to_string(f.arena)},
                      {"player_legion_id", f.clan},
                      {"player_legion_name", f.clan.empty() ? "none" : f.clanName}};
    // The name is part of the key, so the number of pairs grows with the profile: a ship X at
    // level 3 adds player_owned_ship_X with the value 3.
    for (const auto& [ship, level] : f.ships) m.emplace_back("player_owned_ship_" + ship, level);
    for (const auto& [chest, count] : f.chests) m.emplace_back("player_owned_chest_" + chest, count);
    return m;
}

void AnalyticsReport::PlayerLoginRecord(const std::shared_ptr<Player>& profile) {
    if (!enable || !profile || !facts) return;
    Event(PLAYER_LOGIN_STATUS, Snapshot(*profile));
}

void AnalyticsReport::PlayerOfflineRecord(const std::shared_ptr<Player>& profile) {
    if (!enable || !profile || !facts) return;
    Event(PLAYER_OFFLINE_STATUS, Snapshot(*profile));
}

void AnalyticsReport::PlayerGuideRecord(const std::string& id, const std::string& name, const std::string& step) {
    // Logged before Event tests the flag, so the step reaches this log even while sending is off.
    StandInLog::Get().Add("AnalyticsReport::PlayerGuideRecord", step);
    Event(PLAYER_GUIDE_PROCESS, {{PLAYER_ID, id}, {PLAYER_NAME, name}, {"player_outside_step", step}});
}

void AnalyticsReport::PlayerGuideRecord(const std::string& id, const std::string& name, int level, int step) {
    if (!enable) return;
    // Level 2 and step 5 become "2,5"; the same text is stored and sent.
    const std::string text = std::to_string(level) + "," + std::to_string(step);
    // Dropping the oldest entry before adding keeps the list at the latest 1000 steps, so it
    // cannot grow without limit.
    if (guideRecords.size() >= 1000) guideRecords.erase(guideRecords.begin());
    guideRecords.push_back(text);
    Event(PLAYER_GUIDE_PROCESS, {{PLAYER_ID, id}, {PLAYER_NAME, name}, {"player_battle_step", text}});
}

std::string AnalyticsReport::EnUsDateTime(const std::tm& t) {
    // Hours 0 and 12 both leave remainder 0 and must print as 12: 0 gives 12 AM, 12 gives 12 PM
    // and 13 gives 1 PM.
    const int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char buf[64];
    // std::tm counts months from 0 and years from 1900, hence the two offsets. Month 0, day 5,
    // year 124 at 00:07:09 gives "1/5/2024 12:07:09 AM".
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, h12,
                  t.tm_min, t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

std::string AnalyticsReport::MvpText(float score) {
    char buf[64];
    // The decimal place is kept for whole scores too: 7 gives "7.0", where Number would give "7".
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(score));
    return buf;
}

void AnalyticsReport::PlayerBattleRecord(const std::string& id, const std::string& name, int score, float mvpScore,
                                         int kills, int gameMode, int team, int battleId, int result,
                                         int64_t durationSecs, int64_t endTs, int shipId, int shipLevel, bool mvp) {
    // Event tests the flag as well; testing it here skips the name lookups and date formatting
    // when nothing would be sent.
    if (!enable) return;
    // The validity test comes first so that a mode outside the enum is reported by its number
    // instead of an empty name. The result below is handled the same way.
    const std::string mode = all_msg::GAME_MODE_IsValid(gameMode)
                                 ? all_msg::GAME_MODE_Name(static_cast<all_msg::GAME_MODE>(gameMode))
                                 : std::to_string(gameMode);
    const std::string outcome = all_msg::GAME_RESULT_IsValid(result)
                                    ? all_msg::GAME_RESULT_Name(static_cast<all_msg::GAME_RESULT>(result))
                                    : std::to_string(result);
    // The number stands unless the table is loaded and the index lies inside it, so the field has
    // a value even before the table arrives.
    std::string ship = std::to_string(shipId);
    if (ShipOutsideDB::loaded && shipId >= 0 &&
        static_cast<size_t>(shipId) < ShipOutsideDB::shipOutside.shipsBase.size())
        ship = ShipOutsideDB::shipOutside.shipsBase[static_cast<size_t>(shipId)].name;
    // The start time is derived, so endTs must count seconds as durationSecs does: an end of 1000
    // and a duration of 180 start at 820. Joined values use an underscore: ship "12" at level 3 is
    // sent as "12_3".
    Event(PLAYER_BATTLE_STATUS,
          {{PLAYER_ID, id},
           {PLAYER_NAME, name},
           {"battle_get_score", std::to_string(score)},
           {"battle_self_mvp_score", MvpText(mvpScore)},
           {"battle_self_kill", std::to_string(kills)},
           {"battle_id", std::to_string(battleId)},
           {"battle_type", mode + "_" + std::to_string(team)},
           {"battle_result", outcome},
           {"battle_start_time", EnUsDateTime(OutsiderValue::GetDateTime(endTs - durationSecs))},
           {"battle_end_time", EnUsDateTime(OutsiderValue::GetDateTime(endTs))},
           {"battle_ship_info", ship + "_" + std::to_string(shipLevel)},
           {"battle_get_mvp", mvp ? "True" : "False"}});
}

namespace {
std::string Int(int v) { return std::to_string(v); }

// The keys every gold-and-gem purchase starts with, then its own.
ReportParams Wallet(const std::string& id, const std::string& name, int goldBefore, int gemBefore, int goldAfter,
                    int gemAfter, ReportParams own) {
    // The four balances are neighbouring ints, so swapping two would compile and misreport. The
    // order is gold and gems before the purchase, then the same pair after it.
    ReportParams m = {{AnalyticsReport::PLAYER_ID, id},
                      {AnalyticsReport::PLAYER_NAME, name},
                      {"player_front_gold", Int(goldBefore)},
                      {"player_front_gem", Int(gemBefore)},
                      {"player_gold", Int(goldAfter)},
                      {"player_gem", Int(gemAfter)}};
    // Appended without merging, since the list is a vector: a key repeated in own would appear
    // twice.
    m.insert(m.end(), own.begin(), own.end());
    return m;
}

// The ship's name and the part's name at its index, from the lobby ship table.
std::pair<std::string, std::string> ShipPart(int shipIndex, int partIndex) {
    // Both start as index text, which stands for whatever cannot be found. A known ship with an
    // unknown part gives a mixed pair, the ship's name and the part's number.
    std::string ship = Int(shipIndex), part = Int(partIndex);
    if (!ShipOutsideDB::loaded || shipIndex < 0) return {ship, part};
    const auto& ships = ShipOutsideDB::shipOutside.shipsBase;
    if (static_cast<size_t>(shipIndex) >= ships.size()) return {ship, part};
    const auto& base = ships[static_cast<size_t>(shipIndex)];
    ship = base.name;
    if (partIndex >= 0 && static_cast<size_t>(partIndex) < base.part.size()) part = base.part[static_cast<size_t>(partIndex)];
    return {ship, part};
}
}  // namespace

std::string AnalyticsReport::ChestName(int quality) {
    // Matched ahead of the table lookup, which rejects negative values and would leave this one as
    // "-1".
    if (quality == -1) return "Training Chest";
    if (ShipOutsideDB::loaded && quality >= 0 &&
        static_cast<size_t>(quality) < ShipOutsideDB::shipOutside.chestNames.size())
        return ShipOutsideDB::shipOutside.chestNames[static_cast<size_t>(quality)];
    return Int(quality);
}

void AnalyticsReport::PlayerAchievementRecord(const std::string& id, const std::string& name, int gemBefore, int gemGot,
                                              int achievementId) {
    Event(PLAYER_ACHIEVEMENT_STATUS, {{PLAYER_ID, id},
                                      {PLAYER_NAME, name},
                                      {"player_front_gem", Int(gemBefore)},
                                      {"player_get_gem", Int(gemGot)},
                                      {"player_achievement_id", Int(achievementId)}});
}

void AnalyticsReport::PlayerTaskRecord(const std::string& id, const std::string& name, int taskId, int taskArena) {
    Event(PLAYER_TASK_STATUS,
          {{PLAYER_ID, id}, {PLAYER_NAME, name}, {"player_task_id", Int(taskId)}, {"player_task_arena", Int(taskArena)}});
}

void AnalyticsReport::PlayerOpenChestRecord(const std::string& id, const std::string& name, int arena, int quality,
                                            int gemCost, int origin, const ChestContent& content, int outGold) {
    if (!enable) return;
    ReportParams m = {{PLAYER_ID, id},
                      {PLAYER_NAME, name},
                      {"player_arena", Int(arena)},
                      {"player_chest_id", Int(quality)},
                      {"player_chest_name", ChestName(quality)},
                      {"player_cost_gem", Int(gemCost)},
                      {"player_chest_origin", Int(origin)}};
    // Each entry adds one pair in the order given, so two entries for the same part give the same
    // key twice.
    for (const auto& [index, count] : content) {
        std::string key;
        // The currency indices are compared as whole texts before any split, so "4|1" is not gold
        // but part 1 of ship 4.
        if (index == "4") {
            key = "player_chest_gold";
        } else if (index == "3") {
            key = "player_chest_gem";
        } else {
            const size_t bar = index.find('|');
            // from_chars leaves its target unchanged when it finds no number, so -1 marks an index
            // that could not be read, and ShipPart returns it as "-1".
            int ship = -1, part = -1;
            if (bar != std::string::npos) {
                // For "2|5" bar is 1: the first call reads the text before it as 2, the second
                // reads the text after it as 5. If ship 2 is not in the table, the key becomes
                // player_chest_2_5.
                std::from_chars(index.data(), index.data() + bar, ship);
                std::from_chars(index.data() + bar + 1, index.data() + index.size(), part);
            }
            const auto [shipName, partName] = ShipPart(ship, part);
            key = "player_chest_" + shipName + "_" + partName;
        }
        m.emplace_back(std::move(key), Int(count));
    }
    // Sent even when 0, under its own key, so it stays apart from gold listed in the content.
    m.emplace_back("player_chest_out_gold", Int(outGold));
    Event(PLAYER_OPEN_CHEST_STATUS, m);
}

void AnalyticsReport::PlayerBuyPropRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                          int goldAfter, int gemAfter, int cost, int shipIndex, int partIndex, int count,
                                          int success) {
    if (!enable) return;
    // The names go into the key and the count is its value: for a ship 2 missing from the table,
    // part 5 with count 3 gives player_prop_2_5 with the value 3.
    const auto [shipName, partName] = ShipPart(shipIndex, partIndex);
    Event(PLAYER_BUY_PROP_STATUS, Wallet(id, name, goldBefore, gemBefore, goldAfter, gemAfter,
                         {{"player_cost_gold", Int(cost)},
                          {"player_prop_" + shipName + "_" + partName, Int(count)}, {"player_buy_success", Int(success)}}));
}

void AnalyticsReport::PlayerBuyChestRecord(const std::string& id, const std::string& name, int gemBefore, int gemAfter,
                                           int cost, int quality, const std::string& chestName, int success) {
    // Reports gem balances only, so it does not use Wallet, and takes the chest name from the
    // caller instead of asking ChestName.
    Event(PLAYER_BUY_CHEST_STATUS, {{PLAYER_ID, id},
                                    {PLAYER_NAME, name},
                                    {"player_front_gem", Int(gemBefore)},
                                    {"player_gem", Int(gemAfter)},
                                    {"player_cost_gem", Int(cost)},
                                    {"player_chest_id", Int(quality)},
                                    {"player_chest_name", chestName},
                                    {"player_buy_success", Int(success)}});
}

void AnalyticsReport::PlayerBuyGoldRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                          int goldAfter, int gemAfter, int cost, const std::string& goldName,
                                          int success) {
    Event(PLAYER_BUY_GOLD_STATUS, Wallet(id, name, goldBefore, gemBefore, goldAfter, gemAfter,
                         {{"player_cost_gem", Int(cost)},
                          {"player_gold_name", goldName}, {"player_buy_success", Int(success)}}));
}

void AnalyticsReport::PlayerBuyGiftRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                          int goldAfter, int gemAfter, int cost, const std::string& giftId,
                                          int success) {
    Event(PLAYER_BUY_GIFT_STATUS, Wallet(id, name, goldBefore, gemBefore, goldAfter, gemAfter,
                         {{"player_cost_gem", Int(cost)},
                          {"player_gift_id", giftId}, {"player_buy_success", Int(success)}}));
}

void AnalyticsReport::PlayerBuyCrewRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                          int goldAfter, int gemAfter, int currencyKind, int cost,
                                          const std::string& crewId, int success) {
    // Gold (kind 4) under its own key, any other currency as gems.
    Event(PLAYER_BUY_CREW_STATUS, Wallet(id, name, goldBefore, gemBefore, goldAfter, gemAfter,
                         {{currencyKind == 4 ? "player_cost_gold" : "player_cost_gem", Int(cost)},
                          {"player_crew_id", crewId}, {"player_buy_success", Int(success)}}));
}

void AnalyticsReport::PlayerBuyGemRecord(const std::string& id, const std::string& name, int gemBefore, int gemAfter,
                                         const std::string& key, int success) {
    Event(PLAYER_BUY_GEM_STATUS, {{PLAYER_ID, id},
                                  {PLAYER_NAME, name},
                                  {"player_front_gem", std::to_string(gemBefore)},
                                  {"player_gem", std::to_string(gemAfter)},
                                  {"player_gem_id", key},
                                  {"player_buy_success", std::to_string(success)}});
}

// Goes straight to analytics and not through Event, so the flag has to be tested here.
void AnalyticsReport::RewardRecord(double amount, const std::string& reason) {
    if (!enable) return;
    Analytics("reward", {Number(amount), reason});
}

void AnalyticsReport::PurchaseRecord(const std::string& item, int count, double price) {
    // Logged ahead of the flag test, so the log also holds purchases made while sending is off.
    // One buy_part at 250 is logged as "buy_part 1 250".
    StandInLog::Get().Add("AnalyticsReport::Purchase", item + " " + std::to_string(count) + " " + Number(price));
    if (!enable) return;
    Analytics("purchase", {item, std::to_string(count), Number(price)});
}

// Must run before ChargeSuccess for the same order, since it fills both maps that the success
// report reads.
void AnalyticsReport::ChargeBegin(const std::string& transaction, const std::string& key) {
    const std::string orderId = ChargeOrderId(transaction);
    StandInLog::Get().Add("AnalyticsReport::ChargeBegin", orderId + " " + key);
    if (!enable) return;
    // The amount is the shop table's, in the table's currency.
    double amount = 0, gems = 0;
    // With no table loaded, or a key found in neither list, both values stay 0 and the charge is
    // still reported.
    if (ShipOutsideDB::loaded) {
        const Shop& shop = ShipOutsideDB::shipOutside.shop;
        if (const OfferOne* o = shop.buyOffer.collectOffer.Get(key)) amount = o->price, gems = o->gem;
        // Runs whatever the offer lookup gave, so a key present in both lists takes its price and
        // gems from buyGem. The comma keeps both assignments under the one if.
        if (const OfferOne* g = shop.buyGem.Get(key)) amount = g->price, gems = g->gem;
    }
    const std::string payment = GameConfig::GetChannelName();
    Analytics("chargeRequest", {orderId, key, Number(amount), "CNY", Number(gems), payment});
    // try_emplace leaves an existing entry alone, so a repeated ChargeBegin for one order does not
    // change the price that SendBuyEvent will get.
    m_payData.try_emplace(orderId, amount, key);
    AttributionReport::SetCurrencyCode("CNY");
    AppEventReport::OnPayRequest(orderId, key, amount, "CNY", gems, payment);
}

void AnalyticsReport::ChargeSuccess(const std::string& transaction) {
    const std::string orderId = ChargeOrderId(transaction);
    StandInLog::Get().Add("AnalyticsReport::ChargeSuccess", orderId);
    if (!enable) return;
    Analytics("chargeSuccess", {orderId});
    auto it = m_payData.find(orderId);
    // Without a stored request there is no price or product to send, so only analytics hears of
    // this success.
    if (it == m_payData.end()) return;
    AttributionReport::SendBuyEvent(it->second.Price, it->second.IapId, orderId);
    AppEventReport::OnPaySuccess(orderId);
}

// --- attribution ---

void AttributionReport::SetCurrencyCode(const std::string& code) {
    if (!AttributionOn()) return;
    HostServices::Current().Record({"attribution", "currency", {code}, {}});
}

void AttributionReport::SetUserID(const std::string& id) {
    if (!AttributionOn()) return;
    // An empty id is replaced by deviceId, so the record still names a user.
    HostServices::Current().Record({"attribution", "userId", {id.empty() ? deviceId : id}, {}});
    Outlog::Debug("attribution user set");  // the id itself stays out of the log
}

void AttributionReport::SendEvent(const std::string& name, const ReportParams& params) {
    if (!AttributionOn()) return;
    HostServices::Current().Record({"attribution", "event", {name}, params});
}

// Quantity is fixed at 1 and the currency matches the code ChargeBegin sets, so price must be the
// whole charge in CNY.
void AttributionReport::SendBuyEvent(double price, const std::string& key, const std::string& orderId) {
    if (!AttributionOn()) return;
    HostServices::Current().Record({"attribution",
                                    "event",
                                    {"af_purchase"},
                                    {{"af_currency", "CNY"},
                                     {"af_revenue", Number(price)},
                                     {"af_order_id", orderId},
                                     {"af_quantity", "1"},
                                     {"af_content_type", "shop"},
                                     {"af_content_id", key}}});
    Outlog::Debug("attribution version host-1");
}

// --- app events ---

void AppEventReport::AwakeInit() {
    // While the service is on, each call gives one activate record: the first through
    // OnInitCallback, later ones from the branch below.
    if (!AppEventOn()) return;
    if (initialised) {
        HostServices::Current().Record({"appevent", "activate", {}, {}});
        return;
    }
    // Must be set before the callback, which reads it to choose between activating and logging an
    // error.
    initialised = true;  // the host's service initialises at once
    OnInitCallback();
}

void AppEventReport::OnInitCallback() {
    Outlog::Warn("app events initialised");
    if (initialised) HostServices::Current().Record({"appevent", "activate", {}, {}});
    else Outlog::Error("app events failed to initialise");
}

// The user id travels as an ordinary event, so LogEvent's check covers it and the enable flag
// plays no part.
void AppEventReport::SetUserId(const std::string& id) { LogEvent("fb_userId", {{"fb_userId", id}}); }

void AppEventReport::LogEvent(const std::string& eventId, const ReportParams& params) {
    if (!AppEventOn()) return;
    HostServices::Current().Record({"appevent", "event", {eventId}, params});
}

void AppEventReport::OnPayRequest(const std::string& orderId, const std::string& key, double amount,
                                  const std::string& currency, double virtualAmount, const std::string& paymentType) {
    // Assignment replaces an earlier request for the same order, so OnPaySuccess reports the
    // latest. The entry is stored before any service check and so exists even while the service is
    // off.
    m_dataMap[orderId] = SPayData(key, amount, currency, virtualAmount, paymentType);
    LogEvent("fb_pay_request", {{"fb_order_id", orderId}});
}

void AppEventReport::OnPaySuccess(const std::string& orderId) {
    auto it = m_dataMap.find(orderId);
    // An order with no stored request is reported as an error with its id alone, since its product
    // and amount are unknown.
    if (it == m_dataMap.end()) {
        LogEvent("fb_pay_error", {{"fb_order_id", orderId}});
        return;
    }
    // Needed because the purchase record goes straight to HostServices, past the check inside
    // LogEvent.
    if (!AppEventOn()) return;
    const SPayData& d = it->second;
    HostServices::Current().Record({"appevent",
                                    "purchase",
                                    {Number(d.CurrencyAmount), d.CurrencyType},
                                    {{"fb_order_id", orderId},
                                     {"fb_product_id", d.ProductId},
                                     {"fb_virtual_currency_amount", Number(d.VirtualCurrencyAmount)},
                                     {"fb_payment_type", d.PaymentType}}});
}
