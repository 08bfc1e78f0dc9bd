#pragma once
// A node of a scene's object tree: name, tag, active flag, transform and
// components. Objects are owned by their parent (or their scene, at the
// root); callers keep Ref<GameObject>, never a raw pointer across calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Scene;
class GameObject;
class PrefabPool;
class SpawnPool;
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // When it last became active in the hierarchy, on the one count the UI's
    // openings use too (later is higher; 0 before it ever was).
    std::uint64_t shownAt() const { return shownAt_; }
    // The next number of that count.
    static std::uint64_t NextShowing();

    // Adds a component of type T built from `args`. Awake and OnEnable run at
    // once when the object is active in the hierarchy.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        c->callMask_ = detail::CallMaskOf<T>();
        c->cloner_ = &detail::CloneAs<T>;
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component by its registered type name; null (and a log line) for
    // an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        return out;
    }
    // This object first, then its subtree depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return parent_; }

    // First active object with that name anywhere in the loaded scenes; a
    // "a/b/c" path starts at a root object named "a".
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Internal: use Create, Instantiate or a template.
    struct Key { private: friend class GameObject; friend class Engine; friend class EngineState; friend class Scene; Key() {} };
    GameObject(Key, std::string name);

private:
    friend class Transform;
    friend class Component;
    friend class Engine;
    friend class EngineState;
    friend class Scene;
    friend class SceneManager;
    friend class SpawnPool;
    friend GameObject* Instantiate(const GameObject*, Transform*, bool);
    friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion, Transform*);

    void AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        for (const auto& ch : children_) ch->template CollectInChildren<T>(out, includeInactive);
    }

    // What a frame reads of an object first, side by side.
    Transform* transform_ = nullptr;  // components_[0]
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool everActive_ = false;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::uint64_t shownAt_ = 0;
    // The object pool that handed this object out (its number, never given
    // twice), the template pool it came from and its place in that pool's
    // list: kept on the object, so a return looks nothing up (checked against
    // the list there; 0 when not out).
    struct PoolNote {
        std::uint64_t by = 0;
        PrefabPool* pool = nullptr;
        std::size_t slot = 0;
    } poolNote_;

public:
    std::string tag = "Untagged";
    int layer = 0;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
inline Transform& Component::transform() const { return gameObject_->transform(); }

// Copy of a live object with its subtree and copyable components, placed
// under `parent` (or at the scene root). Components that cannot be copied are
// left out with a log line.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace engine
