/*
 * Drives the look of a plane's arrow and range circle and of the plane-strike marker by writing
 * colours and toggles into their renderers' materials, and registers these components by name.
 * FighterLine places and sizes its circle on every Update, while AircraftMatSet changes its
 * material only when SetRender is called.
 */
#include "battle/view/PlaneViewComponents.h"

#include <cmath>
#include <string>

#include "battle/view/CameraFllow.h"
#include "battle/view/ViewCommon.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Transform.h"

namespace {

// Gives a renderer without a material a new one, so a colour set early is not lost; null comes
// back only for a null renderer. The material is held by shared pointer, so a write through it
// shows wherever else it is used.
engine::Material* MaterialOf(engine::Renderer* r) {
    if (!r) return nullptr;
    if (!r->material) r->material = std::make_shared<engine::Material>();
    return r->material.get();
}

}  // namespace

// --- arrow and range circle -------------------------------------------------------------------

void FighterLine::SetColor(engine::Color col) {
    color = col;
    if (auto* m = MaterialOf(arrow.get())) m->SetColor("_Color", col);
    if (auto* m = MaterialOf(circle.get())) m->SetColor("_Color", col);
}

void FighterLine::OnEnable() {
    if (layerSet) return;
    // The circle draws with the particles, over the water.
    if (auto* r = circle.get()) {
        r->SetSortingLayerName("Particles");
        // Set only once a circle was found, so a missing one is tried again at the next enable.
        layerSet = true;
    }
}

void FighterLine::Update() {
    auto* t = target.get();
    auto* c = circleTrans.get();
    if (!t || !c) return;
    const engine::Vector3 tp = t->transform().position();
    c->transform().SetPosition({tp.x, 0.5f, tp.z});
    float dist = 0.0f;
    if (auto* cam = engine::Camera::main()) dist = (cam->transform().position() - tp).magnitude();
    // Without a main camera the distance stays 0 and the scale is 2. At 125 units the ratio is 0.5
    // and the scale 3; from 250 units on it stays at 4.
    float s = engine::Mathf::Lerp(minScale, maxScale, engine::Mathf::Clamp01(dist / maxRange));
    // Undo the scale the target gets from its parents.
    const float world = t->transform().lossyScale().x;
    // Local over world scale is the inverse of what the parents contribute: local 1 and world 2
    // give 0.5. A world scale of 0 would divide by zero, so the factor is then 1.
    const float k = world != 0.0f ? t->transform().localScale().x / world : 1.0f;
    if (std::isfinite(k)) s *= k;
    // A scale that is not finite is skipped and the circle keeps its previous one.
    if (std::isfinite(s)) c->transform().SetLocalScale({s, s, s});
    c->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
}

void FighterLine::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- plane-strike marker ------------------------------------------------------------------------

void AircraftMatSet::SetAimRender(bool fire, bool near) {
    isFire = fire;
    isNear = near;
}

// The highlight follows targeted alone. Without fire both colours are the base; with it, near puts
// aimLight in "_AimLight" and far puts it in "_Color".
void AircraftMatSet::SetRender(bool targeted) {
    highLight = targeted ? 1.0f : 0.0f;
    if (!isFire) {
        shownColor = baseColor;
        shownAimLight = baseColor;
    } else if (isNear) {
        shownColor = baseColor;
        shownAimLight = aimLight;
    } else {
        shownColor = aimLight;
        shownAimLight = baseColor;
    }
    // The shown values above are already updated, so they hold even when there is no renderer to
    // write to.
    auto* m = MaterialOf(render.get());
    if (!m) return;
    m->SetFloat("_HighLightToggle", highLight);
    m->SetColor("_Color", shownColor);
    m->SetColor("_AimLight", shownAimLight);
}

void AircraftMatSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- small helpers --------------------------------------------------------------------------------

void Mats::Deserialize(const engine::Fields& f) { f.Read(*this); }

void TempViewShip::LoadRealShip(engine::Routine loader) { StartCoroutine(std::move(loader)); }

void RegisterPlaneViewComponents(engine::ComponentRegistry& registry) {
    registry.Add<FighterLine>("FighterLine");
    registry.Add<AircraftMatSet>("AircraftMatSet");
    registry.Add<Mats>("Mats");
    registry.Add<TempViewShip>("TempViewShip");
    registry.Add<SmoothFllow>("SmoothFllow");
}
