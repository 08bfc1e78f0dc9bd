#pragma once
// The client's simulation of one battle. Every client runs the same 2D world
// and advances it in frames of 0.1 s. The shared ("remote") counter moves
// only when the head of the frame queue carries exactly the next frame; such
// a step applies the server's outcomes stamped with that frame, then every
// other ship's relayed command, one physics step and a pose sample for each
// moved body. The own ship runs ahead on the local counter of SelfWorld.
// Two step plans of the pacing service decide how many of each run per
// rendered frame, so a late client catches up.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/protocol/BatNetBattle.h"
#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/GameWorld.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/sim/RayCastHandle.h"
#include "core/MathSP.h"
#include "proto/all_msg.pb.h"

class SelfWorld;

using ShipPtr = std::shared_ptr<PhysicsShipObj>;
using TorpedoPtr = std::shared_ptr<PhysicsTorpedoObj>;
using PlanePtr = std::shared_ptr<PhysicsPlaneObj>;
using PayloadPtr = std::shared_ptr<PhysicsPayloadObj>;
using FootholdPtr = std::shared_ptr<FootholdObj>;
using AssaultPointPtr = std::shared_ptr<AssaultPointObj>;
using ReloadList = google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>;

// The delegate kinds through which the world tells the view and the HUD what
// happened. A slot left unbound is skipped.
using BySelfAtkDelegate = std::function<void(float angle, all_msg::GUN_TYPE type)>;
using ByAtackDelegate = std::function<void(float)>;
using AddBulletDelegate =
    std::function<void(const all_msg::PB_WS_FireCmd& cmd, const ShipPtr& ship, float delay)>;
using ActivePlayerDelegate =
    std::function<void(const ShipPtr& ship, float viewAngle, const ReloadList& reloads)>;
using AddExplosionDelegate = std::function<void(const MsgPtr<all_msg::PB_WS_SC_Explosion>&)>;
using RemoveDelegate = std::function<void(int)>;
using ShowDangerDelegate =
    std::function<void(int victim, int source, int count, Vec2f pos, int rate, int reward)>;
using ShowWarningDelegate = std::function<void(bool on, float secs, const ShipPtr& ship)>;
using AddTorpedoDelegate =
    std::function<void(const TorpedoPtr& torpedo, Vec2f pos, float ang, const ShipPtr& ship)>;
using EffectDelegate =
    std::function<void(const ShipPtr& ship, const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>&)>;
using AddVectorDelegate = std::function<void(Vec3f)>;
using ShowDisconectIconDelegate = std::function<void(int playerId, bool shown)>;
using PropDelegate = std::function<void(const MsgPtr<all_msg::PB_WS_SC_PropInfo>&, bool added,
                                        const ShipPtr& ship)>;
using FootholdDelegate = std::function<void(const FootholdPtr& point, bool isNew)>;
using AssaultPointDelegate = std::function<void(const AssaultPointPtr& point)>;
using ShowKillAchDelegate = std::function<void(const std::string&)>;
using KillDelegate = std::function<void(const ShipPtr& victim, const ShipPtr& killer)>;
using RefreshViewDelegate = std::function<void()>;
using PayloadDelegate = std::function<void(const PayloadPtr&)>;
using AddPlaneDelegate = std::function<void(const PlanePtr&)>;
using ChangePlaneState =
    std::function<void(const MsgPtr<all_msg::PB_WS_SC_PlaneState>&, const PlanePtr& plane)>;
// The own command of the current local frame, or nothing.
using CreateUserCmd = std::function<std::optional<all_msg::PB_WS_UserCmd>()>;

// A delegate slot: calling it while unbound does nothing.
template <class Fn>
class DelegateSlot;
template <class... A>
class DelegateSlot<std::function<void(A...)>> {
public:
    using Function = std::function<void(A...)>;
    DelegateSlot() = default;
    DelegateSlot& operator=(Function f) {
        fn = std::move(f);
        return *this;
    }
    template <class... B>
    void operator()(B&&... b) const {
        if (fn) fn(std::forward<B>(b)...);
    }
    explicit operator bool() const noexcept { return static_cast<bool>(fn); }
    const Function& get() const noexcept { return fn; }

private:
    Function fn;
};

