/*
 * Shows press and disabled states as colours on the target widget and runs the click callbacks,
 * with the collider's enabled flag, where there is one, as part of the button's own state.
 */
#include "widgets/Button.h"

#include "widgets/BoxCollider.h"

namespace widgets {

// --- Button --------------------------------------------------------------------

bool Button::isEnabled() const {
    auto* c = GetComponent<BoxCollider>();
    return enabled() && (!c || c->enabled());
}

void Button::SetEnabled(bool on) {
    if (auto* c = GetComponent<BoxCollider>()) c->SetEnabled(on);
    SetStateColor(on ? defaultColor_ : disabledColor);
}

void Button::Start() {
    GameObject* t = tweenTarget ? tweenTarget.get() : &gameObject();
    if (auto* w = t->GetComponent<Widget>()) {
        defaultColor_ = w->color;
        haveDefault_ = true;
    }
}

void Button::SetStateColor(Color c) {
    GameObject* t = tweenTarget ? tweenTarget.get() : &gameObject();
    if (auto* w = t->GetComponent<Widget>()) {
        if (!haveDefault_) {
            defaultColor_ = w->color;
            haveDefault_ = true;
        }
        // Alpha stays the widget's own, so a fade in progress is not undone by a state change.
        w->color = {c.r, c.g, c.b, w->color.a};
    }
}

void Button::OnPress(bool p) {
    if (!isEnabled()) return;
    SetStateColor(p ? pressedColor : defaultColor_);
}

void Button::OnClick() {
    if (!isEnabled()) return;
    // Runs over a copy, so a callback may add or clear callbacks without breaking the loop.
    const auto copy = onClick;
    for (const auto& f : copy)
        if (f) f();
}

}  // namespace widgets
