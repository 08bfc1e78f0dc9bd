#pragma once
// A progress bar: a foreground widget sized (or filled) by a value 0..1.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "widgets/Widget.h"

namespace widgets {

class ProgressBar : public engine::Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    friend constexpr std::array<std::string_view, 4> FieldNames(FillDirection) {
        return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    }
    engine::Ref<Widget> foregroundWidget;
    engine::Ref<Widget> backgroundWidget;
    FillDirection fillDirection = FillDirection::LeftToRight;
    int numberOfSteps = 0;
    std::vector<std::function<void()>> onChange;

    float value() const { return value_; }
    void SetValue(float v);
    void ForceUpdate();
    void Start() override { ForceUpdate(); }
    template <class V> void Visit(V& v) {
        v("foreground", foregroundWidget); v("background", backgroundWidget); v("value", value_);
        v("numberOfSteps", numberOfSteps); v("fillDirection", fillDirection);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    float value_ = 1;
    int fullWidth_ = -1, fullHeight_ = -1;
    float startEdge_ = 0;  // the fill's start edge in its parent's space: it stays there
};

}  // namespace widgets