class RemoteWorld : public GameWorld {
public:
    using PlayerInfos = std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>>;

    // Skipped remote steps of all worlds (the frame-rate overlay shows it).
    static inline int remoteStop = 0;
    // Live torpedoes the world keeps at most. A battle has a few dozen; a
    // server that launches thousands without ending them would stall every
    // step (the engine pairs every torpedo with those near it) and, at some
    // tens of thousands in one spot, overrun the engine's pair buffer.
    static constexpr size_t MAX_TORPEDOES = 2048;

    RemoteWorld(const PlayerInfos& infos, int tFrame, std::function<void()> gameOver);
    ~RemoteWorld() override;

    virtual void SetSleep(bool active, bool isSelf);
    virtual bool NeedMove(const PhysicsShipObj* ship) const;

    // --- set-up ---
    void Init(int sFrame, int rFrame);
    void AddPlayer(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& info);
    void SetCreateCmd(CreateUserCmd cmd);
    // The escort route of the map (escort maps only), before any payload.
    void SetEscortRoute(std::vector<b2Vec2> route);

    void SetSelfByAttack(BySelfAtkDelegate d) { selfByAttack = std::move(d); }
    void SetTerrainDanger(ByAtackDelegate d) { terrainDanger = std::move(d); }
    void SetAddBullet(AddBulletDelegate d) { addBullet = std::move(d); }
    void SetActivePlayer(ActivePlayerDelegate d) { activePlayer = std::move(d); }
    void SetExplosion(AddExplosionDelegate d) { addExplosion = std::move(d); }
    void SetRemovePlayer(RemoveDelegate d) { removePlayer = std::move(d); }
    void SetRemoveTorpedo(RemoveDelegate d) { removeTorpedoFromView = std::move(d); }
    void SetShowDanger(ShowDangerDelegate d) { showDanger = std::move(d); }
    void SetShowWarning(ShowWarningDelegate d) { showWarning = std::move(d); }
    void SetAddTorpedo(AddTorpedoDelegate d) { addTorpedo = std::move(d); }
    void SetUpdateCd(RemoveDelegate d) { updateCd = std::move(d); }
    void SetAddEffect(EffectDelegate d) { addEffect = std::move(d); }
    void SetAddViewPort(AddVectorDelegate d) { addViewPort = std::move(d); }
    void SetDisconnectIcon(ShowDisconectIconDelegate d) { showDisconnectIcon = std::move(d); }
    void SetPlayerSE(RemoveDelegate d) { playKillSE = std::move(d); }
    void SetPropDelegate(PropDelegate d) { propDelegate = std::move(d); }
    void SetFootholdDelegate(FootholdDelegate d) { footholdDelegate = std::move(d); }
    void SetAssaultPointDelegate(AssaultPointDelegate d) { assaultPointDelegate = std::move(d); }
    void SetKillAch(ShowKillAchDelegate d) { showKillAch = std::move(d); }
    void SetAllKill(ShowKillAchDelegate d) { showAllKill = std::move(d); }
    void SetShipDead(KillDelegate d) { shipDead = std::move(d); }
    void SetMatchPoint(RemoveDelegate d) { matchPoint = std::move(d); }
    void SetInitPayload(RefreshViewDelegate d) { initPayload = std::move(d); }
    void SetUpdatePayload(PayloadDelegate d) { updatePayload = std::move(d); }
    void SetAddPlane(AddPlaneDelegate d) { addPlane = std::move(d); }
    void SetChangePlaneState(ChangePlaneState d) { changePlaneState = std::move(d); }
    void SetDepthBomb(RemoveDelegate d) { showDepthBomb = std::move(d); }

    // --- per frame ---
    void AddPlayerAction(const MsgPtr<all_msg::PB_WS_Actions>& actions);
    // The same with the number the batch was given on arrival; the gate uses
    // it, so a batch without commands is held and dropped like any other.
    // The plain form takes the frame of the batch's commands, or for an
    // empty batch the number after the newest batch received.
    void AddPlayerAction(const MsgPtr<all_msg::PB_WS_Actions>& actions, int64_t batchFrame);
    // One rendered frame of frameDt seconds (the engine's last frame time).
    void Update(float frameDt);

