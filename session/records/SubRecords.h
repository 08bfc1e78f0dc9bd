#pragma once
// Sub-records that the lobby replies and the profile carry: the fleet and
// crew, chests, daily state, statistics, items, mail and legion records.
// Field names are the reply members; the order is the declaration order.
// Maps keep the reply's member order (kh_record::OrderedMap).
// A sub-record field held by pointer is none when the reply lacks it, so
// merges can tell "absent" from "empty". Records whose members this client
// does not read yet are kept whole as JSON values.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTime.h"
#include "core/LobbyRecords.h"
#include "session/JsonRecord.h"

// Kept whole until a screen reads their members.
using CheckinDate = nlohmann::json;
using Activeness = nlohmann::json;

KH_RECORD_OUTSIDE(RewardSlot, title, gem, gold)
KH_RECORD_OUTSIDE(RechargeInfo, gem, price)
KH_RECORD_OUTSIDE(ExchangeInfo, gold, gem)
KH_RECORD_OUTSIDE(BaseStuffPrice, basePrice, list)
KH_RECORD_OUTSIDE(StuffInfo, s, l, c)
KH_RECORD_OUTSIDE(StuffShopInfo, ts, stuff)
KH_RECORD_OUTSIDE(ShopData, stuff, chest, recharge, exchange)

// One part offer of the day (`Daily.modules`, in display order).
struct ShopModule {
    int baseCount = 0;  // size of the offer
    int count = 0;      // parts still for sale, and the count a purchase buys; 0 or less: sold out
    int index = 0;      // part slot on the ship
    int shipId = 0;     // index into the ship table
    KH_RECORD(ShopModule, baseCount, count, index, shipId)
};

// Per offer key, server seconds; the first is the time until which the offer counts as bought.
struct ExtData {
    std::map<std::string, std::vector<int64_t>> pack;
    KH_RECORD(ExtData, pack)

    bool CheckOfferHasBuy(const std::string& key, int64_t now = GameTime::getTime()) const {
        return CheckPartHasBuy(key, 0, now);
    }
    bool CheckPartHasBuy(const std::string& key, int p_index, int64_t now = GameTime::getTime()) const {
        auto it = pack.find(key);
        if (it == pack.end() || p_index < 0 || static_cast<size_t>(p_index) >= it->second.size()) return false;
        return now < it->second[static_cast<size_t>(p_index)];
    }
    // The profile keeps its copy as JSON; one that does not read counts as nothing bought.
    template <class J>
    static ExtData Of(const J& j) {
        ExtData e;
        if (j.is_object() && !kh_record::ReadRecord(j, e)) e = ExtData();
        return e;
    }
};


// ------------------------------------------------------------ fleet and crew

struct Ship {
    int cooldown = 0;             // the server's; carried as received
    std::vector<kh_record::Flag> active;  // one per part slot: slot enhanced at this level
    std::vector<kh_record::Flag> pack;    // one per part slot: a part pack on offer; empty: none
    int level = 0;                // 0: not built
    std::vector<int> modules;     // parts held per slot
    int times = 0;                // the server's; carried as received
    int deckIdx = 0;

    // A part pack is on offer for some slot.
    bool CheckShipHasPack() const;
    // A part pack is on offer for this slot; false outside the list.
    bool CheckShipPartCanBuy(int p_index) const;
    // A legion donation's new total for one slot (realCount is not used);
    // false, with nothing written, for a slot the ship does not have.
    bool AddModule(int m_index, int value, int realCount);
    KH_RECORD(Ship, cooldown, active, pack, level, modules, times, deckIdx)
};

struct Dock {
    int current = 0;
    std::vector<Ship> ships;
    int GetLocalCurrent() const { return current; }
    // The crew deck of the current ship; 0 when the index is out of the fleet.
    int GetCurrentDeck() const;
    // Enhanced slots of a ship; 0 for an index outside the fleet.
    int GetActiveCount(int s_index) const;
    // Built ships' names (ship table) -> level, in ship-index order; for the analytics reports.
    kh_record::OrderedMap<std::string> GetShipsData() const;
    const Ship* ShipAt(int s_index) const {
        return s_index >= 0 && static_cast<size_t>(s_index) < ships.size() ? &ships[static_cast<size_t>(s_index)]
                                                                           : nullptr;
    }
    Ship* ShipAt(int s_index) {
        return s_index >= 0 && static_cast<size_t>(s_index) < ships.size() ? &ships[static_cast<size_t>(s_index)]
                                                                           : nullptr;
    }
    KH_RECORD(Dock, current, ships)
};

