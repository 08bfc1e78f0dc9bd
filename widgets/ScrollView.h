#pragma once
// A scroll view over a clipping panel, with momentum and bounds, and the drag
// forwarder for its items.
//
// A drag that starts anywhere on a list moves it: the touch routing hands
// the drags started on an object to the nearest scroll view above it that
// moves along the drag (EventSystem::ScrollFor), unless a handler on that
// object keeps its drags itself; and the view's own touch area, over its
// rows as far as its clip shows them and under them, takes the gaps between
// the rows (a view that a drag area of its screen already serves has none).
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

class ScrollView : public engine::Component {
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
    // Where content smaller than the clip rests in it (and which end a reset shows).
    Pivot contentPivot = Pivot::TopLeft;
    std::function<void()> onDragStarted, onDragFinished, onMomentumMove, onStoppedMoving;

    Panel* panel() const { return GetComponent<Panel>(); }
    // The content's bounds in the panel's space.
    Box bounds() const;
    // The clip area in the panel's space.
    Box clipBox() const;
    bool shouldMove() const;
    bool isDragging() const { return pressed_ && dragStarted_; }
    // A finger holds the list (dragging it or not yet).
    bool isPressed() const { return pressed_; }
    Vector3 momentum() const { return momentum_; }

    void Press(bool pressed);
    void Drag(Vector2 screenDelta);
    // Moves the content (the panel object, with its clip offset the other way).
    void MoveRelative(Vector3 relative);
    void MoveAbsolute(Vector3 absolute);
    // Back inside the bounds: at once, or by a spring.
    bool RestrictWithinBounds(bool instant);
    // 0..1 along each axis: 0 shows the top (left) end, 1 the bottom (right);
    // content smaller than the clip rests where `contentPivot` puts it.
    void SetDragAmount(float x, float y);
    void ResetPosition() { SetDragAmount(0, 0); }
    // A turn of the wheel: the content moves toward its end (bottom, or right)
    // by `delta` of the clip's length, a negative delta back toward its start,
    // and stays within its bounds.
    void Scroll(float delta);
    void InvalidateBounds() {}

    // Whether a drag along `direction` (zero: any) is one this view moves with.
    bool MovesAlong(Vector2 direction) const;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    template <class V> void Visit(V& v) {
        v("movement", movement); v("dragEffect", dragEffect); v("restrictWithinPanel", restrictWithinPanel);
        v("disableDragIfFits", disableDragIfFits); v("momentumAmount", momentumAmount);
        v("contentPivot", contentPivot);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    Vector3 ConstrainOffset() const;
    // The move that rests content smaller than the clip where the pivot puts it.
    float RestX(const Box& b, const Box& c) const;
    float RestY(const Box& b, const Box& c) const;
    // The touch area over the clip (its own BoxCollider), kept on the clip as the content moves.
    void FitArea();
    bool HasDragArea() const;
    bool started_ = false;
    bool fitQueued_ = false;  // an end-of-frame fit before the first Start
    bool pressed_ = false, dragStarted_ = false, springing_ = false, moving_ = false;
    Vector3 momentum_;
    Vector3 springTarget_;
};

// On an item of a scroll view: names the view its drags move when that is
// not the one above it (the touch routing reads it).
class DragScrollView : public engine::Component {
public:
    engine::Ref<ScrollView> scrollView;  // the view above when empty
    void Start() override;
    template <class V> void Visit(V& v) { v("scrollView", scrollView); }
    void Deserialize(const engine::Fields& f) override;
    ScrollView* view();
};

}  // namespace widgets
