#pragma once
// The battle HUD and controls as the battle controller drives them. The drawn
// HUD is built later; these stand-ins keep what the battle and the tests read
// and record every call in StandInLog. Calls whose end the battle waits for
// (the start animation, the game-over stage) end at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Registry.h"
#include "proto/all_msg.pb.h"

class PhysicsShipObj;
class PhysicsPayloadObj;
class FootholdObj;
class AssaultPointObj;
class MapInfo;
class ViewShipObj;
class Weapon;
class GameBattle;
class CameraFllow;
struct BattleResulteRes;
namespace engine { class GameObject; }

// One row of the result board.
class ResultData {
public:
    ResultData(const PhysicsShipObj& ship, int winnerMvp, int loserMvp, const all_msg::PB_WS_SC_PlayerScore* score,
               all_msg::GAME_MODE mode, const std::string& mapName);

    void AddToLike(int id);
    void AddByLike(int id);
    uint32_t GetId() const { return id; }
    uint32_t GetOriginalId() const { return id; }
    float GetMvpScore() const { return hasScore ? mvpScore : 0.0f; }

    uint32_t id = 0;
    bool isSelf = false;
    all_msg::TEAM_TYPE team = all_msg::TEAM_NEUTRAL;
    bool isMvp = false;
    int shipId = 0;
    std::string name;
    std::string legion;
    int score = 0;
    int killNum = 0;
    int deadNum = 0;
    int rank = 0;
    bool hasScore = false;
    float mvpScore = 0.0f;
    all_msg::GAME_MODE mode = all_msg::GM_TeamDeath;
    std::string mapName;
    std::vector<int> toLike;
    std::vector<int> byLike;
};
using ResultDataPtr = std::shared_ptr<ResultData>;

// The battle's total score board.
class ScoreTotalPop {
public:
    static inline bool notShowScoreTotal = false;
    static inline bool notGetBattleResult = false;
    static void ShowOnReplay(const std::vector<ResultDataPtr>& own, const std::vector<ResultDataPtr>& other,
                             int ownScore, int otherScore, int seconds);
};

class BattleMap {
public:
    void InitBattleMap(const std::vector<std::shared_ptr<ViewShipObj>>& ships, const PhysicsShipObj* own,
                       all_msg::TEAM_TYPE team, const MapInfo* map, all_msg::GAME_MODE mode, bool replay);
    void UpdateBattleMap();
    void UpdateReplayBattleMap(bool recordMode);
    bool shown = false;
    int shipMarks = 0;
};

class KillPanel {
public:
    void ShowPLHit(int n);
    int planeKills = 0;
};

class GameStartUI {
public:
    using Done = std::function<void(bool)>;
    void PlayStart(all_msg::GAME_MODE mode, engine::GameObject* shipPanel, const std::string& mapName, Done done,
                   all_msg::TEAM_TYPE team, const std::vector<ResultDataPtr>& own,
                   const std::vector<ResultDataPtr>& enemy);
    void PlayReplayStart(all_msg::GAME_MODE mode, engine::GameObject* shipPanel, const std::string& mapName,
                         Done done, all_msg::TEAM_TYPE team, const std::vector<ResultDataPtr>& own,
                         const std::vector<ResultDataPtr>& enemy);
};

// The HUD hub of the battle scene.
class BatUISource : public engine::Component {
public:
    static inline engine::GameObject* root = nullptr;
    // Set while the loading screen's capture is shown over the battle.
    engine::Ref<engine::GameObject> maskCamera;

    void* torpedoUI = this;
    BattleMap battleMap;
    KillPanel killPanel;
    GameStartUI startUI;

    // Asks the core to start the battle once the scene is up (the battle
    // scene's HUD, its controls and its camera live on the same object).
    void Start() override;
    void OnDestroy() override;

