#pragma once
// A picture or touch area that covers the whole screen (a pop-up's backdrop,
// the hit vignette, the camera's drag area, a page background) on any shape of
// screen: its widget and its box collider grow to the UI root's visible size
// where that is larger than the size they were made with (a wide phone, a 4:3
// tablet), and are never made smaller than it. The object sits at the root's
// centre, as full-screen objects do.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine { class Fields; }

namespace widgets {

class FullScreen : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Tries again each frame until a root is found; fitted, it leaves the frame loop.
    void Update() override { Fit(); }
    // The screen's size changed (a resolution tier, a turn of the phone): every
    // enabled one fits again. Told by the roots, which watch the size each frame.
    static void ScreenChanged();
    void Deserialize(const engine::Fields&) override {}

    // The root's visible size in its virtual pixels, rounded up; (0, 0) without a root.
    static engine::Vector2 VisibleSize(const engine::GameObject& go);

private:
    void Fit();
    bool taken_ = false;
    int baseWidth_ = 0, baseHeight_ = 0;
    engine::Vector3 baseSize_{};
};

}  // namespace widgets
