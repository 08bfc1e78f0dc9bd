#pragma once
// The 3D battle view as the battle controller drives it. The drawn view is
// built later; until then these stand-ins keep the state the controller and
// the HUD read (ship views, own ship view, flags) and record every call in
// StandInLog, so that a headless battle shows what would have been drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/sim/BaseObject.h"
#include "battle/sim/GameWorld.h"
#include "battle/sim/OwnCmdBuilder.h"
#include "engine/Component.h"
#include "proto/all_msg.pb.h"

class PhysicsShipObj;
class PhysicsTorpedoObj;
class PhysicsPlaneObj;
class PhysicsPayloadObj;
class FootholdObj;
class AssaultPointObj;
class BatUISource;
class Weapon;
namespace engine { class Camera; class GameObject; }

// The battle camera.
class CameraFllow : public engine::Component {
public:
    engine::GameObject* arwCam = nullptr;
    float replayHeight = 60.0f;

    void ActiveCamera(bool b);
    void ChangeTarget(const std::string& targetName);
    float GetCurRotAngle() const { return curRotAngle; }
    float GetTargetRotAngle() const { return targetRotAngle; }
    void RefreshCam(int turn, float velLerp, bool targetMode, float height);
    void RefreshReplayCamera(float x, float y, float fovScale);
    void SetBlurFx(bool b);
    void SetGameOver();
    void SetLookSize(float length, float height);
    void UpdateCameraGray(bool b);

    float curRotAngle = 0.0f;
    float targetRotAngle = 0.0f;
    bool active = true;
    bool gameOver = false;
    float replayX = 0.0f, replayY = 0.0f;
};

// All shells in flight.
class MoveDestroyer {
public:
    static void Clear();
};

// A prop shown on the water.
class ViewPropObject {
public:
    explicit ViewPropObject(const all_msg::PB_WS_SC_PropInfo& info);
    uint32_t id = 0;
    float x = 0.0f, y = 0.0f;
};

// One ship's view; it follows the simulated ship.
class ViewShipObj : public BaseObject {
public:
    explicit ViewShipObj(std::shared_ptr<PhysicsShipObj> ship);

    DiveAction currentDiveAction = DiveAction::NONE;

    void AimTargetedUI(bool a, bool b);
    bool CheckHasFarPlaneSkill() const { return HasSkill("plane_far"); }
    bool CheckHasNearPlaneSkill() const { return HasSkill("plane_near"); }
    bool CheckHasDiveSkill() const { return HasSkill("dive"); }
    bool CheckHasSubSkill() const { return HasSkill("sub_gun"); }
    int GetShipId() const;
    engine::GameObject* GetShipUIPanel() const { return nullptr; }
    const Weapon* GetShipWeapon() const;
    // The secondary-gun object: the ship's id while it has that skill, else 0.
    int GetSubGun() const { return CheckHasSubSkill() ? static_cast<int>(GetId()) : 0; }
    all_msg::TEAM_TYPE GetTeam() const;
    std::string GetTorpedoFarwardWarnTip() const;
    float GetViewDepth() const;
    bool IsDead() const;
    void SetActive(bool b, const google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>* reloads,
                   int remoteFrame);
    void SetDiveEffect(float v);
    void SetShipUI(bool b);
    void ShowDisconnectIcon(bool b);
    void UpdateCd(int frame);

    const std::shared_ptr<PhysicsShipObj>& Ship() const { return ship; }
    bool active = false;
    bool shipUI = false;
    bool disconnectIcon = false;
    int cdFrame = 0;

private:
    bool HasSkill(const std::string& skill) const;
    std::shared_ptr<PhysicsShipObj> ship;
};

using ViewShipPtr = std::shared_ptr<ViewShipObj>;

class ViewWorld : public GameWorld {
public:
    ViewWorld(const std::vector<std::shared_ptr<PhysicsShipObj>>& showShips, all_msg::TEAM_TYPE team,
              BatUISource* hud);