    // Server events, each kept until the remote step of its frame.
    void AddPlayerStates(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& msg);
    void AddExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& msg);
    void AddPlayerEffect(const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& msg);
    void AddDepthBomb(const MsgPtr<all_msg::PB_WS_SC_DepthBomb>& msg);
    void AddOutOfBound(const MsgPtr<all_msg::PB_WS_SC_OutOfBounds>& msg);
    void AddPlane(const MsgPtr<all_msg::PB_WS_SC_Planes>& msg);
    void AddPlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& msg);
    void AddTorpedoCmd(const MsgPtr<all_msg::PB_WS_SC_Torpedos>& msg);
    void AddTorpedoState(const MsgPtr<all_msg::PB_WS_SC_TorpedoState>& msg);
    void AddExpEvent(const MsgPtr<all_msg::PB_WS_SC_ExpEvents>& msg);
    void AddBattleEvent(const MsgPtr<all_msg::PB_WS_SC_BattleEvent>& msg);
    void AddPropInfo(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& msg);
    void AddFoothold(const MsgPtr<all_msg::PB_WS_SC_Foothold>& msg);
    void AddAssaultPoint(const MsgPtr<all_msg::PB_WS_SC_AssaultPoint>& msg);
    void AddPayload(const MsgPtr<all_msg::PB_WS_SC_Payload>& msg);
    void AddSubGuns(const MsgPtr<all_msg::PB_WS_SC_SubGuns>& msg);
    // spc: outside the running state statuses apply without waiting for their frame.
    void HandlePlayerStates(float dt, bool spc);

    // --- queries ---
    int GetLocalFrame() const;
    int GetLagFrame() const { return GetLocalFrame() - frame; }
    int GetRemoteBufFrame() const { return remoteBuffFrame; }
    bool GameIsOver() const { return frame >= totalFrame; }
    void SetTotalFrame(int f);
    int GetTotalFrame() const { return totalFrame; }
    ShipPtr GetPlayerShip() const { return selfShip; }
    // The side the view reads as its own: the own ship's, and team 1 when there
    // is no own ship or its record names no side (a spectator's view).
    all_msg::TEAM_TYPE GetOwnSide() const { return SideOf(selfShip ? selfShip->team : ownTeam); }
    // Team 2 is its own side; any other (team 1, none) reads as team 1.
    static all_msg::TEAM_TYPE SideOf(all_msg::TEAM_TYPE t) { return t == all_msg::TEAM_2 ? all_msg::TEAM_2 : all_msg::TEAM_1; }
    ShipPtr GetShipById(int id) const;
    // The world's own handle of the ship, or null; valid until ships are added or dropped.
    const ShipPtr* FindShip(int id) const;
    std::vector<std::shared_ptr<BaseObject>>& GetAllShips() { return ships; }
    std::vector<ShipPtr>& GetSelfTeam() { return selfTeam; }
    std::vector<ShipPtr>& GetEmyTeam() { return emyTeam; }
    std::vector<TorpedoPtr>& GetAllTorpedos() { return torpedosObj; }
    std::vector<PlanePtr>& GetAllPlanes() { return planeObjs; }
    std::vector<FootholdPtr>& GetFootholds() { return foothodObjs; }
    std::vector<AssaultPointPtr>& GetAssaultPointObjs() { return assaultPointObjs; }
    PayloadPtr GetPayloadObj() const { return payloadObj.empty() ? nullptr : payloadObj.front(); }
    TorpedoPtr GetTorpedoById(uint32_t id) const;
    PlanePtr GetPlaneById(uint32_t id) const;
    SelfWorld& GetSelfWorld() { return *sWorld; }
    int GetPlayerStateCount() const { return static_cast<int>(playerStates.size()); }
    int GetKillCount() const { return killCount; }
    // Remote steps of this world skipped for want of the next batch.
    int GetSkippedRemoteSteps() const { return skippedRemoteSteps; }
    // Server events dropped because their frame had already passed when a
    // remote step met them (the statuses of AddPlayerStates excepted).
    int GetDroppedStaleEvents() const { return droppedStaleEvents; }
    size_t GetQueuedBatchCount() const { return playerActions.size(); }
    // Whether the next remote step can go on: the head batch carries the
    // world's next frame (or none, or a passed one, which the step drops).
    // False with no batch queued, or with a head batch for a later frame.
    bool HeadBatchReady() const;

    // --- removal ---
    void RemovePlayer(int id);
    void RemoveShipById(uint32_t id);

    // Without callers in the battle; kept for the tools.
    void AddAudioCallBack(std::function<void(bool)> cb);
    void ReSetSleepTime() {}
    static bool CheckShowUI(const std::vector<std::string>& tags);

    // The own ship's multi-kill sound: index cnt capped at 10, raised from 2 on.
    void SetKillFX(int cnt);

