#include "widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "widgets/Sprite.h"

namespace widgets {

// --- ProgressBar ---------------------------------------------------------------

void ProgressBar::SetValue(float v) {
    v = engine::Mathf::Clamp01(v);
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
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
    if (fullWidth_ < 0) {
        Widget* bg = backgroundWidget.get();
        fullWidth_ = bg ? bg->width : fg->width;
        fullHeight_ = bg ? bg->height : fg->height;
    }
    if (fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft)
        fg->width = static_cast<int>(std::lround(static_cast<float>(fullWidth_) * value_));
    else
        fg->height = static_cast<int>(std::lround(static_cast<float>(fullHeight_) * value_));
}

void ProgressBar::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
