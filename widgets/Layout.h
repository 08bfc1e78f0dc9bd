#pragma once
// Layouts and scrolling: grids (equal cells), tables (cells sized by their
// content), scroll views over a clipping panel with momentum and bounds, the
// drag forwarder for items of a scroll view, progress bars and input fields.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/Widgets.h"

namespace widgets {

enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };
// Negative when a goes before b, as the screens write their comparisons.
using ChildComparison = std::function<int(engine::Transform* a, engine::Transform* b)>;

// Bounds of the widgets under `t` (itself included when asked), in `space`'s coordinates.
Box CalculateRelativeBounds(const engine::Transform& space, const engine::Transform& t, bool includeSelf = true);

class Grid : public engine::Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    Pivot pivot = Pivot::TopLeft;
    int maxPerLine = 0;  // 0: one line
    float cellWidth = 200, cellHeight = 200;
    bool animateSmoothly = false;
    bool hideInactive = false;
    bool keepWithinPanel = false;
    bool repositionNow = false;
    ChildComparison onCustomSort;
    std::function<void()> onReposition;

    // Children in layout order (filtered and sorted).
    std::vector<engine::Transform*> GetChildList() const;
    void Reposition();
    void Start() override { Reposition(); }
    void OnEnable() override { repositionNow = true; }
    void Update() override;
    void Deserialize(const engine::Fields& f) override;
};

class Table : public engine::Component {
public:
    enum class Direction { Down, Up };
    int columns = 0;  // 0: one row
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    bool hideInactive = true;
    Vector2 padding;
    bool repositionNow = false;
    ChildComparison onCustomSort;
    std::function<void()> onReposition;

    std::vector<engine::Transform*> GetChildList() const;
    void Reposition();
    void Start() override { Reposition(); }
    void OnEnable() override { repositionNow = true; }
    void Update() override;
    void Deserialize(const engine::Fields& f) override;
};

class ScrollView : public engine::Component, public TouchHandler {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    enum class DragEffect { None, Momentum, MomentumAndSpring };
    Movement movement = Movement::Vertical;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    float momentumAmount = 35;
    std::function<void()> onDragStarted, onDragFinished, onMomentumMove, onStoppedMoving;

    Panel* panel() const { return GetComponent<Panel>(); }
    // The content's bounds in the panel's space.
    Box bounds() const;
    // The clip area in the panel's space.
    Box clipBox() const;
    bool shouldMove() const;
    bool isDragging() const { return pressed_ && dragStarted_; }
    Vector3 momentum() const { return momentum_; }

    void Press(bool pressed);
    void Drag(Vector2 screenDelta);
    // Moves the content (the panel object, with its clip offset the other way).
    void MoveRelative(Vector3 relative);
    void MoveAbsolute(Vector3 absolute);
    // Back inside the bounds: at once, or by a spring.
    bool RestrictWithinBounds(bool instant);
    // 0..1 along each axis: 0 shows the top (left) end, 1 the bottom (right).
    void SetDragAmount(float x, float y);
    void ResetPosition() { SetDragAmount(0, 0); }
    void InvalidateBounds() {}

    void OnPress(bool p) override { Press(p); }
    void OnDrag(Vector2 d) override { Drag(d); }
    void LateUpdate() override;
    void Deserialize(const engine::Fields& f) override;

private:
    Vector3 ConstrainOffset() const;
    bool pressed_ = false, dragStarted_ = false, springing_ = false, moving_ = false;
    Vector3 momentum_;
    Vector3 springTarget_;
};

// On an item of a scroll view: its touches drag the view.
class DragScrollView : public engine::Component, public TouchHandler {
public:
    engine::Ref<ScrollView> scrollView;  // the view above when empty
    void Start() override;
    void OnPress(bool p) override;
    void OnDrag(Vector2 d) override;

private:
    ScrollView* view();
};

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

class InputField : public engine::Component, public TouchHandler {
public:
    enum class Validation { None, Integer, Float, Alphanumeric, Username, Name };
    enum class InputType { Standard, AutoCorrect, Password };
    engine::Ref<Label> label;
    std::string defaultText;
    int characterLimit = 0;  // 0: no limit, in characters
    Validation validation = Validation::None;
    InputType inputType = InputType::Standard;
    std::vector<std::function<void()>> onChange, onSubmit;

    const std::string& value() const { return value_; }
    // Each character checked against the validation; the limit cuts the rest.
    void SetValue(const std::string& v);
    void Insert(const std::string& text) { SetValue(value_ + text); }
    void Submit();
    bool isSelected() const { return selected_; }
    void RemoveFocus();
    static InputField* selection() { return current_.get(); }

    void Start() override;
    void OnSelect(bool s) override;
    void Deserialize(const engine::Fields& f) override;

private:
    void UpdateLabel();
    std::string value_;
    bool selected_ = false;
    static inline engine::Ref<InputField> current_;
};

}  // namespace widgets
