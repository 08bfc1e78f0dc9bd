/*
 * Draws camera pictures from a source texture to a destination, mostly through a shader material.
 * For bloom, blur, grey and dark, Start finds the shader and switches the effect off when it
 * cannot run; the material is made on demand, dropped in OnDisable and made again by a later
 * frame. When one of these has nothing to apply or lacks its shader, it copies the source across
 * so the picture is not lost. The fog stage only copies, and the capture stage ignores its source.
 */
#include "core/CameraEffects.h"

#include <algorithm>
#include <cmath>

#include "core/GameCoreSeam.h"
#include "engine/Registry.h"

namespace {

constexpr const char* kBloomShader = "Tarnwick/ImageEffect/TarnwickBloom";
constexpr const char* kBlurShader = "Tarnwick/ImageEffect/TarnwickBlur";
constexpr const char* kDarkShader = "Tarnwick/ImageEffect/FlipDark";
constexpr const char* kGrayShader = "Tarnwick/ImageEffect/Grayscale";
constexpr const char* kFogShader = "Tarnwick/TarnwickFog";

using engine::Graphics;
using engine::RenderTexture;

// A null shader counts as unsupported, so a failed lookup by name needs no separate test in the
// callers.
bool Supported(const std::shared_ptr<engine::Shader>& s) {
    return engine::SystemInfo::supportsImageEffects() && engine::SystemInfo::supportsRenderTextures() && s &&
           s->isSupported;
}

std::shared_ptr<engine::Material> MakeMaterial(const std::shared_ptr<engine::Shader>& s) {
    auto m = std::make_shared<engine::Material>(s);
    m->hidden = true;
    return m;
}

}  // namespace

// --- bloom ------------------------------------------------------------------------------------

bool TarnwickBloom::CheckResources() {
    // A shader that is already set is kept; the lookup by name is only the fallback.
    if (!BloomShader) BloomShader = engine::Shader::Find(kBloomShader);
    if (!Supported(BloomShader)) {
        SetEnabled(false);
        return false;
    }
    // RGB565 takes 16 bits a pixel and has no alpha channel; it is used for the small bloom
    // buffers where the platform offers it.
    rtFormat = engine::SystemInfo::SupportsRenderTextureFormat(engine::RenderTextureFormat::RGB565)
                   ? engine::RenderTextureFormat::RGB565
                   : engine::RenderTextureFormat::Default;
    if (!BloomMaterial) BloomMaterial = MakeMaterial(BloomShader);
    return true;
}

void TarnwickBloom::Start() { CheckResources(); }

void TarnwickBloom::OnDisable() { BloomMaterial.reset(); }

void TarnwickBloom::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!source) return;
    // An effect that cannot run still hands the picture on.
    if (!CheckResources() || threshold == 0.0f || intensity == 0.0f) {
        Graphics::Blit(source, destination);
        return;
    }
    auto* m = BloomMaterial.get();
    m->SetColor("_ColorMix", colorMix);
    // The last component falls as threshold rises: the default 0.25 gives 0.55, and values above
    // 0.8 make it negative. The default BlurSize of 1 is passed as 1.5.
    m->SetVector("_Parameter", {BlurSize * 1.5f, 0.0f, intensity, 0.8f - threshold});
    // The intermediate buffers are an eighth of the source on each side, so 1920x1080 is processed
    // at 240x135.
    const int w = source->width / 8, h = source->height / 8;
    auto a = RenderTexture::GetTemporary(w, h, 0, rtFormat);
    auto b = RenderTexture::GetTemporary(w, h, 0, rtFormat);
    a->filterMode = engine::FilterMode::Bilinear;
    // Passes 0 to 2 form a chain, source to a, a to b, b to c, and pass 3 draws the source again
    // with c bound as _Bloom. Each temporary is released only after its last read, so c and its
    // binding must outlive pass 3.
    Graphics::Blit(source, a.get(), m, 0);
    Graphics::Blit(a.get(), b.get(), m, 1);
    RenderTexture::ReleaseTemporary(a);
    auto c = RenderTexture::GetTemporary(w, h, 0, rtFormat);
    b->filterMode = engine::FilterMode::Bilinear;
    Graphics::Blit(b.get(), c.get(), m, 2);
    m->SetTexture("_Bloom", c);
    Graphics::Blit(source, destination, m, 3);
    RenderTexture::ReleaseTemporary(c);
    RenderTexture::ReleaseTemporary(b);
}

void TarnwickBloom::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- blur ---------------------------------------------------------------------------------------

