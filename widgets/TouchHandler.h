#pragma once
// What components implement to hear the touches on their object (see
// EventSystem.h for the order of the calls).
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace widgets {

using engine::GameObject;
using engine::Vector2;

// Implemented by components that want touches on their object.
class TouchHandler {
public:
    virtual void OnPress(bool /*pressed*/) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    virtual void OnDrag(Vector2 /*delta*/) {}
    virtual void OnDragOver(GameObject* /*dragged*/) {}
    virtual void OnDragOut(GameObject* /*dragged*/) {}
    virtual void OnDragEnd() {}
    virtual void OnDrop(GameObject* /*dragged*/) {}
    virtual void OnSelect(bool /*selected*/) {}
    // The finger that pressed the object drags the scroll view it lies in:
    // the press comes to no tap, and the drag goes to the view (the release
    // still comes as OnPress(false)).
    virtual void OnScrollTaken() {}
    // True for a handler that moves something itself by the drags started on
    // its object (a joystick, a drag panel): those drags are not handed to
    // the scroll view the object lies in.
    virtual bool KeepsDrags() const { return false; }
    // A key pressed while the object is the selected one (a text input's keyboard).
    virtual void OnKey(engine::KeyCode /*key*/) {}

protected:
    ~TouchHandler() = default;
};

}  // namespace widgets
