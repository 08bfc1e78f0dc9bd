#pragma once
// The cached profile of the logged-in player: the whole login reply, read
// field by field (JsonRecord.h), kept by the flow until logout or restart and
// replaced record by record by later replies. The same record also carries
// other players' public profiles (look-ups, league and ranking lists).
//
// Sub-records whose own records live with their subsystems are kept as JSON
// values here (null when the reply lacks them) until those records exist;
// they keep the reply's member order. The fleet, crew, items and personal
// choices are records (records/SubRecords.h).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/BattleResultApply.h"
#include "session/JsonRecord.h"
#include "session/records/SubRecords.h"

struct Statistic;
struct Achievement;
struct RewardSlot;
struct ChangeNameRes;
struct SignChestRes;
struct RechargeRes;
struct ExchangeRes;
struct BuyModuleRes;
struct CrewDealRes;
struct GetCheckinRewardRes;
struct GetPlayerRewardRes;
struct LeagueReward;
struct UpgradeShipRes;
struct AchievementRes;
struct CrewBuyRes;
struct CrewRenameRes;
struct CrewDeployRes;
struct BuyItemRes;
struct RefreshShopRes;
struct OpenChestRes;
struct BuyChestRes;
struct IAPRes;
struct GetRoadRewardRes;
struct LeaguePlayers;

// One donation notice of the mailbox, kept by the client only.
struct DonateNotice {
    std::string from;
    int shipId = 0;
    int moduleIdx = 0;
    int count = 0;
    int realCount = 0;
    std::string fromName;  // the donor's name as entered
    KH_RECORD(DonateNotice, from, shipId, moduleIdx, count, realCount, fromName)
};

class Player : public std::enable_shared_from_this<Player> {
public:
    bool isRookie = false;
    std::string teamId;
    std::string roomId;
    nlohmann::ordered_json serverList = nlohmann::ordered_json::array();  // battle regions (ServerList records)
    std::string id;  // account id; forms the per-player settings keys
    std::string tag;
    std::string name;
    std::string region;
    std::string clan;
    std::string clanName;
    std::string ipRegion;
    std::string deviceRegion;
    int gold = 0;
    int gem = 0;
    int score = 0;
    int arena = 0;
    int level = 0;
    int exp = 0;
    int job = 0;
    int renameTime = 0;
    nlohmann::ordered_json statistic;  // Statistic: trophies ("score"), "gameCenter", ...
    std::string gcId;
    nlohmann::ordered_json social;
    bool flagFilter = false;
    bool wordsFilter = false;
    bool controlTips = false;
    bool levelTips = false;
    Dock dock;  // the fleet
    std::optional<ResultBonus> bonus;  // chest slots
    nlohmann::ordered_json ach;
    std::optional<ResultDaily> daily;
    Item item;  // repair kits and the owned crews
    kh_record::OrderedMap<int> shopItems;  // product key -> price
    std::vector<std::string> noticeIds;
    nlohmann::ordered_json reward;  // list of RewardSlot
    nlohmann::ordered_json extData;
    nlohmann::ordered_json festivalEvent;
    nlohmann::ordered_json festivalNotice;
    nlohmann::ordered_json systemNotice;
    nlohmann::ordered_json clientConfig;
    Crew crew;  // captain, decks, recruit counters
    Personal personal;  // per-ship deck choice
    nlohmann::ordered_json checkinDate;
    int crystal = 0;
    int dust = 0;
    nlohmann::ordered_json finishedQuest = nlohmann::ordered_json::array();  // list of Quest
    bool accountBindingWarning = false;
    bool deniedIAP = false;
    bool deniedReplay = false;
    bool deniedRoom = false;
    bool deniedChallenge = false;
    int teamMode = 0;
    bool giftMail = false;
    bool clearCache = false;
    int gameGuide = 0;
    std::string gameNewGuide;
    int lastRank = 0;
    int won = 0;
    KH_RECORD(Player, isRookie, teamId, roomId, serverList, id, tag, name, region, clan, clanName, ipRegion,
              deviceRegion, gold, gem, score, arena, level, exp, job, renameTime, statistic, gcId, social,
              flagFilter, wordsFilter, controlTips, levelTips, dock, bonus, ach, daily, item, shopItems,
              noticeIds, reward, extData, festivalEvent, festivalNotice, systemNotice, clientConfig, crew,
              personal, checkinDate, crystal, dust, finishedQuest, accountBindingWarning, deniedIAP,
              deniedReplay, deniedRoom, deniedChallenge, teamMode, giftMail, clearCache, gameGuide,
              gameNewGuide, lastRank, won)

#include "session/PlayerQueries.inc"

    // Not reply members.
    std::vector<DonateNotice> donateNotices;
    std::function<void()> UpdateChestCallback;

