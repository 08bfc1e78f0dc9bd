#pragma once
// Template components of the carrier planes and small scene helpers: a
// plane's direction arrow and range circle on the water, the own ship's
// plane-strike marker colours, a holder of materials and a ship viewer that
// runs a loading routine. RegisterPlaneViewComponents makes them (and the
// chase camera SmoothFllow) known to scenes and templates.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/FieldAdaptors.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Material;
}  // namespace engine

// On a plane model's "Arrow": colours the arrow and its circle, and keeps the
// circle flat on the water under the target, larger the farther the camera.
class FighterLine : public engine::Component {
public:
    static constexpr float maxRange = 250.0f;
    static constexpr float minScale = 2.0f;
    static constexpr float maxScale = 4.0f;

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> circleTrans;
    engine::Ref<engine::Renderer> circle;
    engine::Ref<engine::Renderer> arrow;
    // The colour last set, and whether the circle's sorting layer was set.
    engine::Color color{1, 1, 1, 1};
    bool layerSet = false;

    void SetColor(engine::Color col);
    void OnEnable() override;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("target", target); v("circleTrans", circleTrans); v("circle", circle); v("arrow", arrow);
    }
    void Deserialize(const engine::Fields& f) override;
};

// On the own-ship label's plane-strike marker: highlight when an enemy is in
// the far strike area, aim colours by whether the near strike can hit.
class AircraftMatSet : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    bool isFire = false;
    bool isNear = false;
    engine::Color aimLight{1.0f, 1.0f, 85.0f / 255.0f, 1.0f};
    engine::Color baseColor{0.0f, 1.0f, 85.0f / 255.0f, 1.0f};
    // As last applied: "_HighLightToggle", "_Color" and "_AimLight".
    float highLight = 0.0f;
    engine::Color shownColor{1, 1, 1, 1};
    engine::Color shownAimLight{1, 1, 1, 1};

    void SetAimRender(bool fire, bool near);
    void SetRender(bool targeted);
    template <class V> void Visit(V& v) {
        v("render", render); v("aimLight", engine::Bytes(aimLight)); v("baseColor", engine::Bytes(baseColor));
    }
    void Deserialize(const engine::Fields& f) override;
};

// Materials a scene or template keeps referenced; nothing else.
class Mats : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> mats;
    template <class V> void Visit(V& v) { v("mats", mats); }
    void Deserialize(const engine::Fields& f) override;
};

// A ship shown outside a battle: runs the loading routine it is given.
class TempViewShip : public engine::Component {
public:
    void LoadRealShip(engine::Routine loader);
};

void RegisterPlaneViewComponents(engine::ComponentRegistry& registry);
