/*
 * Plain data holders for what the lobby server answers, one record per kind of reply, all built on
 * a base that carries the reply's id and success flag. Each record pairs its fields with a macro
 * list of the same names, and that list is what ties a field to a reply member. Sub-records sit
 * behind shared pointers and stay null when absent, while plain numbers cannot show absence.
 * Rooms, notices and ranking entries arrive as JSON texts inside the reply and need a second
 * decoding step. Check success before trusting a default value.
 */
#pragma once
// The typed reply records of the lobby operations. Each is filled by member
// name from the reply's top-level object (ResponsePackage::ParseData); a
// member the reply lacks leaves its field at 0, false or none.
//
// The battle result record (RefreshInfoRes) is the one the flow applies,
// in session/BattleResultApply.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/Player.h"
#include "session/records/SubRecords.h"

// Only declared here, so code with just this header can pass a pointer or reference to it, but
// must include session/BattleResultApply.h to create one or read its fields.
struct RefreshInfoRes;  // session/BattleResultApply.h

struct BaseRes {
    std::string id;
    // Starts false, so a reply without this member counts as not successful.
    bool success = false;
    // Virtual so that a record held through a BaseRes pointer is destroyed as its real type, with
    // its strings and vectors.
    virtual ~BaseRes() = default;
    KH_RECORD(BaseRes, id, success)
};

// ------------------------------------------------------------ accounts, orders, currencies

struct OrderRes : BaseRes {
    std::string sign;
    std::string orderId;
    std::vector<OrderStruct> orders;
    // The first two arguments are the record and its base, then come its own fields. A field that
    // is declared but left out of this list is not filled from the reply and keeps its default.
    KH_RECORD_DERIVED(OrderRes, BaseRes, sign, orderId, orders)
};

struct CreateOrderRes : BaseRes {
    std::string sign, transId, productName, productDesc, price;
    KH_RECORD_DERIVED(CreateOrderRes, BaseRes, sign, transId, productName, productDesc, price)
};

struct IAPRes : BaseRes {
    // A plain number cannot show absence: 0 stands both for a missing member and for a received
    // zero, unlike the pointers below.
    int gold = 0;
    int gem = 0;
    // Null when the reply carries no dock, so test it before use. A dock that was sent without
    // ships is not null and has an empty ship list.
    std::shared_ptr<Dock> dock;
    std::shared_ptr<Daily> daily;
    std::shared_ptr<PackContent> packContent;
    std::shared_ptr<ExtData> extData;
    int status = 0;
    std::string error;
    std::string productId;
    std::string price;
    // Empty both when the reply lacks the member and when it sends an empty list;
    // GetPlayerRewardRes keeps these two cases apart.
    std::vector<RewardSlot> reward;
    KH_RECORD_DERIVED(IAPRes, BaseRes, gold, gem, dock, daily, packContent, extData, status, error, productId, price,
                      reward)
};

struct SocialRes : BaseRes {
    std::shared_ptr<Social> social;
    KH_RECORD_DERIVED(SocialRes, BaseRes, social)
};

struct RechargeRes : BaseRes {
    int gem = 0;
    KH_RECORD_DERIVED(RechargeRes, BaseRes, gem)
};

struct ExchangeRes : BaseRes {
    int gold = 0;
    int gem = 0;
    KH_RECORD_DERIVED(ExchangeRes, BaseRes, gold, gem)
};

// No operation reads it.
struct PlayerRes : BaseRes {
    std::shared_ptr<Player> player;
    KH_RECORD_DERIVED(PlayerRes, BaseRes, player)
};

// ------------------------------------------------------------ profile, guide, match, rooms, replays, mail

struct ChangeGuideRes : BaseRes {
    int gameGuide = 0;
    KH_RECORD_DERIVED(ChangeGuideRes, BaseRes, gameGuide)
};

struct UpdatePersonalRes : BaseRes {
    std::shared_ptr<Personal> personal;
    KH_RECORD_DERIVED(UpdatePersonalRes, BaseRes, personal)
};