    void* warningTorpedo = nullptr;
    bool hideFooth = true;

    void Init(engine::Camera* camera);
    bool AABBCastTarget(const PhysicsShipObj* own, bool nearRange) const;
    void ActivePlayer(const std::shared_ptr<PhysicsShipObj>& ship, float camAng,
                      const google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>& reloads,
                      int remoteFrame);
    void AddAssaultPoint(const std::shared_ptr<AssaultPointObj>& point);
    void AddBullet(const all_msg::PB_WS_FireCmd& cmd, const std::shared_ptr<PhysicsShipObj>& ship, float delay);
    void AddExplosion(const all_msg::PB_WS_SC_Explosion& exp, bool self, float height);
    void AddFoothold(const std::shared_ptr<FootholdObj>& point);
    void AddPayloadBullet(const ViewShipPtr& target);
    void AddPlaneObj(const std::shared_ptr<PhysicsPlaneObj>& plane);
    void AddPlayer(const std::shared_ptr<PhysicsShipObj>& ship);
    void AddProp(const std::shared_ptr<ViewPropObject>& prop);
    void AddTorpedoObj(const std::shared_ptr<PhysicsTorpedoObj>& torpedo, float x, float y, float ang,
                       const std::shared_ptr<PhysicsShipObj>& launcher);
    bool AllowFire() const { return false; }
    bool anyEnemyLock() const { return false; }
    void DealSkillEvent(const std::string& skill);
    void DealStopSkillEvent(const std::string& skill);
    std::vector<ViewShipPtr> GetAllShips() const;
    float GetFireDistance(const PhysicsShipObj* own) const;
    // The payload view: present once InitPayload has run.
    bool GetPayload() const { return payloadShown; }
    ViewShipPtr GetPlayerShip() const { return playerShip; }
    ViewShipPtr GetShipById(int id) const;
    int getTargetId() const { return 0; }
    void HandlePlaneState(const all_msg::PB_WS_SC_PlaneState& st, const std::shared_ptr<PhysicsPlaneObj>& plane);
    void InitPayload(const std::shared_ptr<PhysicsPayloadObj>& payload, all_msg::TEAM_TYPE team);
    bool isFriendlyFire() const { return false; }
    bool isTargetEnemy() const { return false; }
    void RemovePlayer(int id);
    void RemoveProp(int propId, const std::shared_ptr<PhysicsShipObj>& taker);
    void RemoveShipById(uint32_t id);
    void RemoveTorpedo(uint32_t id);
    void SetDragMove(bool b) { dragMove = b; }
    void SetGamelOver();
    void SetLockUI(bool closed);
    void SetPlaneWarning();
    void SetUI(bool b);
    void StopTorpedoWarning();
    void TargetMark(const all_msg::PB_WS_SC_Explosion& exp);
    // True when (x, y) lies inside the hull rectangle of a living ship of that team.
    bool TestSelfExplosionPoint(float x, float y, all_msg::TEAM_TYPE team) const;
    void TouchOffAntisubmarine(int shipId);
    void Update(const PhysicsShipObj* own, const PhysicsPayloadObj* payload);
    void UpdateAssaultPoint(const std::vector<std::shared_ptr<AssaultPointObj>>& points);
    void UpdateBurn(const all_msg::PB_WS_SC_Explosion& exp);
    void UpdateEscort(const PhysicsPayloadObj* payload);
    void UpdateFoothold(const std::vector<std::shared_ptr<FootholdObj>>& points);
    void UpdateUI();

    all_msg::TEAM_TYPE ownTeam;
    BatUISource* hud = nullptr;
    engine::Camera* camera = nullptr;
    ViewShipPtr playerShip;
    bool uiShown = false;
    bool lockUIClosed = false;
    bool over = false;
    bool dragMove = false;
    bool payloadShown = false;
    int torpedoViews = 0;
    int propViews = 0;
    int updates = 0;

private:
    ViewShipPtr Make(const std::shared_ptr<PhysicsShipObj>& ship);
};
