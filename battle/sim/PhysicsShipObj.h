#pragma once
// One ship of a battle on the simulation side: a dynamic box driven by its
// player's move commands, and the ship's battle state (hit points, captain,
// counters, respawn, effects, dive and oxygen). Every client runs this code
// for every ship from the same commands in the same order, so the movement
// is computed exactly as written here, in single precision.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/sim/BasePhysicsObject.h"
#include "battle/sim/EffectObject.h"
#include "battle/sim/PlayerViewObject.h"
#include "battle/sim/ShipProperty.h"
#include "proto/all_msg.pb.h"

enum class MapPointState : int { ReBorn = 0, Dead = 1, Stay = 2 };

class PhysicsShipObj;

// Turns one decoded move command into an angular velocity and a forward force.
class PlayerPhysicalObject {
public:
    static constexpr int MAX_RHO_CMD = 5;
    static constexpr int MAX_THETA_CMD = 360;
    static constexpr float ANG_VEL_RATIO = 0.05f;

    explicit PlayerPhysicalObject(PhysicsShipObj* ship, float lineAccFactor = 20.f);

    float GetLineAccFactor(float crewAddSpeed, float captainAddtion) const;
    static float cmd2Rho(int c);
    static float cmd2Theta(int c);
    // Heading mode: throttle rho and a heading theta relative to the view.
    void ApplyCmd(int rho, int theta, float viewAng, float dt, XBox2D* b2d, float crewAddSpeed,
                  float captainAddtion);
    // Turn mode: throttle forward and rudder turn (-5 ... 5, positive turns clockwise).
    void ApplyCmd1(int forward, int turn, float dt, XBox2D* b2d, float crewAddSpeed,
                   float captainAddtion);
    static float getSmoothAngVel(float from, float to, float curVel, float dt);
    static float radianSubtract(float a, float b);
    static float wrapRadianToPNPI(float a);
    static float wrapRadianTo2PI(float a);

    void AddScale(float f) { scale = f; tempScale += f; }
    void DelScale() { scale = 1.f; }
    float GetScale() const { return scale; }
    float GetRealAngularVelocity() const { return angularVelocity; }

    float LINE_ACC_FACTOR = 20.f;
    float scale = 1.f;
    float tempScale = 0.f;
    PhysicsShipObj* _shipObj = nullptr;
    float angularVelocity = 0.f;

private:
    float MaxAngular(float accel) const;
    void Thrust(XBox2D* b2d, float r, float accel, float w, float maxAng);
};

// Stand-in for the debug marker object shown when GameConfig::DEBUG is set.
struct ShipDebugMarker {
    std::string name;
    Vec3f position;
    float yawDegrees = 0.f;
};

class PhysicsShipObj : public BasePhysicsObject {
public:
    PhysicsShipObj* AsShip() override { return this; }
    static constexpr std::array<int, 5> CAPTAIN_LVL_EXP{100, 200, 300, 400, 500};
    static constexpr int MIN_OXYGEN = 0;
    static constexpr int CAN_DIVE_DOWN_MIN_OXYGEN = 30;
    static constexpr float DIVE_UP_LIMIT = 0.0f;
    static constexpr float DIVE_DOWN_LIMIT = 30.0f;

    // Engine time for the dive bookkeeping; 0 when not bound.
    static inline std::function<float()> engineTime;

    explicit PhysicsShipObj(const all_msg::PB_WS_SC_PlayerInfo& pinfo);
    ~PhysicsShipObj() override;

    // --- activation ---
    bool Active(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf);
    void Active_PlayerIsAlive(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf);
    void Active_PlayerIsDead(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf);
    void SetDead();
    void DisableBox2d();
    void SetActiveProperty(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf);

    // --- movement ---
    // False (and nothing changed) for a state with non-finite numbers.
    bool SetMoveState(const all_msg::PB_WS_MoveState& ms);
    all_msg::PB_WS_MoveState CreateMoveState() const;
    // Applies one command for one step; a dead ship's command loses one
    // throttle step per call (the command is changed).
    void Move(all_msg::PB_WS_UserCmd* cmds, float dt, bool isDead);
    void DelSpeed(float f) { rPhy.AddScale(f); }
    void ResetSpeed() { rPhy.DelScale(); }

    // --- body queries ---
    b2Vec2 GetPos() const;
    b2Vec2 GetLinearVel() const;
    float GetLinearSpeed() const;
    float GetNauticalMile() const;
    float GetMaxSpeed() const;
    float GetMaxAngular() const;
    // The same for a given thrust factor (GetMaxSpeed's is the crew's and captain's).
    float MaxSpeedFor(float accel) const;
    float MaxAngularFor(float accel) const;
    float GetSpeedFillAmount() const;
    float GetVelLerp() const;
    float GetAngularVel() const { return rPhy.angularVelocity; }
    float GetSpeedScale() const { return rPhy.scale; }
    float GetViewAngle() const { return viewPort.GetAngle(); }
    float GetDisplayAngle() const { return -viewPort.GetAngle(); }
    PlayerViewObject& getViewObject() { return viewPort; }
    int GetBodyId() const;
    Vec3f GetGizmosForward() const;
    Vec3f GetGizmosCenter() const;
    Vec2f GetGizmosSize() const;
    Vec3f GetGizmosRight() const;
    const ShipDebugMarker* transform();
    b2Vec2 GetCheckUIPos(bool foward) const;
    std::string msToString() const;
    Vec3f GetRockPos(bool reset);
    float GetSubGunRange() const;
    void AddAudioCallBack(std::function<void(bool)> cb);

