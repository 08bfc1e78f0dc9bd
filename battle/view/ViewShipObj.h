#pragma once
// The 3D view of one ship: its object follows the simulated poses, its gun
// groups turn and fire, its label and status effects are kept, and its death
// turns it into a smoking hulk that sinks. The simulation is only read here.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/sim/BaseObject.h"
#include "battle/sim/DelayFireVar.h"
#include "battle/sim/EffectObject.h"
#include "battle/sim/OwnCmdBuilder.h"
#include "battle/view/AirCraftFighterControl.h"
#include "battle/view/CannonObject.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewComponents.h"
#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"

class PhysicsShipObj;
class Weapon;
namespace engine { class Camera; class GameObject; }

using ReloadField = google::protobuf::RepeatedPtrField<all_msg::PB_WS_FireReload>;

class ViewShipObj : public BaseObject {
public:
    // A gun group's command held until the salvo's shells are spread over it.
    struct TempFireCmd {
        all_msg::PB_WS_FireCmd cmd;
        CannonObject* cannon = nullptr;
    };
    // One turret smoothing, shared by the groups with the same rest angle,
    // limit and aim source in a frame.
    struct TempCannonData {
        float defAng = 0.0f, limitRot = 0.0f;
        bool useOrgAng = false;
        float rotVel = 0.0f;
        bool outLimit = false;
        float resRot = 0.0f;
    };

    ViewShipObj(std::shared_ptr<PhysicsShipObj> pShip, all_msg::TEAM_TYPE selfTeamId);
    ~ViewShipObj() override;

    // --- fields ---
    // What the frame's passes read of every ship comes first, side by side.
    engine::Ref<engine::GameObject> shipTrans;
    engine::Ref<ParticlesController> _pcontrol;
    std::vector<CannonPtr> cannon;
    engine::Vector3 posVector;
    engine::Vector3 rotVector;
    bool isPlayer = false;
    bool isBurnFire = false;

private:
    // The weapon's skills, asked on every frame: the ship's table entry is
    // fixed for the battle, so they are read from it once, with the view.
    struct Skills {
        bool cannon = false, subGun = false, torpedo = false, farPlane = false, nearPlane = false, dive = false;
    } skills_;
    mutable float sightRadius_ = 0.0f;  // SightRadius, once known
    float FindSightRadius() const;
    mutable float hullReach_ = -1.0f;  // HullReach, once known
    std::shared_ptr<PhysicsShipObj> shipRef;
    // Turrets with the same rest angle, limit and aim share one smoothing a
    // frame (the first eight such groups): worked out once per gun list. A
    // turret's entry is its group's slot, with kAimLeads on the group's first
    // turret (the one that smooths); kAimAlone: smoothed on its own.
    static constexpr std::uint8_t kAimLeads = 0x80, kAimAlone = 0x7F;
    std::vector<std::uint8_t> aimGroup_;

public:
    float diveDepth = 0.0f;
    DiveStatus currentDiveStatus = DiveStatus::NONE;
    // The label: the HUD's ShipUI over other ships, its PlayerUI for the own ship.
    ShipLabelRef shipUI;
    std::unique_ptr<AirCraftFighterControl> fighterControl;

    std::weak_ptr<PhysicsShipObj> phyShip;
    // Components of the ship object; a template without them skips their steps.
    engine::Ref<ShipMatController> matControl;
    engine::Ref<ShipBurnEmitSys> burnSys;
    bool isDeadShip = false;
    engine::Ref<engine::GameObject> bornFx;
    engine::Ref<engine::GameObject> downFx;
    int rebornTime = 0;
    float offsetY = 0.0f;
    float offsetVel = 1.0f;
    engine::Vector3 downVec;
    float downVecSpeed = 0.0f;
    float downTime = 0.0f;
    engine::Ref<engine::GameObject> burnFx, atkFx, invincibleFx, repaireFx;
    bool burnFxOn = false, atkFxOn = false, invincibleFxOn = false, repairFxOn = false;
    int lastHp = 0;
    double lastAirTime = -1e9, lastAntisubmarineTime = -1e9;
    float diveSmoothCount = 0.0f, diveSmoothTime = 0.0f, diveSmoothDis = 0.0f;
    DiveAction currentDiveAction = DiveAction::NONE;
    all_msg::TEAM_TYPE teamId = all_msg::TEAM_NEUTRAL;
    std::shared_ptr<SubGunObject> subGun;
    std::vector<engine::Vector3> testAiPath;
    // "ShipObjects", under which every ship object is made, and its label manager.
    static inline engine::Ref<engine::GameObject> shipParent;
    static inline engine::Ref<engine::Component> shipUImag;
    static engine::GameObject* ShipParent();
    int AntisubmarineIndex = 0;
    std::vector<all_msg::PB_WS_FireCmd> fireCmds;  // the secondary-gun builder's result, reused
    std::vector<CannonObject*> subGuns;            // and its working list
    float temptime = 0.0f;
    engine::Ref<ParticlesController> tempDeathShip;  // the death smoke, emitting
    bool deathSmoke = false;
    bool waterDown = false;
    bool diveEffectHasOpen = false;
    engine::Vector3 uiVec{0.0f, 7.0f, 0.0f};
    // Shown pose without a ship object (x, z, heading degrees).
    bool shown = false;

