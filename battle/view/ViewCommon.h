#pragma once
// What the battle view shares: the scene mapping of the battle plane,
// critically damped smoothing, the sounds the view plays (kept as state, the
// host draws and plays nothing), the faces by which the view drives the HUD's
// ship labels, lock frame and threat ring, and the pooled effects it places.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MathSP.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine { class Camera; class Fields; class GameObject; class Transform; }
class ViewShipObj;

namespace view {

// A battle-plane point (x, y) at scene height h.
inline engine::Vector3 Scene(Vec2f p, float h = 0.0f) { return {p.x, h, p.y}; }
inline Vec2f Plane(engine::Vector3 p) { return {p.x, p.z}; }
inline float Len(Vec2f v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float Dot(Vec2f a, Vec2f b) { return a.x * b.x + a.y * b.y; }
// Unit vector, or zero for a zero (or non-finite) vector.
Vec2f Norm(Vec2f v);
// Bearing of v in degrees clockwise from +y: 0..360 (0 for a zero vector).
float Bearing(Vec2f v);
// Critically damped smoothing (the engine's), and the same over the shorter way round in degrees.
using engine::Mathf::SmoothDamp;
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
// The object at `path` below o (a direct child's name, or "a/b"); null when o or it is missing.
engine::GameObject* FindChild(engine::GameObject* o, std::string_view path);
// Yaw (degrees) of a scene object about the vertical axis.
float Yaw(const engine::GameObject* obj);
// The frame time the view runs on (the engine's, unless a test sets its own).
float FrameDt();
double EngineTime();

// What a camera sees, taken once a frame: whether a ball (a ship and all on
// it) may lie in its view, by the four side planes of its lens. It may answer
// yes for a ball just outside a corner or beyond the far clip, never no for
// one that shows. Without a camera everything is seen.
class SightTest {
public:
    SightTest() = default;
    explicit SightTest(const engine::Camera* cam);
    bool Sees(engine::Vector3 p, float radius) const {
        // Out when wholly on the outer side of one side plane (behind the
        // camera is outside them all); a number that is not finite compares
        // false everywhere and reads as seen.
        return !(Out(planes_[0], p, radius) || Out(planes_[1], p, radius) || Out(planes_[2], p, radius) ||
                 Out(planes_[3], p, radius));
    }

private:
    // n . p + d: how far a point lies outside the plane.
    struct Side {
        float nx = 0.0f, ny = 0.0f, nz = 0.0f, d = -1.0f;
    };
    static bool Out(const Side& q, engine::Vector3 p, float radius) {
        return q.nx * p.x + q.ny * p.y + q.nz * p.z + q.d > radius;
    }
    // The four side planes of the view; without a camera none is ever out.
    std::array<Side, 4> planes_{};
};

}  // namespace view

// One sound the view started: its clip, where, how loud, looped, grouped by tag,
// and the source the audio player plays it on (empty when sound is off).
struct ViewSound {
    std::string name;
    std::string tag;
    float volume = 1.0f;
    float delay = 0.0f;
    bool loop = false;
    bool playing = true;
    engine::Ref<engine::AudioSource> source;
};
using ViewSoundPtr = std::shared_ptr<ViewSound>;

// How many of the newest sound and effect records the stand-ins keep (the
// tests read them); at this many the older half goes.
inline constexpr std::size_t kKeptRecords = 1024;

// The sound effects the view plays through the audio player, newest last. A
// test reads and clears the list.
class ViewAudio {
public:
    static ViewSoundPtr PlaySE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                               float volume, const std::string& tag);
    // A looped sound told to stop looping ends after its current pass.
    static void EndLoop(const ViewSoundPtr& s);
    static int Count(const std::string& name);
    static std::vector<ViewSoundPtr>& Played();
    static void Clear();
};

// The pooled effects the view placed (a name and where), newest last; the
// objects themselves come from the battle's object pool when it has one.
struct ViewFx {
    std::string name;
    engine::Vector3 pos;
    engine::Vector3 euler;
};
class ViewEffects {
public:
    // Takes `name` from the pool at pos (rotation Euler degrees); the record is
    // kept even when the scene has no pool. May return null.
    static engine::GameObject* Create(const std::string& name, engine::Vector3 pos, engine::Vector3 euler,
                                      engine::Transform* parent = nullptr);
    // The same with the rotation of those angles already worked out
    // (Quaternion::Euler(euler)), for effects that stand at fixed angles.
    static engine::GameObject* Create(const std::string& name, engine::Vector3 pos, engine::Vector3 euler,
                                      engine::Quaternion rotation, engine::Transform* parent = nullptr);
    // Takes `name` from the pool under parent, placed in the parent's space; the
    // record holds the world position it got.
    static engine::GameObject* CreateLocal(const std::string& name, engine::Transform* parent, engine::Vector3 localPos,
                                           engine::Vector3 localEuler, engine::Vector3 localScale);
    static void Destroy(engine::GameObject* obj);
    static int Count(const std::string& name);
    static const ViewFx* Last(const std::string& name);
    static std::vector<ViewFx>& Placed();
    static void Clear();

private:
    static void Record(ViewFx fx);
};

class CannonObject;
using CannonPtr = std::shared_ptr<CannonObject>;
namespace engine { class Camera; }

// What a ship view tells its floating label. The labels themselves are the
// HUD's (battle/hud/ShipLabels.h, PlayerUI.h); the view finds them on the
// label templates by this face and never needs to know more.
class ShipLabel : public engine::Component {
public:
    static inline const engine::Color friendLife1{0.0f, 210.0f / 255.0f, 225.0f / 255.0f, 1.0f};
    static inline const engine::Color enemyLife1{1.0f, 0.0f, 0.0f, 1.0f};