struct ChangeNameRes : BaseRes {
    std::string name;
    std::string region;
    int gem = 0;
    int renameTime = 0;
    KH_RECORD_DERIVED(ChangeNameRes, BaseRes, name, region, gem, renameTime)
};

struct JoinMatchRes : BaseRes {
    int current = 0;
    int count = 0;
    std::string serverUrl;
    KH_RECORD_DERIVED(JoinMatchRes, BaseRes, current, count, serverUrl)
};

// The one text field carries either an address or a state word, so compare it with "WAIT" and
// "END" before splitting it at the colon. A missing member leaves it empty, which is none of the
// three forms.
struct PollingMatchRes : BaseRes {
    std::string serverUrl;  // "host:port", "WAIT" or "END"
    int remain = 0;
    KH_RECORD_DERIVED(PollingMatchRes, BaseRes, serverUrl, remain)
};

struct ListRoomsRes : BaseRes {
    // DecodeRooms turns these into RoomInfo records and drops unreadable ones, so positions in the
    // decoded list need not match positions here.
    std::vector<std::string> rooms;  // JSON text of one room each
    KH_RECORD_DERIVED(ListRoomsRes, BaseRes, rooms)
};

struct RoomIdRes : BaseRes {
    std::string roomId;
    int teamMode = 0;
    KH_RECORD_DERIVED(RoomIdRes, BaseRes, roomId, teamMode)
};

struct GetRoomRes : BaseRes {
    // Test that it holds a value before handing the text to RoomInfo::FromText, which can still
    // return null for a text it cannot read.
    std::optional<std::string> room;  // JSON text of the room; none when the reply has none
    KH_RECORD_DERIVED(GetRoomRes, BaseRes, room)
};

struct GetRoomNoticeRes : BaseRes {
    // One JSON text per notice, for DecodeNotices. Keep the order, because RoomNotice::KicksOut
    // decides by which notice comes later.
    std::vector<std::string> messages;
    int chatIdx = 0;
    int total = 0;
    KH_RECORD_DERIVED(GetRoomNoticeRes, BaseRes, messages, chatIdx, total)
};

struct ChallengeRes : BaseRes {
    std::string roomId;
    std::vector<ClanInfo> clans;
    KH_RECORD_DERIVED(ChallengeRes, BaseRes, roomId, clans)
};

struct CreateTeamRes : BaseRes {
    std::string teamId;
    KH_RECORD_DERIVED(CreateTeamRes, BaseRes, teamId)
};

struct ListReplaysRes : BaseRes {
    std::vector<Replay> replays;
    int pageIdx = 0;
    int pageSize = 0;
    std::string listVersion;
    KH_RECORD_DERIVED(ListReplaysRes, BaseRes, replays, pageIdx, pageSize, listVersion)
};

struct ReplayContentRes : BaseRes {
    // Decode it before reading frames; Base64 packs 3 bytes into 4 characters, so 4000 characters
    // hold at most 3000 bytes.
    std::string replayContent;  // Base64 of recorded battle frames
    KH_RECORD_DERIVED(ReplayContentRes, BaseRes, replayContent)
};

struct GetMailsRes : BaseRes {
    std::vector<std::string> mails;
    KH_RECORD_DERIVED(GetMailsRes, BaseRes, mails)
};

struct GetSpansRes : BaseRes {
    std::vector<std::string> spans;  // JSON text of one SpanInfo each
    KH_RECORD_DERIVED(GetSpansRes, BaseRes, spans)
};

// Parsed from one text of GetSpansRes, not from a whole reply. It still inherits id and success,
// and success stays false when the text does not name it, so that flag does not tell whether the
// entry was readable.
struct SpanInfo : BaseRes {
    std::string region;
    std::string name;
    int64_t ts = 0;
    KH_RECORD_DERIVED(SpanInfo, BaseRes, region, name, ts)
};

// Adds no fields, so the id and success of the base are the whole result.
struct ReportSpanRes : BaseRes {
    KH_RECORD_DERIVED(ReportSpanRes, BaseRes)
};

