/*
 * Turns a value from 0 to 1 into the look of the foreground widget. SetValue stores the value and
 * redraws through ForceUpdate before it calls the listeners, so they see the bar already moved. A
 * filled sprite gets a fill amount; other widgets are resized and shifted.
 */
#include "widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "widgets/Sprite.h"

namespace widgets {

// --- ProgressBar ---------------------------------------------------------------

void ProgressBar::SetValue(float v) {
    v = engine::Mathf::Clamp01(v);
    // Snaps to evenly spaced stops, both ends included: with 5 steps, 0.6 * 4 = 2.4 rounds to 2,
    // giving 0.5.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    // Iterates a copy, so a listener may add or remove entries in onChange while it runs.
    const auto copy = onChange;
    for (const auto& f : copy)
        if (f) f();
}

void ProgressBar::ForceUpdate() {
    Widget* fg = foregroundWidget.get();
    if (!fg) return;
    const bool reversed = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    if (auto* s = dynamic_cast<Sprite*>(fg); s && s->type == SpriteType::Filled) {
        s->invert = reversed;
        s->fillDirection = (fillDirection == FillDirection::BottomToTop || fillDirection == FillDirection::TopToBottom)
                               ? widgets::FillDirection::Vertical
                               : widgets::FillDirection::Horizontal;
        s->SetFillAmount(value_);
        return;
    }
    // A sized foreground grows from the start of its fill, not from its pivot.
    const bool across = fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    const Vector2 po = fg->pivotOffset();
    // Signed distance from start edge to pivot, as a part of the size: a centred pivot gives 0.5,
    // or -0.5 when reversed.
    const float share = across ? (reversed ? po.x - 1 : po.x) : (reversed ? po.y - 1 : po.y);
    const Vector3 scale = fg->transform().localScale();
    const float sc = across ? scale.x : scale.y;
    Vector3 pos = fg->transform().localPosition();
    // Measured once, before the first resize; later calls would read the already shrunk
    // foreground.
    if (fullWidth_ < 0) {
        Widget* bg = backgroundWidget.get();
        fullWidth_ = bg ? bg->width : fg->width;
        fullHeight_ = bg ? bg->height : fg->height;
        startEdge_ = (across ? pos.x - share * static_cast<float>(fg->width) * sc
                             : pos.y - share * static_cast<float>(fg->height) * sc);
    }
    if (across) {
        fg->width = static_cast<int>(std::lround(static_cast<float>(fullWidth_) * value_));
        // Full width 200 centred at 0 with scale 1 starts at -100; at 0.25 the width is 50 and x
        // becomes -75.
        pos.x = startEdge_ + share * static_cast<float>(fg->width) * sc;
    } else {
        fg->height = static_cast<int>(std::lround(static_cast<float>(fullHeight_) * value_));
        pos.y = startEdge_ + share * static_cast<float>(fg->height) * sc;
    }
    if (pos != fg->transform().localPosition()) fg->transform().SetLocalPosition(pos);
}

void ProgressBar::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
