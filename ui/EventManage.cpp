/*
 * Keeps callbacks in a map from key to card, where a card holds a list of shared slots and one
 * level. Removal flags a slot as well as dropping it from its list, because a firing in progress
 * walks its own copy of that list and can learn of the removal only through the flag.
 */
#include "ui/EventManage.h"

std::map<std::string, EventManage::ActionCard>& EventManage::events() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& e = *new std::map<std::string, ActionCard>();
    return e;
}

static void Retire(EventManage::ActionCard& card) {
    for (auto& s : card.action) s->removed = true;
    card.action.clear();
}

void EventManage::SetEvent(const std::string& key, std::function<void()> action, int level, bool appendAction,
                           engine::Object* owner) {
    auto& card = events()[key];
    if (!appendAction) Retire(card);
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(action);
    slot->owner = owner;
    slot->hasOwner = owner != nullptr;
    // The level belongs to the whole card, so an appended callback also changes the level for
    // those already there.
    card.action.push_back(std::move(slot));
    card.level = level;
}

void EventManage::ProcessEvent(const std::string& key) {
    auto it = events().find(key);
    // A card fires when its level is at least eventLevel: with eventLevel 1, level 0 is held back
    // and level 1 runs.
    if (it == events().end() || it->second.level < eventLevel) return;
    // The list as it stands now; the callbacks may change the registry.
    const std::vector<std::shared_ptr<Slot>> slots = it->second.action;
    bool dead = false;
    for (const auto& s : slots) {
        if (s->removed) continue;
        // hasOwner tells a callback whose owner has been destroyed from one registered without an
        // owner; the reference is null in both cases.
        if (s->hasOwner && !s->owner) {
            s->removed = true;
            dead = true;
            continue;
        }
        if (s->fn) s->fn();
    }
    if (dead)
        if (auto again = events().find(key); again != events().end())
            std::erase_if(again->second.action, [](const std::shared_ptr<Slot>& s) { return s->removed; });
}

void EventManage::RemoveEvent(const std::string& key) {
    auto it = events().find(key);
    if (it == events().end()) return;
    Retire(it->second);
    events().erase(it);
}

void EventManage::UpdateLevel(const std::string& key, const std::string& regCode, int level) {
    auto it = events().find(key + regCode);
    if (it != events().end()) it->second.level = level;
}

void EventManage::ClearEvent() {
    for (auto& [k, card] : events()) Retire(card);
    events().clear();
}

void EventManage::RemoveOwner(const engine::Object* owner) {
    for (auto& [k, card] : events())
        std::erase_if(card.action, [&](const std::shared_ptr<Slot>& s) {
            if (s->hasOwner && s->owner.get() == owner) s->removed = true;
            return s->removed;
        });
}