struct GetNoticeContent : BaseRes {
    std::vector<NoticeContent> notices;
    KH_RECORD_DERIVED(GetNoticeContent, BaseRes, notices)
};

// ------------------------------------------------------------ rewards, chests, shop, fleet, crew, achievements

struct GetCheckinRewardRes : BaseRes {
    int gem = 0;
    int gold = 0;
    int dust = 0;
    std::shared_ptr<Daily> daily;
    std::shared_ptr<CheckinDate> checkinDate;
    KH_RECORD_DERIVED(GetCheckinRewardRes, BaseRes, gem, gold, dust, daily, checkinDate)
};

struct GetPlayerRewardRes : BaseRes {
    int gem = 0;
    int gold = 0;
    // None when the reply lacks the member, an empty list when it sends one without entries; check
    // for a value before iterating.
    std::optional<std::vector<RewardSlot>> reward;
    KH_RECORD_DERIVED(GetPlayerRewardRes, BaseRes, gem, gold, reward)
};

struct GetAdRewardRes : BaseRes {
    std::shared_ptr<Bonus> bonus;
    int gem = 0;
    int status = 0;
    KH_RECORD_DERIVED(GetAdRewardRes, BaseRes, bonus, gem, status)
};

struct GetRoadRewardRes : BaseRes {
    std::shared_ptr<Dock> dock;
    std::shared_ptr<Statistic> statistic;
    KH_RECORD_DERIVED(GetRoadRewardRes, BaseRes, dock, statistic)
};

struct SignChestRes : BaseRes {
    std::shared_ptr<Bonus> bonus;
    KH_RECORD_DERIVED(SignChestRes, BaseRes, bonus)
};

struct OpenChestRes : BaseRes {
    std::shared_ptr<Bonus> bonus;
    std::shared_ptr<Dock> dock;
    std::shared_ptr<Daily> daily;
    // Gold listed with the single rewards of its chest is already part of the new balance, so
    // adding it to the player's gold again would count it twice.
    std::shared_ptr<PackContent> packContent;
    int gem = 0;
    int gold = 0;
    KH_RECORD_DERIVED(OpenChestRes, BaseRes, bonus, dock, daily, packContent, gem, gold)
};

struct BuyChestRes : BaseRes {
    std::shared_ptr<Dock> dock;
    std::shared_ptr<Daily> daily;
    std::shared_ptr<PackContent> packContent;
    int gem = 0;
    int gold = 0;
    std::shared_ptr<ExtData> extData;
    KH_RECORD_DERIVED(BuyChestRes, BaseRes, dock, daily, packContent, gem, gold, extData)
};

struct BuyModuleRes : BaseRes {
    std::shared_ptr<Daily> daily;
    std::shared_ptr<Dock> dock;
    int gem = 0;
    int gold = 0;
    std::shared_ptr<ExtData> extData;
    KH_RECORD_DERIVED(BuyModuleRes, BaseRes, daily, dock, gem, gold, extData)
};

struct BuyItemRes : BaseRes {
    std::shared_ptr<Item> item;
    int gem = 0;
    KH_RECORD_DERIVED(BuyItemRes, BaseRes, item, gem)
};

struct RefreshShopRes : BaseRes {
    bool deniedIAP = false;
    std::shared_ptr<Dock> dock;
    std::shared_ptr<Daily> daily;
    // Null alone does not say whether the holiday is unchanged or over; festivalEnded marks the
    // second case.
    std::shared_ptr<Festival> festivalEvent;
    std::shared_ptr<CheckinDate> checkinDate;
    // The daily reset said "festivalEvent": null: no holiday runs any more.
    bool festivalEnded = false;
    // festivalEnded is not in this list because it is no reply member; the code that sees the raw
    // reply has to set it.
    KH_RECORD_DERIVED(RefreshShopRes, BaseRes, deniedIAP, dock, daily, festivalEvent, checkinDate)
};

