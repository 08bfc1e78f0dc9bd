/*
 * Converts points between world, viewport and screen space and finds the live cameras. Enabling a
 * camera puts its pointer in a process-wide list, and disabling or destroying it takes the pointer
 * out. main() reads that list, while allCameras() walks the scene trees. World and screen points
 * convert through viewport space, with pixelRect() linking viewport and pixels, and aspect() and
 * TanHalfFov() describing the lens.
 */
#include "engine/Camera.h"

#include <bit>
#include <cmath>

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/Registry.h"

namespace engine {

namespace {
// The enabled cameras, in the order they were enabled; few at any time.
// Never destroyed: cameras still leave it while the engine tears down at exit.
std::vector<Camera*>& LiveCameras() {
    static auto& live = *new std::vector<Camera*>();
    return live;
}
// Does nothing when the camera is not listed, so enable, disable and the destructor can all call
// it unchecked.
void Forget(Camera* c) {
    auto& live = LiveCameras();
    for (auto it = live.begin(); it != live.end(); ++it)
        if (*it == c) {
            live.erase(it);
            return;
        }
}
}  // namespace

void Camera::OnEnable() {
    // Taking it out first keeps one entry per camera; a duplicate would look like a second main
    // camera to main().
    Forget(this);
    LiveCameras().push_back(this);
}
void Camera::OnDisable() { Forget(this); }
// A pointer left behind here would be dereferenced by the next main().
Camera::~Camera() { Forget(this); }

// Depth first, parents before children; an inactive object hides its whole subtree.
static void CollectCams(GameObject* g, std::vector<Camera*>& out) {
    if (!g->activeInHierarchy()) return;
    for (Camera* c : g->GetComponents<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    for (auto& ch : g->children()) CollectCams(ch.get(), out);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    // Loaded scenes come first and the kept scene last; main() relies on this order to settle
    // ties.
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        for (GameObject* r : SceneManager::GetSceneAt(i)->GetRootGameObjects()) CollectCams(r, out);
    for (auto& r : St().keep->GetRootGameObjects()) CollectCams(r, out);
    return out;
}

static bool InLoadedScene(const GameObject& g) {
    const Scene* sc = g.scene();
    if (!sc) return false;
    if (sc == St().keep.get()) return true;
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i) == sc) return true;
    return false;
}

Camera* Camera::main() {
    Camera* found = nullptr;
    for (Camera* c : LiveCameras()) {
        // Checked again although the list holds enabled cameras: an object turns inactive before
        // its components get OnDisable. The tag is read here, so retagging needs no bookkeeping.
        if (!c->isActiveAndEnabled() || c->gameObject().tag != "MainCamera") continue;
        if (!InLoadedScene(c->gameObject())) continue;
        if (found) {
            // Two at once: the first in scene order wins, as the walk finds it.
            for (Camera* w : allCameras())
                if (w->gameObject().tag == "MainCamera") return w;
            return nullptr;
        }
        found = c;
    }
    return found;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 screen gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
// The cast drops the fraction: a quarter of 1366 pixels is 341.5 and gives 341.
int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }
float Camera::aspect() const {
    if (fixedAspect > 0) return fixedAspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The point conversions below work from the transform and lens fields and do not read this matrix.
Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    // Camera space looks down -z, as the projection expects.
    Matrix4x4 flip;
    flip.at(2, 2) = -1;
    return flip * transform().worldToLocalMatrix();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    if (orthographic) {
        // The size is a half height: 5 with an aspect of 2 spans -10..10 by -5..5.
        float hh = orthographicSize, hw = orthographicSize * aspect();
        return Matrix4x4::Ortho(-hw, hw, -hh, hh, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

float Camera::TanHalfFov() const {
    // fieldOfView is a public field with no setter, so a change is noticed by comparing its bits.
    // The kept flag covers the first call, as the initial key 0 is also the bits of 0.0f.
    const auto bits = std::bit_cast<std::uint32_t>(fieldOfView);
    if (!tanHalfFovKept_ || bits != tanHalfFovOf_) {
        tanHalfFov_ = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        tanHalfFovOf_ = bits;
        tanHalfFovKept_ = true;
    }
    return tanHalfFov_;
}

// Viewport points from camera-local points (+z ahead), without scale.
Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector3 l = Quaternion::Inverse(transform().rotation()) * (p - transform().position());
    if (orthographic) {
        float hh = orthographicSize, hw = orthographicSize * aspect();
        return {l.x / hw * 0.5f + 0.5f, l.y / hh * 0.5f + 0.5f, l.z};
    }
    const float t = TanHalfFov();
    // Stands in for a zero depth in the division only; the returned z stays 0. Points behind the
    // camera divide by a negative depth and come out mirrored, so callers need the sign of z.
    float z = l.z != 0 ? l.z : 1e-6f;
    // With a 90 degree view (t = 1) and an aspect of 2, local (4, 1, 2) gives (1, 0.75, 2).
    return {l.x / (z * t * aspect()) * 0.5f + 0.5f, l.y / (z * t) * 0.5f + 0.5f, l.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 l;
    if (orthographic) {
        float hh = orthographicSize, hw = orthographicSize * aspect();
        l = {(v.x - 0.5f) * 2 * hw, (v.y - 0.5f) * 2 * hh, v.z};
    } else {
        const float t = TanHalfFov();
        // Undoes WorldToViewportPoint: (1, 0.75, 2) with t = 1 and an aspect of 2 gives local (4,
        // 1, 2) again. At z = 0 every point falls on the camera itself.
        l = {(v.x - 0.5f) * 2 * v.z * t * aspect(), (v.y - 0.5f) * 2 * v.z * t, v.z};
    }
    return transform().position() + transform().rotation() * l;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty rect gives 0 instead of a division by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return {onNear, transform().forward().normalized()};
    // The ray starts on the near plane and points away from the camera's position, which needs a
    // near plane away from 0.
    return {onNear, (onNear - transform().position()).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace engine
