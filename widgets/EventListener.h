/*
 * Forwards the touch calls that EventSystem::Notify makes on an object to std::function slots,
 * passing the listener's own object first. Subscribers fetch the listener through Get and assign
 * the slots they need; an empty slot ignores its event.
 */
#pragma once
// Per-object delegates for every touch event.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/TouchHandler.h"
#include "widgets/Widget.h"

namespace widgets {

// Per-object delegates for every touch event; other components subscribe.
class EventListener : public engine::Component, public TouchHandler {
public:
    // Each slot holds one function, so a plain assignment replaces an earlier subscriber's.
    std::function<void(GameObject*, bool)> onPress;
    std::function<void(GameObject*)> onClick;
    std::function<void(GameObject*)> onDragStart;
    std::function<void(GameObject*, Vector2)> onDrag;
    // The second object is the dragged one, also in onDragOut and onDrop.
    std::function<void(GameObject*, GameObject*)> onDragOver;
    std::function<void(GameObject*, GameObject*)> onDragOut;
    std::function<void(GameObject*)> onDragEnd;
    std::function<void(GameObject*, GameObject*)> onDrop;
    std::function<void(GameObject*, bool)> onSelect;
    std::function<void(GameObject*)> onScrollTaken;

    static EventListener* Get(GameObject* go);

    void OnPress(bool p) override { if (onPress) onPress(&gameObject(), p); }
    void OnClick() override { if (onClick) onClick(&gameObject()); }
    void OnDragStart() override { if (onDragStart) onDragStart(&gameObject()); }
    void OnDrag(Vector2 d) override { if (onDrag) onDrag(&gameObject(), d); }
    void OnDragOver(GameObject* g) override { if (onDragOver) onDragOver(&gameObject(), g); }
    void OnDragOut(GameObject* g) override { if (onDragOut) onDragOut(&gameObject(), g); }
    void OnDragEnd() override { if (onDragEnd) onDragEnd(&gameObject()); }
    void OnDrop(GameObject* g) override { if (onDrop) onDrop(&gameObject(), g); }
    void OnSelect(bool s) override { if (onSelect) onSelect(&gameObject(), s); }
    void OnScrollTaken() override { if (onScrollTaken) onScrollTaken(&gameObject()); }
    // While onDrag is set, ScrollFor returns null and the drag comes here; with it empty, a usable
    // scroll view may take the drag, and then onDragEnd is not called.
    bool KeepsDrags() const override { return static_cast<bool>(onDrag); }
};

}  // namespace widgets
