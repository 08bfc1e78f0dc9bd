#pragma once
// The orbit camera of the lobby's 3D ship stage. In the animated mode the
// authored idle animation loops; in the interactive mode the camera circles
// the ship on an ellipse and looks at it, either in the framed still view of
// the ship's preset or in the free orbit the player turns, raises and zooms.
// Every value eases toward its target with a 0.3 s critically damped spring.
#include <string>
#include <vector>

#include "core/ShipCameraSet.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Routine.h"

class FlipDark;

class CameraRotateAround : public engine::Component {
public:
    static constexpr engine::Vector2 defaultShipMaskSize{20, 3};
    static constexpr engine::Vector2 defaultShipSize{20, 10};
    static constexpr float SMOOTH_TIME = 0.3f;
    static constexpr float STILL_RAD = 2.6529005f;
    static constexpr float STILL_HEIGHT = 3;
    static constexpr float STILL_FOV = 42;
    static constexpr engine::Vector3 STILL_OFFSET{4.5f, -0.6f, -3.0f};
    static constexpr float FREE_RAD = 1.5707964f;
    static constexpr float FREE_HEIGHT = 5;
    static constexpr float FREE_FOV = 60;
    static constexpr float RAMP_SECONDS = 0.5f;

    // Authored.
    engine::Ref<engine::Camera> targetCam;
    engine::Ref<engine::Renderer> waterRender;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Animator> anim;
    std::string animState = "CameraIdle";  // the idle animation's state
    engine::Ref<FlipDark> flipDark;
    float distance = 15;
    float defaultHeight = 5;
    engine::Vector2 farDis{0, 10};
    engine::Vector2 baseSize{20, 4};
    engine::Vector2 size{1, 1};
    float sizeScale = 0.33f;
    float minHeight = 1, maxHeight = 10;
    float zoomMin = 30, zoomMax = 60;
    std::vector<ShipCameraSet> shipSets;
    engine::Vector2 stillSize{25, 4};
    bool debugMode = false;
    float debugRad = 0, debugHeight = 5, debugFov = 60;
    engine::Vector3 debugOffset;

    // State.
    float curRad = 0, toRad = 0, radVel = 0;
    float curHeight = 5, toHeight = 5, heightVel = 0;
    float curFov = 60, toFov = 60, fovVel = 0;
    float curDis = 0, toDis = 0, disVel = 0;
    engine::Vector3 curOffset, toOffset, offsetVel, positionVel;
    int _shipId = 0;   // preset index
    int shipId = -1;   // the ship index last asked for
    bool animMode = true, targetAnimMode = true;
    bool stillControl = false;
    bool switching = false;

    void Size(engine::Vector2 s);
    void ShipId(int ship);
    void SetCamera(int i, bool forceSet);
    void SwitchAnimMode(bool isOpen);
    bool CanSwitchControlMode() const { return !animMode; }
    void SwitchControlMode(bool isOpen);
    void Around(float x, float y);
    void Around(engine::Vector2 delta) { Around(delta.x, delta.y); }
    void Zoom(float z);

    // One frame of the interactive placement over dt seconds (Update's work).
    void Place(float dt);

    // Critically damped spring step toward target over dt (smoothing time t).
    static float Smooth(float current, float target, float& velocity, float t, float dt);
    static engine::Vector3 Smooth(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity, float t,
                                  float dt);

    template <class V> void Visit(V& v) {
        v("targetCam", targetCam); v("waterRender", waterRender); v("target", target); v("anim", anim);
        v("animState", animState); v("flipDark", flipDark); v("distance", distance);
        v("defaultHeight", defaultHeight); v("farDis", farDis); v("baseSize", baseSize); v("size", size);
        v("sizeScale", sizeScale); v("minHeight", minHeight); v("maxHeight", maxHeight); v("zoomMin", zoomMin);
        v("zoomMax", zoomMax); v("shipSets", shipSets); v("stillSize", stillSize); v("debugMode", debugMode);
        v("debugRad", debugRad); v("debugHeight", debugHeight); v("debugFov", debugFov);
        v("debugOffset", debugOffset);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Update() override;

private:
    bool AnimPlaying() const;
    void SetWater(float y, float x);
    engine::Routine SwitchRoutine();
};
