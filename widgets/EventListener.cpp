/*
 * Reuses the object's listener or adds one, so callers share its slots.
 */
#include "widgets/EventListener.h"

namespace widgets {

EventListener* EventListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<EventListener>()) return l;
    return go->AddComponent<EventListener>();
}

}  // namespace widgets
