#pragma once
// A class-wide registry of named events: a component registers callbacks
// under a key, another fires the key later. A key may carry an owner's
// registration code appended to it, so several instances keep separate
// entries.
//
// Callbacks registered with an owner never run once the owner is gone (and
// are dropped when met). While an event fires, the registry may change under
// it: callbacks removed or replaced during the firing do not run, callbacks
// added during it run from the next firing on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

class EventManage {
public:
    EventManage() = delete;

    struct Slot {
        std::function<void()> fn;
        engine::Ref<engine::Object> owner;
        bool hasOwner = false;
        bool removed = false;
    };
    struct ActionCard {
        std::vector<std::shared_ptr<Slot>> action;
        int level = 0;
    };

    static std::map<std::string, ActionCard>& events();
    static inline int eventLevel = 0;

    static void SetEvent(const std::string& key, std::function<void()> action, int level, bool appendAction,
                         engine::Object* owner = nullptr);
    static void SetEvent(const std::string& key, const std::string& regCode, std::function<void()> action, int level,
                         bool appendAction, engine::Object* owner = nullptr) {
        SetEvent(key + regCode, std::move(action), level, appendAction, owner);
    }
    static void ProcessEvent(const std::string& key);
    static void ProcessEvent(const std::string& key, const std::string& regCode) { ProcessEvent(key + regCode); }
    static void RemoveEvent(const std::string& key);
    static void RemoveEvent(const std::string& key, const std::string& regCode) { RemoveEvent(key + regCode); }
    static void UpdateLevel(const std::string& key, const std::string& regCode, int level);
    static void ClearEvent();
    // Every callback of this owner removed.
    static void RemoveOwner(const engine::Object* owner);
};
