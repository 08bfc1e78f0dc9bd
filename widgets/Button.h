#pragma once
// A clickable widget: colour states on its target and click callbacks.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

class Button : public engine::Component, public TouchHandler {
public:
    engine::Ref<GameObject> tweenTarget;  // the object whose widget takes the state colour; own when empty
    Color hover{0.88f, 0.88f, 0.88f, 1};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    std::vector<std::function<void()>> onClick;

    bool isEnabled() const;
    void SetEnabled(bool on);
    void Start() override;
    void OnPress(bool p) override;
    void OnClick() override;

private:
    void SetStateColor(Color c);
    Color defaultColor_{1, 1, 1, 1};
    bool haveDefault_ = false;
};

}  // namespace widgets