    void AddKillTip(const std::string& killer, const std::string& victim);
    void DisMaskBg(std::function<void()> callback);
    void DisResulte();
    void DisUI();
    void InitFoothUI(const std::shared_ptr<FootholdObj>& point, all_msg::TEAM_TYPE team);
    void InitAssaultPointUI(const std::shared_ptr<AssaultPointObj>& point, all_msg::TEAM_TYPE team);
    void InitEscortUI(const std::shared_ptr<PhysicsPayloadObj>& payload, all_msg::TEAM_TYPE team);
    void PreloadAtlas();
    void SetBattleMode(all_msg::GAME_MODE mode);
    void SetIsReplay();
    void SetRegion(const std::string& region);
    void SetSideHintText(const std::string& key, bool force);
    void ShowDangerUI(float angle, float hpRatio, all_msg::GUN_TYPE type);
    void ShowEnemyHit(int others, int subGuns, int torpedoes, int planes, int depthBombs);
    void ShowFinalFoothUI(const all_msg::PB_WS_SC_GameOver& over);
    void ShowFinalEscortUI();
    void ShowGameOverState();
    void CloseGameOverState();
    void ShowGameOverUI(int own, int enemy, float delay);
    void CloseGameOverUI();
    void ShowKillAch(const std::string& text);
    void ShowAllKIll(const std::string& text);
    void ShowKillName(const std::string& victim, int rate, int reward);
    void ShowMsgHint(const std::string& text, bool noSound);
    void ShowPlayerHit(int hp);
    void ShowResult(const std::vector<ResultDataPtr>& own, const std::vector<ResultDataPtr>& enemy, int ownScore,
                    int enemyScore, bool final, const BattleResulteRes* res, bool fade, int seconds);
    void ShowTerrainWarning(float angle);
    void CloseTerrainWarning();
    void StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpShipId,
                            const std::string& mvpName, const std::string& mvpLegion, std::function<void()> done);
    void UpdateFoothUI();
    void UpdateAssaultPointUI();
    void UpdateEscortUI(float x, float y, float z);
    float escortPos[3] = {0.0f, 0.0f, 0.0f};  // the payload position last handed to the escort panel
    int escortUpdates = 0;
    void UpdateUI(int remaining, int ownScore, int enemyScore, bool fireAllowed, int reBorn, int captainLevel,
                  int kills, int deaths, int assists, int ownTeamKills, int enemyTeamKills);

    // What the HUD shows now.
    int shownRemaining = 0, shownOwnScore = 0, shownEnemyScore = 0;
    int shownKills = 0, shownOwnTeamKills = 0, shownEnemyTeamKills = 0;
    bool isReplay = false;
    bool terrainWarning = false;
    bool finalBoardShown = false;
    int finalOwnScore = 0, finalEnemyScore = 0;
    std::vector<std::string> killTips;
};

class SubGunPower {
public:
    void Reset();
};

// Steering and firing input.
class PlayerController : public engine::Component {
public:
    SubGunPower sgb;

    void CheckSpecialSkillCanHit(const Weapon* weapon, const std::string& skill, bool canHit);
    float GetCameraViewMove(float dt);
    all_msg::PB_WS_UserCmd GetUserCmd(const PhysicsShipObj* own, float cameraAngle);
    void Init(std::function<void(const std::string&)> skill, std::function<void(const std::string&)> release,
              const std::shared_ptr<ViewShipObj>& own);
    void Reset();
    void SetJoyStickEnable(bool b);
    void SetPause(bool b);
    void SetSubGun(int subGun);
    void ShowTouchHint();
    void DisTouchHint();
    void UpdateHelm(float speedRatio, float maxSpeed);
    void InitArrowSpeed(float speedRatio, float maxSpeed);
    void UpdateSpeedFillAmount(const std::shared_ptr<ViewShipObj>& own);

    // Drag turn waiting to be read by the next camera step (tests set it).
    float pendingDrag = 0.0f;
    bool paused = false;
    bool joystick = false;
    // Helm commands a headless player gives.
    int throttle = 0;
    int steer = 0;
};

// The in-battle chat.
class BattleChatRoom {
public:
    explicit BattleChatRoom(uint32_t ownId) : ownId(ownId) {}
    void AddChat(const all_msg::PB_WS_ChatMsg& msg);
    void AddLeaveMsg(const all_msg::PB_WS_PlayerLeave& msg);
    void InputAgent(void* input, std::function<void(uint32_t, const std::string&)> show);

    uint32_t ownId;
    std::vector<std::string> lines;
    std::vector<uint32_t> leavePlayerIds;
    std::function<void(uint32_t, const std::string&)> showCurrentMsg;
};

// The scripted tutorial battle.
class BattleGuide {
public:
    BattleGuide(GameBattle* battle, BatUISource* hud, CameraFllow* cam, int playerLevel);
    float GetTargetRad(float camTargetAngle) const;
    bool LockFoothold() const { return false; }
    void ProcGameOver();
    void StartGuide(const std::shared_ptr<ViewShipObj>& own);
    void Update();
    int level = 0;
    bool started = false;
};

// The HUD, controls and camera types the battle scene is made of.
void RegisterBattleStandInComponents(engine::ComponentRegistry& registry);
// Battle scenes "battelSea_<map id>" (and the ship pick "ChooseShip") for a host
// without authored scenes: one object carrying the HUD, the controls and the
// camera with its blur, the capture camera, and the look (sea, mirror, sun,
// probe, global shader state, the looks of day, night and evening).
void RegisterBattleStandInScenes();
