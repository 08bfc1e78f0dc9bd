#pragma once
// The sea's effects: its planar mirror, its wave direction and a ship's
// splash particles; with the camera's picture effects (core/CameraEffects.h),
// which the battle registers with them.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CameraEffects.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine { class ComponentRegistry; }

// A planar mirror for the sea surface, rendered for each camera that draws the object.
class TarnwickReflection : public engine::RenderObjectListener {
public:
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;
    // Rendering camera (instance id) -> its reflection camera.
    std::map<std::int64_t, engine::Ref<engine::Camera>> m_ReflectionCameras;
    std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;
    bool firstReflection = true;
    engine::Matrix4x4 reflectionMatrix;
    engine::Vector3 lastPos, lastNormal;
    int matrixBuilds = 0;  // reflection matrices worked out, for tests

    void Start() override;
    void OnWillRenderObject() override;
    void OnDisable() override;
    template <class V> void Visit(V& v) {
        v("m_DisablePixelLights", m_DisablePixelLights); v("m_TextureSize", m_TextureSize);
        v("m_ClipPlaneOffset", m_ClipPlaneOffset); v("m_ReflectLayers", m_ReflectLayers);
    }
    void Deserialize(const engine::Fields& f) override;

    // R = I - 2 n n^T with translation -2 d n, for the plane (n, d).
    static engine::Matrix4x4 CalculateReflectionMatrix(engine::Vector4 plane);
    // Third row of the projection replaced so that its near plane is the clip plane (camera space).
    static engine::Matrix4x4 CalculateObliqueMatrix(engine::Matrix4x4 projection, engine::Vector4 clipPlane);
    // The plane through pos with normal n in the camera's space, moved by the clip offset.
    engine::Vector4 CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos, engine::Vector3 normal,
                                     float sideSign) const;

private:
    engine::Camera* CreateMirrorObjects(engine::Camera& current);
    static void UpdateCameraModes(const engine::Camera& src, engine::Camera& dest);
};

// The sea: its material's wave direction over time.
class TarnwickWater : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    engine::Ref<engine::ReflectionProbe> probe;
    float systemTime = 0.0f;
    float flowSpeed = 0.1f;
    float waveScale = 0.5f;
    float flowDirection = 180.0f;
    static engine::Vector2 FlowDir(float degrees);
    void Start() override;
    void LateUpdate() override;
    template <class V> void Visit(V& v) {
        v("render", render); v("probe", probe); v("flowSpeed", flowSpeed); v("waveScale", waveScale);
        v("flowDirection", flowDirection);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    // The flow direction for the angle it was worked out for (it turns only
    // when the angle is changed, the wave's time moves every frame).
    float flowFor = std::numeric_limits<float>::quiet_NaN();
    engine::Vector2 flow;
};

// A ship's splash and wake particles, switched on a third of a second after the ship shows.
class WaterEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    std::vector<float> pendingPlays;  // seconds left before each scheduled play
    void Awake() override;
    // The last levelling: the local rotation it set, under which parent
    // rotation, and whether it left the local rotation as it found it.
    engine::Quaternion levelled, levelledUnder;
    bool settled = false;
    void Update() override;
    void SetEffectActive(bool b);
    void PlayEffect();
    void StopEffect();
};

void RegisterImageEffectComponents(engine::ComponentRegistry& registry);
