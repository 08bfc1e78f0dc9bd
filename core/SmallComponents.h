#pragma once
// Small scene components placed by the authored scenes and templates.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

// Keeps its object across scene loads.
class DoNotDis : public engine::Component {
public:
    void Start() override;
};

// Keeps its object (a background) across scene loads.
class UnloadBg : public engine::Component {
public:
    void Start() override;
};

// Keeps `rotTrans` upright in world space every frame.
class RotKeep : public engine::Component {
public:
    engine::Ref<engine::Transform> rotTrans;
    template <class V> void Visit(V& v) { v("rotTrans", rotTrans); }
    void Deserialize(const engine::Fields& f) override;
    void LateUpdate() override;
};

// Kept on the objects that resource bundles are built from; it does nothing in the game.
class CreateBundle : public engine::Component {};
