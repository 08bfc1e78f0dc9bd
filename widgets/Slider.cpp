/*
 * Puts the bar's value where the finger is, on a press and on each drag step alike. Both handlers
 * lead to FollowFinger, which passes the current touch through ValueAt to SetValue.
 */
#include "widgets/Slider.h"

#include "widgets/EventSystem.h"
#include "widgets/Widget.h"

namespace widgets {

void Slider::OnPress(bool pressed) {
    if (pressed) FollowFinger();
}

void Slider::OnDrag(Vector2) { FollowFinger(); }

void Slider::FollowFinger() {
    if (const TouchState* t = EventSystem::currentTouch) SetValue(ValueAt(t->pos));
}

float Slider::ValueAt(Vector2 screen) const {
    // The first widget found sets the length: background, then the bar's own, then foreground.
    // With none, the value stays as it is.
    const Widget* w = backgroundWidget.get();
    if (!w) w = gameObject().GetComponent<Widget>();
    if (!w) w = foregroundWidget.get();
    if (!w) return value();
    const Vector3 local = w->transform().InverseTransformPoint(EventSystem::ScreenToWorld(screen));
    const Box r = w->localRect();
    const bool across = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    const float length = across ? r.width() : r.height();
    if (!(length > 0)) return value();
    float share = across ? (local.x - r.xMin) / length : (local.y - r.yMin) / length;
    // With length 200, a finger 50 from xMin gives 0.25, or 0.75 when filling right to left.
    if (fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom) share = 1 - share;
    return engine::Mathf::Clamp01(share);
}

}  // namespace widgets
