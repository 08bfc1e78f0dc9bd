#pragma once
// The 3D side of one battle: one view per simulated object plus the shells in
// flight, advanced every rendered frame from the pose queues the simulation
// fills; it turns the simulation's events into effects and sounds, chooses
// the own ship's lock, and answers the own ship's fire requests. It only
// reads the simulation: what the world keeps is the world's to decide.
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "battle/sim/DelayFireVar.h"
#include "battle/sim/GameWorld.h"
#include "battle/sim/OwnCmdBuilder.h"
#include "battle/view/Ballistic.h"
#include "battle/view/KeptRayCasts.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewObjects.h"
#include "battle/view/ViewShipObj.h"
#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"

class PhysicsShipObj;
class PhysicsTorpedoObj;
class PhysicsPlaneObj;
class PhysicsPayloadObj;
class FootholdObj;
class AssaultPointObj;
class CameraFllow;
class b2Fixture;
namespace engine { class Camera; }

class ViewWorld : public GameWorld {
public:
    ViewWorld(const std::vector<std::shared_ptr<PhysicsShipObj>>& playInfo, all_msg::TEAM_TYPE sTeamId,
              std::function<void(const std::string&)> showHint = {});
    ~ViewWorld();

    static constexpr float attackRange = 1000.0f;

    // --- fields ---
    // The lock frame: the HUD's "TargetFrame" when the HUD is there, else the view's own.
    engine::Ref<LockFrame> targetFrame;
    ViewShipPtr selfShip;
    engine::Ref<engine::Camera> camera;
    ViewPayloadPtr payload;
    float curAimDis = 500.0f;
    std::vector<BallisticPtr> bullet;
    std::vector<ViewPropPtr> props;
    all_msg::TEAM_TYPE selfTeamId = all_msg::TEAM_1;
    Vec2f targetHalfSize{0.5f, 0.5f};
    Vec2f targetOffset{0.0f, 0.0f};
    Vec2f screenScanHalfSize{0.3f, 0.5f};
    Vec2f screenHardLockScan{0.1f, 0.5f};
    std::shared_ptr<PhysicsShipObj> target;
    float toTargetDis = 0.0f;
    bool isTargeted = false;
    engine::Vector3 lastScrPos;
    engine::Vector3 aimVel;
    float curSmoothTime = 0.5f;
    float stVel = 0.0f;
    float fireTime = 30.0f;
    float minDDSpreadDis = 5.4f, maxDDSpreadDis = 6.6f;
    float minCASpreadDis = 7.2f, maxCASpreadDis = 8.8f;
    float minBBSpreadDis = 9.0f, maxBBSpreadDis = 11.0f;
    std::vector<ViewPlanePtr> planeObjs;
    std::vector<ViewTorpedoPtr> torpedosObj;
    std::vector<ViewFootholdPtr> viewFootholds;
    bool isGameOver = false;
    bool isDragMoved = false;
    bool isHardLock = false;
    // The HUD's hint line (the HUD lies above the view and fills it).
    std::function<void(const std::string&)> showHint;
    Vec2f lastTargetPos;
    bool lastTargetRemain = false;
    double lastTargetLostTime = 0.0;
    float lasttargetLostCount = 0.3f;
    ViewSoundPtr warningSe;
    ViewSoundPtr planeWarningSe;
    bool hideFooth = true;
    // The HUD's threat ring; set by the controller after construction.
    engine::Ref<ThreatRing> warningTorpedo;
    bool closeLockUI = false;
    std::vector<all_msg::PB_WS_FireCmd> subCmds;
    // Bearings last given to the threat indicator.
    std::vector<float> torpedoWarnings, planeWarnings;

    // --- construction and queries ---
    void Init(engine::Camera* ca);
    ViewShipPtr GetShipById(int id) const;
    std::vector<ViewShipPtr> GetAllShips() const;
    ViewShipPtr GetPlayerShip() const { return selfShip; }
    ViewPayloadPtr GetPayload() const { return payload; }
    ViewFootholdPtr GetFootholdById(int id) const;
    CameraFllow* GetCameraFllow() const;

    // --- handlers ---
    void AddPlayer(const std::shared_ptr<PhysicsShipObj>& playInfo);
    void ActivePlayer(const std::shared_ptr<PhysicsShipObj>& phy_ship, float camAng, const ReloadField& cdFrame,
                      int remoteFrame);
    void RemovePlayer(int id);
    void RemoveShipById(uint32_t id);
    void AddPlaneObj(const std::shared_ptr<PhysicsPlaneObj>& obj);
    void HandlePlaneState(const all_msg::PB_WS_SC_PlaneState& ps, const std::shared_ptr<PhysicsPlaneObj>& plane);
    void AddFoothold(const std::shared_ptr<FootholdObj>& obj);
    void AddAssaultPoint(const std::shared_ptr<AssaultPointObj>& obj);
    void InitPayload(const std::shared_ptr<PhysicsPayloadObj>& phyPayload, all_msg::TEAM_TYPE team);
    void AddTorpedoObj(const std::shared_ptr<PhysicsTorpedoObj>& torpedoObj, float x, float y, float ang,
                       const std::shared_ptr<PhysicsShipObj>& obj);
    void RemoveTorpedo(uint32_t id);
    void AddProp(const ViewPropPtr& vpo);
    void RemoveProp(int id, const std::shared_ptr<PhysicsShipObj>& obj);
    void AddBullet(const all_msg::PB_WS_FireCmd& cmd, const std::shared_ptr<PhysicsShipObj>& obj, float delay);
    void TouchOffAntisubmarine(int id);
    void AddPayloadBullet(const ViewShipPtr& obj);
    void TargetMark(const all_msg::PB_WS_SC_Explosion& exp);
    void UpdateBurn(const all_msg::PB_WS_SC_Explosion& exp);
    void AddExplosion(const all_msg::PB_WS_SC_Explosion& exp, bool self, float height);
    void AddExplosion(float x, float y, all_msg::GUN_TYPE type, bool self, int firePlayerId, bool isHit, float height);
    bool TestExplosionPoint(float x, float y) const;
    // Where the viewer is on the sea, for near and far shots and blasts: the own
    // ship where it shows; in a view without one (a replay's) the point its
    // camera looks at. False while the own ship is gone under, or with no camera.
    bool ViewerPoint(Vec2f& at) const;
    bool TestSelfExplosionPoint(float x, float y, all_msg::TEAM_TYPE team) const;

