#pragma once
#include <cstdint>
// The battle's one interface hub. Half a second after the battle scene is up
// it hands the controls, itself and the camera to the battle controller; from
// then on the controller drives the HUD through it: the small widgets it
// refreshes itself (network, frame rate, ping, battery, respawn countdown,
// battle level, kills, team scores, region, kill feed), the guide texts and
// mission tip, the mode panels, the end-of-battle stages and score boards,
// the chat line and the settings dialog; the rest it forwards to its panels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/BattleMap.h"
#include "battle/hud/DangerUI.h"
#include "battle/hud/GameOverBoard.h"
#include "battle/hud/GameStartUI.h"
#include "battle/hud/HudCommon.h"
#include "battle/hud/KillPanel.h"
#include "battle/hud/PlayerController.h"
#include "battle/hud/PlayerUI.h"
#include "battle/hud/ResultData.h"
#include "battle/hud/ScoreTotalPop.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"
#include "ui/ButtonInterface.h"
#include "widgets/All.h"
#include "widgets/All.h"

class AssaultPointObj;
class CameraFllow;
class FootholdObj;
class GuideTouchBtn;
class LocalizedLabel;
class PhysicsPayloadObj;
struct BattleResulteRes;

class BatUISource : public ButtonInterface {
public:
    // --- hub (its own widgets) ---
    engine::Ref<engine::GameObject> itemChat;
    engine::Ref<engine::GameObject> itemKDA;
    std::vector<std::string> preloadAtlas;
    engine::Ref<engine::GameObject> chooseBorder;
    engine::Ref<widgets::Label> reBorn;
    engine::Ref<engine::Camera> maskCamera;
    engine::Ref<PlayerController> pc;
    engine::Ref<CameraFllow> camFllow;
    engine::Ref<ShowDanger> danger;
    engine::Ref<widgets::Label> speed;
    engine::Ref<engine::GameObject> warning;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<widgets::Table> killTipGrid;
    int maxTipSize = 420;
    engine::Ref<widgets::Sprite> wifi;
    engine::Ref<widgets::Sprite> wifiDrop;
    engine::Ref<widgets::Label> pingLabel;
    engine::Ref<widgets::Label> fpsLabel;
    engine::Ref<HudAnimation> guideShow;
    engine::Ref<KillPanel> killPanel;
    engine::Ref<engine::GameObject> uiPanel;
    engine::Ref<GameStartUI> startUI;
    engine::Ref<TorpedoWarning> torpedoUI;
    engine::Ref<BattleMap> battleMap;
    engine::Ref<GuideTouchBtn> iconGuide;
    engine::Ref<engine::GameObject> brokenGalssAlpha;
    engine::Ref<widgets::Sprite> batteryFill;
    engine::Ref<widgets::Sprite> batteryCharge;
    engine::Ref<widgets::Label> regionLabel;
    engine::Ref<widgets::Sprite> regionDrop;
    engine::Ref<engine::GameObject> scoreBtn;
    engine::Ref<widgets::Sprite> scoreSprite;
    engine::Ref<widgets::Label> guideEnemyDis;
    engine::Ref<widgets::Label> levelUpLabel;
    engine::Ref<HudAnimation> levelUpAnim;
    engine::Ref<widgets::Widget> levelUPMoveLight;
    engine::Ref<engine::GameObject> levelUPMoveTrans;
    bool levelUpPlaying = false;
    engine::Ref<engine::GameObject> detectedHint;
    engine::Ref<widgets::Label> selfScore;
    engine::Ref<widgets::Label> enemyScore;
    float warningTime = 0.0f;
    engine::Ref<engine::GameObject> settingBorder;
    // The scene object "UI Root": parent of the dialogs and boards made during the battle.
    static inline engine::Ref<engine::GameObject> root;
    engine::Ref<PlayerUI> playerUI;
    int lastBattleLevel = 1;
    float tempTime = 0.0f;
    // The battle's match point (the controller sets it; the test time display needs one).
    int matchPoint = 0;
    // A lobby stands behind the battle (the controller sets it): without one the
    // mode lessons keep their progress in the profile and send it nowhere.
    bool lobbyBehind = true;

