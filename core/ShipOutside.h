#pragma once
// The lobby configuration: rules and prices of every lobby screen in one
// record, `ShipOutsideDB::shipOutside`. Loaded from "shipOutsideConfig" at
// start-up and completed at each login from the "game" configuration
// (`GameDB::gameBase`) and the ship table (InitSpecialData).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/LobbyRecords.h"

struct GameBase {
    std::vector<TrophyReward> TROPHY_ROAD;
    std::vector<ShipPack> PACK;
    std::vector<int> RENAME;
    ChestData CHEST;
    TableMap<std::vector<AchievementReward>> ACHIEVEMENT;
    std::vector<int> OVERFLOW_COUNT;
    ShopBaseData SHOP;
    std::vector<int> PLAYER_LEVEL;
    std::vector<std::vector<UpgradeInfo>> UPGRADE;
    std::vector<int> OVERFLOW_PRICE;
    std::vector<std::vector<int>> DONATE;
    std::vector<std::vector<int>> REQUEST;
    TableMap<OfferOne> PRODUCT;
    std::vector<TaskInfo> NEW_QUEST;
    std::vector<CrewPrice> CREW_PRICE;
    std::vector<int> CREW_QUEUE;
    std::vector<ArenaReward> ARENA_REWARDS;
    std::vector<SignReward> CHECKIN_REWARD;
    std::vector<TaskReward> WEEKLY_REWARD;
    std::vector<TaskReward> DAILY_REWARD;
    std::vector<DailyTaskData> DAILY_PROGRESS;
    TableMap<std::vector<int>> LEAGUE_REWARD;
    TableMap<std::vector<int>> CLAN_LEAGUE_REWARD;
    ArenaData ARENA;
    int MAIL_FEE = 0;
    float MAIL_FEE_RATE = 0.f;

    template <class V> void Visit(V& v) {
        v("TROPHY_ROAD", TROPHY_ROAD); v("PACK", PACK); v("RENAME", RENAME); v("CHEST", CHEST);
        v("ACHIEVEMENT", ACHIEVEMENT); v("OVERFLOW_COUNT", OVERFLOW_COUNT); v("SHOP", SHOP);
        v("PLAYER_LEVEL", PLAYER_LEVEL); v("UPGRADE", UPGRADE); v("OVERFLOW_PRICE", OVERFLOW_PRICE);
        v("DONATE", DONATE); v("REQUEST", REQUEST); v("PRODUCT", PRODUCT); v("NEW_QUEST", NEW_QUEST);
        v("CREW_PRICE", CREW_PRICE); v("CREW_QUEUE", CREW_QUEUE); v("ARENA_REWARDS", ARENA_REWARDS);
        v("CHECKIN_REWARD", CHECKIN_REWARD); v("WEEKLY_REWARD", WEEKLY_REWARD); v("DAILY_REWARD", DAILY_REWARD);
        v("DAILY_PROGRESS", DAILY_PROGRESS); v("LEAGUE_REWARD", LEAGUE_REWARD);
        v("CLAN_LEAGUE_REWARD", CLAN_LEAGUE_REWARD); v("ARENA", ARENA); v("MAIL_FEE", MAIL_FEE);
        v("MAIL_FEE_RATE", MAIL_FEE_RATE);
    }
};

class ShipOutside {
public:
    int mailFee = 0;
    float mailFeeRate = 0.f;
    int promptInfoCount = 0;
    std::vector<int> renameCost;
    TableMap<std::vector<std::string>> festival;
    std::vector<ShipCategory> shipsCategory;
    std::vector<int> viewShip;
    std::vector<int> selectShip;
    std::vector<ShipBase> shipsBase;
    std::vector<std::vector<int>> arenaDonate;
    std::vector<std::vector<int>> arenaRequest;
    std::vector<std::string> chestNames;
    std::vector<int> chestTime;
    std::vector<std::vector<UpgradeInfo>> upgrade;
    std::vector<std::vector<ChestInfo>> chest;
    std::vector<std::string> payKeys;
    Shop shop;
    std::vector<std::vector<ShipData>> allSD;
    std::vector<int> unlockMenu;
    std::vector<std::string> credits;
    TableMap<std::string> specialRegion;
    std::vector<std::string> cuRegion;
    TableMap<RegionInfo> region;
    TableMap<std::string> language;
    std::vector<AchievementInfo> achInfo;
    std::vector<ArenaProperty> arenaInfo;
    std::vector<TaskInfo> taskInfo;
    std::vector<std::string> promptInfo;
    std::vector<int> crewExp;
    std::vector<CrewPrice> crewPriceInfo;
    std::vector<int> crewColorOrder;
    std::vector<ArenaReward> arenaRewards;
    std::vector<SignReward> signRewards;
    std::vector<TaskReward> weeklyRewards;
    std::vector<TaskReward> dailyRewards;
    std::vector<DailyTaskInfo> dailyTaskInfo;
    std::vector<DailyTask> dailyTask;
    TableMap<std::vector<int>> myleagueReward;
    TableMap<std::vector<int>> legionLeagueReward;
    std::vector<int> overPartPrice;
    std::vector<TrophyReward> trophyRewards;

