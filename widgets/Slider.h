#pragma once
// A progress bar a finger sets: a press on the bar, or a drag started on it,
// puts the value where the finger is along the bar's length (its background
// widget, or the widget on its own object), and onChange runs as for any
// change of the value. The bar's object needs a collider to be touched.
#include "widgets/ProgressBar.h"
#include "widgets/TouchHandler.h"

namespace widgets {

class Slider : public ProgressBar, public TouchHandler {
public:
    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;
    // The drag sets the value; a scroll view around the bar does not take it.
    bool KeepsDrags() const override { return true; }
    void Deserialize(const engine::Fields& f) override { ProgressBar::Deserialize(f); }

    // The value at a screen point: its share of the bar's length, within 0..1.
    float ValueAt(Vector2 screen) const;

private:
    void FollowFinger();
};

}  // namespace widgets