    // --- per frame ---
    void Update(const PhysicsShipObj* playerShip, const PhysicsPayloadObj* pload);
    void UpdateUI();
    void UpdateFoothold(std::vector<std::shared_ptr<FootholdObj>>& fto);
    void UpdateAssaultPoint(std::vector<std::shared_ptr<AssaultPointObj>>& points);
    void UpdateEscort(const PhysicsPayloadObj* phyPayload);

    // --- switches ---
    void SetUI(bool b);
    int loggedUI = -1;  // the last shown state the stand-in log noted (-1: none yet)
    void SetLockUI(bool b);
    void SetGamelOver();
    void SetDragMove(bool dragMove) { isDragMoved = dragMove; }
    void StopTorpedoWarning();
    void SetPlaneWarning();

    // --- skill input ---
    void DealSkillEvent(const std::string& skill);
    void DealStopSkillEvent(const std::string& skill);
    void ShowWarnTips(const std::string& tips);
    // The own-ship controller's pause, read by DealSkillEvent.
    std::function<bool()> isPaused;
    // What the view asks of the HUD above it (filled by the controller): the
    // tactical map's visible ships and its detection of the own submarine,
    // and the HUD's "detected" hint.
    std::function<bool(uint32_t shipId)> shownOnMap;
    std::function<bool(const ViewShipObj& self)> selfDetectedOnDive;
    std::function<void(bool show, bool init)> showDetectedHint;

    // --- auto-lock and aim ---
    void LockShip(const PhysicsShipObj* playerShip);
    std::shared_ptr<PhysicsShipObj> RayCastTarget(const PhysicsShipObj* playerShip, bool onlyTarget) const;
    std::shared_ptr<PhysicsShipObj> ScreenScanShip(const PhysicsShipObj* playerShip) const;
    bool HardLockTest(const PhysicsShipObj* playerShip) const;
    int RayCastCount(Vec2f from, Vec2f to, int TeamId, uint32_t targetId, bool ignoreAllPlayer) const;
    bool CheckFixtrue(b2Fixture* fix, int TeamId, uint32_t targetId) const;
    bool ScreenBoundTest(engine::Vector3 worldPos, float& viewDis) const;
    bool ScreenScanBoundTest(engine::Vector3 worldPos, Vec2f scanArea, float& viewDis) const;
    float WorldMapTest(Vec2f playerPos, const PhysicsShipObj* playerShip) const;
    bool AABBCastTarget(const PhysicsShipObj* playerShip, bool isNear) const;
    void UpdateAimTarget(engine::Vector3 scrPos, bool allowAtk);
    engine::Vector3 GetTargetVec(float targetDis, engine::Camera* followCam);
    engine::Vector3 GetCurHitPos(float targetDis, engine::Camera* followCam);
    Vec2f GetForecastTargetDelta(const PhysicsShipObj* targetShip, const PhysicsShipObj* playerShip) const;
    bool isTargetEnemy() const;
    bool anyEnemyLock() const;
    bool isFriendlyFire() const;
    uint32_t getTargetId() const;
    float GetTargetAimLerp() const;
    bool AllowFire() const;

    // --- fire requests ---
    float GetFireAng(const PhysicsShipObj* playerShip) const;
    float GetFireDistance(const PhysicsShipObj* playerShip) const;
    std::vector<DelayFireVar> GetFireCmdDelay(const PhysicsShipObj* playerShip, FireRef& refuse);
    // The highlight of a gun salvo fired at the top of the lock pulse.
    void ShowAimHighLight();
    std::optional<all_msg::PB_WS_FireCmd> GetFireCmd(const DelayFireVar& dfv, const PhysicsShipObj* playerShip);
    std::vector<all_msg::PB_WS_FireCmd> GetSubFireCmd(const PhysicsShipObj* playerShip, FireRef& refuse, bool& OOR);

    // --- shots, anti-air, torpedoes, planes ---
    void UpdateAntiAir(ViewShipObj* ship);
    void UpdatePayloadAntiAir(const ViewPayloadPtr& payload);
    float WorldMapShipTest(Vec2f playerPos, Vec2f toDir, float dis) const;
    void UpdateTorpedosObj(const PhysicsShipObj* playerShip);
    void UpdatePlaneObj(const PhysicsShipObj* playerShip);
    bool AABBCastPlaneWarning(const PhysicsPlaneObj* planeObj, const PhysicsShipObj* playerShip) const;

private:
    engine::Ref<engine::GameObject> frameObject;
    // The aim point, when there is one.
    std::optional<Vec2f> AimPoint(const PhysicsShipObj* playerShip) const;
    Vec2f HitPoint(const PhysicsShipObj* playerShip) const;
    bool ShipHasView(const PhysicsShipObj* s) const;
    static bool Submerged(const PhysicsShipObj* s);
    ExplosionCallback ExpCb();
    float BearingFromCamera(Vec2f dir) const;

public:
    // The lock's and aim's casts of this frame and the ones before it while the physics stands.
    mutable KeptRayCasts keptCasts;
};