struct Deck {
    std::string name;
    std::vector<std::string> crews;  // one crew key per seat, "" for an empty seat
    KH_RECORD(Deck, name, crews)
};

struct Caption {
    int level = 0;
    int exp = 0;  // cumulative, not reset at a level-up

    // Experience within the current level (crewExp of the lobby table).
    int GetViewExp() const;
    int GetViewExp(const std::vector<int>& crewExp) const;
    // One step of the top bar's experience count-up from (beginExp within beginLevel).
    int GetViewExpDiff(int beginExp, int beginLevel) const;
    int GetViewExpDiff(int beginExp, int beginLevel, const std::vector<int>& crewExp) const;
    int GetNextLevel() const { return level + 1; }
    std::string GetNextLevelText() const { return "Lv." + std::to_string(level + 1); }
    KH_RECORD(Caption, level, exp)
};

struct Crew {
    int current = 0;  // the server's; carried as received
    std::shared_ptr<Caption> caption;
    std::vector<Deck> decks;
    // Recruit counters: [0] purchases of offer 0, [1] of offer 2; none when the reply has none.
    std::optional<std::vector<int>> rate;
    bool CheckHasAllot() const;
    // Purchases left before the guarantee of offer 0 / offer 2.
    int GetLowerTimes() const;
    int GetHigherTimes() const;
    const Deck* DeckAt(int deckIdx) const {
        return deckIdx >= 0 && static_cast<size_t>(deckIdx) < decks.size() ? &decks[static_cast<size_t>(deckIdx)]
                                                                           : nullptr;
    }
    KH_RECORD(Crew, current, caption, decks, rate)
};

struct Personal {
    std::vector<int> shipAllotCrewData;  // per ship index: the crew deck chosen for it

    // Pads the list with 0 to the ship table's length (a longer list stays).
    void InitShipAllotCrewData();
    void InitShipAllotCrewData(size_t ships);
    // Both pad first; an index outside the list sets nothing and reads 0.
    void SetChooseShipAllotCrewData(int shipId, int deckId);
    int GetChooseShipAllotCrewData(int shipId);
    KH_RECORD(Personal, shipAllotCrewData)
};

// ------------------------------------------------------------ shop, rewards, progression

struct Achievement {
    int timely = 0, steady = 0, arms = 0, ever = 0, trembling = 0, combat = 0, team = 0, honors = 0, written = 0;
    KH_RECORD(Achievement, timely, steady, arms, ever, trembling, combat, team, honors, written)
};

struct Festival {
    std::string name;
    float plus = 0.0f;  // reward multiplier; 1: no bonus
    std::string start;  // first day, "year-month-day"
    std::string end;    // last day, the same form
    KH_RECORD(Festival, name, plus, start, end)

    // " 12.20-01.03" from 2018-12-20 and 2019-01-03; empty when a date is malformed.
    std::string GetSEDate() const;
    // The lower-case name that builds the holiday's picture, sound and child
    // names; empty (no holiday look) for a name that could leave its folder.
    std::string LookName() const;
    static std::string LookName(const std::string& name);
};

// Where an opened chest came from.
struct ChestOrigin {
    static constexpr int CHEST_SLOT = 0;  // a battle chest slot, also through the chest-slot gate
    static constexpr int FREE_CHEST = 1;  // the shop's free chest
    static constexpr int SHOP_CHEST = 2;  // a chest bought in the shop
    static constexpr int PACK_CHEST = 3;  // a chest inside a real-money pack
};

struct Chest {
    int quality = 0;
    int arena = 0;
    int64_t ts = 0;  // unlock start, server seconds; 0 or less: not started
    bool empty = false;
    bool mvp = false;
    std::shared_ptr<Festival> festival;

