#pragma once
// Lists of callbacks per touch event on an object.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

// Lists of callbacks per event; screens bind buttons through these.
class EventTrigger : public engine::Component, public TouchHandler {
public:
    using List = std::vector<std::function<void()>>;
    List onPress, onRelease, onClick, onDragStart, onDrag, onDragOver, onDragOut, onDragEnd, onDrop, onScrollTaken;
    // A click within this long of the one before it on the same object is a double click
    // (it fires onDoubleClick after onClick; the next click starts a new pair).
    static constexpr double DOUBLE_CLICK_SECONDS = 0.35;
    List onDoubleClick;
    Vector2 lastDelta;  // delta of the drag being delivered

    static EventTrigger* Get(GameObject* go);
    void OnPress(bool p) override { Fire(p ? onPress : onRelease); }
    void OnClick() override;
    void OnDragStart() override { Fire(onDragStart); }
    void OnDrag(Vector2 d) override { lastDelta = d; Fire(onDrag); }
    void OnDragOver(GameObject*) override { Fire(onDragOver); }
    void OnDragOut(GameObject*) override { Fire(onDragOut); }
    void OnDragEnd() override { Fire(onDragEnd); }
    void OnDrop(GameObject*) override { Fire(onDrop); }
    void OnScrollTaken() override { Fire(onScrollTaken); }
    // Bound drags are its own; without them a drag on it moves the list it lies in.
    bool KeepsDrags() const override { return !onDrag.empty(); }

private:
    void Fire(const List& l);
    double lastClickAt_ = -1.0;  // unscaled time of the first click of a pair; below 0: none
};

}  // namespace widgets
