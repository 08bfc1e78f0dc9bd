#pragma once
// Behaviour attached to a scene object. Override the lifecycle calls you need
// (all public, all empty by default); the main loop calls only the ones a
// type overrides.
//
//   class Spinner : public engine::Component {
//   public:
//       float speed = 90;
//       template <class V> void Visit(V& v) { v("speed", speed); }          // its authored fields
//       void Deserialize(const engine::Fields& f) override { f.Read(*this); }
//       void Update() override { transform().Rotate({0, speed * engine::Time::deltaTime(), 0}); }
//   };
//   engine::ComponentRegistry::Instance().Add<Spinner>("Spinner");   // once, at start-up
//   go->AddComponent<Spinner>();                                    // or from scene/template JSON
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Fields;

namespace detail {
// Which lifecycle calls a component type overrides, so the loop skips the rest.
enum CallMask : unsigned {
    kCallUpdate = 1u << 0,
    kCallFixedUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    kCallAll = 0xffu,
};
}  // namespace detail

class Component : public Object {
public:
    Component() = default;
    ~Component() override;
    // Copies only the enabled flag; a subclass's own fields copy with its
    // implicit copy constructor.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle. Awake once, when the object is first active; OnEnable/OnDisable
    // on every switch; Start once before the first Update after it was enabled;
    // OnDestroy once, only for components that had their Awake.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Authored fields from scene or template JSON, set before Awake.
    virtual void Deserialize(const Fields& /*fields*/) {}
    // Copy for Instantiate of a live object: the type's copy constructor when
    // it opts in (kCopyable), else a new one of a registered type given the
    // same authored fields; null when neither is possible.
    std::unique_ptr<Component> CloneComponent(bool* remade = nullptr) const;

    // Typed lookup, forwarded to the object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines owned by this component.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    // Runs `fn` once after `seconds` of scaled time (0: at the next frame),
    // unless the component goes first. `realtime` waits unscaled seconds.
    RoutineHandle Invoke(std::function<void()> fn, float seconds, bool realtime = false);
    // Runs `fn` after `delay`, then every `repeat` seconds.
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float repeat);
    void CancelInvoke();

    // A component with nothing to do for a while leaves the per-frame passes:
    // while idle its Update, FixedUpdate and LateUpdate are not called (Start,
    // routines and every other call go on as before). SetLoopIdle(false)
    // brings it back; a pass that has not reached it yet calls it.
    void SetLoopIdle(bool idle);
    bool loopIdle() const { return loopIdle_; }
    // Brings the component out of its loop idle on the first frame whose
    // scaled clock has run `seconds` on from now, so a component waiting for a
    // moment need not count frames. A later WakeAfter or CancelWake replaces it.
    void WakeAfter(double seconds);
    void CancelWake() { ++wakeTicket_; }

    // The registered type name (empty for types added only in code).
    const std::string& typeName() const { return typeName_ ? *typeName_ : kNoTypeName; }

private:
    friend class GameObject;
    friend class Engine;
    friend class EngineState;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet undone by OnDisable
    bool startQueued_ = false;
    bool destroyedCalled_ = false;
    unsigned callMask_ = detail::kCallAll;
    bool inLoop_ = false;
    bool loopIdle_ = false;
    std::uint32_t wakeTicket_ = 0;  // of its latest wake: an earlier one is passed over
    std::size_t loopSlot_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                static_cast<std::size_t>(-1)};
    // The registry's own name of the type (its entries stay for the process), or null.
    const std::string* typeName_ = nullptr;
    static inline const std::string kNoTypeName{};
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    Cloner cloner_ = nullptr;
    std::shared_ptr<const nlohmann::json> authored_;  // fields it was made with, for copies
    // Its routines and pending calls. Most components start none: the lists
    // are made with the first, and the fields a frame reads stay close together.
    struct RoutineLists {
        std::vector<std::shared_ptr<detail::RoutineCore>> routines;
        std::vector<std::weak_ptr<detail::RoutineCore>> invokes;
    };
    std::unique_ptr<RoutineLists> routineLists_;
    RoutineLists& Lists() {
        if (!routineLists_) routineLists_ = std::make_unique<RoutineLists>();
        return *routineLists_;
    }
    void KeepInvoke(const RoutineHandle& h);
    // Takes a routine that ended or was stopped off its list.
    void DropRoutine(const detail::RoutineCore* core);
};

namespace detail {
template <class T>
constexpr unsigned CallMaskOf() {
    unsigned m = 0;
    if constexpr (requires { &T::Update; }) {
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallUpdate;
    } else {
        m |= kCallUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallFixedUpdate;
    } else {
        m |= kCallFixedUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallLateUpdate;
    } else {
        m |= kCallLateUpdate;
    }
    return m;
}

// Copying a live component is opt-in (`static constexpr bool kCopyable = true;`
// in the type), since a type's copy constructor may look usable and still not
// compile (containers of unique_ptr). Other registered types are remade from
// their authored fields when copied.
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
    if constexpr (requires { requires T::kCopyable; }) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        (void)c;
        return nullptr;
    }
}
}  // namespace detail

}  // namespace engine
