#include "widgets/EventTrigger.h"

namespace widgets {

EventTrigger* EventTrigger::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventTrigger>()) return l;
    return go->AddComponent<EventTrigger>();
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
