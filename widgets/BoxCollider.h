#pragma once
// The touch area of an object, and 3D rays against those areas.
#include <cstddef>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widget.h"

namespace widgets {

// Catches touches over its box (centre and size in the object's space; a
// zero size takes the widget on the same object). Also answers 3D rays.
class BoxCollider : public engine::Component {
public:
    AreaPoint<Vector3> center;
    AreaPoint<Vector3> size;
    AreaField<bool> isTrigger{false};
    // A scroll view's own area: it lies under everything of its panel (the
    // rows over it take their touches, the gaps between them come to it).
    // Set before the area is first used, or followed by EventSystem::Invalidate.
    bool behindContent = false;

    // The touch area in the object's space.
    Box localBox() const;
    ~BoxCollider() override;
    void OnEnable() override;
    void OnDisable() override;
    template <class V> void Visit(V& v) { v("center", center); v("size", size); v("isTrigger", isTrigger); }
    void Deserialize(const engine::Fields& f) override;
    static const std::vector<BoxCollider*>& all();

    // Its place in all(); out of range while disabled.
    std::size_t listIndex() const { return slot_; }

private:
    std::size_t slot_ = static_cast<std::size_t>(-1);
};

// A collider fitted to the object's widget.
BoxCollider* AddCollider(GameObject* go);

struct RaycastHit3D {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};
// Nearest collider along the ray whose object's layer is in the mask (the
// collider's box taken as a box with that depth; zero depth: a flat face).
bool Raycast3D(const engine::Ray& ray, float maxDistance, int layerMask, RaycastHit3D& hit);

}  // namespace widgets
