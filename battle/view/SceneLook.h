#pragma once
// The look of a scene: water by the engine's quality level, the low-cost
// ocean, global shader parameters and keywords, the global light direction,
// and the time-of-day look (sky, fog, ambient light, sun and water) of a
// battle scene and of the lobby.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine { class ComponentRegistry; }

class QualityWater : public engine::Component {
public:
    engine::Ref<engine::GameObject> GIReflex;
    std::shared_ptr<engine::Material> HighQualityMaterial, LowQualityMaterial;
    int qlv = 0;
    void Start() override;
    void Update() override;
    void Match();
    template <class V> void Visit(V& v) {
        v("GIReflex", GIReflex); v("HighQualityMaterial", HighQualityMaterial);
        v("LowQualityMaterial", LowQualityMaterial);
    }
    void Deserialize(const engine::Fields& f) override;
};

class OptimizeWater : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    engine::Ref<engine::GameObject> opObj;
    void Start() override;
    template <class V> void Visit(V& v) { v("render", render); v("opObj", opObj); }
    void Deserialize(const engine::Fields& f) override;
};

class GlobalShader : public engine::Component {
public:
    std::shared_ptr<engine::Texture> lightMap;
    float worldSizeX = 1000.0f, worldSizeY = 1000.0f;
    void Awake() override;
    template <class V> void Visit(V& v) {
        v("lightMap", lightMap); v("worldSizeX", worldSizeX); v("worldSizeY", worldSizeY);
    }
    void Deserialize(const engine::Fields& f) override;
};

class LightSet : public engine::Component {
public:
    engine::Ref<engine::Light> DirLight;
    void FixedUpdate() override;
    template <class V> void Visit(V& v) { v("DirLight", DirLight); }
    void Deserialize(const engine::Fields& f) override;
};

// One look, edited in the scene.
struct SceneChangeOp {
    std::shared_ptr<engine::Material> waterMat;
    std::shared_ptr<engine::Material> skyMat;
    engine::Vector3 lightDir;  // Euler angles, degrees
    engine::Color fogColor;
    engine::Color lightColor;
    float lightIntensity = 1.0f;
    engine::Color ambientColor;
    template <class V> void Visit(V& v) {
        v("waterMat", waterMat); v("skyMat", skyMat); v("lightDir", lightDir); v("fogColor", fogColor);
        v("lightColor", lightColor); v("lightIntensity", lightIntensity); v("ambientColor", ambientColor);
    }
};

class SceneChange : public engine::Component {
public:
    std::vector<SceneChangeOp> sceneOps;
    engine::Ref<engine::Renderer> waterRender;
    engine::Ref<engine::ReflectionProbe> probe;
    engine::Ref<engine::Light> DirLight;
    bool changeOnStart = true;

    // 21..23 and 0..3 night (1), 4..11 morning (0), 12..20 afternoon (2).
    static int IndexForHour(int hour);
    void Start() override;
    void ChangeScene(int sIndex);
    template <class V> void Visit(V& v) {
        v("sceneOps", sceneOps); v("waterRender", waterRender); v("probe", probe); v("DirLight", DirLight);
        v("changeOnStart", changeOnStart);
    }
    void Deserialize(const engine::Fields& f) override;
};

// The lobby's look: 1 before one o'clock in the afternoon, else 0.
class OutsideScene : public engine::Component {
public:
    std::vector<SceneChangeOp> sceneOps;
    engine::Ref<engine::Renderer> waterRender;
    engine::Ref<engine::Light> DirLight;
    engine::Ref<engine::ReflectionProbe> probe;
    engine::Ref<engine::GameObject> opObj;

    static int IndexForHour(int hour) { return hour < 13 ? 1 : 0; }
    void Start() override;
    void ChangeScene(int idx);
    template <class V> void Visit(V& v) {
        v("sceneOps", sceneOps); v("waterRender", waterRender); v("DirLight", DirLight); v("probe", probe);
        v("opObj", opObj);
    }
    void Deserialize(const engine::Fields& f) override;
};

// The local hour of a server timestamp, as the lobby's date conversion gives it:
// the device's time-zone offset at 1970-01-01 00:00 added to the seconds.
int LocalHourOf(std::int64_t unixSeconds);

void RegisterSceneLookComponents(engine::ComponentRegistry& registry);