    // --- guide texts and mission tip ---
    engine::Ref<engine::GameObject> topModeTrans;
    engine::Ref<engine::GameObject> guideTopBorder;
    engine::Ref<widgets::Sprite> guideMissionTip;
    engine::Ref<widgets::Sprite> guideMissionPb;
    engine::Ref<engine::GameObject> reloadMask;
    engine::Ref<engine::GameObject> targetMask, captureMask;
    engine::Ref<engine::GameObject> battleLevelMask, battleLevelExpMask;
    engine::Ref<engine::GameObject> SideHintDrop;
    engine::Ref<widgets::Label> guideTopText, guideTopSideText, guideTopIconText, guideWaitText;
    engine::Ref<engine::GameObject> guideTextDrop, guideTextGirl;
    engine::Ref<engine::GameObject> lastShowTopIcon;
    std::function<void()> guideCallback;
    bool allowGuideTouch = false;
    bool nextChangeText = false;
    engine::Vector3 SideFrom{-400, -180, 0};
    bool sideStay = false;
    // The side hints asked for (none is shown), the last one and how many.
    std::string lastSideHint;
    int sideHints = 0;

    // --- mode panels ---
    engine::Ref<engine::GameObject> itemAssaultTime, itemAssaultDesc, itemAssaultPoint, itemAssaultContest;
    engine::Ref<widgets::Label> foothSelfPer, foothEmyPer;
    engine::Ref<widgets::Sprite> foothSelfPb, foothEmyPb, foothDrop, foothIcon, foothDropPb;
    engine::Ref<widgets::Label> foothMsgHint;
    engine::Ref<widgets::Sprite> foothTimeAdd;
    engine::Ref<widgets::Label> foothSelfCount, foothEmyCount;
    engine::Ref<widgets::Label> escortTime, escortMission;
    engine::Ref<widgets::Sprite> escortShip, escortShipIcon;
    engine::Ref<widgets::Grid> escortSpeedGrid;
    std::vector<engine::Ref<engine::GameObject>> escortSpeeds;
    engine::Ref<widgets::Sprite> escortBackSpeed;
    engine::Ref<widgets::Label> escortSpeedNum;
    engine::Ref<widgets::Sprite> escortPbDrop, escortPbFront;
    engine::Ref<widgets::Label> escortCapHint, escortLockTime;
    engine::Ref<widgets::Sprite> escortLockIcon, escortMidIcon, escortEndIcon;
    engine::Ref<widgets::Label> escortLockMsg;
    engine::Ref<engine::GameObject> escortPbBar;
    engine::Ref<HudAnimation> escortTimeAnim, escortTimeAddFxAnim;
    engine::Ref<widgets::Sprite> escortSpeedBackMark;
    engine::Ref<engine::GameObject> escortSpeedGridMark;
    engine::Ref<widgets::Sprite> escortNumberBg, escortDrop, escortLockPbBar, escortLockSelf, escortLockEnemy;
    engine::Ref<engine::GameObject> foothUnlockFx;
    engine::Ref<widgets::Sprite> foothCenterFire;
    engine::Ref<engine::GameObject> assaultTrans, escortTrans, foothTrans;
    engine::Ref<widgets::Sprite> assault_ProgressBg;
    bool foothlocked = true;
    std::weak_ptr<FootholdObj> foothold;
    all_msg::TEAM_TYPE selfTeamId = all_msg::TEAM_NEUTRAL;
    std::weak_ptr<PhysicsPayloadObj> payload;
    std::weak_ptr<AssaultPointObj> assaultPointObj;
    float midPointLerp = 0.5f;
    // Points of the map's escort route (the controller sets it before the payload comes).
    int escortRoutePoints = 0;
    bool midWarning = false, endWarning = false;
    int lastEscortTime = 0;
    bool isReplay = false;
    engine::Ref<widgets::Sprite> pbarDrop, enemyPb, selfPb;
    engine::Ref<engine::GameObject> enemyPb_bg, selfPb_bg;

    // --- game over and score boards ---
    engine::Ref<widgets::Texture> overUI;
    engine::Ref<GameOverSocreBoard> scoreBoard;
    float showFoothBasePos = -540.0f;
    engine::Ref<widgets::Label> mvpLabel, mvpName, mvpClanLabel;
    engine::Ref<GameOverStage> overStage;
    engine::Ref<engine::GameObject> TopComp;
    engine::Ref<ScoreTotalPop> tempScoreBoard;
    bool showScro = false;
    engine::Ref<engine::GameObject> tempBord;
    // The final (or replay) board once shown, and its scores (the demo reads them).
    engine::Ref<ScoreTotalPop> finalBoard;
    bool finalBoardShown = false;
    int finalOwnScore = 0, finalEnemyScore = 0;

