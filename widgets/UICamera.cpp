/*
 * Keeps the enabled UI cameras in the order they were enabled and serves screen-to-ray queries
 * from the first one whose engine camera is alive and active, so every lookup depends on the list
 * that OnEnable and OnDisable maintain.
 */
#include "widgets/UICamera.h"

#include <algorithm>

namespace widgets {

// --- UICamera ------------------------------------------------------------------

static std::vector<UICamera*>& CamList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<UICamera*>();
    return v;
}
const std::vector<UICamera*>& UICamera::list() { return CamList(); }
void UICamera::OnEnable() { CamList().push_back(this); }
void UICamera::OnDisable() { std::erase(CamList(), this); }
UICamera* UICamera::first() {
    for (UICamera* c : CamList())
        if (engine::IsAlive(c) && c->camera() && c->camera()->isActiveAndEnabled()) return c;
    return nullptr;
}
engine::Camera* UICamera::mainCamera() {
    UICamera* c = first();
    return c ? c->camera() : nullptr;
}
engine::Ray UICamera::ScreenPointToRay(Vector2 s) {
    if (engine::Camera* cam = mainCamera()) return cam->ScreenPointToRay({s.x, s.y, 0});
    // With no usable camera, the ray starts one unit before the point on z and runs along +z.
    return {EventSystem::ScreenToWorld(s) + Vector3{0, 0, -1}, {0, 0, 1}};
}

}  // namespace widgets
