#pragma once
// One gun group of a ship view: its turret turns toward the aim within its
// limit, it tells whether the aim lies in a firing arc, counts its reload in
// simulation frames, takes fire requests from the skill buttons, says why it
// refuses, and makes its part of the own ship's fire commands. The secondary
// guns of a ship share one heat model instead of a reload.
#include <cmath>
#include <memory>
#include <string>

#include "battle/sim/OwnCmdBuilder.h"
#include "core/CannonProperty.h"
#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "proto/all_msg.pb.h"

namespace engine { class GameObject; }
class ViewShipObj;

// The heat of a ship's secondary guns: each shot adds heat, the maximum
// silences the guns until the heat has drained to zero.
class SubGunObject {
public:
    static constexpr int MAXPOWER = 0, READY = 1, FIREING = 3, REPOWER = 4, COOLDOWN = 5;
    static constexpr int S_MAX_POWER = 100;

    explicit SubGunObject(ViewShipObj* ship) : ship(ship) {}

    int state = MAXPOWER;
    int usePower = 0;
    int expend = 5;
    float fireDT = 0.5f;
    float resetDT = 0.6f;
    float coolDownDT = 2.0f;
    float rePowerDT = 1.0f;
    int rePower = 5;
    bool stopFire = false;
    bool needFire = false;
    int tempFrame = 0;
    bool isFire = false;
    ViewShipObj* ship = nullptr;

    void SetFire(bool b) { needFire = b; }
    void Fire();
    bool IsFire() const { return isFire; }
    bool IsOverHeat() const { return stopFire; }
    void Update();
    void ResetSubGun();
    int GetMaxPower() const;
    bool IsCoolDown() const { return state == COOLDOWN || stopFire; }
    bool IsRePower() const { return state != FIREING; }
    int GetUsePower() const { return usePower; }
    float GetFireCost() const;
    float GetRePowerCost() const;
    bool AllowFire() const;
    void ResetFire() { isFire = false; }
    void ToReady();
    void RePower();
    void RunWait();

private:
    static int Frames(float seconds) { return static_cast<int>(seconds * 10.0f); }
};

class alignas(64) CannonObject {
public:
    CannonObject(ViewShipObj* ship, engine::GameObject* tf, const CannonProperty& pro, bool mainSub, bool isSelf,
                 std::shared_ptr<SubGunObject> subGun = nullptr);

    // What the turret pass reads and writes on every frame comes first, in
    // the object's first cache line (the object is aligned to one).
    float rotVel = 0.0f;
    // Turret world yaw (degrees) as last set; starts at the rest angle.
    float turretYaw = 0.0f;

private:
    // The property's rest angle and limit: fixed when the turret is made, as its property is.
    float restAng_ = 0.0f, limitRot_ = 135.0f;
    // The dead zone's span beyond the limit, out to the rest angle's back.
    float span_ = 45.0f;
    // The gun's type: fixed when the turret is made, as its property is.
    enum class Kind : uint8_t { Other, SubGun, Plane, Torpedo };
    Kind kind = Kind::Other;
    // A turret resting on its aim inside its arc, as the last full smoothing
    // left it: while the aim and the turret stay and the hull turns less than
    // the arc's margin, the smoothing would rest there again.
    struct AimRest {
        bool valid = false;
        float camRot = 0.0f, shipRot = 0.0f, margin = 0.0f, yaw = 0.0f;
    } aimRest;

    // The hull's heading comes as the queued pose's own angle on the frames
    // that take one and reduced between them, so one heading may be written a
    // turn apart from the last: the turn is measured round the circle (the
    // margin's thousandth covers its rounding).
    bool HullTurnedLessThanMargin(float shipRot) const {
        const float d = std::fabs(shipRot - aimRest.shipRot);
        return d < aimRest.margin || MathSP::DegreeDistance(shipRot, aimRest.shipRot) < aimRest.margin;
    }

    // A turret whose ship is out of sight keeps its yaw on every frame but
    // leaves its object as it stands: the turn it would have been given is
    // kept with the parent's rotation of that frame, and is written (as it
    // would have been written then) once the ship comes into sight or
    // anything asks for the object.
    bool turnKept_ = false;
    // The parent's rotation of that frame, or the angles it is still to be
    // worked out from (a hull out of sight leaves its rotation to its readers).
    bool keptParentEuler_ = false;
    engine::Quaternion keptParent_;
    engine::Vector3 keptParentDeg_;
    [[gnu::noinline]] void Turn(float yaw, bool seen);
    // The own ship's turret: may it fire on the aim, and what refuses it.
    void TakeOwnRefusal(float shipRot, float camRot, bool outLimit);

public:
    bool turretPlaced = false;
    bool allowFire = false;
    bool cd = false;
    bool isLeft = false;
    FireRef fireRefuse = FireRef::NONE;

