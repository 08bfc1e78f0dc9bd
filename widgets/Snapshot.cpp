/*
 * Lists the widgets that can be seen, with their screen rectangles, and writes them as text.
 * VisibleWidgets first gathers the top transforms of the active UI cameras and roots, then filters
 * and measures the registered widgets, and sorts what is left. SceneCamera decides for a widget
 * which of two ways it is measured: through the scene's main camera, or in UI world space cut by
 * its panel's clip. Snapshot formats that list and adds the covering picture, if there is one, as
 * the last line.
 */
#include "widgets/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/EventSystem.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/UICamera.h"
#include "widgets/Widget.h"

namespace widgets {

namespace {

const engine::Transform* Top(const engine::Transform* t) {
    while (t->parent()) t = t->parent();
    return t;
}

// The camera that draws a widget placed in the scene rather than under a UI
// root (a ship's label over its ship): the scene's main camera. Null for the
// widgets of a UI root, a UI camera or a tree on the UI layer (the framework's
// dialogs), and when there is neither to tell them apart.
engine::Camera* SceneCamera(const Widget& w, const std::vector<const engine::Transform*>& uiTops) {
    if (uiTops.empty()) return nullptr;
    const engine::Transform* top = Top(&w.transform());
    // Sharing a top transform with an active UI camera or root makes a widget part of the UI,
    // however deep it lies.
    if (std::find(uiTops.begin(), uiTops.end(), top) != uiTops.end()) return nullptr;
    if (top->gameObject().layer == UI_LAYER) return nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!cam || cam->GetComponent<UICamera>()) return nullptr;
    return cam;
}

}  // namespace

// The items hold plain pointers to the widgets and do not keep them alive, so use the list before
// widgets are destroyed.
std::vector<SnapshotItem> VisibleWidgets() {
    struct Keyed {
        EventSystem::DrawKey key;
        int depth;
        std::size_t seq;
        SnapshotItem item;
    };
    std::vector<Keyed> list;
    std::size_t seq = 0;
    std::vector<const engine::Transform*> uiTops;
    for (UICamera* u : UICamera::list())
        if (engine::IsAlive(u) && u->isActiveAndEnabled()) uiTops.push_back(Top(&u->transform()));
    for (Root* r : Root::list())
        if (engine::IsAlive(r) && r->isActiveAndEnabled()) uiTops.push_back(Top(&r->transform()));
    for (Widget* w : Widget::all()) {
        // Counted before the filters, so seq is the widget's place in Widget::all() and settles
        // ties between equal key and depth.
        ++seq;
        // The alive test must come first, since the tests after it already call into the widget.
        if (!engine::IsAlive(w) || w->gameObject().destroyPending() || !w->isActiveAndEnabled()) continue;
        const float a = w->finalAlpha();
        if (a <= 0.001f || w->width <= 0 || w->height <= 0) continue;
        Vector3 c[4];
        w->worldCorners(c);
        Vector2 s0, s1;
        engine::Camera* sceneCam = SceneCamera(*w, uiTops);
        if (engine::Camera* cam = sceneCam) {
            // Seen through the scene's camera: its corners on the screen; behind it, not seen.
            bool behind = false;
            for (Vector3& p : c) {
                p = cam->WorldToScreenPoint(p);
                // One corner at or behind the camera drops the whole widget, because its projected
                // position would not give a usable rectangle. The negated test also catches a NaN
                // depth.
                behind = behind || !(p.z > 0.0f);
            }
            if (behind) continue;
            // A turned widget is reported by the upright box around its four corners. No panel
            // clip is applied on this path.
            s0 = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
            s1 = {std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
        } else {
            Box b{c[0].x, c[0].y, c[0].x, c[0].y};
            for (const Vector3& p : c) {
                b.xMin = std::min(b.xMin, p.x);
                b.yMin = std::min(b.yMin, p.y);
                b.xMax = std::max(b.xMax, p.x);
                b.yMax = std::max(b.yMax, p.y);
            }
            // Only the part inside the panel's combined clip counts; a widget clipped away
            // entirely leaves an empty box and is skipped.
            if (Panel* p = w->panel()) b = b.Intersect(p->combinedWorldClip());
            if (b.empty()) continue;
            s0 = EventSystem::WorldToScreen({b.xMin, b.yMin, 0});
            s1 = EventSystem::WorldToScreen({b.xMax, b.yMax, 0});
        }
        Keyed k{};
        k.key = EventSystem::KeyOf(&w->gameObject());
        k.depth = w->depth;
        k.seq = seq;
        k.item.widget = w;
        k.item.kind = w->kind();
        k.item.path = w->transform().path();
        k.item.depth = w->depth;
        k.item.what = w->Describe();
        // The min and fabs give the lower left corner and a positive size whichever way the two
        // points lie. Position and size are rounded separately: edges at 10.4 and 50.6 give x=10
        // and w=40, although the right edge alone would round to 51.
        k.item.x = static_cast<int>(std::lround(std::min(s0.x, s1.x)));
        k.item.y = static_cast<int>(std::lround(std::min(s0.y, s1.y)));
        k.item.w = static_cast<int>(std::lround(std::fabs(s1.x - s0.x)));
        k.item.h = static_cast<int>(std::lround(std::fabs(s1.y - s0.y)));
        k.item.alpha = a;
        k.item.sceneSpace = sceneCam != nullptr;
        list.push_back(std::move(k));
    }
    // Ascending order puts the bottom widget first: the draw key decides, then depth, then seq.
    std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.key, a.depth, a.seq) < std::tie(b.key, b.depth, b.seq);
    });
    std::vector<SnapshotItem> out;
    out.reserve(list.size());
    for (auto& k : list) out.push_back(std::move(k.item));
    return out;
}

std::string FormatSnapshot(const std::vector<SnapshotItem>& items) {
    std::string out;
    for (const auto& i : items) {
        out += i.kind + " " + i.path + " d=" + std::to_string(i.depth);
        if (!i.what.empty()) out += " " + i.what;
        out += " [" + std::to_string(i.x) + "," + std::to_string(i.y) + " " + std::to_string(i.w) + "x" +
               std::to_string(i.h) + "]";
        // Opacity is written only when it is visibly below full: 0.5 adds " a=0.50", while 1 adds
        // nothing.
        if (i.alpha < 0.999f) {
            char buf[24];
            std::snprintf(buf, sizeof buf, " a=%.2f", i.alpha);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

// Calling an empty std::function would throw, so without an installed hook the answer is an empty
// string, which Snapshot takes as no picture.
std::string ScreenPicture() { return screenPicture ? screenPicture() : std::string(); }

std::string Snapshot() {
    std::string out = FormatSnapshot(VisibleWidgets());
    if (const std::string pic = ScreenPicture(); !pic.empty())
        out += "Picture " + pic + " [0,0 " + std::to_string(Root::ScreenW()) + "x" + std::to_string(Root::ScreenH()) + "]\n";
    return out;
}

}  // namespace widgets
