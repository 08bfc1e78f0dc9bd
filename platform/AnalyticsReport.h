#pragma once
// Analytics records: every player event is built once as an ordered map and
// sent under one name to the analytics, attribution and app-event services,
// in this order. One sub-channel ("YYB") switches the fan-out off. Each
// service runs only with its id from the settings (GameConfig REPORT_ID and
// AnalyticsSettings); an empty one leaves it off.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/TrellumSDK.h"

class Player;

using ReportParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsSettings {
    std::string attributionDevKey;  // 22 letters and digits
    std::string storeId;
    std::string appEventAppId;
    static AnalyticsSettings& Current();
};

class AnalyticsReport {
public:
    AnalyticsReport() = delete;
    static constexpr const char* PLAYER_LOGIN_STATUS = "player_login_status";
    static constexpr const char* PLAYER_OFFLINE_STATUS = "player_offline_status";
    static constexpr const char* PLAYER_GUIDE_PROCESS = "player_guide_process";
    static constexpr const char* PLAYER_BATTLE_STATUS = "player_battle_status";
    static constexpr const char* PLAYER_ACHIEVEMENT_STATUS = "player_achievement_status";
    static constexpr const char* PLAYER_TASK_STATUS = "player_task_status";
    static constexpr const char* PLAYER_OPEN_CHEST_STATUS = "player_open_chest_status";
    static constexpr const char* PLAYER_BUY_PROP_STATUS = "player_buy_prop_status";
    static constexpr const char* PLAYER_BUY_CHEST_STATUS = "player_buy_chest_status";
    static constexpr const char* PLAYER_BUY_GEM_STATUS = "player_buy_gem_status";
    static constexpr const char* PLAYER_BUY_GOLD_STATUS = "player_buy_gold_status";
    static constexpr const char* PLAYER_BUY_GIFT_STATUS = "player_buy_gift_status";
    static constexpr const char* PLAYER_BUY_CREW_STATUS = "player_buy_crew_status";
    static constexpr const char* REWARD_BY_ROOKIE = "reward_by_rookie";
    static constexpr const char* REWARD_BY_FREE_CHEST = "reward_by_free_chest";
    static constexpr const char* REWARD_BY_ACHIEVEMENT = "reward_by_achievement";
    static constexpr int BATTLE_CHEST = 0, FREE_CHEST = 1, SHOP_CHEST = 2, OFFER_CHEST = 3, MY_LEAGUE_CHEST = 4,
                         LEGION_LEAGUE_CHEST = 5;
    static constexpr int BUY_SUCCESS = 1, BUY_FALSE = 0;
    // The keys every event starts with.
    static constexpr const char* PLAYER_ID = "player_id";
    static constexpr const char* PLAYER_NAME = "player_name";
    // Lobby guide steps ("player_outside_step").
    static constexpr const char* OUTSIDE_GUIDE_UNLOCK_CHEST = "unlock_chest";
    static constexpr const char* OUTSIDE_GUIDE_OPEN_CHEST = "open_chest";
    static constexpr const char* OUTSIDE_GUIDE_ENHANCE_SHIP = "enhance_ship";
    static constexpr const char* OUTSIDE_GUIDE_BATTLE = "battle";
    static constexpr const char* OUTSIDE_GUIDE_CHANGE_NAME = "change_name";
    static constexpr const char* OUTSIDE_GUIDE_UPGRADE_SHIP = "upgrade_ship";
    static constexpr const char* OUTSIDE_GUIDE_BUILD_SHIP = "build_ship";
    static constexpr const char* OUTSIDE_GUIDE_UNLOCK_LEGION = "unlock_legion";
    // Items of the virtual-currency purchase records; the battle and shop ones are prefixes of a chest name.
    static constexpr const char* PURCHASE_BY_CHANGE_NAME = "change_name";
    static constexpr const char* PURCHASE_BY_BATTLE = "battle_";
    static constexpr const char* PURCHASE_BY_SHOP = "shop_";
    static constexpr const char* PURCHASE_BY_BUY_PART = "buy_part";
    static constexpr const char* PURCHASE_BY_BUILD_SHIP = "build_ship";
    static constexpr const char* PURCHASE_BY_ENHANCE_SHIP = "enhance_ship";
    static constexpr const char* PURCHASE_BY_UPGRADE_SHIP = "upgrade_ship";
    static constexpr const char* PURCHASE_BY_CREATE_LEGION = "create_legion";

    // What the player snapshot events read of the profile; the game fills the
    // hook (the profile lives above this layer).
    struct PlayerFacts {
        std::string id, name, region, clan, clanName;
        int gold = 0, gem = 0, score = 0, arena = 0;
        bool isRookie = false;
        ReportParams ships;   // ship name -> level, built ships only
        ReportParams chests;  // chest name -> count held
    };
    static inline std::function<PlayerFacts(const Player&)> facts;

    struct PayData {
        PayData(double p, std::string k) : Price(p), IapId(std::move(k)) {}
        double Price;
        std::string IapId;
    };

