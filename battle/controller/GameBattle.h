#pragma once
// The controller of one battle on the client. The core creates it when
// matchmaking hands out a battle server and forwards each rendered frame and
// each fixed step; the battle-server client calls its message entry points;
// the lockstep world reaches the view and the HUD through the bindings made
// here once, when the world is created at the match message.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/hud/BattleHud.h"
#include "battle/protocol/BatNetBattle.h"
#include "battle/sim/BattleState.h"
#include "battle/sim/OwnCmdBuilder.h"
#include "battle/sim/RemoteWorld.h"
#include "battle/view/BattleView.h"
#include "core/GameCoreSeam.h"
#include "session/BattleResultApply.h"
#include "engine/Object.h"

class XBox2D;
namespace widgets { class InputField; }
class MapInfo;

class GameBattle : public BatNetBattle, public GameBattleSeam {
public:
    // Relayed batches that may wait for the world (five minutes of frames).
    static constexpr size_t kMaxQueuedBatches = 3000;
    // While the tutorial holds the world the server relays on: each second held
    // lets twice the relay's frames of that second wait besides.
    static constexpr float kHeldBatchesPerSecond = 20.0f;
    // Creates the battle of account pid and lets the battle-server client connect.
    explicit GameBattle(const std::string& pid);
    ~GameBattle() override;

    // --- class-wide, shared with the replay ---
    static inline all_msg::TEAM_TYPE selfTeamId = all_msg::TEAM_1;
    static inline int matchPoint = 0;
    static int& remoteStop() { return RemoteWorld::remoteStop; }
    static inline std::string remoteRegion;
    static inline std::vector<b2Vec2> escorts;
    static inline std::vector<b2Vec2> displayEscorts;

    // How long the battle waits in TO_OVER for a game-over message that the
    // server never sends before it ends as a lost connection (seconds).
    static inline float overWaitLimit = 30.0f;
    // How long the battle waits for the next step of its start (the match
    // after the login or the ship pick's countdown, the running-game message
    // after the start request) on a link that stays up, before it ends as a
    // lost connection (seconds).
    static inline float startWaitLimit = 60.0f;

    // --- fields ---
    std::unique_ptr<BattleChatRoom> battleChatRoom;
    engine::Ref<PlayerController> pc;
    engine::Ref<BatUISource> batUI;
    engine::Ref<CameraFllow> camFllow;
    std::deque<Vec3f> viewPorts;
    std::unique_ptr<RemoteWorld> remoteWorld;
    std::unique_ptr<ViewWorld> viWorld;
    BattleState state = BattleState::FREE;
    int selfTeamScore = 0;
    int emyTeamScore = 0;
    all_msg::GAME_MODE mode = all_msg::GM_TeamDeath;
    float ctime = 0.0f;
    MsgPtr<all_msg::PB_WS_SC_GameOver> overData;
    std::vector<std::unique_ptr<XBox2D>> gizmosBox2d;
    std::vector<std::string> debugKillLog;
    bool isStart = false;
    std::shared_ptr<const MapInfo> map;
    std::vector<ResultDataPtr> BattleResData;
    float overCount = 0.0f;
    float readyoverTime = 3.0f;
    float overTime = 4.0f;
    std::unique_ptr<BattleGuide> guide;
    int moveCount = 0;
    BattleResulteRes res;
    bool guidePause = false;
    // Seconds the tutorial has held the world in this battle.
    float guideHeldSecs = 0.0f;
    // The own command of each local frame; its waiting fire orders are the battle's.
    OwnCmdBuilder cmdBuilder;

    // The engine's frame time by default; tests step their own.
    std::function<float()> frameClock;
    // A wait on the server is a wait in real time: monotonic milliseconds by default.
    std::function<int64_t()> waitClock;

    // --- the core's side ---
    void Update() override;
    void FixedUpdate() override;
    void OnDrawGizmos() override {}
    bool IsStart() const override { return isStart; }
    int RemoteStopCount() const override { return remoteStop(); }
    void StartGame(engine::GameObject* playerController, engine::GameObject* hud, engine::GameObject* camera) override;
    // The same with the components themselves.
    void StartGame(PlayerController* pc, BatUISource* hud, CameraFllow* cam);

    BattleState GetState() const { return state; }
    void ChangeToLoad() { state = BattleState::LOAD; }
    void SetGameIsOver();
    void SendPingPacket();

