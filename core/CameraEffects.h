#pragma once
// The camera's picture effects: the bloom, the blur the battle camera drives,
// the darkening of the tutorial, the MVP stage and the ship page, the
// pass-through fog stage and the frozen screen capture of a scene change.
// The blits and textures they would draw with are kept by engine/Render.h.
#include <memory>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Render.h"

namespace engine { class ComponentRegistry; }

class TarnwickBloom : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> BloomShader;
    std::shared_ptr<engine::Material> BloomMaterial;
    engine::RenderTextureFormat rtFormat = engine::RenderTextureFormat::Default;
    engine::Color colorMix{1, 1, 1, 1};
    float threshold = 0.25f;
    float intensity = 0.75f;
    float BlurSize = 1.0f;

    // Shader, support and material; false (and switched off) when unsupported.
    bool CheckResources();
    void Start() override;
    void OnDisable() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    template <class V> void Visit(V& v) {
        v("colorMix", colorMix); v("threshold", threshold); v("intensity", intensity); v("BlurSize", BlurSize);
    }
    void Deserialize(const engine::Fields& f) override;
};

class TarnwickBlur : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> blurShader;
    std::shared_ptr<engine::Material> blurMat;
    float blurSize = 0.5f;

    void Start() override;
    void OnDisable() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    template <class V> void Visit(V& v) { v("blurSize", blurSize); }
    void Deserialize(const engine::Fields& f) override;

private:
    void FourTap(const engine::Texture* source, engine::RenderTexture* dest, float o);
};

// The grey picture of the battle camera once the own ship is sunk.
class GrayscaleEffect : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> shader;
    std::shared_ptr<engine::Material> mat;
    float rampOffset = 0.0f;

    void Start() override;
    void OnDisable() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    template <class V> void Visit(V& v) { v("rampOffset", rampOffset); }
    void Deserialize(const engine::Fields& f) override;
};

// Its users treat 1 as the clear picture and 0 as fully dark.
class FlipDark : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> shader;
    std::shared_ptr<engine::Material> mat;
    float darkStrength = 0.5f;

    void Start() override;
    void OnDisable() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    template <class V> void Visit(V& v) { v("darkStrength", darkStrength); }
    void Deserialize(const engine::Fields& f) override;
};

// Asks its camera for a depth texture; the picture itself passes unchanged.
class TarnwickSkyFog : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> fogShader;
    std::shared_ptr<engine::Material> fogMaterial;
    void Start() override;
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

// Shows the capture taken before a scene change while the core holds it.
class ScreenShootCamera : public engine::ImageEffect {
public:
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

void RegisterCameraEffectComponents(engine::ComponentRegistry& registry);