    bool HasLegion() const { return !clan.empty(); }
    // Deletes the local save file when the lobby asks for it.
    void CheckClearCache();
    void CheckResetGameNewGuid();

    // Diamonds: a fall is reported as spent (analytics), then the value is taken.
    void SetGem(int value);
    void SetGold(int value) { gold = value; }
    void SetArena(int value) { arena = value; }
    void AddUpdateCheckListenner(std::function<void()> action) { UpdateChestCallback = std::move(action); }
    void AddDonateNotices(DonateNotice dn);
    void ClearDonateNotices() { donateNotices.clear(); }
    // Merges of later replies (PlayerMerges.cpp). A plain number is taken
    // only when the reply carried it: a reply that lacks one neither zeroes
    // it nor reports diamonds spent. Sub-records are replaced when present.
    void SetStatistic(const std::shared_ptr<Statistic>& statistic, const std::shared_ptr<Achievement>& ach);
    void ModuleChanged(const std::shared_ptr<Dock>& dock);
    void RewardChanged(const std::optional<std::vector<RewardSlot>>& reward);
    void UpdateNameInfo(const ChangeNameRes& r);
    void UpdateChestInfo(const SignChestRes& r);
    void UpdateRechargeInfo(const RechargeRes& r);
    void UpdateExchangeInfo(const ExchangeRes& r);
    void UpdateModuleInfo(const BuyModuleRes& r);
    void UpdateCrewDealInfo(const CrewDealRes& r);
    void UpdatePlayerCheckinInfo(const GetCheckinRewardRes& r);
    void UpdatePlayerRewardInfo(const GetPlayerRewardRes& r);
    void UpdateLeagueRewardInfo(const LeagueReward& r);
    void UpdateLeagueArenaInfo(int newScore, int newArena) {
        score = newScore;
        arena = newArena;
    }
    void UpdateSellModule(const UpgradeShipRes& r);
    void UpdateShipInfo(const UpgradeShipRes& r);
    void UpdateAchievements(const AchievementRes& r);
    void UpdateCrewBuyInfo(const CrewBuyRes& r);
    // Offered for the crew placing and item purchase replies; nothing calls them.
    void UpdateCrewDeployInfo(const CrewDeployRes& r);
    void UpdateItemInfo(const BuyItemRes& r);
    // A reply without the deck number or the name, or a number outside the decks: nothing.
    void UpdateCrewDeckName(const CrewRenameRes& r);
    void UpdateShopInfo(const RefreshShopRes& r);
    // The chest's contents go to the reveal first, with the gold, diamonds
    // and fleet from before the reply.
    void UpdateOpenInfo(const OpenChestRes& r);
    // A refused opening: the slots and balances it carries are the server's.
    void UpdateRefusedOpen(const OpenChestRes& r);
    // A refused purchase: the gold and diamonds it carries are the server's
    // (spent meanwhile on another device of the account, say).
    // (BuyModuleRes, BuyChestRes, CrewBuyRes)
    template <class R> void UpdateRefusedBalances(const R& r);
    void UpdateBuyInfo(const BuyChestRes& r);
    // Nothing without the reply's pack contents.
    void UpdateIpaInfo(const IAPRes& r);
    void UpdateRoadInfo(const GetRoadRewardRes& r);
    void UpdateLeagueDataInfo(const LeaguePlayers& r);
    void UpdateAllInfo(const Player&) {}

    // Fetches the notice texts when the current notice ids are not the ones
    // stored last, or the language changed since (per-player save keys
    // "frontNoticeIds", "hasChangeLanguage", "noticeContents").
    void DealNoticeIds();
    // Sends the crew line-ups saved on the device ("crewDecks") to the
    // server; at login only when they differ from the profile's. A confirmed
    // save stores the server's decks on the device. The reply reaches the
    // profile only while it is still held (it is owned by a shared_ptr).
    void AutoSaveCrewDecks(bool needLoading, bool isLogin);

    // The chest reveal of the shop (contents, gold, diamonds and fleet
    // before the reply); empty: nothing is revealed.
    static inline std::function<void(const SpecialChest& chest, int gold, int gem,
                                     const nlohmann::ordered_json& dock)>
        revealChest;
    // Set after a fleet change (the fleet page's change flag).
    static inline bool propHasChange = false;

    // Replace-if-present merge of a JSON sub-record.
    static void ReplaceIfPresent(nlohmann::ordered_json& field, const nlohmann::ordered_json& value) {
        if (!value.is_null()) field = value;
    }

    // Analytics of diamonds spent ("DIAMONDS_{0}_SPENT"); empty: not reported.
    static inline std::function<void(int)> trackDiamondSpent;

    // Null when the data is not a profile object or a member does not convert.
    static std::shared_ptr<Player> FromJson(const nlohmann::ordered_json& data);
};
