/*
 * Splits control of the camera between an Animator and computed placement, with animMode deciding
 * which one Update serves. The input and preset methods write to* targets, and Place turns them
 * into cur* values, a distance and finally a position and field of view. SetCamera changes no pose
 * while animMode is set, so SwitchRoutine clears the flag before applying the preset. Size sets
 * the height range that both Around and Place work within.
 */
#include "lobby/fleet/CameraRotateAround.h"

#include <algorithm>
#include <cmath>

#include "core/CameraEffects.h"
#include "core/GameConfig.h"
#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void CameraRotateAround::Deserialize(const engine::Fields& f) { f.Read(*this); }

float CameraRotateAround::Smooth(float current, float target, float& velocity, float t, float dt) {
    return engine::Mathf::SmoothDamp(current, target, velocity, t, dt);
}

engine::Vector3 CameraRotateAround::Smooth(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                           float t, float dt) {
    return engine::Mathf::SmoothDamp(current, target, velocity, t, dt);
}

void CameraRotateAround::SetWater(float y, float x) {
    if (!waterRender || !waterRender->material) return;
    waterRender->material->SetFloat("_shipSizeY", y);
    waterRender->material->SetFloat("_shipSizeX", x);
}

// A 25 by 4 ship gives maxHeight 22.5, _shipSizeY 27.5 and _shipSizeX 16; the length goes to Y and
// the width to X.
void CameraRotateAround::Size(engine::Vector2 s) {
    size = s;
    maxHeight = 0.9f * std::max(s.x, s.y);
    // A 1 by 1 ship has maxHeight 0.9, below the default minHeight of 1; the inner max keeps the
    // range from inverting and pins the height at 1.
    toHeight = engine::Mathf::Clamp(toHeight, minHeight, std::max(minHeight, maxHeight));
    SetWater(s.x / defaultShipMaskSize.x * defaultShipSize.x * 1.1f, s.y / defaultShipMaskSize.y * defaultShipSize.y * 1.2f);
}

void CameraRotateAround::ShipId(int ship) {
    shipId = ship;
    // Preset 0 serves ship -1 and is also the fallback: with three presets, ship 1 takes preset 2,
    // while ship 2 asks for preset 3 and gets 0. The index is stored even in the animated mode,
    // and SwitchRoutine applies it on the way out.
    const int preset = ship + 1;
    _shipId = preset >= 0 && static_cast<size_t>(preset) < shipSets.size() ? preset : 0;
    SetCamera(_shipId, true);
}

void CameraRotateAround::SetCamera(int i, bool forceSet) {
    if (!anim) animMode = false;
    if (animMode || i < 0 || static_cast<size_t>(i) >= shipSets.size()) return;
    stillControl = true;
    toRad = STILL_RAD;
    toHeight = STILL_HEIGHT;
    toFov = STILL_FOV;
    toOffset = STILL_OFFSET;
    // Around adds to toRad without wrapping, so curRad can hold many turns; it is brought back
    // first so that easing to STILL_RAD does not unwind them.
    curRad = MathSP::ClampRadian(curRad);
    if (forceSet) {
        curRad = toRad;
        curHeight = toHeight;
        curFov = toFov;
        curOffset = toOffset;
    }
}

void CameraRotateAround::SwitchAnimMode(bool isOpen) {
    targetAnimMode = isOpen;
    // A switch already running is not doubled: it compares targetAnimMode again when it ends.
    if (!switching) StartCoroutine(SwitchRoutine());
}

void CameraRotateAround::SwitchControlMode(bool isOpen) {
    if (animMode) return;
    if (isOpen) {
        if (!stillControl) SetCamera(_shipId, false);
        stillControl = true;
    } else if (stillControl) {
        // Reached only on the change from still to free, so a repeated request keeps the player's
        // own angle, height and zoom.
        toRad = FREE_RAD;
        toHeight = FREE_HEIGHT;
        toFov = FREE_FOV;
        toOffset = engine::Vector3::zero();
        stillControl = false;
    }
}

void CameraRotateAround::Around(float x, float y) {
    if (animMode || stillControl) return;
    toRad += x * 0.002f;
    toHeight = engine::Mathf::Clamp(toHeight - y * 0.02f, minHeight, std::max(minHeight, maxHeight));
}

void CameraRotateAround::Zoom(float z) {
    if (animMode || stillControl) return;
    toFov = engine::Mathf::Clamp(toFov - z * 0.05f, zoomMin, zoomMax);
}

bool CameraRotateAround::AnimPlaying() const { return anim && anim->currentState() == animState; }

void CameraRotateAround::Awake() {
    Size(stillSize);
    // Size has just written both water values, so the zeroing has to follow it.
    SetWater(0, 0);
    curHeight = toHeight = defaultHeight;
    radVel = heightVel = 0;
    SetCamera(0, true);
}

