#pragma once
// The cached profile of the logged-in player, as the lobby's login reply
// carries it. Only the members the application core reads are kept here.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lobby/service/BattleResultApply.h"

class Player {
public:
    std::string id;  // account id; forms the per-player settings keys
    bool isRookie = false;
    bool clearCache = false;
    std::string tag;
    std::string name;
    std::string region;
    std::string clan;
    std::string clanName;
    std::string teamId;
    std::string roomId;
    int gold = 0;
    int arena = 0;
    int level = 0;
    int score = 0;
    int gameGuide = 0;
    std::string gameNewGuide;
    bool wordsFilter = false;
    bool flagFilter = false;
    nlohmann::json serverList = nlohmann::json::array();
    nlohmann::json finishedQuest = nlohmann::json::array();
    // Records a battle result replaces whole (lobby/service/BattleResultApply).
    std::optional<ResultBonus> bonus;  // chest slots
    nlohmann::json statistic;          // trophies ("score"), "gameCenter", ...
    std::optional<ResultDaily> daily;
    nlohmann::json item;
    nlohmann::json dock;

    bool HasLegion() const { return !clan.empty(); }
    // Clears the settings store's cached values when the lobby asks for it.
    void CheckClearCache();
    void CheckResetGameNewGuid();

    // Null when the data is not a profile object.
    static std::shared_ptr<Player> FromJson(const nlohmann::json& data);
};

void from_json(const nlohmann::json& j, Player& p);
