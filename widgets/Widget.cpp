#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"
#include "widgets/Panel.h"

namespace widgets {

Vector2 PivotOffset(Pivot p) {
    switch (p) {
        case Pivot::TopLeft: return {0, 1};
        case Pivot::Top: return {0.5f, 1};
        case Pivot::TopRight: return {1, 1};
        case Pivot::Left: return {0, 0.5f};
        case Pivot::Center: return {0.5f, 0.5f};
        case Pivot::Right: return {1, 0.5f};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::Bottom: return {0.5f, 0};
        case Pivot::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

Box Box::Intersect(const Box& o) const {
    return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

// --- UIRect ------------------------------------------------------------------

UIRect* UIRect::parentRect() const {
    for (GameObject* g = gameObject().parentObject(); g; g = g->parentObject())
        if (auto* r = g->GetComponent<UIRect>()) return r;
    return nullptr;
}

float UIRect::finalAlpha() const {
    float a = alpha();
    // A panel on the same object as a widget scales it too.
    if (auto* p = GetComponent<Panel>(); p && p != static_cast<const UIRect*>(this)) a *= p->alpha();
    for (UIRect* r = parentRect(); r; r = r->parentRect()) {
        a *= r->alpha();
        if (auto* p = r->GetComponent<Panel>(); p && p != r) a *= p->alpha();
    }
    return a;
}

// --- Widget ------------------------------------------------------------------

static std::vector<Widget*>& WidgetList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<Widget*>();
    return v;
}
// Disabled widgets leave a hole in the list, closed up on the next read or
// once holes are half the list: tearing down a long list stays linear and
// the enable order is kept.
static std::size_t g_holes = 0;
void Widget::CloseHoles() {
    auto& v = WidgetList();
    if (g_holes == 0) return;
    std::size_t out = 0;
    for (Widget* w : v)
        if (w) v[out++] = w;
    v.resize(out);
    for (std::size_t i = 0; i < v.size(); ++i) v[i]->slot_ = i;
    g_holes = 0;
}
const std::vector<Widget*>& Widget::all() {
    CloseHoles();
    return WidgetList();
}

// The touch areas may have kept a pointer to it.
Widget::~Widget() { EventSystem::Invalidate(); }

void Widget::OnEnable() {
    auto& v = WidgetList();
    slot_ = v.size();
    v.push_back(this);
    EventSystem::Invalidate();
}

void Widget::OnDisable() {
    auto& v = WidgetList();
    if (slot_ < v.size() && v[slot_] == this) {
        v[slot_] = nullptr;
        if (++g_holes * 2 > v.size()) CloseHoles();
    }
    slot_ = static_cast<std::size_t>(-1);
    EventSystem::Invalidate();
}

Box Widget::localRect() const {
    Vector2 po = pivotOffset();
    float x0 = -po.x * static_cast<float>(width), y0 = -po.y * static_cast<float>(height);
    return {x0, y0, x0 + static_cast<float>(width), y0 + static_cast<float>(height)};
}

void Widget::worldCorners(Vector3 out[4]) const {
    Box b = localRect();
    const engine::Transform& t = transform();
    out[0] = t.TransformPoint({b.xMin, b.yMin, 0});
    out[1] = t.TransformPoint({b.xMin, b.yMax, 0});
    out[2] = t.TransformPoint({b.xMax, b.yMax, 0});
    out[3] = t.TransformPoint({b.xMax, b.yMin, 0});
}

Panel* Widget::panel() const { return GetComponentInParent<Panel>(); }

void Widget::Deserialize(const engine::Fields& f) { f.Read(*this); }

Box CalculateRelativeBounds(const engine::Transform& space, const engine::Transform& t, bool includeSelf) {
    bool any = false;
    Box b;
    // One inverse of the space for every corner (the same sums as a point at a time).
    std::optional<engine::Matrix4x4> toSpace;
    for (Widget* w : t.gameObject().GetComponentsInChildren<Widget>()) {
        if (!includeSelf && &w->gameObject() == &t.gameObject()) continue;
        if (!w->enabled()) continue;
        Vector3 c[4];
        w->worldCorners(c);
        if (!toSpace) toSpace = space.worldToLocalMatrix();
        for (const Vector3& p : c) {
            const Vector3 l = toSpace->MultiplyPoint3x4(p);
            if (!any) {
                b = {l.x, l.y, l.x, l.y};
                any = true;
            }
            b.xMin = std::min(b.xMin, l.x);
            b.yMin = std::min(b.yMin, l.y);
            b.xMax = std::max(b.xMax, l.x);
            b.yMax = std::max(b.yMax, l.y);
        }
    }
    return b;
}

}  // namespace widgets
