/*
 * Sets a scene's water, sky, fog, light and global shader state from values held by the
 * components. SceneChange and OutsideScene turn the local hour of the game's clock into an index
 * of sceneOps, and their ChangeScene passes the chosen look to ApplyLook and gives the water a
 * copy of the look's material. The copy matters because its shader or floats are changed
 * afterwards, and the look's own material must keep its values. QualityWater instead polls the
 * engine's quality level, and LightSet republishes the light's direction at every fixed step.
 */
#include "battle/view/SceneLook.h"

#include <ctime>

#include "battle/view/ImageEffects.h"
#include "core/GameTime.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Transform.h"

namespace {

constexpr const char* kOceanLow = "Tarnwick/TarnwickOceanLow";

// Sky, fog, ambient light and the sun's direction and colour of one look.
void ApplyLook(const SceneChangeOp& op, engine::Light* light) {
    engine::RenderSettings::SetSkybox(op.skyMat);
    engine::RenderSettings::SetFogColor(op.fogColor);
    engine::RenderSettings::SetAmbientLight(op.ambientColor);
    // Sky, fog and ambient light are set even when the scene has no light. The light's intensity
    // is not touched here; OutsideScene sets it itself after this call.
    if (light) {
        light->transform().SetEulerAngles(op.lightDir);
        light->color = op.lightColor;
    }
}

int ServerLocalHour() { return LocalHourOf(GameTime::getTime()); }

}  // namespace

int LocalHourOf(std::int64_t unixSeconds) {
    // The zone's offset on that day (summer time included), not a fixed one.
    return GameTime::GetTimeFromSec(unixSeconds).tm_hour;
}

// --- water by quality level --------------------------------------------------------------------

void QualityWater::Start() {
    // Match reads qlv, so the level is stored first. Update then does nothing until the engine
    // reports another level.
    qlv = engine::QualitySettings::GetQualityLevel();
    Match();
}

void QualityWater::Update() {
    const int level = engine::QualitySettings::GetQualityLevel();
    if (level == qlv) return;
    qlv = level;
    Match();
}

void QualityWater::Match() {
    // Level 3 and up: the object is on and the high material is used. Level 2: the object is off,
    // but the material is still the high one. Level 1 and below: the object is off and the low
    // material is used.
    if (auto* g = GIReflex.get()) g->SetActive(qlv > 2);
    auto* r = GetComponent<engine::Renderer>();
    if (qlv > 2) {
        if (r && HighQualityMaterial) r->material = HighQualityMaterial;
        return;
    }
    if (auto* refl = GetComponent<TarnwickReflection>()) refl->m_TextureSize = 128;
    const auto& m = qlv > 1 ? HighQualityMaterial : LowQualityMaterial;
    // With no material set for the level, the renderer keeps the one it has.
    if (r && m) r->material = m;
}

void QualityWater::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- low-cost ocean ----------------------------------------------------------------------------------

void OptimizeWater::Start() {
    auto* r = render.get();
    if (!r) return;
    // The shader is changed on a copy, since other renderers may hold the same material. A
    // renderer without a material starts from a new one.
    auto copy = r->material ? std::make_shared<engine::Material>(*r->material) : std::make_shared<engine::Material>();
    if (auto low = engine::Shader::Find(kOceanLow)) {
        copy->SetShader(low);
        // The copy is put on only when the shader was found; otherwise the water keeps its
        // material, though opObj still goes off below.
        r->material = copy;
    }
    if (auto* o = opObj.get()) o->SetActive(false);
}

void OptimizeWater::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- global shader state -----------------------------------------------------------------------------

void GlobalShader::Awake() {
    // Keywords are global and outlive this object, so each branch switches one on and its opposite
    // off. Otherwise both could be on after a scene with a light map is followed by one without.
    if (lightMap) {
        engine::Shader::SetGlobalTexture("_LightGlobalMap", lightMap);
        engine::Shader::SetGlobalFloat("_globalSizeX", worldSizeX);
        engine::Shader::SetGlobalFloat("_globalSizeY", worldSizeY);
        engine::Shader::EnableKeyword("GLOBAL_LIGHTMAP_ON");
        engine::Shader::DisableKeyword("GLOBAL_LIGHTMAP_OFF");
    } else {
        engine::Shader::EnableKeyword("GLOBAL_LIGHTMAP_OFF");
        engine::Shader::DisableKeyword("GLOBAL_LIGHTMAP_ON");
    }
    engine::Shader::EnableKeyword("GLOBAL_SETTING_HIGH");
    engine::Shader::DisableKeyword("GLOBAL_SETTING_LOW");
}