void TarnwickBlur::Start() {
    if (!blurShader) blurShader = engine::Shader::Find(kBlurShader);
    if (!Supported(blurShader)) SetEnabled(false);
}

void TarnwickBlur::OnDisable() { blurMat.reset(); }

void TarnwickBlur::FourTap(const engine::Texture* source, RenderTexture* dest, float o) {
    // Samples four diagonal neighbours at distance o, so o = 1 reads the corners one step away.
    Graphics::BlitMultiTap(source, dest, blurMat.get(), {{-o, -o}, {-o, o}, {o, o}, {o, -o}});
}

void TarnwickBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!source) return;
    // An infinite or NaN size would make the tap offsets meaningless, so it is treated like no
    // blur.
    if (blurSize == 0.0f || !std::isfinite(blurSize) || !blurShader) {
        Graphics::Blit(source, destination);
        return;
    }
    if (!blurMat) blurMat = MakeMaterial(blurShader);
    const int w = source->width, h = source->height;
    auto t = RenderTexture::GetTemporary(w, h, 0);
    FourTap(source, t.get(), 1.0f);  // down-sample step
    for (int i = 0; i < 2; ++i) {
        auto next = RenderTexture::GetTemporary(w, h, 0);
        // The first round has i = 0 and uses an offset of 0.5 whatever blurSize is; only the
        // second depends on it. The default 0.5 gives offsets 0.5 and then 1.0.
        FourTap(t.get(), next.get(), blurSize * static_cast<float>(i) + 0.5f);
        // Released only after being read, then replaced by the new result, so one temporary is
        // held between rounds and the last one is released after the final copy.
        RenderTexture::ReleaseTemporary(t);
        t = next;
    }
    Graphics::Blit(t.get(), destination);
    RenderTexture::ReleaseTemporary(t);
}

void TarnwickBlur::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- grey picture ------------------------------------------------------------------------------

void GrayscaleEffect::Start() {
    if (!shader) shader = engine::Shader::Find(kGrayShader);
    if (!Supported(shader)) SetEnabled(false);
}

void GrayscaleEffect::OnDisable() { mat.reset(); }

void GrayscaleEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!source) return;
    if (!shader) {
        Graphics::Blit(source, destination);
        return;
    }
    // Made on the first drawn frame rather than in Start, which also covers a return after
    // OnDisable.
    if (!mat) mat = MakeMaterial(shader);
    // Set on each frame, so a change to rampOffset shows in the next picture.
    mat->SetFloat("_RampOffset", rampOffset);
    Graphics::Blit(source, destination, mat.get());
}

void GrayscaleEffect::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- darkening ---------------------------------------------------------------------------------

void FlipDark::Start() {
    if (!shader) shader = engine::Shader::Find(kDarkShader);
    if (!Supported(shader)) SetEnabled(false);
}

void FlipDark::OnDisable() { mat.reset(); }

void FlipDark::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!source) return;
    if (!shader) {
        Graphics::Blit(source, destination);
        return;
    }
    if (!mat) mat = MakeMaterial(shader);
    // Passed on as it is, with no clamping here; callers keep it in the range they want.
    mat->SetFloat("_DarkStrength", darkStrength);
    Graphics::Blit(source, destination, mat.get());
}

void FlipDark::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- fog stage and screen capture ------------------------------------------------------------

void TarnwickSkyFog::Start() {
    // Added with |= so that depth modes already requested on the camera stay set.
    if (auto* cam = GetComponent<engine::Camera>()) cam->depthTextureMode |= engine::DepthTextureDepth;
    if (!fogShader) fogShader = engine::Shader::Find(kFogShader);
    if (fogShader && !fogMaterial) fogMaterial = MakeMaterial(fogShader);
}

void TarnwickSkyFog::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (source) Graphics::Blit(source, destination);
}

void ScreenShootCamera::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    (void)source;
    // With no capture held, nothing is drawn to the destination.
    if (auto shot = FlowSeam::HeldScreenShoot()) Graphics::Blit(shot.get(), destination);
}

void RegisterCameraEffectComponents(engine::ComponentRegistry& registry) {
    // One name stands for the whole set, since all six are added together. A repeated call
    // therefore does nothing, and a new effect belongs in the list below.
    if (registry.Has("TarnwickBlur")) return;
    registry.Add<TarnwickBloom>("TarnwickBloom");
    registry.Add<TarnwickBlur>("TarnwickBlur");
    registry.Add<FlipDark>("FlipDark");
    registry.Add<GrayscaleEffect>("GrayscaleEffect");
    registry.Add<TarnwickSkyFog>("TarnwickSkyFog");
    registry.Add<ScreenShootCamera>("ScreenShootCamera");
}