    // --- per frame ---
    void UpdateShipTrans(PoseQueue* prs, Vec3f rockRot, float angularVel, bool isMoving) {
        UpdateShipTrans(prs, rockRot, angularVel, isMoving, view::FrameDt());
    }
    // The same with the frame time given: the view world reads it once a frame, not per ship.
    void UpdateShipTrans(PoseQueue* prs, Vec3f rockRot, float angularVel, bool isMoving, float dt);
    void UpdateUI(int hp, float ang, float orgAng, bool needShow, engine::Camera* cam = nullptr) {
        UpdateUI(hp, ang, orgAng, needShow, cam, view::FrameDt());
    }
    // `seen`: the ship is in the camera's sight (its turrets' objects are written this frame).
    void UpdateUI(int hp, float ang, float orgAng, bool needShow, engine::Camera* cam, float dt, bool seen = true);
    // The radius of a ball round the ship's pose that holds its hull and all on it.
    float SightRadius() const { return sightRadius_ > 0.0f ? sightRadius_ : FindSightRadius(); }
    // The radius round the hull's centre past which a point is off the hull
    // whatever its heading (the table entry is fixed for the battle).
    float HullReach() const {
        if (hullReach_ < 0.0f) {
            const Vec2f size = GetSize();
            hullReach_ = 0.5f * std::sqrt(size.x * size.x + size.y * size.y) * 1.01f + 0.01f;
        }
        return hullReach_;
    }
    void SetUIFront(bool front) { shipUI.SetUIFront(front); }
    // `labels` false: the marker follows the dive, the label is left as it is (after the game over).
    void ShowDiveEffect(bool isVisiable, bool labels = true);
    void RunDead(PhysicsShipObj* phy);
    void Down(float dt);
    // The death smoke and the water closing over the hull go back to the pool
    // (a respawn, the end of the sinking, the player leaving the battle).
    void EndDeathFx();
    // Every pooled effect the hull holds goes back to the pool before the hull
    // goes (the player leaving the battle): destroyed with it, the pool would lose them.
    void GiveBackFx();
    void UpdateCd(int frame);
    void SetActive(bool b, const ReloadField* cdFrame, int remoteFrame);
    void ResetShipTrans1(Vec2f pos, Vec3f rot, float ang);
    void SetDiveEffect(float speed);
    void UpdateShipBurn(Vec2f expPos);
    void SkillEvent(const std::string& skill, const std::function<void(const std::string&)>& showWarn);
    void StopSkillEvent(const std::string& skill);
    bool CheckSkillCanUse(const std::string& skill) const;
    bool CheckSkillGunIsReady(const std::string& type) const;
    void SetGuideUI(const std::string& expName);

    // --- status effects ---
    void ApplyBurnFx(bool on);
    void ToggleFx(engine::Ref<engine::GameObject>& fx, bool on, const char* name, engine::Vector3 offset,
                  engine::Vector3 euler, engine::Vector3 scale);
    // The ship object's transform, the parent of the effects that follow the hull.
    engine::Transform* HullTransform() const;
    void ApplyRepairFx();
    void RemoveRepairFx();
    void ApplyAtkFx(bool on);
    void ApplyInvincibleFx(bool on);

    // --- label ---
    void SetShipUI(bool b) { shipUI.SetActive(b); }
    void TargetedUI(bool f, bool n = false) { shipUI.TargetedUI(f, n); }
    void AimTargetedUI(bool f, bool n) { shipUI.AimTargetUI(f, n); }
    void ShowDisconnectIcon(bool b) { shipUI.SetDisconect(b); }
    // The label's object (its own draw panel), or null without a label.
    engine::GameObject* GetShipUIPanel() const { return shipUI.get() ? &shipUI.get()->gameObject() : nullptr; }
    ShipLabel* GetShipUI() const { return shipUI.get(); }
    // Binds the label to this view once the view is owned (the world calls it).
    void BindLabel(const std::shared_ptr<ViewShipObj>& self);

