#pragma once
// The UI root: the top of a UI tree, scaled so its design size fits the screen.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "widgets/Widget.h"

namespace widgets {

enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };
constexpr std::array<std::string_view, 3> FieldNames(Scaling) {
    return {"Flexible", "Constrained", "ConstrainedOnMobiles"};
}

// The top of a UI tree: sets its own scale so the design size fits the screen.
class Root : public engine::Component {
public:
    Scaling scalingStyle = Scaling::Flexible;
    int manualWidth = 1280;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    bool shrinkPortraitUI = false;
    bool adaptFullScreen = false;  // the game's full-screen rule reads it

    // Height of the screen in virtual pixels.
    int activeHeight() const;
    float pixelSizeAdjustment() const { return static_cast<float>(activeHeight()) / static_cast<float>(ScreenH()); }
    void UpdateScale();

    void Awake() override { UpdateScale(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("scalingStyle", scalingStyle); v("manualWidth", manualWidth); v("manualHeight", manualHeight);
        v("fitWidth", fitWidth); v("fitHeight", fitHeight); v("adaptFullScreen", adaptFullScreen);
    }
    void Deserialize(const engine::Fields& f) override;

    static const std::vector<Root*>& list();
    static Root* Find(const GameObject* go);  // the root above (or on) the object

    // Per-frame hook of the root, for the game's screen adaptation rules:
    // this root's own, and one for every root (also run when it is enabled).
    std::function<void(Root&)> onUpdate;
    static inline std::function<void(Root&)> frameRule;

    static int ScreenW();
    static int ScreenH();
};

}  // namespace widgets
