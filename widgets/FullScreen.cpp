#include "widgets/FullScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "widgets/BoxCollider.h"
#include "widgets/Root.h"
#include "widgets/Widget.h"

namespace widgets {

engine::Vector2 FullScreen::VisibleSize(const engine::GameObject& go) {
    const Root* root = Root::Find(&go);
    if (!root) return {0, 0};
    const float h = static_cast<float>(root->activeHeight());
    const float w = h * static_cast<float>(Root::ScreenW()) / static_cast<float>(Root::ScreenH());
    return {std::ceil(w), std::ceil(h)};
}

namespace {
// Kept for the whole process: the engine tears its scenes down at exit, after
// the statics of this file are gone, and each one leaves the list then.
std::vector<FullScreen*>& Enabled() {
    static auto* list = new std::vector<FullScreen*>;
    return *list;
}
}  // namespace

void FullScreen::OnEnable() {
    Enabled().push_back(this);
    SetLoopIdle(false);
    Fit();
}

void FullScreen::OnDisable() { std::erase(Enabled(), this); }

void FullScreen::ScreenChanged() {
    for (FullScreen* f : std::vector<FullScreen*>(Enabled())) f->Fit();
}

void FullScreen::Fit() {
    Widget* widget = GetComponent<Widget>();
    BoxCollider* box = GetComponent<BoxCollider>();
    if (!taken_) {
        taken_ = true;
        if (widget) baseWidth_ = widget->width, baseHeight_ = widget->height;
        if (box) baseSize_ = box->size;
    }
    const engine::Vector2 v = VisibleSize(gameObject());
    if (v.x <= 0 || v.y <= 0) return;
    SetLoopIdle(true);
    // Set only on a change: a size set retakes the touch areas.
    if (widget) {
        const int w = std::max(baseWidth_, static_cast<int>(v.x)), h = std::max(baseHeight_, static_cast<int>(v.y));
        if (widget->width != w || widget->height != h) widget->SetDimensions(w, h);
    }
    if (box) {
        const engine::Vector3 s{std::max(baseSize_.x, v.x), std::max(baseSize_.y, v.y), baseSize_.z};
        if (box->size.get() != s) box->size = s;
    }
}

}  // namespace widgets
