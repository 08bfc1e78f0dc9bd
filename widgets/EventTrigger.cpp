/*
 * Runs the callback lists bound to an object and tells a double click from two single ones by the
 * unscaled time kept from the previous click.
 */
#include "widgets/EventTrigger.h"

#include "engine/Time.h"

namespace widgets {

EventTrigger* EventTrigger::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventTrigger>()) return l;
    return go->AddComponent<EventTrigger>();
}

void EventTrigger::OnClick() {
    engine::Ref<EventTrigger> self(this);
    Fire(onClick);
    // An onClick callback may destroy this component, so its members are read only while the
    // reference still holds.
    if (!self || onDoubleClick.empty()) return;
    const double now = engine::Time::unscaledTime();
    if (lastClickAt_ >= 0.0 && now - lastClickAt_ <= DOUBLE_CLICK_SECONDS) {
        lastClickAt_ = -1.0;
        Fire(onDoubleClick);
    } else {
        lastClickAt_ = now;
    }
}

void EventTrigger::Fire(const List& l) {
    const List copy = l;  // a callback may rebind the trigger
    engine::Ref<EventTrigger> self(this);
    for (const auto& f : copy) {
        if (!self) return;
        if (f) f();
    }
}

}  // namespace widgets
