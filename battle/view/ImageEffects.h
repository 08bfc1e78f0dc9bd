#pragma once
// Picture and water effects as their state: the blur the battle camera
// drives, the darkening of the tutorial and the MVP stage, the bloom's
// parameters, the sea's wave direction and a ship's splash particles. The
// passes they would draw through are the host's; here they are kept as the
// values the shaders would get.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine { class ComponentRegistry; }

// One picture handled by an effect: what it would hand the shader.
struct EffectPass {
    std::vector<engine::Vector2> tapOffsets;  // texels, four per four-tap blit
    int width = 0, height = 0;                // temporaries' size
    bool passThrough = false;
};

class TarnwickBlur : public engine::Component {
public:
    float blurSize = 0.5f;
    // The two blur iterations' tap offsets and the temporaries of one picture.
    EffectPass Render(int srcWidth, int srcHeight) const;
};

class FlipDark : public engine::Component {
public:
    float darkStrength = 0.5f;
    float ShaderDark() const { return darkStrength; }
};

class TarnwickBloom : public engine::Component {
public:
    engine::Color colorMix{1, 1, 1, 1};
    float threshold = 0.25f;
    float intensity = 0.75f;
    float BlurSize = 1.0f;
    // "_Parameter" of the material, and the temporaries of one picture.
    engine::Vector4 Parameter() const;
    EffectPass Render(int srcWidth, int srcHeight) const;
};

// The sea: its material's wave direction over time.
class TarnwickWater : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    float systemTime = 0.0f;
    float flowSpeed = 0.1f;
    float waveScale = 0.5f;
    float flowDirection = 180.0f;
    static engine::Vector2 FlowDir(float degrees);
    void LateUpdate() override;
    void Deserialize(const engine::Fields& f) override;
};

// A ship's splash and wake particles, switched on a third of a second after the ship shows.
class WaterEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    std::vector<float> pendingPlays;  // seconds left before each scheduled play
    void Awake() override;
    void Update() override;
    void SetEffectActive(bool b);
    void PlayEffect();
    void StopEffect();
};

void RegisterImageEffectComponents(engine::ComponentRegistry& registry);
