#pragma once
// One player's record for every result and line-up screen of a battle: a
// snapshot of identity and counters taken when it is built, the live ship
// for what keeps changing, the score line of the game-over message, and the
// likes exchanged after the battle. ResultItem shows one in a compact list.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "widgets/All.h"

class PhysicsShipObj;

class ResultData {
public:
    ResultData(const std::shared_ptr<PhysicsShipObj>& obj, int w_mvp, int mvp2,
               const all_msg::PB_WS_SC_PlayerScore* _pScore, all_msg::GAME_MODE gameMode, const std::string& mapName);

    int rank = 0;
    std::string name;
    int captionLevel = 0;
    int killNum = 0;
    int deadNum = 0;
    bool isSelf = false;
    all_msg::TEAM_TYPE team = all_msg::TEAM_NEUTRAL;
    std::string type;
    std::string shipName;
    bool isMvp = false;
    int shipLv = 0;
    int userLv = 0;
    std::string country;
    int trophy = 0;
    int shipId = 0;
    int score = 0;  // assists when built
    int areanLv = 0;
    std::string legion;
    bool disconnect = false;
    all_msg::GAME_MODE mode = all_msg::GM_TeamDeath;
    std::string map;
    std::optional<all_msg::PB_WS_SC_PlayerScore> pScore;
    // The world's ship; the record only refers to it (live queries fall back to the snapshot).
    std::weak_ptr<PhysicsShipObj> pShip;
    std::vector<int> byLikes;
    std::vector<int> toLikes;
    std::map<int, bool> hasPraisingSelfDic;

    void AddToLike(int id);
    void AddByLike(int id);
    const std::map<int, bool>& GetPraisingPlayers() const { return hasPraisingSelfDic; }
    int GetLikeNum() const { return static_cast<int>(byLikes.size()); }
    // The last player who liked this one; -1 when nobody has.
    int GetLastLike() const { return byLikes.empty() ? -1 : byLikes.back(); }
    bool HasToLike(int id) const;
    bool HasByLike(int id) const;
    int GetReborn() const;
    bool GetDisConnect() const;
    bool GetHear() const;
    bool GetSpeak() const;
    bool CheckIsAlly(all_msg::TEAM_TYPE allyTeam) const { return team == allyTeam; }
    int GetCaptionLevel() const;
    int GetDeadNum() const;
    int GetKillNum() const;
    int GetScore() const;
    float GetMvpScore() const { return pScore ? pScore->mvp_score() : 0.0f; }
    int GetDamagePoint() const { return pScore ? static_cast<int>(pScore->damage_point()) : 0; }
    int GetCapturePoint() const { return pScore ? static_cast<int>(pScore->capture_point()) : 0; }
    int GetContainPoint() const { return pScore ? static_cast<int>(pScore->contain_point()) : 0; }
    int GetExpPoint() const { return pScore ? static_cast<int>(pScore->exp_point()) : 0; }
    float GetDamagePercent() const { return pScore ? pScore->damage_percent() : 0.0f; }
    float GetCapturePercent() const { return pScore ? pScore->capture_percent() : 0.0f; }
    float GetContainPercent() const { return pScore ? pScore->contain_percent() : 0.0f; }
    float GetExpPercent() const { return pScore ? pScore->exp_percent() : 0.0f; }
    int GetId() const { return static_cast<int>(id_); }
    uint32_t GetOriginalId() const { return id_; }
    const std::string& GetMapName() const { return map; }
    std::string GetTeamDesc() const;

private:
    uint32_t id_ = 0;
};
using ResultDataPtr = std::shared_ptr<ResultData>;

class ResultItem : public engine::Component {
public:
    engine::Ref<widgets::Label> rank, name, kNum, dNum;
    engine::Ref<widgets::Sprite> border;

    void Init(const ResultData& rd);
    void Init(int rk, const std::string& na, int kn, int dn, bool isSelf);
    void Deserialize(const engine::Fields& f) override;
};