    // Seconds until the chest is ready, as the notification planner reads it:
    // -1 empty or ready, the start time itself when unlocking has not started.
    int64_t GetCountDownTime() const;
    int64_t GetCountDownTime(int64_t now) const;
    KH_RECORD(Chest, quality, arena, ts, empty, mvp, festival)
};

// Seconds of a slot chest's unlock (the guide chest: 5), 0 for an unknown quality.
int ChestDuration(const Chest& chest);
// Seconds left of an unlocking chest, at most its duration.
int64_t ChestRemaining(const Chest& chest, int64_t now);

// A chest slot as an older reply family writes it; decoded, read by no screen.
struct ChestMsg {
    int arena = 0;
    int64_t ts = 0;
    int quality = 0;
    bool open = false;
    KH_RECORD(ChestMsg, arena, ts, quality, open)
};

// One part kind of an opened chest.
struct Reward {
    int shipId = 0;     // index into the ship table and the dock's ships
    int moduleIdx = 0;  // part index within that ship
    int count = 0;
    int gold = 0;       // paid out with this entry, already in the new gold balance
    KH_RECORD(Reward, shipId, moduleIdx, count, gold)
};

// The contents of a chest just opened or bought.
struct SpecialChest {
    int arena = 0;
    int quality = 0;
    int gold = 0;
    int gem = 0;
    std::vector<Reward> rewards;
    KH_RECORD(SpecialChest, arena, quality, gold, gem, rewards)
};

struct PackContent {
    int gold = 0;
    int gem = 0;
    std::shared_ptr<SpecialChest> chest;  // none: no chest in the goods
    KH_RECORD(PackContent, gold, gem, chest)
};

struct PurchaseRecord {
    std::string productId;
    std::shared_ptr<PackContent> packContent;
    int64_t ts = 0;
    KH_RECORD(PurchaseRecord, productId, packContent, ts)
};

struct DailyTaskStat {
    int battle = 0, win = 0, mvp = 0, kill = 0, assist = 0, teamBattle = 0, teamWin = 0, module = 0, crew = 0,
        chest = 0, festival = 0;
    int total = 0;
    int progress = 0;  // bit i: daily step i claimed
    int arena = 0;
    KH_RECORD(DailyTaskStat, battle, win, mvp, kill, assist, teamBattle, teamWin, module, crew, chest, festival, total,
              progress, arena)
};

struct WeeklyTaskStat {
    int week = 0;
    int progress = 0;  // bit i: weekly step i claimed
    int total = 0;
    int arena = 0;
    KH_RECORD(WeeklyTaskStat, week, progress, total, arena)
};

struct Packs {
    bool free = false;
    bool active = false;
    std::vector<std::string> content;  // today's offer keys, in order
    KH_RECORD(Packs, free, active, content)
};

struct Checkin {
    bool active = false;
    int progress = 0;
    KH_RECORD(Checkin, active, progress)
};

struct Quest {
    int tid = 0;
    int count = 0;
    int arena = 0;
    KH_RECORD(Quest, tid, count, arena)
};

// The ship quests; carried, not read by the screens.
struct NewQuest {
    std::vector<Quest> quests;
    int64_t questTs = 0;
    int64_t changeTs = 0;
    // The crown chest has no timer of its own: never a reminder.
    int64_t GetCrownCountDownTime() const { return 0; }
    KH_RECORD(NewQuest, quests, questTs, changeTs)
};

// The status of an order poll's reply; any other value is a failure.
struct OrderStatus {
    static constexpr int PENDING = 0;  // the store payment is not confirmed yet
    static constexpr int PAID = 1;     // paid and delivered
};

// One pending store order, as the order service keeps it.
struct OrderStruct {
    std::optional<std::string> iapType, productKey, transcationId, receipt, times, transKey;
    OrderStruct() = default;
    // App Store orders.
    OrderStruct(std::string iap, std::string pkey, std::string tid, std::string reci)
        : iapType(std::move(iap)), productKey(std::move(pkey)), transcationId(std::move(tid)),
          receipt(std::move(reci)) {}
    // Channel payments and ORDER mails: the server time of the purchase.
    OrderStruct(std::string iap, std::string pkey, std::string tid, std::string reci, int64_t ts)
        : OrderStruct(std::move(iap), std::move(pkey), std::move(tid), std::move(reci)) {
        times = std::to_string(ts);
    }
    // Google Play: the purchase token that finishes the store transaction.
    OrderStruct(std::string iap, std::string pkey, std::string tid, std::string reci, std::string tk)
        : OrderStruct(std::move(iap), std::move(pkey), std::move(tid), std::move(reci)) {
        transKey = std::move(tk);
    }
    KH_RECORD(OrderStruct, iapType, productKey, transcationId, receipt, times, transKey)
};

