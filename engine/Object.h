#pragma once
// Base of everything that lives in a scene, and the weak handle to it.
// A handle to a destroyed object reads as empty; holding one never keeps the
// object alive and never dangles.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// The flag an object shares with its handles. Objects and their handles live
// on the main thread alone, so the count of holders is a plain one: a handle
// copied while showing or hiding a pooled object costs no locked instruction.
struct Life {
    bool alive = true;
    std::uint32_t holders = 0;
};

class LifePtr {
public:
    LifePtr() = default;
    explicit LifePtr(Life* l) : p_(l) { Hold(); }
    LifePtr(const LifePtr& o) : p_(o.p_) { Hold(); }
    LifePtr(LifePtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    LifePtr& operator=(const LifePtr& o) {
        LifePtr t(o);
        std::swap(p_, t.p_);
        return *this;
    }
    LifePtr& operator=(LifePtr&& o) noexcept {
        LifePtr t(std::move(o));
        std::swap(p_, t.p_);
        return *this;
    }
    ~LifePtr() {
        if (p_ && --p_->holders == 0) delete p_;
    }
    Life* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { LifePtr().swap(*this); }
    void swap(LifePtr& o) noexcept { std::swap(p_, o.p_); }

private:
    void Hold() {
        if (p_) ++p_->holders;
    }
    Life* p_ = nullptr;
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
    const detail::LifePtr& life() const { return life_; }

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
    detail::LifePtr life_;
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
    detail::LifePtr life_;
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
