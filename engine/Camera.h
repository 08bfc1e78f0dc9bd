#pragma once
// Cameras with projection math only. Screen points are pixels with (0, 0) at
// the bottom left and z the distance from the camera; viewport points run
// 0..1 over the camera's rect.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/Math.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// Bit flags of the textures a camera makes besides its picture.
enum DepthTextureMode : unsigned { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2 };

class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;
    // Keep the list of enabled cameras that main() looks at.
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};  // normalised viewport rect
    float depth = 0.0f;
    int cullingMask = -1;
    Color backgroundColor{0, 0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    unsigned depthTextureMode = DepthTextureNone;
    // Null: the camera draws to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    // > 0: used in place of the pixel rect's ratio.
    float fixedAspect = 0.0f;

    // The first enabled camera tagged "MainCamera". Asked every frame by the
    // battle view and maps, so it looks only at the cameras alive, not the scenes.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Matrices set by hand stay until reset; otherwise they follow the transform and the lens.
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }

    // Manual rendering (engine/Render.cpp): every render hook of an object
    // this camera sees is told, then the camera's image effects run from the
    // picture into targetTexture (or the screen). Nothing is drawn.
    void Render();
    // The camera rendering now; null outside Render.
    static Camera* current();
    std::int64_t renderCount = 0;
    // The state of the last Render, for tests.
    struct RenderRecord {
        int cullingMask = -1;
        bool invertCulling = false;
        Vector3 position;
        Matrix4x4 worldToCamera, projection;
        std::shared_ptr<RenderTexture> target;
    };
    RenderRecord lastRender;

    // The tangent of half the field of view, kept with the field of view it is
    // of: the lock, aim and labels project many points a frame through one view.
    float TanHalfFov() const;

    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 p) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 p) const;
    Vector3 ScreenToViewportPoint(Vector3 p) const;
    Vector3 ViewportToScreenPoint(Vector3 p) const;
    Ray ViewportPointToRay(Vector3 p) const;
    Ray ScreenPointToRay(Vector3 p) const;

    template <class V> void Visit(V& v) {

    
    v("fieldOfView", fieldOfView); v("orthographic", orthographic); v("orthographicSize", orthographicSize);

    
    v("nearClipPlane", nearClipPlane); v("farClipPlane", farClipPlane); v("depth", depth);

    
    v("cullingMask", cullingMask);

    
    v("clearFlags", Via<int>([this](int c) { if (c >= 1 && c <= 4) clearFlags = static_cast<CameraClearFlags>(c); }));

    
    v("rect", rect);

    }

    void Deserialize(const engine::Fields& f) override;

private:
    std::optional<Matrix4x4> worldToCamera_, projection_;
    mutable std::uint32_t tanHalfFovOf_ = 0;  // the bits of that field of view
    mutable bool tanHalfFovKept_ = false;
    mutable float tanHalfFov_ = 0.0f;
};

}  // namespace engine