// ------------------------------------------------------------ this subsystem's own

struct Daily {
    std::shared_ptr<NewQuest> newQuest;
    std::shared_ptr<DailyTaskStat> statistic;
    std::shared_ptr<WeeklyTaskStat> weekly;
    std::shared_ptr<Packs> pack;
    std::shared_ptr<Checkin> checkin;
    std::vector<ShopModule> modules;
    kh_record::OrderedMap<int> chestLimit;
    std::vector<int> finish;
    int64_t refreshTs = 0;
    int64_t requestTs = 0;
    int64_t clanTs = 0;
    int64_t donateTs = 0;
    int donates = 0;
    int battleReward = 0;
    int unitPrice = 0;
    int64_t crewTs = 0;

    // At or after the next daily refresh (server-adjusted time).
    bool CheckIsRefresh() const;
    bool CheckIsRefresh(int64_t now) const { return now >= refreshTs; }
    // Seconds until the refresh; -1 once it has passed.
    int64_t GetFreeCountDownTime() const;
    int64_t GetFreeCountDownTime(int64_t now) const { return refreshTs < now ? -1 : refreshTs - now; }
    KH_RECORD(Daily, newQuest, statistic, weekly, pack, checkin, modules, chestLimit, finish, refreshTs, requestTs,
              clanTs, donateTs, donates, battleReward, unitPrice, crewTs)
};

struct Bonus {
    std::vector<Chest> chests;
    int64_t gift = 0;
    int64_t questTs = 0;
    int questCount = 0;

    // Chest name -> count of non-empty slots of that quality, in quality
    // order; names from the lobby table. Slots of a quality the table does
    // not name are skipped.
    std::vector<std::pair<std::string, std::string>> GetChestsData(const std::vector<std::string>& chestNames) const;
    std::vector<std::pair<std::string, std::string>> GetChestsData() const;
    KH_RECORD(Bonus, chests, gift, questTs, questCount)
};

struct Statistic {
    int arena = 0, score = 0, games = 0, donate = 0, win = 0, kill = 0, mvp = 0, clan = 0, gameCenter = 0, road = 0,
        lastScore = 0, currentScore = 0;
    KH_RECORD(Statistic, arena, score, games, donate, win, kill, mvp, clan, gameCenter, road, lastScore, currentScore)
};

struct Item {
    int repair = 0;
    kh_record::OrderedMap<int> crew;  // crew key -> number owned, in the reply's order
    KH_RECORD(Item, repair, crew)
};

struct Servers {
    std::string host;
    int port = 0;
    KH_RECORD(Servers, host, port)
};

struct ServerList {
    std::string region;
    std::vector<Servers> servers;
    KH_RECORD(ServerList, region, servers)
};

// ------------------------------------------------------------ mail, profile, notices

struct Social {
    std::string saId;
    std::string id;
    int socialType = 0;
    bool hasConflict = false;
    KH_RECORD(Social, saId, id, socialType, hasConflict)
};

struct SystemNotice {
    std::string title, content, confirm, url;
    KH_RECORD(SystemNotice, title, content, confirm, url)
};

struct ClientConfig {
    bool voiceChat = false;
    KH_RECORD(ClientConfig, voiceChat)
};

// The content of an "EMAIL" mail: a legion or gift message.
struct LegionNotice {
    std::string id, name, clan, clanName, region, content;
    int gem = 0;
    int64_t ts = 0;
    int msgType = 0;
    KH_RECORD(LegionNotice, id, name, clan, clanName, region, content, gem, ts, msgType)
};

struct NoticeContent {
    std::string title;
    std::string content;
    std::string urlTitle;
    std::string url;
    KH_RECORD(NoticeContent, title, content, urlTitle, url)
};

