#pragma once
// The battle camera: follows the own ship from behind and above at a
// distance, pitch, height and field of view taken from curves over the
// ship's speed ratio, turns with the camera drag, pulls in before normal
// walls, shakes near explosions, turns grey while the own ship is dead and
// rises at game over. In a replay it is an overhead or a free camera.
#include <string>
#include <utility>
#include <vector>

#include "core/CameraEffects.h"
#include "core/MathSP.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine { class Camera; class GameObject; }

// A curve over 0..1 given by keys (time, value), linear between keys and
// flat outside them.
struct ViewCurve {
    std::vector<std::pair<float, float>> keys;
    ViewCurve() = default;
    ViewCurve(std::initializer_list<std::pair<float, float>> k) : keys(k) {}
    float Evaluate(float t) const;
};

class CameraFllow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    engine::GameObject* arwCam = nullptr;
    // Scene data; these defaults stand for the battle scene's curves.
    ViewCurve distanceCurve{{0.0f, 1.0f}, {1.0f, 1.4f}};
    ViewCurve viewCurve{{0.0f, 15.0f}, {1.0f, 12.0f}};
    ViewCurve heightCurve{{0.0f, 4.0f}, {1.0f, 5.0f}};
    ViewCurve fovCurve{{0.0f, 35.0f}, {1.0f, 40.0f}};
    ViewCurve fireCurve{{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.0f}};
    ViewCurve YshakeCurve{{0.0f, 0.0f}, {0.25f, 0.3f}, {0.5f, -0.3f}, {0.75f, 0.15f}, {1.0f, 0.0f}};
    ViewCurve ZshakeCurve{{0.0f, 0.0f}, {0.25f, -0.2f}, {0.5f, 0.2f}, {0.75f, -0.1f}, {1.0f, 0.0f}};
    ViewCurve BlurCurve{{0.0f, 1.0f}, {1.0f, 0.0f}};
    engine::Vector3 replayView{50.0f, -90.0f, 0.0f};
    // The turn the replay camera was last given and the view it came from.
    engine::Vector3 replayTurnOf_;
    engine::Quaternion replayTurn_;
    bool replayTurnKept_ = false;
    float replayHeight = 90.0f;
    float replayFov = 60.0f;
    static constexpr float overDis = 0.0f, overHeight = 100.0f, overView = -25.0f;
    // Image effects on this camera, when the scene gave them, and their state.
    engine::Ref<TarnwickBlur> blurFx;
    engine::Ref<GrayscaleEffect> grayScale;
    bool blurEnabled = false;
    float blurSize = 0.0f;
    bool grayEnabled = false;
    float dis = 30.0f, disVel = 0.0f;
    float curView = 15.0f, viewVel = 0.0f;
    float curHeight = 12.0f, heightVel = 0.0f;
    float curFov = 35.0f, fovVel = 0.0f;
    float curRotAngle = 0.0f;
    float targetRotAngle = 0.0f;
    bool showSnipe = false;
    float snipeView = 0.0f;
    float snipeFov = 10.0f;
    bool isFire = false, isShake = false, isGameover = false;
    float fireCount = 0.0f, fireTime = 1.0f;
    float shakeCount = 0.0f, blurCount = 0.0f;
    float shakeTime = 1.0f, blurTime = 0.3f;
    float firePower = 0.0f, shakePower = 0.0f;
    float RecXTargetView = 50.0f, RecYTargetView = -90.0f;
    float RecFovScal = 1.0f, RecFovScalVel = 0.0f;
    engine::Vector3 RecTargetMovePos, RecCurMovePos, RecMoveVel;
    float g_baseLength = 0.0f, g_baseHeight = 0.0f;
    engine::Camera* cam = nullptr;
    float lodBias = 1.0f;
    bool active = true;
    // Ground point the replay camera was last moved to.
    float replayX = 0.0f, replayY = 0.0f;

    void Awake() override;
    void OnEnable() override;

    void ChangeTarget(engine::GameObject* t) { target = t; }
    void SetLookSize(float len, float hei) {
        g_baseLength = len;
        g_baseHeight = hei;
    }
    void ActiveCamera(bool act);
    void ResetCamera(float cameraX, float baseLength, float baseHeight);
    void RefreshCam(float rotAngle, float velLerp, bool isTargetMode, float specialHeight);
    void ShakeCamera(float power, bool fireCmd, bool disableBlur);
    void SetBlurFx(bool ac);
    void UpdateCameraGray(bool isGray);
    void SetGameOver() { isGameover = true; }
    float GetCurRotAngle() const { return curRotAngle; }
    float GetTargetRotAngle() const { return targetRotAngle; }
    Vec2f GetCameraPlaneForward() const;
    Vec2f GetCameraPlaneRight() const;
    void ShowSnipe(bool b) { showSnipe = b; }
    void UpdateSnipe(float v) { snipeView = v; }
    void RefreshReplayCamera(float x, float y, float fovScale);
    void RefreshRecordCamera(Vec2f posMove, Vec2f viewMove, float fovScale);

    // Screen factors of the current screen: field of view, pitch, height.
    static float FovFactor();
    static float PitchFactor();
    static float HeightFactor();

private:
    // The blur and grey effects follow their state.
    void SyncBlur();
    void SmoothView(float velLerp, float fallout, float length, float height, float dt);
    float MaxViewDis(engine::Vector3 from) const;
    void AdjustHeight(float baseLength, float baseHeight, float fallout, float dt);
    // Behind the target at the current yaw, pitch and distance; without the
    // turn when the caller writes the camera's turn itself.
    void Place(engine::Vector3 tpos, bool turn = true);
    void ApplyFov(float fov, bool lod);
    engine::Vector3 TargetPos() const;
};

// A chase camera a scene may carry: behind its target at a distance and a
// height, turning with the target's yaw and backing off with the speed of
// the object it rides on. The engine has no 3D rigid bodies, so that speed
// is measured from the object's movement between frames.
class SmoothFllow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float distance = 20.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float lookAtHeight = 0.0f;
    engine::Ref<engine::GameObject> parentRigidbody;
    float rotationSnapTime = 0.3f;
    float distanceSnapTime = 0.0f;
    float distanceMultiplier = 0.0f;
    engine::Vector3 lookAtVector;
    float usedDistance = 0.0f;
    float wantedRotationAngle = 0.0f;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentHeight = 0.0f;
    engine::Vector3 wantedPosition;
    float yVelocity = 0.0f;
    float zVelocity = 0.0f;

    void OnEnable() override;
    void LateUpdate() override;
    template <class V> void Visit(V& v) {
        v("target", target); v("distance", distance); v("height", height); v("heightDamping", heightDamping);
        v("lookAtHeight", lookAtHeight); v("parentRigidbody", parentRigidbody);
        v("rotationSnapTime", rotationSnapTime); v("distanceSnapTime", distanceSnapTime);
        v("distanceMultiplier", distanceMultiplier);
    }
    void Deserialize(const engine::Fields& f) override;
    // Speed of parentRigidbody over the last frame (0 without one).
    float ParentSpeed() const { return parentSpeed; }

private:
    bool enabledOnce = false;
    bool hasParentPos = false;
    engine::Vector3 parentPos;
    float parentSpeed = 0.0f;
};