void GlobalShader::Deserialize(const engine::Fields& f) { f.Read(*this); }

void LightSet::FixedUpdate() {
    auto* l = DirLight.get();
    if (!l) return;
    // Negated so that the vector points towards the light: one shining straight down has forward
    // (0, -1, 0) and gives (0, 1, 0). The fourth component is 0 because this is a direction, not a
    // point.
    const engine::Vector3 d = -l->transform().forward();
    engine::Shader::SetGlobalVector("_GlobalLightDir", {d.x, d.y, d.z, 0.0f});
}

void LightSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- battle scene look ---------------------------------------------------------------------------------

int SceneChange::IndexForHour(int hour) {
    if (hour >= 21 || hour <= 3) return 1;
    if (hour >= 4 && hour <= 11) return 0;
    return 2;
}

void SceneChange::Start() {
    if (changeOnStart) ChangeScene(IndexForHour(ServerLocalHour()));
}

void SceneChange::ChangeScene(int sIndex) {
    // An index past the end changes nothing, while a negative one falls back to the first look.
    // With two looks, for example, the afternoon's index 2 leaves the scene as it stands.
    if (sceneOps.empty() || sIndex >= static_cast<int>(sceneOps.size())) return;
    if (sIndex < 0) sIndex = 0;
    const SceneChangeOp& op = sceneOps[static_cast<size_t>(sIndex)];
    if (auto* w = waterRender.get(); w && op.waterMat) {
        // Copied from the look each time, not from the water's current material, so repeated
        // changes do not build on each other.
        auto copy = std::make_shared<engine::Material>(*op.waterMat);
        if (auto low = engine::Shader::Find(kOceanLow)) copy->SetShader(low);
        w->material = copy;
    }
    if (auto* p = probe.get()) {
        p->gameObject().SetActive(true);
        p->RenderProbe();
    }
    ApplyLook(op, DirLight.get());
}

void SceneChange::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- lobby scene look ------------------------------------------------------------------------------------

void OutsideScene::Start() { ChangeScene(IndexForHour(ServerLocalHour())); }

void OutsideScene::ChangeScene(int idx) {
    auto* w = waterRender.get();
    // Stricter than SceneChange: without a water renderer, or with a negative index, not even the
    // sky changes.
    if (!w || sceneOps.empty() || idx < 0 || idx >= static_cast<int>(sceneOps.size())) return;
    const SceneChangeOp& op = sceneOps[static_cast<size_t>(idx)];
    ApplyLook(op, DirLight.get());
    if (auto* l = DirLight.get()) l->intensity = op.lightIntensity;
    // A look without a water material leaves the water as it is.
    auto copy = op.waterMat ? std::make_shared<engine::Material>(*op.waterMat) : nullptr;
    // Android gets the low-cost shader and no opObj, and its probe is left alone. Elsewhere the
    // look's own shader stays, and the probe renders after ApplyLook has set the new sky.
    if (engine::SystemInfo::platform() == engine::RuntimePlatform::Android) {
        if (auto low = engine::Shader::Find(kOceanLow); low && copy) copy->SetShader(low);
        if (auto* o = opObj.get()) o->SetActive(false);
    } else {
        if (auto* p = probe.get()) {
            p->gameObject().SetActive(true);
            p->RenderProbe();
        }
        if (auto* o = opObj.get()) o->SetActive(true);
    }
    if (!copy) return;
    // The ship display's size marks stay those of the current water.
    const auto& cur = w->material;
    // cur refers to the renderer's own pointer, so both sizes must be read before the material is
    // replaced below.
    copy->SetFloat("_shipSizeY", cur ? cur->GetFloat("_shipSizeY") : 0.0f);
    copy->SetFloat("_shipSizeX", cur ? cur->GetFloat("_shipSizeX") : 0.0f);
    w->material = copy;
}

void OutsideScene::Deserialize(const engine::Fields& f) { f.Read(*this); }

void RegisterSceneLookComponents(engine::ComponentRegistry& registry) {
    // One name stands for the whole group, so a second call adds nothing.
    if (registry.Has("QualityWater")) return;
    registry.Add<QualityWater>("QualityWater");
    registry.Add<OptimizeWater>("OptimizeWater");
    registry.Add<GlobalShader>("GlobalShader");
    registry.Add<LightSet>("LightSet");
    registry.Add<SceneChange>("SceneChange");
    registry.Add<OutsideScene>("OutsideScene");
}