    std::string GetChildPoolName() override { return "BatUISource"; }
    void procTouchDown(engine::GameObject* button) override;
    void procTouchUp(engine::GameObject* button) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Deserialize(const engine::Fields& f) override;

    // --- hub ---
    // The rules of the small widgets, as tables.
    static int FpsShown(float fps);  // the number FpsText shows
    static std::string FpsText(float fps);
    static std::string PingText(int ping);
    struct NetLook {
        std::string drop;
        bool changeSprite = false;
        std::string sprite;
        float fill = 0.0f;
    };
    static NetLook NetworkLook(int level, bool localNetwork, bool& known);
    static std::string ScoreTimeText(int frames);

    void PreloadAtlas();
    void UpdateUI(int sec, int sScore, int eScore, bool allowFire, int reborn, int batLevel, int killCount, int deadCount,
                  int assistCount, int selfTeamKillCount, int enemyTeamKillCount);
    void SetRegion(const std::string& r);
    void AddKillTip(const std::string& killer, const std::string& target);
    void ShowKillName(const std::string& nick, int rate, int reward);
    void ShowKillAch(const std::string& ach);
    void ShowAllKIll(const std::string& msg);
    void ShowEnemyHit(int hit, int mghit, int tphit, int fthit, int dbhit);
    void ShowPlayerHit(int hit);
    void ShowDangerUI(float ang, float hpLerp, all_msg::GUN_TYPE type);
    void ShowTerrainWarning(float ang);
    void CloseTerrainWarning();
    void ShowMsgHint(const std::string& msg, bool disableSE);
    void ShowDetectedHint(bool isShow, bool isInit);
    void SetPlayerUI(PlayerUI* pui) { playerUI = pui; }
    void ShowWarning(float f);
    void RunWarning();
    void DisWarning();
    void ReposKillGrid();
    // Rows the feed keeps for reuse (the bench and tests look).
    size_t SpareKillTips() const { return spareTips_.size(); }
    void UpdateBattery();
    void DisMaskBg(std::function<void()> sui);
    void UpdateMiniMap() {}
    void FitIphoneX() {}
    bool IsIphoneX() const { return false; }

    // --- guide texts and mission tip ---
    void ShowTopGuideText(const std::string& s, const std::string& ts, std::function<void()> cb, bool isChange,
                          bool p_nextChangeText, float delay, bool IconMode, const std::string& iconName);
    void ResetTopGuideBorder();
    void DisTopGuideBorder();
    // Puts the guide text away without answering it.
    void CloseTopGuide();
    void PatchTopGuide() { allowGuideTouch = true; }
    void SetGuideMode();
    void DisGuideMode();
    void SetGuideMissionTip(const std::string& s, float delay, bool showPb);
    void FinishMissionTip();
    void UpdateMissionPb(float p);
    void ShowReloadMask();
    void HideMaskReload();
    void SetSideHintText(const std::string& hint, bool forceShow);
    void CloseSideHintText();
    void DelayCloseSideHintText();

    // --- mode panels ---
    static std::string FrameToTime(int frame);
    static std::string ShareText(float share);
    void SetBattleMode(all_msg::GAME_MODE mode);
    void SetIsReplay() { isReplay = true; }
    void InitFoothUI(const std::shared_ptr<FootholdObj>& fo, all_msg::TEAM_TYPE selfTeam);
    void InitEscortUI(const std::shared_ptr<PhysicsPayloadObj>& phyPayload, all_msg::TEAM_TYPE selfTeam);
    void InitAssaultPointUI(const std::shared_ptr<AssaultPointObj>& point, all_msg::TEAM_TYPE selfTeam);
    void UpdateFoothUI();
    void UpdateEscortUI(engine::Vector3 payloadPos);
    // The payload position last handed to the escort panel, and how often.
    float escortPos[3] = {0.0f, 0.0f, 0.0f};
    int escortUpdates = 0;
    void UpdateEscortUI(float x, float y, float z) { UpdateEscortUI(engine::Vector3{x, y, z}); }
    void UpdateAssaultPointUI();
    void RefreshAssaultTime(const AssaultPointObj& a);
    void RefreshAssaultDesc(const AssaultPointObj& a);
    void RefreshAssaultPoint(const AssaultPointObj& a);
    void RefreshAssaultContest(const AssaultPointObj& a);
    void CheckShowOverTime(const AssaultPointObj& a);
    void RefreshAssaultByReplay();
    void ShowFinalFoothUI(const all_msg::PB_WS_SC_GameOver& data);
    void ShowFinalEscortUI();

