#include "battle/view/ImageEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

EffectPass TarnwickBlur::Render(int srcWidth, int srcHeight) const {
    EffectPass p;
    p.width = srcWidth;
    p.height = srcHeight;
    if (!(blurSize != 0.0f) || !std::isfinite(blurSize)) {
        p.passThrough = true;
        return p;
    }
    auto taps = [&](float o) {
        for (engine::Vector2 v : {engine::Vector2{-o, -o}, engine::Vector2{-o, o}, engine::Vector2{o, o}, engine::Vector2{o, -o}})
            p.tapOffsets.push_back(v);
    };
    taps(1.0f);  // down-sample
    for (int i = 0; i < 2; ++i) taps(blurSize * static_cast<float>(i) + 0.5f);
    return p;
}

engine::Vector4 TarnwickBloom::Parameter() const { return {BlurSize * 1.5f, 0.0f, intensity, 0.8f - threshold}; }

EffectPass TarnwickBloom::Render(int srcWidth, int srcHeight) const {
    EffectPass p;
    if (threshold == 0.0f || intensity == 0.0f) {
        p.passThrough = true;
        p.width = srcWidth;
        p.height = srcHeight;
        return p;
    }
    p.width = srcWidth / 8;
    p.height = srcHeight / 8;
    return p;
}

engine::Vector2 TarnwickWater::FlowDir(float a) {
    if (!std::isfinite(a)) a = 0.0f;
    a = a - 360.0f * std::floor(a / 360.0f);
    // Between opposite axes the turn passes through +x for the first half.
    const float t = (a <= 180.0f ? a : a - 180.0f) / 180.0f * 3.1415927f;
    const engine::Vector2 v{std::sin(t), std::cos(t)};
    return a <= 180.0f ? v : engine::Vector2{-v.x, -v.y};
}

void TarnwickWater::LateUpdate() {
    if (systemTime < 0.0f) systemTime = 0.0f;
    systemTime += engine::Time::deltaTime();
    auto* r = render.get();
    if (!r) return;
    if (!r->material) r->material = std::make_shared<engine::Material>();
    const engine::Vector2 v = FlowDir(flowDirection);
    const float scale = waveScale != 0.0f ? 1.0f / waveScale : 0.0f;
    r->material->floats["_WaveDir.x"] = v.x;
    r->material->floats["_WaveDir.y"] = 1.0f;
    r->material->floats["_WaveDir.z"] = v.y;
    r->material->floats["_WaveDir.w"] = systemTime * flowSpeed * scale;
}

void TarnwickWater::Deserialize(const engine::Fields& f) {
    if (f.Has("render")) f.GetRef("render", render);
    f.Get("flowSpeed", flowSpeed);
    f.Get("waveScale", waveScale);
    f.Get("flowDirection", flowDirection);
}

void WaterEffect::Awake() {
    std::vector<engine::Transform*> stack{&transform()};
    while (!stack.empty()) {
        auto* t = stack.back();
        stack.pop_back();
        if (auto* ps = t->gameObject().GetComponent<engine::ParticleSystem>()) particles.push_back(ps);
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
}

void WaterEffect::Update() {
    // Level on the water whatever the hull's pitch and roll, while a particle shows.
    bool showing = false;
    for (const auto& r : particles)
        if (auto* ps = r.get(); ps && ps->gameObject().activeSelf()) showing = true;
    if (showing) {
        const float yaw = transform().eulerAngles().y;
        transform().SetEulerAngles({0.0f, yaw, 0.0f});
        const engine::Vector3 l = transform().localEulerAngles();
        transform().SetLocalEulerAngles({l.x, 0.0f, l.z});
    }
    const float dt = engine::Time::deltaTime();
    int due = 0;
    for (auto& p : pendingPlays) {
        p -= dt;
        if (p <= 0.0f) ++due;
    }
    pendingPlays.erase(std::remove_if(pendingPlays.begin(), pendingPlays.end(), [](float p) { return p <= 0.0f; }),
                       pendingPlays.end());
    for (int i = 0; i < due; ++i) PlayEffect();
}

void WaterEffect::SetEffectActive(bool b) {
    if (b) pendingPlays.push_back(0.33f);
    else StopEffect();
}

void WaterEffect::PlayEffect() {
    for (const auto& r : particles)
        if (auto* ps = r.get()) {
            ps->gameObject().SetActive(true);
            ps->Clear();
        }
}

void WaterEffect::StopEffect() {
    for (const auto& r : particles)
        if (auto* ps = r.get()) ps->gameObject().SetActive(false);
}

void RegisterImageEffectComponents(engine::ComponentRegistry& registry) {
    if (registry.Has("TarnwickBlur")) return;
    registry.Add<TarnwickBlur>("TarnwickBlur");
    registry.Add<FlipDark>("FlipDark");
    registry.Add<TarnwickBloom>("TarnwickBloom");
    registry.Add<TarnwickWater>("TarnwickWater");
    registry.Add<WaterEffect>("WaterEffect");
}
