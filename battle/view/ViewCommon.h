#pragma once
// What the battle view shares: the scene mapping of the battle plane,
// critically damped smoothing, the sounds the view plays (kept as state, the
// host draws and plays nothing), the floating ship label and the lock frame
// in the least form the view drives, and the pooled effects it places.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MathSP.h"
#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine { class Fields; class GameObject; class Transform; }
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
// Critically damped smoothing toward target in about smoothTime seconds, no speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                           float smoothTime, float dt);
// The object at `path` below o (a direct child's name, or "a/b"); null when o or it is missing.
engine::GameObject* FindChild(engine::GameObject* o, std::string_view path);
// Yaw (degrees) of a scene object about the vertical axis.
float Yaw(const engine::GameObject* obj);
// The frame time the view runs on (the engine's, unless a test sets its own).
float FrameDt();
double EngineTime();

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
    static void Destroy(engine::GameObject* obj);
    static int Count(const std::string& name);
    static const ViewFx* Last(const std::string& name);
    static std::vector<ViewFx>& Placed();
    static void Clear();
};

// The floating label of a ship in the least form the view needs: shown,
// in front, targeted, hit points, name.
class ShipUI {
public:
    bool active = false;
    bool front = false;
    bool targeted = false;
    bool aimTargeted = false;
    bool disconnect = false;
    bool friendTeam = false;
    bool isPlayer = false;
    std::string nickName;
    int hp = 0, maxHp = 0;
    int captainLevel = 0;
    engine::Vector3 anchor;
    static inline const engine::Color friendLife1{0.0f, 210.0f / 255.0f, 225.0f / 255.0f, 1.0f};
    static inline const engine::Color enemyLife1{1.0f, 0.0f, 0.0f, 1.0f};

    void SetActive(bool b) { active = b; }
    void SetUIFront(bool b) { front = b; }
    void TargetedUI(bool f, bool) { targeted = f; }
    void AimTargetUI(bool f, bool) { aimTargeted = f; }
    void SetDisconect(bool b) { disconnect = b; }
    void SetName(const std::string& n, bool isFriend, bool own) {
        nickName = n;
        friendTeam = isFriend;
        isPlayer = own;
    }
    void Reset(int h, int m) {
        hp = h;
        maxHp = m;
    }
    void UpdateBlood(int h, int m, bool) {
        hp = h;
        maxHp = m;
    }
    void Refresh(int h, int m, int level, engine::Vector3 at) {
        hp = h;
        maxHp = m;
        captainLevel = level;
        anchor = at;
    }
};

// The lock frame in the least form the aim needs: shown, where, whether a
// ship is locked, and the aim pulse that swings 0..1..0 (1 s each way) while
// the frame is shown; the pulse reads 1 from 0.8 of the swing up.
class TargetFrameUI {
public:
    bool active = false;
    bool lockShip = false;
    bool enemyLocked = false;
    engine::Vector3 position;
    float tween = 0.0f;  // 0..1
    bool rising = true;
    engine::Color animColor{1, 1, 1, 1};
    // Highlights made at the top of the pulse, and hit markers by gun type.
    int highlights = 0;
    int hitMarks = 0;
    int lastHitType = 0;
    void TargetEnemy(int type, bool) {
        ++hitMarks;
        lastHitType = type;
    }

    void Init() {}
    void SetPosition(engine::Vector3 p) { position = p; }
    void FindTarget(bool) {
        lockShip = true;
        enemyLocked = true;
    }
    void LostTarget() {
        lockShip = false;
        enemyLocked = false;
    }
    void ResetTargetFrame() {
        tween = 0.0f;
        rising = true;
        lockShip = false;
    }
    void Step(float dt);
    float GetTrueLerp() const;
};