protected:
    bool AllowUpdate();
    // One local step: the own ship's command, a physics step with every other
    // body held, and the own ship's pose sample.
    virtual void UpdateSelf(float tf);
    void UpdateRemote(float dt);
    void UpdateRemoteWorld(float dt);
    void HandlePlayerAction();
    void RayCastShip();

    // Server events of the current remote frame, in this fixed order.
    void AutoReHp();
    void ProcBuff(float dt);
    void HandleExplosion();
    void ProcExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& exp);
    void ProcKillHp(uint32_t hitId, int damage, uint32_t fireId, Vec2f pos, all_msg::GUN_TYPE type);
    void HandlePlayerEffect();
    void HandleDepthBomb();
    void HandleOutOfBounds();
    void HandlePlanes();
    void HandlePlaneState();
    void HandleTorpedos();
    void HandleTorpedoState();
    void HandleExpEvent();
    void HandleBattleEvent();
    void HandleProps();
    void HandleFoothold();
    void HandleAssaultPoint();
    void HandlePayload();
    void AddTorpedoObj(const all_msg::PB_WS_SC_Torpedo& t, float acc, int team);
    void RemoveTropedo(const TorpedoPtr& t);
    void RemovePlane(const PlanePtr& p);
    // No callers: the ship that made the kill, or nothing.
    ShipPtr GetKiller(const google::protobuf::RepeatedPtrField<all_msg::PB_WS_SC_BattleEventInfo>&
                          infos) const;

    // Applies and drops the entries stamped with the current remote frame, in
    // arrival order; later ones stay, passed ones are dropped and counted.
    template <class T, class Fn>
    void ApplyDue(std::vector<MsgPtr<T>>& list, Fn&& apply);