    CannonProperty property;
    ViewShipObj* ship = nullptr;
    bool isFire = false;
    std::string skill;
    int cdFrame = 0;
    int maxFrame = 0;
    std::shared_ptr<SubGunObject> subGun;
    bool readyFire = false;
    bool prepareFire = false;
    bool isDead = false;
    int spAddCooldown = 0;
    bool isSelfAllowDebug = false;
    // The first main-gun and torpedo command of the battle (the tutorial's
    // lessons); cleared when a battle's view is built.
    static inline bool tempFirstFire = false;
    static inline bool tempFirstTorpedo = false;

    bool Fire(const std::string& p_skill);
    void FireStop();
    FireRef GetFiresState();
    bool ReadyFire();
    void ResetReadyFire() { readyFire = false; }
    std::optional<all_msg::PB_WS_FireCmd> GetFireCmd(bool forceFire);
    all_msg::PB_WS_FireCmd CreateCmd();
    void UpdateCdFrame(int remoteFrame);
    void SetCD(int frame, int remoteFrame);
    void ResetCd();
    void ResetCdFrame() { ResetCd(); }
    void Reset();
    void SetDead() { isDead = true; }
    void AddCooldown(uint32_t frame);
    float GetTargetRotation(float shipRot, float camRot, float& outVel, bool& outLimit);
    // The same with the frame time given (the turret pass reads it once per ship).
    // A turret resting on its aim is answered here, without the smoothing's call.
    float GetTargetRotation(float shipRot, float camRot, float& outVel, bool& outLimit, float dt) {
        if (aimRest.valid && camRot == aimRest.camRot && turretYaw == aimRest.yaw && rotVel == 0.0f &&
            HullTurnedLessThanMargin(shipRot)) {
            outLimit = false;
            outVel = 0.0f;
            return GetShipRot() * MathSP::RAD2DEG;
        }
        return SmoothTowards(shipRot, camRot, outVel, outLimit, dt);
    }
    // `seen`: the ship is in the camera's sight, so the turret's object is written now.
    // Inline: most turrets of most ships rest and only take their velocity and refusal.
    void UpdateCannonTrans(float shipRot, float camRot, float resRot, float outVel, bool outLimit, bool isSelf,
                           bool seen = true) {
        rotVel = outVel;
        if (isSelf) TakeOwnRefusal(shipRot, camRot, outLimit);
        else fireRefuse = FireRef::NONE;
        // The turret's world yaw is the one set here; its object is touched only when it turns.
        if (std::fabs(resRot - turretYaw) > 1e-4f || !turretPlaced) Turn(resRot, seen);
        else if (turnKept_ && seen) PlaceKeptTurn();
    }
    // The turret's object brought up to date with a turn kept while its ship was out of sight.
    void PlaceTurret() {
        if (turnKept_) PlaceKeptTurn();
    }
    bool CheckInRange(float useAng);

    int GetId() const { return property.id; }
    const CannonProperty& GetProperty() const { return property; }
    // The turret's object, up to date: every reader of its pose goes through here.
    engine::GameObject* GetTrans() {
        PlaceTurret();
        return trans.get();
    }
    FireRef GetfireRefuse() const { return fireRefuse; }
    bool IsLeft() const { return isLeft; }
    int GetCdFrame() const { return cdFrame; }
    bool IsDead() const { return isDead; }
    bool CD() const { return cd; }
    bool IsAllowFire() const { return allowFire; }
    const std::string& GetGunType() const { return property.type; }
    int GetGunCount() const { return property.gun_count; }
    float GetGunDis() const { return property.gun_dis; }
    float GetDefAng() const { return restAng_; }
    float GetLimitRot() const { return limitRot_; }
    float GetGunMuzzlePosX() const { return property.gunMuzzlePos.x; }
    float GetGunMuzzlePosZ() const { return property.gunMuzzlePos.z; }
    // Turret scene position as a battle-plane point; the ship's when the turret is missing.
    Vec2f GetShipVec2() const;
    Vec2f GetShipForwardVec2() const;
    float GetShipRot() const { return turretYaw * MathSP::DEG2RAD; }
    bool IsSubGun() const { return kind == Kind::SubGun; }
    bool IsPlan() const { return kind == Kind::Plane; }
    bool UseOrgAng() const { return kind == Kind::Torpedo; }
    bool NeedShowUI() const {
        return property.type != "sub_gun" && property.type != "air_gun" && property.type != "depth_bomb";
    }
    int GetPlanSubTime() const { return skill == "plane_far" ? 1 : 0; }
    float GetCoolDown() const;
    int GetRemaingTime() const { return (cdFrame + 9) / 10; }
    float GetCdScale() const;

private:
    float SmoothTowards(float shipRot, float camRot, float& outVel, bool& outLimit, float dt);
    int FullFrames() const { return static_cast<int>(GetCoolDown() * 10.0f); }
    void EndReload(bool sound);
    void PlaceKeptTurn();
    // The turret's object; read through GetTrans, which places a kept turn first.
    engine::Ref<engine::GameObject> trans;
};
using CannonPtr = std::shared_ptr<CannonObject>;