struct UpgradeShipRes : BaseRes {
    std::shared_ptr<Crew> crew;
    std::shared_ptr<Dock> dock;
    int gem = 0;
    int gold = 0;
    KH_RECORD_DERIVED(UpgradeShipRes, BaseRes, crew, dock, gem, gold)
};

struct AchievementRes : BaseRes {
    int level = 0;
    int exp = 0;
    int gem = 0;
    std::shared_ptr<Achievement> ach;
    KH_RECORD_DERIVED(AchievementRes, BaseRes, level, exp, gem, ach)
};

struct CrewDealRes : BaseRes {
    int dust = 0;
    std::shared_ptr<Item> item;
    std::shared_ptr<Crew> crew;
    KH_RECORD_DERIVED(CrewDealRes, BaseRes, dust, item, crew)
};

struct CrewBuyRes : BaseRes {
    int gold = 0;
    int gem = 0;
    int crystal = 0;
    std::shared_ptr<Item> item;
    std::shared_ptr<Crew> crew;
    std::shared_ptr<Daily> daily;
    std::vector<std::string> crewContent;
    KH_RECORD_DERIVED(CrewBuyRes, BaseRes, gold, gem, crystal, item, crew, daily, crewContent)
};

struct CrewDeployRes : BaseRes {
    std::shared_ptr<Crew> crew;
    KH_RECORD_DERIVED(CrewDeployRes, BaseRes, crew)
};

struct CrewRenameRes : BaseRes {
    // Its default of 0 is also a valid deck index, so a failed reply applied unchecked would
    // rename the first deck to an empty name.
    int deckIdx = 0;
    std::string name;
    KH_RECORD_DERIVED(CrewRenameRes, BaseRes, deckIdx, name)
};

// ------------------------------------------------------------ rankings and leagues

struct TopPlayers : BaseRes {
    // Still texts, so each profile must be parsed before its members can be read, unlike
    // LeaguePlayers, whose list is already decoded.
    std::vector<std::string> players;  // JSON text of one public profile each
    int rank = 0;
    std::string region;
    int lastRank = 0;
    std::string area;
    int pageIdx = 0;
    int pageSize = 0;
    std::string listVersion;
    KH_RECORD_DERIVED(TopPlayers, BaseRes, players, rank, region, lastRank, area, pageIdx, pageSize, listVersion)
};

struct TopClans : BaseRes {
    // Texts here, while LeagueClans holds decoded ClanInfo records; code for one list does not fit
    // the other.
    std::vector<std::string> clans;  // JSON text of one ClanInfo each
    int rank = 0;
    int lastRank = 0;
    std::string region;
    int members = 0;
    int score = 0;
    std::string area;
    int pageIdx = 0;
    int pageSize = 0;
    std::string listVersion;
    KH_RECORD_DERIVED(TopClans, BaseRes, clans, rank, lastRank, region, members, score, area, pageIdx, pageSize,
                      listVersion)
};

struct LeaguePlayers : BaseRes {
    int llvl = 0;
    // Held by value, which needs the full Player type from session/Player.h.
    std::vector<Player> players;  // public profiles
    int leagueChest = 0;
    int64_t endTime = 0;
    int score = 0;
    int arena = 0;
    int crystal = 0;
    std::shared_ptr<Statistic> statistic;
    KH_RECORD_DERIVED(LeaguePlayers, BaseRes, llvl, players, leagueChest, endTime, score, arena, crystal, statistic)
};

struct LeagueClans : BaseRes {
    int llvl = 0;
    std::vector<ClanInfo> clans;
    int leagueChest = 0;
    int64_t endTime = 0;
    KH_RECORD_DERIVED(LeagueClans, BaseRes, llvl, clans, leagueChest, endTime)
};

// All zeros can mean an empty reward or a reply without these members, so success has to be read
// first.
struct LeagueReward : BaseRes {
    int gold = 0;
    int gem = 0;
    int crystal = 0;
    KH_RECORD_DERIVED(LeagueReward, BaseRes, gold, gem, crystal)
};
