#pragma once
// Cameras with projection math only. Screen points are pixels with (0, 0) at
// the bottom left and z the distance from the camera; viewport points run
// 0..1 over the camera's rect.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};  // normalised viewport rect
    float depth = 0.0f;
    int cullingMask = -1;
    Color backgroundColor{0, 0, 0, 1};

    // The first enabled camera tagged "MainCamera".
    static Camera* main();
    static std::vector<Camera*> allCameras();

    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 p) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 ScreenToViewportPoint(Vector3 p) const;
    Vector3 ViewportToScreenPoint(Vector3 p) const;
    Ray ViewportPointToRay(Vector3 p) const;
    Ray ScreenPointToRay(Vector3 p) const;

    void Deserialize(const Fields& f) override;
};

}  // namespace engine
