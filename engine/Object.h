#pragma once
// Base of everything that lives in a scene, and the weak handle to it.
// A handle to a destroyed object reads as empty; holding one never keeps the
// object alive and never dangles.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

// Thrown when an empty handle is dereferenced. The main loop catches it,
// logs it and goes on with the frame.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object;
void Destroy(Object* obj, float delay);

class Object {
public:
    Object();
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    std::string name;

    std::int64_t GetInstanceID() const { return id_; }
    // False once destroyed (a deferred destroy keeps it true until the end of the frame).
    bool alive() const { return life_->alive; }
    // Destroy has been asked for; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

protected:
    // A copy is a new object: own identity and handle token, same name.
    Object(const Object& o);
    // Flips the handle token; called exactly once when the object goes away.
    void MarkDead() { life_->alive = false; }

private:
    friend class Engine;
    friend class EngineState;
    friend class GameObject;
    friend class Component;
    friend void Destroy(Object* obj, float delay);
    std::shared_ptr<detail::Life> life_;
    std::int64_t id_ = 0;
    bool destroyPending_ = false;
};

// Weak handle: empty when null or when the object was destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceError("the object behind this reference was destroyed or never set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

// Live-or-null test for raw pointers obtained in the current call.
inline bool IsAlive(const Object* o) { return o && o->alive(); }

// Deferred: the object (a scene object with its subtree, or one component)
// leaves at the end of the current frame, or after `delay` seconds of scaled time.
void Destroy(Object* obj, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.0f) { Destroy(r.get(), delay); }
// Immediate: gone on return. Not allowed on a transform.
void DestroyImmediate(Object* obj);
template <class T>
void DestroyImmediate(const Ref<T>& r) { DestroyImmediate(r.get()); }

}  // namespace engine