    // --- game over ---
    void ShowGameOverState();
    void DisUI();
    void ShowGameOverUI(int self, int enemy, float delay);
    void CloseGameOverState();
    void CloseGameOverUI();
    void StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpId, const std::string& mvpname,
                            const std::string& mvpclan, std::function<void()> cb);
    ScoreTotalPop* ShowResult(const std::vector<ResultDataPtr>& self, const std::vector<ResultDataPtr>& emy, int sScore,
                              int eScore, bool b, const BattleResulteRes* res, bool isFade, int time);
    void SetScroView(bool show);
    void DisResulte();
    void InitResultGrid(engine::GameObject* tf, const std::vector<ResultDataPtr>& data);
    // The replay's board under the UI root.
    ScoreTotalPop* ShowReplayResult(const std::vector<ResultDataPtr>& self, const std::vector<ResultDataPtr>& emy,
                                    int sScore, int eScore, int time);

    // --- chat line ---
    // The own team and its colour tag (the controller sets them with the battle).
    all_msg::TEAM_TYPE ownTeam = all_msg::TEAM_1;
    std::string ownTeamColor;
    void SetItemChat();
    void ShowCurrentMsg(uint32_t id, const std::string& msg);

    // --- settings ---
    void ChooseModeSure();
    void ToEnd();
    void Mode1();
    void Mode2();
    void Continue() {}

private:
    // The final (or replay) board, its scores noted (shown or not).
    ScoreTotalPop* MakeFinalBoard(int sScore, int eScore);
    void SetUpGuideBorder();
    void PrepareMissionTip();
    void RunProfiler();
    void UpdateScoreTime(int sec);
    void RunReborn(int reborn);
    void RunBattleLevel(int batLevel, int reborn);
    void UpdateKDA(int k, int d, int a);
    void UpdateKillScore(int self, int enemy);
    void OpenSettings();
    engine::Routine StartRoutine();
    engine::Routine DelayDisMaskBg(std::function<void()> sui);
    engine::Routine PlayGuideAnimation(float delay);
    engine::Routine ChangeGuideText();
    engine::RoutineHandle guideRoutine_;
    void SetFoothIcon(const std::string& name);
    bool started_ = false;
    // A battle level was taken without the level-up (gained while sunk): the own label,
    // which waits for that level-up before it climbs, is let go once nothing plays.
    bool levelUnplayed_ = false;
    // The first refresh takes the level as it stands: one reached before this HUD existed
    // (a battle taken up again) is no level-up.
    bool levelSeen_ = false;
    // The kill feed's rows, oldest first, and the rows that left it, kept
    // (inactive, under a holder of their own) to be shown again: a row is
    // made from its template only when none of its kind is spare.
    struct KillTipRow {
        engine::Ref<engine::GameObject> go;
        std::uint64_t use = 0;  // which showing its timer belongs to
        bool chat = false;
    };
    std::vector<KillTipRow> killTips_;
    std::vector<KillTipRow> spareTips_;
    engine::Ref<engine::GameObject> spareHolder_;
    std::uint64_t tipUses_ = 0;
    engine::GameObject* TakeKillTip(bool chat, widgets::Table& grid);
    void RetireKillTip(KillTipRow row);
    std::string lastSelfShare_, lastEmyShare_;
    // A number the refresh shows by key, written again only when it changes
    // (or when its label is another one).
    struct ShownNumber {
        engine::Ref<widgets::Label> label;
        widgets::Label* written = nullptr;
        int value = 0;
        void Set(widgets::Label* l, int v);
    };
    ShownNumber kda_[3], killScore_[2];
    engine::GameObject* kdaItem_ = nullptr;  // the group kda_'s labels were found under
    struct ShownText {
        const widgets::Label* label = nullptr;
        int asked = 0;  // the number the text was made from
        std::string shown;
    };
    ShownText fpsShown_, pingShown_;
    struct KeptLook {
        bool set = false;
        int level = 0;
        bool lan = false;
        bool known = false;
        NetLook look;
    };
    KeptLook netLook_;  // NetworkLook's answer for the level and network last seen
};