    // --- message entry points ---
    void ErrorDailog(const std::optional<std::string>& tip) override;
    // Ends the battle as "Disconnected", unless it can end without the link.
    void LinkLost() override;
    void OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) override;
    void PrepareGame(const MsgPtr<all_msg::PB_WS_SC_PrepareGameInfo>& info) override;
    void UpdateLikes(const MsgPtr<all_msg::PB_WS_PlayerLike>& msg) override;
    void AddLeaveMsg(const MsgPtr<all_msg::PB_WS_PlayerLeave>& msg) override;
    void AddPlayerStates(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& msg) override;
    void StartRun(const MsgPtr<all_msg::PB_WS_SC_DynamicGameInfo>& msg) override;
    void AddActions(const MsgPtr<all_msg::PB_WS_Actions>& msg) override;
    // The live road: the world's gate gets the number BatNet gave the batch.
    void AddNumberedActions(const MsgPtr<all_msg::PB_WS_Actions>& msg, uint32_t frame) override;
    void AddPlayerEffect(const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& msg) override;
    void AddExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& msg) override;
    void AddServerPong(const MsgPtr<all_msg::PB_WS_SC_GameplayPong>& msg) override;
    void SetOverData(const MsgPtr<all_msg::PB_WS_SC_GameOver>& msg) override;
    void AddOutOfBounds(const MsgPtr<all_msg::PB_WS_SC_OutOfBounds>& msg) override;
    void AddSunGuns(const MsgPtr<all_msg::PB_WS_SC_SubGuns>& msg) override;
    void AddTorpedos(const MsgPtr<all_msg::PB_WS_SC_Torpedos>& msg) override;
    void AddTorpedoState(const MsgPtr<all_msg::PB_WS_SC_TorpedoState>& msg) override;
    void AddPlanes(const MsgPtr<all_msg::PB_WS_SC_Planes>& msg) override;
    void AddPlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& msg) override;
    void AddBattleEvent(const MsgPtr<all_msg::PB_WS_SC_BattleEvent>& msg) override;
    void AddExpEvents(const MsgPtr<all_msg::PB_WS_SC_ExpEvents>& msg) override;
    void AddProp(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& msg) override;
    void AddFoothold(const MsgPtr<all_msg::PB_WS_SC_Foothold>& msg) override;
    void AddPayLoadAction(const MsgPtr<all_msg::PB_WS_SC_Payload>& msg) override;
    void AddAssaultPoint(const MsgPtr<all_msg::PB_WS_SC_AssaultPoint>& msg) override;
    void AddChatMsg(const MsgPtr<all_msg::PB_WS_ChatMsg>& msg) override;
    void AddDepthBomb(const MsgPtr<all_msg::PB_WS_SC_DepthBomb>& msg) override;

    // --- called by the tutorial, the toolbar and the core ---
    void SetGuidePause(bool b) { guidePause = b; }
    RemoteWorld* GetRemoteWorld() const { return remoteWorld.get(); }
    ViewWorld* GetViewWorld() const { return viWorld.get(); }
    engine::GameObject* GetArwCam() const { return camFllow ? camFllow->arwCam : nullptr; }
    CameraFllow* GetCameraFllow() const { return camFllow.get(); }
    ViewShipPtr GetGuideEnemy() const;
    const std::vector<b2Vec2>& GetEscortPath() const { return escorts; }
    void JoinChatRoom(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsg);
    const std::vector<uint32_t>* GetLeavePlayerIds() const;
    void DrawGizmosShip(const PhysicsShipObj*) {}

    // --- world-to-view bindings ---
    void AddMatchPoint(int tid);
    void SelfByAttack(float orgAng, all_msg::GUN_TYPE type);
    void TerrainDanger(float orgAng);
    std::optional<all_msg::PB_WS_UserCmd> CreateUserCmd();
    void AddEffect(const ShipPtr& ship, const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& effect);
    void AddBulletToView(const all_msg::PB_WS_FireCmd& cmd, const ShipPtr& ship, float delay);
    void AddExplosionToView(const MsgPtr<all_msg::PB_WS_SC_Explosion>& exp);
    void RemoveViewShip(int id);
    void ShowDangerNum(int victim, int attacker, int count, Vec2f point, int rate, int reward);
    void ShowWarning(bool on, float seconds, const ShipPtr& ship);
    void AddTorpedoToView(const TorpedoPtr& torpedo, Vec2f pos, float ang, const ShipPtr& launcher);
    void AddPlansToView(const PlanePtr& plane);
    void RemoveTorpedoFromView(int id);
    void RefreshUpdateCd(int frame);
    void AddViewPorts(Vec3f point);
    void ShowDisconnectIcon(int id, bool on);
    void PlayKillSe(int id);
    void SetPropToView(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& prop, bool add, const ShipPtr& ship);
    void ShowAchUI(const std::string& text);
    void ShowAllKill(const std::string& text);
    void AddKillTip(const ShipPtr& victim, const ShipPtr& killer);
    void AddFootholdToView(const FootholdPtr& point, bool isNew);
    void AddAssaultPointToView(const AssaultPointPtr& point);
    void InitPayload();
    void UpdatePayLoad(const PayloadPtr&) {}
    void ChangePlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& st, const PlanePtr& plane);
    void ShowDepthBomb(int id);
    static std::string GetTeamColor(all_msg::TEAM_TYPE id);
    void StartUI();
    // The HUD's battle-server region.
    void InitRegion();
    // The view's ways into the HUD (map visibility, the detected hint, the own label) and the HUD's battle facts.
    void BindHudToView();
    void StartSetUI(bool set);

    // --- result ---
    std::vector<ResultDataPtr> FillResultData(const all_msg::PB_WS_SC_GameOver* ps) const;
    static const all_msg::PB_WS_SC_PlayerScore* GetScoreById(const all_msg::PB_WS_SC_GameOver* ps, uint32_t id);
    ResultDataPtr GetResultById(uint32_t id) const;
    void ShowResult(const all_msg::PB_WS_SC_GameOver* ps, bool isShow, bool isFadeIn);
    void StartGameOverStage(const MsgPtr<all_msg::PB_WS_SC_GameOver>& ps);
    void BattleResultCallback();
    // The lobby's result; one that comes after the board went up without it is the board's OK's.
    void ProceBattleResult(const std::shared_ptr<RefreshInfoRes>& ress);
    void SetBattleRes() { res.error = true; }
    static void SortResultData(std::vector<ResultDataPtr>& rows);
    // The kill log's lines on a board of their own, in place of the result.
    void ShowErrBorder();
    static constexpr const char* ERR_BORDER = "Errborder";

    // A lobby stands behind the battle and is asked for its result; without
    // one (a battle played on its own) the board shows the game-over frame's.
    bool lobbyResult = true;

    // Counters of the battle's course (demo and tests).
    struct Course {
        std::vector<std::pair<BattleState, int>> states;  // state and the remote frame on entry
        std::map<std::string, int> received;              // messages handed to the battle, by entry point
        // World callbacks: how many of each kind, and the first ones in order
        // with the remote frame they came at (a long battle makes many).
        std::map<std::string, int> appliedCount;
        std::vector<std::pair<const char*, int>> applied;
        static constexpr std::size_t kAppliedKept = 4096;
        int framesRendered = 0;
        float secondsRun = 0.0f;
        int diagnostics = 0;
    } course;

    // --- virtual operations (the replay overrides them) ---
    virtual void Init();
    virtual void InitViewWorld();
    virtual void SetRemoteWorldDelegate();
    virtual void ActiveViewPlayer(const ShipPtr& ship, float camAng, const ReloadList& reloads);
    // A ship that joined the world after the view was built gets its view.
    void ShowJoinedShip(const ShipPtr& ship);
    virtual all_msg::PB_WS_UserCmd InitUserCmd();
    virtual void ShowOverResult();
    // Where the end's pop-ups open: the HUD's parent (null without a HUD).
    engine::Transform* HudParent() const;
    virtual void UpdateToOver();
    virtual void UpdateBatUI();
    virtual void GameUpdate();
    // While the profiler switch is on, the overlay gets the pacing counters each frame.
    void UpdateProfilerCounters();