    virtual void SetShipObj(std::weak_ptr<ViewShipObj> obj) = 0;
    virtual void SetLogoType(const std::string& ty, const std::string& sName, int sQuality, bool isFriend) = 0;
    virtual void SetLevelIcon(int shipId, int currentLevel) = 0;
    virtual void SetName(const std::string& n, bool isSelf, bool isPlayer) = 0;
    virtual void Reset(int chp, int mhp) = 0;
    virtual void UpdateBlood(int chp, int mhp, bool needShow) = 0;
    virtual void SetUIFront(bool front) = 0;
    virtual void SetActive(bool b) = 0;
    virtual void UpdateShipLevel(int level) = 0;
    virtual void TargetedUI(bool targeted) = 0;
    virtual void AimTargetUI(bool fire, bool nearHit) = 0;
    virtual void Refresh(int chp, int mhp, int level, engine::Vector3 shipPos, engine::Camera* cam, bool needShow) = 0;
    virtual void SetDisconect(bool b) { (void)b; }
    // The own ship's label: one cool-down cell per gun group, the experience
    // bar and the torpedo marker on the model.
    virtual void InitGuns(const std::vector<CannonPtr>& guns, engine::Transform* shipTrans) {
        (void)guns;
        (void)shipTrans;
    }
    virtual void RefreshOwn(int chp, int mhp, int level, float expPercent, engine::Vector3 shipPos, engine::Camera* cam,
                            const std::vector<CannonPtr>& cannons, bool needShow, bool isTorpedoSkill) {
        (void)expPercent;
        (void)cannons;
        (void)isTorpedoSkill;
        Refresh(chp, mhp, level, shipPos, cam, needShow);
    }
};

// The label manager on "ShipObjects" (the HUD's ShipUIMag) takes the labels of
// other ships' models.
class ShipLabelRegistry {
public:
    virtual void AddShipUI(engine::Transform* shipTrans, ShipLabel* shipUI) = 0;

protected:
    ~ShipLabelRegistry() = default;
};

// A ship view's weak handle to its label: a missing or destroyed label takes
// no call. It keeps what it was last told, for the view's own rules and tests.
class ShipLabelRef {
public:
    engine::Ref<ShipLabel> label;
    bool active = false;
    bool front = false;
    bool targeted = false;
    bool aimTargeted = false;
    bool disconnect = false;
    int hp = 0, maxHp = 0;
    int captainLevel = 0;

    ShipLabel* get() const { return label.get(); }
    void SetActive(bool b) {
        active = b;
        if (auto* l = label.get()) l->SetActive(b);
    }
    void SetUIFront(bool b) {
        front = b;
        if (auto* l = label.get()) l->SetUIFront(b);
    }
    void TargetedUI(bool f, bool) {
        targeted = f;
        if (auto* l = label.get()) l->TargetedUI(f);
    }
    void AimTargetUI(bool f, bool n) {
        aimTargeted = f;
        if (auto* l = label.get()) l->AimTargetUI(f, n);
    }
    void SetDisconect(bool b) {
        disconnect = b;
        if (auto* l = label.get()) l->SetDisconect(b);
    }
    void SetName(const std::string& n, bool isSelf, bool isPlayer) {
        if (auto* l = label.get()) l->SetName(n, isSelf, isPlayer);
    }
    void Reset(int h, int m) {
        hp = h;
        maxHp = m;
        if (auto* l = label.get()) l->Reset(h, m);
    }
    void UpdateBlood(int h, int m, bool needShow) {
        hp = h;
        maxHp = m;
        if (auto* l = label.get()) l->UpdateBlood(h, m, needShow);
    }
};

// The lock frame as the aim drives it (the HUD's TargetFrameUI): where it
// stands, whether an enemy is locked, the lock progress of its pulse, and the
// hit mark.
class LockFrame : public engine::Component {
public:
    virtual void Init() {}
    virtual void SetPosition(engine::Vector3 scrPos) = 0;
    virtual void FindTarget(bool isFriend) = 0;
    virtual void LostTarget() = 0;
    virtual void ResetTargetFrame() = 0;
    virtual void TargetEnemy(int gunType, bool criticHit) = 0;
    virtual float GetTrueLerp() const = 0;
    virtual bool IsLocked() const = 0;
    // The colour the frame is drawn in; a salvo's highlight takes it.
    virtual engine::Color FrameColor() const { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    // Shown exactly while b (the frame's object).
    virtual void SetShown(bool b);
    virtual bool IsShown() const;
};

// The view's own lock frame when the HUD brings none (a view without its
// HUD, in tests): the same pulse and lock, nothing drawn.
class ViewLockFrame : public LockFrame {
public:
    bool lockShip = false;
    engine::Vector3 position;
    float tween = 0.0f;  // 0..1
    bool rising = true;
    int hitMarks = 0;
    int lastHitType = 0;

    void SetPosition(engine::Vector3 p) override { position = p; }
    void FindTarget(bool) override { lockShip = true; }
    void LostTarget() override { lockShip = false; }
    void ResetTargetFrame() override {
        tween = 0.0f;
        rising = true;
        lockShip = false;
    }
    void TargetEnemy(int type, bool) override {
        ++hitMarks;
        lastHitType = type;
    }
    float GetTrueLerp() const override;
    bool IsLocked() const override { return lockShip; }
    void Update() override;
};

// The threat ring (the HUD's TorpedoWarning): bearings of incoming torpedoes
// and enemy planes, degrees from the camera's forward, negative to the left.
class ThreatRing : public engine::Component {
public:
    virtual void SetRingAlpha(float a) = 0;
    virtual void RefreshTorpedoWarning(const std::vector<float>& warningAngs) = 0;
    virtual void RefreshPlaneWarning(const std::vector<float>& planeAngs) = 0;
};
