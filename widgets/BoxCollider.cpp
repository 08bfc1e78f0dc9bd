/*
 * Keeps the list of enabled touch areas and casts 3D rays against it. Enabling a collider appends
 * it and disabling takes it out, with each collider remembering its own place, and both tell the
 * event system that its areas are out of date. TouchOff and TouchOn work through the same
 * enabling, so a switched-off subtree also stops answering rays.
 */
#include "widgets/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"
#include "widgets/TouchOff.h"

namespace widgets {

// --- BoxCollider ---------------------------------------------------------------

static std::vector<BoxCollider*>& ColliderList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<BoxCollider*>();
    return v;
}
const std::vector<BoxCollider*>& BoxCollider::all() { return ColliderList(); }

BoxCollider::~BoxCollider() { EventSystem::Invalidate(); }

void BoxCollider::OnEnable() {
    auto& v = ColliderList();
    slot_ = v.size();
    v.push_back(this);
    transform().Watch();
    EventSystem::Invalidate();
}

void BoxCollider::OnDisable() {
    auto& v = ColliderList();
    // The slot is checked against the list first, so a collider that is not listed erases nobody
    // else.
    if (slot_ < v.size() && v[slot_] == this) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(slot_));
        // Erasing keeps the enabling order, so later colliders move down one: taking A out of A,
        // B, C leaves B at 0 and C at 1.
        for (std::size_t i = slot_; i < v.size(); ++i) v[i]->slot_ = i;
    }
    slot_ = static_cast<std::size_t>(-1);
    transform().Unwatch();
    EventSystem::Invalidate();
}

Box BoxCollider::localBox() const {
    if (size.x == 0 && size.y == 0)
        if (auto* w = GetComponent<Widget>()) return w->localRect();
    // Centre 10 and width 40 span -10 to 30. A zero size with no widget shrinks to the centre
    // point.
    return {center.x - size.x / 2, center.y - size.y / 2, center.x + size.x / 2, center.y + size.y / 2};
}

void BoxCollider::Deserialize(const engine::Fields& f) { f.Read(*this); }

BoxCollider* AddCollider(GameObject* go) {
    if (!go) return nullptr;
    if (auto* c = go->GetComponent<BoxCollider>()) return c;
    return go->AddComponent<BoxCollider>();
}

std::vector<engine::Ref<BoxCollider>> TouchOff(GameObject* root) {
    std::vector<engine::Ref<BoxCollider>> off;
    if (!root) return off;
    // Only colliders that were on are noted, so TouchOn does not wake one that was already off.
    for (BoxCollider* c : root->GetComponentsInChildren<BoxCollider>(true))
        if (c->enabled()) {
            c->SetEnabled(false);
            off.emplace_back(c);
        }
    return off;
}

void TouchOn(std::vector<engine::Ref<BoxCollider>>& off) {
    for (auto& c : off)
        if (c) c->SetEnabled(true);
    off.clear();
}

bool Raycast3D(const engine::Ray& ray, float maxDistance, int layerMask, RaycastHit3D& hit) {
    bool found = false;
    float best = maxDistance;
    for (BoxCollider* c : ColliderList()) {
        if (!engine::IsAlive(c) || c->gameObject().destroyPending()) continue;
        const int layer = c->gameObject().layer;
        // The range test keeps the shift inside the mask's 32 bits.
        if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
        const engine::Matrix4x4 w2l = c->transform().worldToLocalMatrix();
        const Vector3 o = w2l.MultiplyPoint3x4(ray.origin);
        // The direction is not normalised, so one t marks the same point in local and world space.
        const Vector3 d = w2l.MultiplyVector(ray.direction);
        const Box b = c->localBox();
        const float lo[3] = {b.xMin, b.yMin, c->center.z - c->size.z / 2};
        const float hi[3] = {b.xMax, b.yMax, c->center.z + c->size.z / 2};
        const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
        // Starting t0 at 0 drops boxes behind the origin; a ray that starts inside a box hits at
        // distance 0.
        float t0 = 0, t1 = std::numeric_limits<float>::max();
        bool ok = true;
        for (int a = 0; a < 3 && ok; ++a) {
            // A ray parallel to these two faces cannot be divided by its direction; it passes only
            // if its origin lies between them.
            if (std::fabs(dd[a]) < 1e-9f) {
                ok = oo[a] >= lo[a] && oo[a] <= hi[a];
                continue;
            }
            float ta = (lo[a] - oo[a]) / dd[a], tb = (hi[a] - oo[a]) / dd[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            // Spans of 2 to 5 on x and 4 to 9 on y leave 4 to 5; a z span of 6 to 7 then misses.
            // Equality must pass, since a flat face has t0 equal to t1.
            ok = t0 <= t1;
        }
        if (!ok) continue;
        const Vector3 local = o + d * t0;
        const Vector3 world = c->transform().TransformPoint(local);
        const float dist = (world - ray.origin).magnitude();
        // Distance is taken in world space, so scaled objects compare fairly. On a tie the
        // collider enabled later wins.
        if (dist <= best) {
            best = dist;
            hit = {c, world, dist};
            found = true;
        }
    }
    return found;
}

}  // namespace widgets