protected:
    struct ReplayTag {};
    // The replay's road: no link, the state stays FREE.
    explicit GameBattle(ReplayTag);

    void InitGameBattle();
    // The HUD refresh of each fixed step; the replay's map form and no helm.
    void UpdateHud(bool replay, bool recordMode);
    // The view list built from these records (the own ship view among them).
    void MakeViewWorld(const std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>>& infos);
    void SetState(BattleState s);
    void Note(const char* entry) { ++course.received[entry]; }
    void Applied(const char* what);
    float FrameDt() const;
    void UpdateSynMgr(float dt);
    void UpdateReadyOver(float dt);
    void ToReadyOver(const all_msg::PB_WS_SC_GameOver& over);
    void UpdateModeUI();
    void ShowFinalModeUI();
    void TerrainRayCast();
    int GetCurViewMove(float dt);
    void InitPhysicsGround();
    void CalcScore(const ShipPtr& victim);
    void StopWarnings();
    void BindCommandHooks();
    // The own team's and the enemy's score from a game-over message.
    std::pair<int, int> Scores(const all_msg::PB_WS_SC_GameOver* ps) const;
    void LoadBattleScene();
    void LoadBattleSceneAtOnce(const std::string& scene);
    // Activations that came before the view existed; shown once it does.
    struct PendingActivation {
        ShipPtr ship;
        float camAng;
        ReloadList reloads;
    };
    std::vector<PendingActivation> pendingActivations;
    // Player records that logged in before the view existed.
    std::vector<uint32_t> pendingViewPlayers;
    // Handed to callbacks that may outlive the battle (delayed calls, pop-ups).
    std::shared_ptr<int> life = std::make_shared<int>(0);
    std::weak_ptr<int> Life() const { return life; }
    float toOverWait = 0.0f;
    // The login was refused: its dialog is the battle's end.
    bool loginRefused = false;
    // When the current step of the start (INIT, WAIT_FIRST_DYNGAMEINFO) began,
    // in wall-clock milliseconds; -1 until the next frame looks.
    int64_t startWaitSince = -1;
    void CheckStartWait();
    // Average frame rate of the running battle.
    int fpsFrames = 0;
    float fpsSeconds = 0.0f;
    // The own ship view is the one of the world's own ship (the replay: the shown player's).
    virtual uint32_t OwnViewId() const;
};

// The core's hooks for live battles and replays.
void InstallBattleSeams();
