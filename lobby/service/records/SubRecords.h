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

#include "core/LobbyRecords.h"
#include "lobby/service/JsonRecord.h"

// Kept whole until a screen reads their members.
using ExtData = nlohmann::json;
using CheckinDate = nlohmann::json;
using ShopModule = nlohmann::json;
using NewQuest = nlohmann::json;
using SpecialChest = nlohmann::json;
using Activeness = nlohmann::json;

KH_RECORD_OUTSIDE(RewardSlot, title, gem, gold)

// ------------------------------------------------------------ fleet and crew

struct Ship {
    int cooldown = 0;             // the server's; carried as received
    std::vector<kh_record::Flag> active;  // one per part slot: slot enhanced at this level
    std::vector<kh_record::Flag> pack;    // one per part slot: a part pack on offer; empty: none
    int level = 0;                // 0: not built
    std::vector<int> modules;     // parts held per slot
    int times = 0;                // the server's; carried as received
    int deckIdx = 0;
    KH_RECORD(Ship, cooldown, active, pack, level, modules, times, deckIdx)
};

struct Dock {
    int current = 0;
    std::vector<Ship> ships;
    int GetLocalCurrent() const { return current; }
    // The crew deck of the current ship; 0 when the index is out of the fleet.
    int GetCurrentDeck() const;
    KH_RECORD(Dock, current, ships)
};

struct Deck {
    std::string name;
    std::vector<std::string> crews;  // one crew key per seat, "" for an empty seat
    KH_RECORD(Deck, name, crews)
};

struct Caption {
    int level = 0;
    int exp = 0;
    KH_RECORD(Caption, level, exp)
};

struct Crew {
    int current = 0;  // the server's; carried as received
    std::shared_ptr<Caption> caption;
    std::vector<Deck> decks;
    // Recruit counters: [0] purchases of offer 0, [1] of offer 2; none when the reply has none.
    std::optional<std::vector<int>> rate;
    bool CheckHasAllot() const;
    KH_RECORD(Crew, current, caption, decks, rate)
};

struct Personal {
    std::vector<int> shipAllotCrewData;  // per ship index: the crew deck chosen for it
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
    std::string start;
    std::string end;
    KH_RECORD(Festival, name, plus, start, end)
};

struct Chest {
    int quality = 0;
    int arena = 0;
    int64_t ts = 0;  // unlock start, server seconds; 0 or less: not started
    bool empty = false;
    bool mvp = false;
    std::shared_ptr<Festival> festival;
    KH_RECORD(Chest, quality, arena, ts, empty, mvp, festival)
};

struct PackContent {
    int gold = 0;
    int gem = 0;
    SpecialChest chest;
    KH_RECORD(PackContent, gold, gem, chest)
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

struct NoticeContent {
    std::string title;
    std::string content;
    std::string urlTitle;
    std::string url;
    KH_RECORD(NoticeContent, title, content, urlTitle, url)
};

// ------------------------------------------------------------ legions

struct ClanInfo {
    int idx = 0, icon = 0, requirement = 0, publish = 0, location = 0, score = 0, members = 0, donations = 0,
        lastRank = 0, afk = 0, won = 0, gem = 0;
    std::string id, name, tag, region, description;
    std::vector<std::string> challenges;  // legion ids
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

// Base of the legion feed records.
struct BaseMsg {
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

// ------------------------------------------------------------ teams

struct TeamPlayerMsg {
    std::string name;
    int shipId = 0, level = 0, arena = 0, idx = 0;
    std::string region;
    std::vector<kh_record::Flag> active;
    KH_RECORD(TeamPlayerMsg, name, shipId, level, arena, idx, region, active)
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
