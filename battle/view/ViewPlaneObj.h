#pragma once
// One carrier-plane sortie in the 3D view. The simulation flies a 2D track
// in five phases; the view turns it into a flight at cruising height: Bezier
// curves for the take-off from the deck, the turn at the far end and the
// landing (which follows the carrier), straight legs out and back. The own
// player's planes fly the parked deck models of their carrier; every other
// plane is a pooled model spawned in the air and given back at the end of
// its return leg.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/sim/BaseObject.h"
#include "battle/sim/PhysicsPlaneObj.h"
#include "battle/view/Ballistic.h"
#include "battle/view/PlaneViewComponents.h"
#include "engine/Math.h"
#include "engine/Object.h"

class ViewShipObj;
struct FighterSlot;
namespace engine { class GameObject; class Transform; }

class ViewPlaneObj : public BaseObject {
public:
    // A point the curve passes through and the control point leaving it; the
    // control point arriving at it is the mirror image 2 * tPoint - cPoint.
    struct FlyPoint {
        engine::Vector3 tPoint;
        engine::Vector3 cPoint;
        // Both points in the local frame of `frame`; unchanged without one.
        FlyPoint World2Local(const engine::Transform* frame) const;
    };

    static inline const engine::Color selfTeamColor{18.0f / 255.0f, 240.0f / 255.0f, 248.0f / 255.0f, 1.0f};
    static inline const engine::Color otherTeamColor{210.0f / 255.0f, 0.0f, 0.0f, 1.0f};

    ViewPlaneObj(bool isYou, bool isSelfTeam, std::shared_ptr<PhysicsPlaneObj> ppo, std::shared_ptr<ViewShipObj> viewObj,
                 FighterSlot* slot, ExplosionCallback cb);
    ~ViewPlaneObj() override;

    engine::Ref<engine::GameObject> planeTrans;
    engine::Ref<engine::GameObject> planeArrow;
    engine::Ref<engine::GameObject> planeBody;
    // The deck slot while the view flies the own player's deck fighter. Only
    // read while the carrier's deck still holds it (see Slot()).
    FighterSlot* fighter = nullptr;
    std::shared_ptr<PhysicsPlaneObj> pPlane;
    std::weak_ptr<ViewShipObj> viewShip;
    ExplosionCallback expCb;
    bool followTrans = false;
    bool isUpFollow = false;
    bool isFlyOver = true;
    bool isRollAdj = false;
    float lerpTime = 0.0f;
    float curLerp = 0.0f;
    float rollValue = 0.0f;
    float flyHeight = 20.0f;
    float flyHeightFloat = 2.0f;
    engine::Vector3 targetDir;
    engine::Vector3 targetUp;
    engine::Vector3 lastUp = engine::Vector3::up();
    engine::Vector3 lastForward = engine::Vector3::forward();
    engine::Vector3 lastPoint;
    FighterState lastfState = FighterState::None;
    bool lastLost = false;
    bool hasDispose = false;
    // The deck model's pose after the last phase step, where a copy takes over
    // when the carrier, placed anew, has taken its deck back.
    engine::Vector3 flownPos;
    engine::Quaternion flownRot = engine::Quaternion::identity();
    bool selfTeam = false;
    std::vector<FlyPoint> flyPoints;
    int updateFrame = -1;
    engine::Vector3 dirFlyFrom;
    bool dirFlyForward = true;
    float dirFlyLerp = 0.0f;
    float dirFlyLerpInterval = 0.0f;
    int planeFlyTick = 0;
    int planeInstID = 0;

    bool Update(bool isGameOver);
    bool isSelfTeam() const { return selfTeam; }
    bool isExist() const;
    engine::Vector3 GetPos() const;
    std::shared_ptr<PhysicsPlaneObj> GetPhyPlane() const { return pPlane; }
    void Bomb(Vec3f hitPoint);
    void Fall();
    void Dis(bool lost);
    void FighterUpdate(bool initUpdate);
    void SetFlyPoint(float initLerp, engine::Vector3 from, engine::Vector3 fromdir, engine::Vector3 to,
                     engine::Vector3 todir, float flyTime, bool follow, engine::Vector3 upDir);
    void ForceSetFlyPoint(float initLerp, engine::Vector3 from, engine::Vector3 fromdir, engine::Vector3 to,
                          engine::Vector3 todir, float flyTime, bool follow, engine::Vector3 upDir);
    void GenerateFlyPoints(engine::Vector3 from, engine::Vector3 fromdir, engine::Vector3 to, engine::Vector3 todir);
    engine::Vector3 GetBezierPoint(float lerp) const;
    void BaseInit();
    void UpdateFly(FighterState state);
    bool islastLerp() const;
    float CalcRollAngle(engine::Vector3 curdir, engine::Vector3 targetdir, engine::Vector3 curup) const;
    void SetDirFlyPoint(float flyLerp, engine::Vector3 from, bool dirforward, float flyTime);
    void UpdateDirFlyPoint();
    void ResetSmooth();

    // The deck slot, or null once the carrier's deck no longer holds it.
    FighterSlot* Slot() const;
    // The plane object was made here because the pool had no template for it.
    bool standIn = false;

private:
    void StartFlyPoint(bool force, float initLerp, engine::Vector3 from, engine::Vector3 fromdir, engine::Vector3 to,
                       engine::Vector3 todir, float flyTime, bool follow, engine::Vector3 upDir);
    void DeckStep(bool start, float initLerp, const std::shared_ptr<ViewShipObj>& ship);
    void OtherStep(bool start);
    // The actions every start of the phase brings to the plane object.
    void DeckStartExtras(FighterState s);
    // A deck fighter goes on as a copy when the server reports it lost, or when
    // its carrier was placed anew (reborn) and took every deck model back.
    void CheckLost(const std::shared_ptr<ViewShipObj>& ship);
    // An instance of "fighter_<planeInstID>" at the pose, or a bare object
    // with the same children when the pool has none.
    engine::GameObject* SpawnPlane(engine::Vector3 pos, engine::Quaternion rot);
    void ReleaseObject(engine::GameObject* obj, bool pooled);
    void ColorArrow(engine::GameObject* arrow) const;
    void ShowArrow();
    void BodyScale(float s, float time);
    engine::Transform* CarrierTrans(const std::shared_ptr<ViewShipObj>& ship) const;
    void LogFailure(const std::string& what, bool inDis) const;
};
using ViewPlanePtr = std::shared_ptr<ViewPlaneObj>;
