#pragma once
// A progress bar: a foreground widget sized (or filled) by a value 0..1.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "widgets/Widget.h"

namespace widgets {

class ProgressBar : public engine::Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    engine::Ref<Widget> foregroundWidget;
    engine::Ref<Widget> backgroundWidget;
    FillDirection fillDirection = FillDirection::LeftToRight;
    int numberOfSteps = 0;
    std::vector<std::function<void()>> onChange;

    float value() const { return value_; }
    void SetValue(float v);
    void ForceUpdate();
    void Start() override { ForceUpdate(); }
    void Deserialize(const engine::Fields& f) override;

private:
    float value_ = 1;
    int fullWidth_ = -1, fullHeight_ = -1;
};

}  // namespace widgets