    static void Init(const std::shared_ptr<Player>& profile);
    static std::string ChangeChannelName();
    static void PlayerLoginRecord(const std::shared_ptr<Player>& profile);
    static void PlayerOfflineRecord(const std::shared_ptr<Player>& profile);
    // The lobby form: a lobby guide step done.
    static void PlayerGuideRecord(const std::string& id, const std::string& name, const std::string& step);
    // The battle form: the tutorial's level and step.
    static void PlayerGuideRecord(const std::string& id, const std::string& name, int battleGuideLevel, int battleGuideStep);
    static void PlayerBattleRecord(const std::string& id, const std::string& name, int score, float mvpScore, int kills,
                                   int gameMode, int team, int battleId, int result, int64_t durationSecs,
                                   int64_t endTs, int shipId, int shipLevel, bool mvp);
    static void PlayerAchievementRecord(const std::string& id, const std::string& name, int gemBefore, int gemGot,
                                        int achievementId);
    static void PlayerTaskRecord(const std::string& id, const std::string& name, int taskId, int taskArena);
    // One chest opening: its content entries in their order (index text "4"
    // gold, "3" gems, else "ship|part") with their counts, and the gold
    // outside the list.
    using ChestContent = std::vector<std::pair<std::string, int>>;
    static void PlayerOpenChestRecord(const std::string& id, const std::string& name, int arena, int quality,
                                      int gemCost, int origin, const ChestContent& content = {}, int outGold = 0);
    static void PlayerBuyPropRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                    int goldAfter, int gemAfter, int cost, int shipIndex, int partIndex, int count,
                                    int success);
    static void PlayerBuyChestRecord(const std::string& id, const std::string& name, int gemBefore, int gemAfter,
                                     int cost, int quality, const std::string& chestName, int success);
    static void PlayerBuyGemRecord(const std::string& id, const std::string& name, int gemBefore, int gemAfter,
                                   const std::string& key, int success);
    static void PlayerBuyGoldRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                    int goldAfter, int gemAfter, int cost, const std::string& goldName, int success);
    static void PlayerBuyGiftRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                    int goldAfter, int gemAfter, int cost, const std::string& giftId, int success);
    static void PlayerBuyCrewRecord(const std::string& id, const std::string& name, int goldBefore, int gemBefore,
                                    int goldAfter, int gemAfter, int currencyKind, int cost, const std::string& crewId,
                                    int success);
    // "Training Chest" for quality -1, else the lobby's chest name of the quality.
    static std::string ChestName(int quality);
    static void RewardRecord(double amount, const std::string& reason);
    static void PurchaseRecord(const std::string& item, int count, double price);
    static void Purchase(const std::string& item, int count, int amount) { PurchaseRecord(item, count, amount); }
    // By the order id: the store's purchase data names its order and holds its token.
    static void ChargeBegin(const std::string& transaction, const std::string& key);
    static void ChargeSuccess(const std::string& transaction);

    // "4" above 9999, "3" from 1000, "2" from 201, "1" at 200, "0" below.
    static std::string AmountStatus(int amount);
    // The en-US general date and time (month/day/year h:mm:ss AM|PM), whatever the locale.
    static std::string EnUsDateTime(const std::tm& t);
    static std::string MvpText(float score);
    // Shortest decimal text of an amount; an integral one as plain digits.
    static std::string NumberText(double v);

    static inline bool enable = false;
    static inline std::map<std::string, PayData> m_payData;
    static inline std::vector<std::string> guideRecords;  // "level,step" as reported

private:
    static void Event(const std::string& name, const ReportParams& params);
    static ReportParams Snapshot(const Player& p);
};

class AttributionReport {
public:
    static void SetCurrencyCode(const std::string& code);
    static void SetUserID(const std::string& id);
    static void SendEvent(const std::string& name, const ReportParams& params);
    static void SendBuyEvent(double price, const std::string& key, const std::string& orderId);
    // The service's own device id, for an empty user id.
    static inline std::string deviceId = "host-attribution-id";
};

class AppEventReport {
public:
    struct SPayData {
        SPayData() = default;
        SPayData(std::string p, double a, std::string c, double v, std::string t)
            : ProductId(std::move(p)), CurrencyAmount(a), CurrencyType(std::move(c)), VirtualCurrencyAmount(v),
              PaymentType(std::move(t)) {}
        std::string ProductId;
        double CurrencyAmount = 0;
        std::string CurrencyType;
        double VirtualCurrencyAmount = 0;
        std::string PaymentType;
    };
    static void AwakeInit();
    static void OnInitCallback();
    static void SetUserId(const std::string& id);
    static void LogEvent(const std::string& eventId, const ReportParams& params);
    static void OnPayRequest(const std::string& orderId, const std::string& key, double amount,
                             const std::string& currency, double virtualAmount, const std::string& paymentType);
    static void OnPaySuccess(const std::string& orderId);
    static inline std::map<std::string, SPayData> m_dataMap;
    static inline bool initialised = false;
};