    template <class V> void Visit(V& v) {
        v("mailFee", mailFee); v("mailFeeRate", mailFeeRate); v("promptInfoCount", promptInfoCount);
        v("renameCost", renameCost); v("festival", festival); v("shipsCategory", shipsCategory);
        v("viewShip", viewShip); v("selectShip", selectShip); v("shipsBase", shipsBase);
        v("arenaDonate", arenaDonate); v("arenaRequest", arenaRequest); v("chestNames", chestNames);
        v("chestTime", chestTime); v("upgrade", upgrade); v("chest", chest); v("payKeys", payKeys);
        v("shop", shop); v("allSD", allSD); v("unlockMenu", unlockMenu); v("credits", credits);
        v("specialRegion", specialRegion); v("cuRegion", cuRegion); v("region", region);
        v("language", language); v("achInfo", achInfo); v("arenaInfo", arenaInfo); v("taskInfo", taskInfo);
        v("promptInfo", promptInfo); v("crewExp", crewExp); v("crewPriceInfo", crewPriceInfo);
        v("crewColorOrder", crewColorOrder); v("arenaRewards", arenaRewards); v("signRewards", signRewards);
        v("weeklyRewards", weeklyRewards); v("dailyRewards", dailyRewards); v("dailyTaskInfo", dailyTaskInfo);
        v("dailyTask", dailyTask); v("myleagueReward", myleagueReward);
        v("legionLeagueReward", legionLeagueReward); v("overPartPrice", overPartPrice);
        v("trophyRewards", trophyRewards);
    }

    // Completes the record from GameDB::gameBase and the ship table (ShipDB);
    // running it again gives the same result.
    void InitSpecialData();
    void InitSpecialData(const GameBase& game);
    // Achievement thresholds and gem rewards from the "game" configuration.
    void RefreshAchInfo(const GameBase& game);

    // "BB" 0, "CA" 1, "DD" 2, "CV" 3, "SS" 4, anything else 0.
    static int ConvertCategory(const std::string& shipType);
    void SetPromptInfoCount() { promptInfoCount = static_cast<int>(promptInfo.size()); }
    const std::vector<std::string>& GetPayKeys() const { return payKeys; }
    std::string GetShopDescByKeys(const std::string& key) const;
    int GetShopPriceByKeys(const std::string& key) const;
    // Experience within one captain level.
    int GetViewCrewExp(int level) const;
    // Two pages: every line but the last, each followed by two line feeds; then the last.
    std::array<std::string, 2> GetCredits() const;
    // Loading tips stay as loaded.
    void AddOrChangePromptInfo() {}
};

// Reads the downloaded configuration text of that name, or the built-in one
// when there is none or it cannot be read (`read` says whether it could).
bool LoadConfigText(const char* name, const std::function<bool(const std::string&)>& read);

class ShipOutsideDB {
public:
    ShipOutsideDB() = delete;
    static constexpr const char* CONFIG = "shipOutsideConfig";

    static inline ShipOutside shipOutside;
    // False until a "shipOutsideConfig" text was read.
    static inline bool loaded = false;

    // Loads "shipOutsideConfig" (downloaded bundle first, else built in; a
    // downloaded text that is not a JSON object gives way to the built-in one).
    // False when no text can be read: the record is then left as it was and
    // the lobby cannot be shown.
    static bool Init();
    static bool InitFromText(const std::string& text);

private:
    static void DropUnusableLanguages(TableMap<std::string>& languages);
};

class GameDB {
public:
    GameDB() = delete;
    static constexpr const char* CONFIG = "game";

    static inline GameBase gameBase;
    static inline bool loaded = false;

    static bool Init();
    static bool InitFromText(const std::string& text);
};