void CameraRotateAround::Update() {
    if (animMode) {
        if (!anim) {
            animMode = false;
        } else {
            if (!AnimPlaying() && !switching) anim->Play(animState);
            return;
        }
    }
    Place(engine::Time::deltaTime());
}

void CameraRotateAround::Place(float dt) {
    toDis = stillControl ? 0.0f : 1.0f;
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float a = static_cast<float>(engine::Screen::height()) / w;
    const float B = GameConfig::baseAsp;
    // Cancels a / B on screens flatter than the base: at half of B the factors are 0.5 and 2,
    // leaving curFov as it is. On taller screens f is 1 and the view widens by a / B.
    const float f = a < B ? B / a : 1.0f;
    const engine::Vector2 half{(baseSize.x - size.x) * 0.5f, (baseSize.y - size.y) * 0.5f};
    // With the default fields and a 25 by 4 ship, half is (-2.5, 0) and far is (25, 12.5).
    engine::Vector2 far{size.x + farDis.x - half.y, farDis.y - half.x};
    curDis = Smooth(curDis, toDis, disVel, SMOOTH_TIME, dt);
    const float k = size.x > 0 ? engine::Mathf::Lerp(stillSize.x / size.x, 1.0f, curDis) : 1.0f;
    far = far * k;
    // Below 1 the clamp's bounds would cross, so far.x is used unscaled.
    const float nearest = far.x >= 1 ? engine::Mathf::Clamp(far.x * sizeScale, 1.0f, far.x) : far.x;

    const float wantRad = debugMode ? debugRad * static_cast<float>(M_PI) / 180.0f : toRad;
    const float wantHeight = debugMode ? debugHeight : toHeight;
    const float wantFov = debugMode ? debugFov : toFov;
    const engine::Vector3 wantOffset = debugMode ? debugOffset : toOffset;
    curRad = Smooth(curRad, wantRad, radVel, SMOOTH_TIME, dt);
    curHeight = Smooth(curHeight, wantHeight, heightVel, SMOOTH_TIME, dt);
    curFov = Smooth(curFov, wantFov, fovVel, SMOOTH_TIME, dt);
    curOffset = Smooth(curOffset, wantOffset, offsetVel, SMOOTH_TIME, dt);

    // A flat height range (a tiny ship) keeps the far distance rather than dividing by it.
    const float span = maxHeight - minHeight;
    const float lift = span > 0 ? (curHeight - minHeight) / span : 0.0f;
    // The lowest height gives far.x and the highest gives nearest. For 25 and 8.25, height 3 in
    // the range 1 to 22.5 gives a lift of 0.093 and a distance of about 23.4.
    distance = nearest + engine::Mathf::Lerp(far.x - nearest, 0.0f, lift);

    const engine::Vector3 centre = target ? target->position() : engine::Vector3::zero();
    const float ratio = far.x != 0 ? far.y / far.x : 0.0f;
    const engine::Vector3 orbit{centre.x - ratio * distance * std::sin(curRad), curHeight,
                                centre.z - distance * std::cos(curRad)};
    engine::Transform& t = transform();
    // Last frame's position must be read before the move to orbit. LookAt aims from orbit without
    // the offset, so curOffset shifts the framing and does not turn the camera.
    const engine::Vector3 start = t.position();
    t.SetPosition(orbit);
    t.LookAt(centre);
    if (stillControl) t.SetPosition(Smooth(start, orbit + curOffset, positionVel, SMOOTH_TIME, dt));
    else t.SetPosition(orbit + curOffset);

    if (targetCam) targetCam->fieldOfView = (a / B) * f * curFov;
}

engine::Routine CameraRotateAround::SwitchRoutine() {
    switching = true;
    if (targetAnimMode != animMode) {
        if (anim) anim->Play("");
        if (flipDark) flipDark->darkStrength = 0;
        if (!targetAnimMode) {
            animMode = false;
            SetCamera(_shipId, true);
            float ramp = 0;
            while (ramp < RAMP_SECONDS) {
                co_await engine::WaitForEndOfFrame{};
                ramp += engine::Time::deltaTime();
                if (flipDark) flipDark->darkStrength = std::min(1.0f, 2 * ramp);
            }
            if (flipDark) flipDark->darkStrength = 1;
        } else if (anim) {
            anim->Play(animState);  // from time 0
            animMode = true;
            if (targetCam) targetCam->fieldOfView = 60;
        } else {
            animMode = false;  // no idle animation: always interactive
        }
    }
    switching = false;
    // Catches a request made during the ramp. Without an Animator a wish for the animated mode
    // can't be met, and repeating it would restart the routine endlessly.
    if (targetAnimMode != animMode && (targetAnimMode ? static_cast<bool>(anim) : true)) StartCoroutine(SwitchRoutine());
}