    // --- queries ---
    std::shared_ptr<PhysicsShipObj> GetPhysicsShip() const { return phyShip.lock(); }
    const std::shared_ptr<PhysicsShipObj>& Ship() const { return shipRef; }
    engine::GameObject* GetShipTrans() const { return shipTrans.get(); }
    // The id of the secondary-gun heat model's ship while it has one, else 0.
    int GetSubGunId() const { return subGun ? static_cast<int>(GetId()) : 0; }
    int GetSubGun() const { return GetSubGunId(); }
    SubGunObject* GetSubGunObject() const { return subGun.get(); }
    const std::vector<CannonPtr>& GetCannons() const { return cannon; }
    bool IsPlayer() const { return isPlayer; }
    all_msg::TEAM_TYPE GetTeam() const;
    int GetShipId() const;
    std::string GetNickName() const;
    std::string GetLegion() const;
    std::string GetShipType() const;
    int GetPlaneId() const;
    bool IsFullHp() const;
    float GetBulletSpeedX() const;
    float GetLength() const;
    float GetWidth() const;
    float GetHeight() const;
    Vec2f GetSize() const;
    const Weapon* GetShipWeapon() const;
    bool CheckHasCannonSkill() const { return skills_.cannon; }
    bool CheckHasSubSkill() const { return skills_.subGun; }
    bool CheckHasTorpedoSkill() const { return skills_.torpedo; }
    bool CheckHasFarPlaneSkill() const { return skills_.farPlane; }
    bool CheckHasNearPlaneSkill() const { return skills_.nearPlane; }
    bool CheckHasDiveSkill() const { return skills_.dive; }
    bool HasPassive(std::string_view p) const;
    int GetCrewGunReload() const;
    int GetCrewTorpedoReload() const;
    int GetCrewPlaneReload() const;
    int GetCrewSubgunReload() const;
    float GetCaptainCrewAddition() const;
    CannonObject* GetCannonById(int id) const;
    CannonObject* GetCanonoById(int id) const { return GetCannonById(id); }
    engine::GameObject* GetCannonTransById(int id) const;
    Vec2f GetPos() const { return {posVector.x, posVector.z}; }
    Vec2f GetTailPos() const;
    float GetShipForward() const { return rotVector.y * MathSP::DEG2RAD; }
    float GetViewDepth() const { return diveDepth / 7.2f; }
    float GetOxygenProgress() const;
    DiveStatus GetDiveSkillStatus() const { return currentDiveStatus; }
    bool IsDead() const { return state == ObjectState::DEAD || state == ObjectState::SHIPDOWN; }
    bool IsUIDead() const { return state != ObjectState::ALIVE; }
    int GetRebornTime() const { return rebornTime; }
    bool cdReadyFire() const;
    FighterSlot* GetReadyFighter() { return fighterControl ? fighterControl->GetReadyFighter() : nullptr; }
    bool GetFighterLandPos(int id, Vec3f& pos) const {
        if (fighterControl) return fighterControl->GetFighterLandPos(id, pos);
        pos = {};
        return false;
    }
    std::string GetTorpedoFarwardWarnTip() const;
    void AddPath(engine::Vector3 v) { testAiPath.push_back(v); }
    void RemovePath(engine::Vector3 v);

    // --- fire-command builders (own ship) ---
    std::vector<DelayFireVar> GetFireCmd(Vec2f hitPos, Vec2f shipPos, FireRef& refuse, float maxSpreadDis,
                                         float maxAttackRange);
    std::optional<all_msg::PB_WS_FireCmd> GetFireCmd(const DelayFireVar& dfv, Vec2f shipPos, float orgAng);
    std::vector<all_msg::PB_WS_FireCmd> GetFireCmd(FireRef& fref, Vec2f hitPos, Vec2f shipPos, float orgAng,
                                                   float maxSpreadDis, float maxAttackRange);
    // A list of its own each call: nothing a later call does changes it.
    // The secondary guns' commands, in the view's fireCmds list: valid until the next call.
    const std::vector<all_msg::PB_WS_FireCmd>& GetSubFireCmd(Vec2f hitPos, FireRef& refuse, bool& OOR);
    static float GetFireAng(Vec2f toTarget) { return view::Bearing(toTarget); }
    Vec2f GetFirePos(Vec2f shipPos, Vec2f cannonPos) const { return shipPos + cannonPos - GetPos(); }
    CannonObject* GetRandomAirGunForFire();
    CannonObject* GetRandomAntisubmarineGunForFire();

    // The ship object's forward direction on the sea plane.
    Vec2f Forward2() const;

private:
    bool HasSkill(std::string_view skill) const;
    void CreateLabel(bool friendTeam);
    void BuildGuns(const std::string& leaveOut);
    void GroupAims();
    std::array<TempCannonData, 8> aimShared_;
    void ApplyPose();
    static float Angle(Vec2f v);
    // Shell angle of an aim vector: 2pi minus its bearing.
    static float ShellAng(Vec2f v) { return MathSP::PI_2 + view::Bearing(v) * (-0.017453292f); }
    engine::Ref<engine::GameObject> waterDownFx;
};
using ViewShipPtr = std::shared_ptr<ViewShipObj>;