public:
    // --- delegate slots, bound once by the battle controller ---
    DelegateSlot<BySelfAtkDelegate> selfByAttack;
    DelegateSlot<ByAtackDelegate> terrainDanger;
    DelegateSlot<AddBulletDelegate> addBullet;
    DelegateSlot<ActivePlayerDelegate> activePlayer;
    DelegateSlot<AddExplosionDelegate> addExplosion;
    DelegateSlot<RemoveDelegate> removePlayer;
    DelegateSlot<RemoveDelegate> removeTorpedoFromView;
    DelegateSlot<ShowDangerDelegate> showDanger;
    DelegateSlot<ShowWarningDelegate> showWarning;
    DelegateSlot<AddTorpedoDelegate> addTorpedo;
    DelegateSlot<RemoveDelegate> updateCd;
    DelegateSlot<EffectDelegate> addEffect;
    DelegateSlot<AddVectorDelegate> addViewPort;
    DelegateSlot<ShowDisconectIconDelegate> showDisconnectIcon;
    DelegateSlot<RemoveDelegate> playKillSE;
    DelegateSlot<PropDelegate> propDelegate;
    DelegateSlot<FootholdDelegate> footholdDelegate;
    DelegateSlot<AssaultPointDelegate> assaultPointDelegate;
    DelegateSlot<ShowKillAchDelegate> showKillAch;
    DelegateSlot<ShowKillAchDelegate> showAllKill;
    DelegateSlot<KillDelegate> shipDead;
    DelegateSlot<RemoveDelegate> matchPoint;
    DelegateSlot<RefreshViewDelegate> initPayload;
    DelegateSlot<PayloadDelegate> updatePayload;
    DelegateSlot<AddPlaneDelegate> addPlane;
    DelegateSlot<ChangePlaneState> changePlaneState;
    DelegateSlot<RemoveDelegate> showDepthBomb;

    // --- pending server events and the frame queue ---
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>> playerStates;
    std::vector<MsgPtr<all_msg::PB_WS_SC_Explosion>> explosions;
    std::vector<MsgPtr<all_msg::PB_WS_SC_OutOfBounds>> outOfBounds;
    std::vector<MsgPtr<all_msg::PB_WS_SC_SubGuns>> subGuns;
    std::vector<MsgPtr<all_msg::PB_WS_SC_Torpedos>> torpedosCmd;
    std::vector<MsgPtr<all_msg::PB_WS_SC_TorpedoState>> torpedoStates;
    std::vector<MsgPtr<all_msg::PB_WS_SC_BattleEvent>> battleEvents;
    std::deque<MsgPtr<all_msg::PB_WS_Actions>> playerActions;
    // The number of each queued batch, filled with playerActions by
    // AddPlayerAction; none for an empty batch before any numbered one.
    std::deque<std::optional<int64_t>> actionFrames;
    std::vector<TorpedoPtr> torpedosObj;
    std::vector<MsgPtr<all_msg::PB_WS_SC_PropInfo>> props;
    std::vector<MsgPtr<all_msg::PB_WS_SC_Foothold>> foothold;
    std::vector<MsgPtr<all_msg::PB_WS_SC_AssaultPoint>> assaultPoints;
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerEffect>> playerEffects;
    std::vector<MsgPtr<all_msg::PB_WS_SC_Payload>> payloads;
    std::vector<MsgPtr<all_msg::PB_WS_SC_Planes>> planes;
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlaneState>> planeState;
    std::vector<PlanePtr> planeObjs;
    std::vector<MsgPtr<all_msg::PB_WS_SC_ExpEvents>> expEvents;
    std::vector<MsgPtr<all_msg::PB_WS_SC_DepthBomb>> depthBombs;

    ShipPtr selfShip;
    std::unique_ptr<SelfWorld> sWorld;
    int remoteBuffFrame = 0;
    MsgPtr<all_msg::PB_WS_Actions> lastAction;
    int totalFrame = 0;
    std::function<void()> SetGameIsOver;
    int killCount = 0;
    RayCastHandle rc;
    std::vector<ShipPtr> selfTeam;
    std::vector<ShipPtr> emyTeam;
    std::vector<FootholdPtr> foothodObjs;
    std::vector<AssaultPointPtr> assaultPointObjs;
    std::vector<PayloadPtr> payloadObj;
    float localDT = 0.0f;
    float remoteDT = 0.0f;
    // The planned steps not yet taken: the pacing plans one at a time, so each
    // queue holds at most the next step's length.
    std::optional<float> remoteQueue;
    std::optional<float> localQueue;
    bool isAssia = false;

protected:
    all_msg::TEAM_TYPE ownTeam = all_msg::TEAM_NEUTRAL;
    std::shared_ptr<const std::vector<b2Vec2>> escortRoute;
    int skippedRemoteSteps = 0;
    int droppedStaleEvents = 0;
    std::optional<int64_t> newestActionFrame;

private:
    // Where each ship id was last seen in `ships`, so that a lookup per relayed
    // command does not scan the list. Checked on every use and rebuilt when
    // the list has changed under it (`ships` is open to its users).
    struct ShipSlot {
        size_t index = 0;
        ShipPtr ship;
    };
    mutable std::unordered_map<uint32_t, ShipSlot> shipSlots;
    // The slots of the ids a relayed word can name (0 to 15), found without hashing.
    mutable std::array<const ShipSlot*, 16> wordSlots{};
    mutable size_t indexedShips = 0;
    void IndexShips() const;
    void ForgetShipSlots() const;

    void QueueBatch(const MsgPtr<all_msg::PB_WS_Actions>& actions, std::optional<int64_t> number);
    void SyncBatchFrames();
    void PopBatch();
};