// ------------------------------------------------------------ legions

// The text word-filtered when the configuration's language filter is on.
std::string FilterText(const std::string& text);

struct ClanInfo {
    int idx = 0, icon = 0, requirement = 0, publish = 0, location = 0, score = 0, members = 0, donations = 0,
        lastRank = 0, afk = 0, won = 0;
    // Only a legion edit's reply carries it (the editor's diamonds after it).
    std::optional<int> gem;
    std::string id, name, tag, region, description;
    std::vector<std::string> challenges;  // legion ids
    // The join policy's language key: "Open", "Invite Only", "Closed", else empty.
    static std::string GetPubType(int publish);
    // Name and description word-filtered when the language filter is on.
    void Filter();
    KH_RECORD(ClanInfo, idx, icon, requirement, publish, location, score, members, donations, lastRank, afk, won, gem,
              id, name, tag, region, description, challenges)
};

struct ClanList {
    std::vector<ClanInfo> clans;
    KH_RECORD(ClanList, clans)
};

struct PlayerMember {
    std::string id, name, region;
    int level = 0, exp = 0, score = 0, arena = 0, job = 0, idx = 0, status = 0;
    Activeness activeDegree;
    std::shared_ptr<Statistic> statistic;
    KH_RECORD(PlayerMember, id, name, region, level, exp, score, arena, job, idx, status, activeDegree, statistic)
};

struct PlayerList {
    std::vector<PlayerMember> players;
    KH_RECORD(PlayerList, players)
};

// Base of the legion feed records; the feed holds its kinds by shared_ptr
// (session/records/FeedRecords.h).
struct BaseMsg {
    BaseMsg() = default;
    BaseMsg(const BaseMsg&) = default;
    BaseMsg& operator=(const BaseMsg&) = default;
    virtual ~BaseMsg() = default;
    // Visible names and texts word-filtered when the language filter is on.
    virtual void Filter();
    int msgType = 0;
    int idx = 0;
    std::string id;
    std::string name;
    int64_t ts = 0;
    int64_t ttl = 0;
    bool destory = false;
    KH_RECORD(BaseMsg, msgType, idx, id, name, ts, ttl, destory)
};

struct DonateReceive {
    std::string id;  // the part request's id
    int count = 0;
    int donate = 0;
    int64_t ts = 0;
    KH_RECORD(DonateReceive, id, count, donate, ts)
};

struct RequestMsg : BaseMsg {
    int shipId = 0;
    int index = 0;
    int max = 0;
    std::shared_ptr<DonateReceive> receive;
    KH_RECORD_DERIVED(RequestMsg, BaseMsg, shipId, index, max, receive)
};

struct DonateOption {
    std::string id;
    int shipId = 0;
    int index = 0;
    KH_RECORD(DonateOption, id, shipId, index)
};

// ------------------------------------------------------------ rooms
// The lobby sends each room and notice as a JSON text inside its reply.

struct RoomPlayer {
    std::string id, name, clan, clanName, region;
    int status = 0;  // 0 open, 1 taken, 2 closed by the host
    KH_RECORD(RoomPlayer, id, name, clan, clanName, region, status)
};

struct ChallengeInfo {
    std::string targetId, targetName, targetRegion, sourceId, sourceName, sourceRegion;
    KH_RECORD(ChallengeInfo, targetId, targetName, targetRegion, sourceId, sourceName, sourceRegion)
};

struct RoomInfo {
    static constexpr size_t SLOTS = 10;
    std::string roomId, leader;
    // Only whether it is empty matters; a decoded room keeps a marker, never the code.
    std::string password;
    std::vector<RoomPlayer> players;
    int64_t ts = 0;  // expiry, server seconds
    std::shared_ptr<ChallengeInfo> challengeInfo;
    int challengeStatus = 0;  // 0 waiting, 1 in battle, else finished
    int winner = 0;           // 1 source legion, 2 target legion, else a draw
    KH_RECORD(RoomInfo, roomId, leader, password, players, ts, challengeInfo, challengeStatus, winner)

