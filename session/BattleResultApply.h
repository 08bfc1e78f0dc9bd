#pragma once
// The lobby's battle-result record and how it is applied to the cached
// profile and shown in the reward pop-up when a battle ends. The flow owns
// the profile; these are its result operations, kept in one place.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Player;
namespace engine { class Transform; }

struct ResultChest {
    int quality = -1;
    int arena = -1;
    int64_t ts = 0;
    bool empty = true;
    bool mvp = false;
    std::string festival;  // the holiday's name, empty when none
    float plus = 1.0f;     // the holiday's reward multiplier
};

struct ResultBonus {
    std::vector<ResultChest> chests;
    // Unreadable slots read as defaults; null when j is not an object.
    static std::optional<ResultBonus> FromJson(const nlohmann::json& j);
};

struct ResultDaily {
    int battleReward = 0;
    nlohmann::json raw;
    static std::optional<ResultDaily> FromJson(const nlohmann::json& j);
};

struct ResultQuest {
    int tid = 0;
    int count = 0;
    int arena = 0;
    // A list of finished quests (the result's or the profile's): entries that
    // are not objects are left out, members that cannot be read keep their
    // defaults, anything but a list gives none.
    static std::vector<ResultQuest> ListFromJson(const nlohmann::json& j);
};

// The "getBattleResult" reply.
struct RefreshInfoRes {
    bool success = false;
    bool empty = false;
    bool isCustom = false;
    std::optional<ResultBonus> bonus;
    std::optional<nlohmann::json> statistic;
    std::optional<ResultDaily> daily;
    std::optional<nlohmann::json> item;
    std::optional<nlohmann::json> dock;
    int gold = 0;
    int crystal = 0;
    int arena = 0;
    int level = 0;
    int score = 0;
    int rank = 0;
    int win = 0;
    int kill = 0;
    bool hasNext = false;
    int battle_crystal = 0;
    float mvp_score = 0.0f;
    int64_t ts = 0;
    int64_t battle_secs = 0;
    int ship_id = 0;
    int ship_level = 0;
    int gameMode = 0;
    int map_id = 0;
    int team = 0;
    bool mvp = false;
    std::vector<ResultQuest> finishedQuest;

    // The reply object ({"success": .., "data": {..}}) or the data alone.
    static std::shared_ptr<RefreshInfoRes> FromJson(const nlohmann::json& reply);
};

// Holder of the battle's result reply.
struct BattleResulteRes {
    std::shared_ptr<RefreshInfoRes> res;
    bool error = false;
};

// The result's records (bonus, statistic, daily, item, dock) replace the
// cached profile's (the flow's, reached through FlowSeam::Profile).
class BattleResultApply {
public:
    BattleResultApply() = delete;

    // Analytics records (level up, battle); default: logged only.
    static inline std::function<void(const Player&, int level)> playerGuideRecord;
    static inline std::function<void(const Player&, const RefreshInfoRes&)> playerBattleRecord;

    // Reward pop-up under parent, then the result applied to the profile.
    static void ShowBattleResult(const std::shared_ptr<RefreshInfoRes>& result, engine::Transform* parent,
                                 bool showBg, std::function<void()> action);
    static void RefreshBattleResultData(const RefreshInfoRes& result);
    // A custom-room battle's result (Player::UpdateRoomBattleData): only the
    // fleet record ("dock", when the reply has one) goes through the
    // profile's fleet merge (ModuleChanged); level, score, gold and the other
    // records stay.
    static void UpdateRoomBattleData(const RefreshInfoRes& result);
    static int GetChestIndexByDiff(const ResultBonus* bonus);
    // Gold of the given finished quests by the lobby table's task rewards;
    // the list becomes the task pop-up's.
    static int GetFinishQuestsByDiff(const std::vector<ResultQuest>& quests);
    static float GetCaptainCrewAddition(int level);
    static float GetCaptainShipAddition(int level);
    // The tag without its first character, as a hexadecimal 32-bit number made positive.
    static std::string GetPlayerTag(const std::string& tag);
    static bool IsSelfId(const std::string& id);

};
