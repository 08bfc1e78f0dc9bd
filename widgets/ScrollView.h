#pragma once
// A scroll view over a clipping panel, with momentum and bounds, and the drag
// forwarder for its items.
#include <array>
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Panel.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

class ScrollView : public engine::Component, public TouchHandler {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    enum class DragEffect { None, Momentum, MomentumAndSpring };
    friend constexpr std::array<std::string_view, 3> FieldNames(Movement) {
        return {"Horizontal", "Vertical", "Unrestricted"};
    }
    friend constexpr std::array<std::string_view, 3> FieldNames(DragEffect) {
        return {"None", "Momentum", "MomentumAndSpring"};
    }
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
    // A turn of the wheel: the content moves toward its end (bottom, or right)
    // by `delta` of the clip's length, a negative delta back toward its start,
    // and stays within its bounds.
    void Scroll(float delta);
    void InvalidateBounds() {}

    void OnPress(bool p) override { Press(p); }
    void OnDrag(Vector2 d) override { Drag(d); }
    void LateUpdate() override;
    template <class V> void Visit(V& v) {
        v("movement", movement); v("dragEffect", dragEffect); v("restrictWithinPanel", restrictWithinPanel);
        v("disableDragIfFits", disableDragIfFits); v("momentumAmount", momentumAmount);
    }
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
    template <class V> void Visit(V& v) { v("scrollView", scrollView); }
    void Deserialize(const engine::Fields& f) override;
    void OnPress(bool p) override;
    void OnDrag(Vector2 d) override;

private:
    ScrollView* view();
};

}  // namespace widgets