    bool HasPassword() const { return !password.empty(); }
    bool IsChallenge() const { return challengeInfo != nullptr; }
    // The room view draws only a room of ten slots.
    bool Drawable() const { return players.size() == SLOTS; }
    bool Alive(int64_t now) const { return now < ts; }
    // Null for a text that is no room (logged without its content).
    static std::shared_ptr<RoomInfo> FromText(const std::string& text);
};

struct RoomNotice {
    static constexpr int CHAT = 0, JOIN = 1, LEAVE = 2, KICK = 3, DISSOLVE = 4, BATTLE = 6;
    std::string id, name, message;
    int memberIdx = 0;
    int action = 0;
    KH_RECORD(RoomNotice, id, name, message, memberIdx, action)
    static std::shared_ptr<RoomNotice> FromText(const std::string& text);
    // The batch removes the player: its last kick of him has no join (by anyone) after it.
    static bool KicksOut(const std::vector<RoomNotice>& batch, const std::string& selfId);
};

// The readable rooms and notices of a reply's texts, in order; unreadable ones are left out.
std::vector<RoomInfo> DecodeRooms(const std::vector<std::string>& texts);
std::vector<RoomNotice> DecodeNotices(const std::vector<std::string>& texts);

// ------------------------------------------------------------ teams

struct TeamPlayerMsg {
    std::string name;
    int shipId = 0, level = 0, arena = 0, idx = 0;
    std::string region;
    std::vector<kh_record::Flag> active;
    KH_RECORD(TeamPlayerMsg, name, shipId, level, arena, idx, region, active)
    // The name through the word filter while the language filter is on.
    void Filter();
};

struct TeamPlayerList {
    std::vector<std::string> players;
    KH_RECORD(TeamPlayerList, players)
};

struct TeamBattleMsg : BaseMsg {
    bool success = false;
    std::string teamId;  // own id "|" second part "|" join code
    int msgIdx = 0;
    int status = 0;
    std::shared_ptr<TeamPlayerList> msg;
    kh_record::OrderedMap<std::string> leader;  // player id -> TeamPlayerMsg as JSON text
    int matchRegion = 0;
    bool isBattle = false;
    bool needUpdate = false;
    std::string leaderId;
    // Built from leader by Init, not read from the reply: the same path's
    // reply carries "teamData" as texts for the one-at-a-time team fetch.
    kh_record::OrderedMap<TeamPlayerMsg> teamData;

    // teamData from leader in its order, leaderId its last key (the
    // creating message holds the leader's entry); members whose text is no
    // TeamPlayerMsg are left out. False when one was left out.
    bool Init();
    // The team id's first part: the leader's player id; the join code is its
    // third part. An id without "|" is both.
    std::string GetRealTeamId() const;
    std::string GetPassWord() const;
    KH_RECORD_DERIVED(TeamBattleMsg, BaseMsg, success, teamId, msgIdx, status, msg, leader, matchRegion, isBattle,
                      needUpdate, leaderId)
};

struct TeamBattleMsgList {
    std::vector<TeamBattleMsg> teams;
    KH_RECORD(TeamBattleMsgList, teams)
};

// Base of the card updates.
struct updateMsg {
    int64_t ts = 0;
    virtual ~updateMsg() = default;
};

struct TeamBattleUpdateMsg : updateMsg {
    kh_record::OrderedMap<std::string> msgDic;  // player id -> TeamPlayerMsg as JSON text, in reply order
    TeamBattleUpdateMsg(kh_record::OrderedMap<std::string> dic, int64_t time) : msgDic(std::move(dic)) { ts = time; }
};

// ------------------------------------------------------------ replays

struct ReplayPlayer {
    std::string name, region;
    int shipId = 0, shipLevel = 0;
    std::vector<int> partsLvl;
    KH_RECORD(ReplayPlayer, name, region, shipId, shipLevel, partsLvl)
};

struct ReplayTeam {
    std::string name, region;
    std::vector<ReplayPlayer> players;
    KH_RECORD(ReplayTeam, name, region, players)
};

struct Replay {
    std::string battleId;
    std::shared_ptr<ReplayTeam> team1, team2;
    int winner = 0;
    int64_t timestamp = 0;
    int map = 0;
    int gameMode = 0;
    KH_RECORD(Replay, battleId, team1, team2, winner, timestamp, map, gameMode)
};