    // --- hit points ---
    int GetMaxHp() const;
    int GetCurrentHp() const { return GetMaxHp() - dropHp; }
    bool IsFullHp() const { return dropHp == 0; }
    void AddDropHp(int h);
    void AddHp(int h, bool needShow);
    void KillHp(int h);
    void UseRepair() {}
    int GetRepair() const;

    // --- experience and captain ---
    void SetExp(int exp);
    int GetExp() const { return currentExp; }
    int GetCaptainLevel() const;
    float GetCaptainShipAddition() const;
    float GetCaptainCrewAddition() const;
    float GetCaptainExpPercent() const;
    // Captain-level factors: 1 below level 2, then 1.05, 1.1, 1.15, 1.2.
    static float CaptainShipAddition(int level);
    static float CaptainCrewAddition(int level);

    // --- counters and life ---
    int GetKillCount() const { return killCount; }
    int GetDeadCount() const { return deadCount; }
    int GetAssistCount() const { return assistCount; }
    void AddKillCount() { ++killCount; }
    void AddDeadCount() { ++deadCount; }
    void AddAssistCount() { ++assistCount; }
    void SetAssistCount(int a) { assistCount = a; }
    void SetReBorn(int time) { reBorn = time; tempRebornFrame = 0; }
    void RunReBorn();
    int GetReBorn() const { return reBorn; }
    bool IsDead() const { return state == ObjectState::DEAD; }
    bool IsReady() const { return state == ObjectState::READY; }
    bool IsPlayer() const { return isPlayer; }
    all_msg::TEAM_TYPE GetTeamId() const { return team; }
    bool IsDisconnect() const { return disconnect; }
    void SetDisconnect(bool b) { disconnect = b; }
    void SetSection(int sec) { section = sec; }
    int GetAttackId() const { return 0; }
    bool GetSpeak() const;
    bool GetHear() const;

    // --- effects, diving and oxygen ---
    bool AddEffect(EffectObject::Record eff, int frame = 0);
    bool AddEffect(const all_msg::PB_WS_SC_PlayerEffect& eff, int frame = 0);
    void RunEff(float dt, int frame = 0);
    void ShowOxygen();
    void RemoveEffect(const EffectObject* eff);
    bool IsDiving() const { return diveDepth > 0.f; }
    void InitDiveStatus();
    int GetMaxOxygen() const;
    float GetDiveDepth() const { return diveDepth; }
    DiveStatus GetDiveStatus() const { return diveStatus; }
    ScalarQueue* GetDiveQueue() { return &diveQueue; }
    int GetOxygenValue() const { return oxygenFrames; }
    int GetMaxOxygenByFrame() const;
    bool CheckHasDiveSkill() const;

    // --- from the ship properties ---
    int GetCrewTorpedoReload() const;
    int GetCrewPlaneReload() const;
    int GetCrewSubgunReload() const;
    int GetCrewGunReload() const;
    int GetCrewRepair() const;
    float GetCrewSpeed() const;
    std::string GetLegion() const;
    std::string GetNickName() const;
    std::string GetCountry() const;
    int GetShipId() const;
    int GetShipLv() const;
    std::string GetShipName() const;
    std::string GetShipType() const;
    int GetShipQuality() const;
    SharedList<CannonProperty> GetCannons() const;
    float GetBulletSpeedX() const;
    float GetPropertyWidth() const;
    float GetPropertyLength() const;
    float GetPropertyHeight() const;
    Vec2f GetPropertySize() const;
    float GetWidth() const;
    float GetHeight() const;

    std::vector<std::unique_ptr<EffectObject>> effects;
    Vec3f rockVector;
    float curPitchLerp = 0.f;
    float curRollLerp = 0.f;
    float lastAngularLerp = 0.f;
    bool pitchUp = false;
    bool rollRight = false;
    int dropHp = 0;
    int currentExp = 0;
    // The maximum for the experience and base hit points it was worked out
    // for: the view reads it for every ship several times a frame.
    mutable struct {
        int base = 0;
        int exp = -1;
        int maxHp = 0;
    } maxHpMemo;
    PlayerViewObject viewPort;
    // Read by the view for every ship on every frame, beside the rock and the hit points.
    all_msg::TEAM_TYPE team = all_msg::TEAM_NEUTRAL;
    bool needShowRehp = false;
    bool isPlayer = false;
    PlayerPhysicalObject rPhy;
    float diveDepth = 0.f;
    ScalarQueue diveQueue;
    float lastDiveUpdateTime = 0.f;
    DiveStatus diveStatus = DiveStatus::CAN_UP;
    int oxygenFrames = 0;
    int section = 0;
    std::unique_ptr<ShipDebugMarker> gizmosTrans;
    int killCount = 0;
    int deadCount = 0;
    int assistCount = 0;
    int attackId = 0;
    bool needShowUI = false;
    MapPointState mapState = MapPointState::Stay;
    int reBorn = 0;
    int tempRebornFrame = 0;
    bool isFirstTime = false;
    bool disconnect = false;
    int tempRepairCd = 0;
    all_msg::PB_WS_PlayerVoiceChat playerVoice;

private:
    void SetDiveStatusByEffect(const EffectObject& e);
    float CrewSpeed() const;
};

// The level the HUD shows: battle levels count from 1, so the captain level 0
// (below the first threshold) is battle level 1 and each threshold passed adds one.
inline int BattleLevel(const PhysicsShipObj& ship) { return ship.GetCaptainLevel() + 1; }
