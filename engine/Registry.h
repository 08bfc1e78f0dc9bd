#pragma once
// Component types by name, for scenes and templates written as JSON, and the
// authored fields a component reads before its Awake.
//
//   engine::ComponentRegistry::Instance().Add<DoNotDis>("DoNotDis");
//
// Registration is explicit (a function called at start-up), because a type
// that only scenes mention would otherwise be dropped by the static linker.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

class Transform;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    struct Entry {
        Factory make;
        unsigned callMask = detail::kCallAll;
        Component::Cloner cloner = nullptr;
    };

    // Process-wide; survives Engine::Reset so registration happens once. The
    // engine's own types (Camera, AudioSource, AudioListener, SpawnPool, Renderer,
    // ParticleSystem, Animator) are there from the start.
    static ComponentRegistry& Instance();

    template <class T>
    void Add(const std::string& typeName) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        Entry e;
        e.make = [] { return std::unique_ptr<Component>(new T()); };
        e.callMask = detail::CallMaskOf<T>();
        e.cloner = &detail::CloneAs<T>;
        AddEntry(typeName, std::move(e));
    }
    bool Has(std::string_view typeName) const;
    // Null when unknown.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    std::vector<std::string> Names() const;

private:
    void AddEntry(const std::string& typeName, Entry e);
    std::map<std::string, Entry, std::less<>> entries_;
};

// Authored fields of one component in a scene or template, with the tree it
// belongs to so that fields can name other objects by path.
class Fields {
public:
    Fields(const nlohmann::json& fields, Transform* root, std::string source);

    const nlohmann::json& json() const { return json_; }
    bool Has(std::string_view key) const;
    // Where the fields came from ("content/prefabs/x.json: obj/child"), for messages.
    const std::string& source() const { return source_; }

    // Reads the member into `out`; leaves `out` as is when absent, and when
    // the type does not fit (with a log line). True when read.
    template <class T>
    bool Get(std::string_view key, T& out) const {
        auto it = json_.find(key);
        if (it == json_.end()) return false;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (it->is_number() && !FitsIn<T>(*it)) {
                LogWarning(source_ + ": field '" + std::string(key) + "' (" + it->dump() +
                           ") is outside the range of a whole number here; kept " + std::to_string(out));
                return false;
            }
        }
        try {
            out = it->template get<T>();
            return true;
        } catch (const std::exception& e) {
            LogWarning(source_ + ": field '" + std::string(key) + "' has the wrong type: " + e.what());
            return false;
        }
    }
    // A member holding a path from the tree's root ("" or "." is the root
    // itself, "a/b" a descendant). A missing object is logged.
    Transform* GetTransform(std::string_view key) const;
    GameObject* GetObject(std::string_view key) const;
    template <class C>
    bool GetRef(std::string_view key, Ref<C>& out) const;

private:
    // Whether a JSON number converts to T without leaving its range (a
    // fraction is cut toward zero, as before).
    template <class T>
    static bool FitsIn(const nlohmann::json& v) {
        using L = std::numeric_limits<T>;
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
        if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) return i >= static_cast<std::int64_t>(L::min()) && i <= static_cast<std::int64_t>(L::max());
            else return i >= 0 && static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(L::max());
        }
        const double d = v.get<double>();
        return d > static_cast<double>(L::min()) - 1.0 && d < static_cast<double>(L::max()) + 1.0;
    }

    const nlohmann::json& json_;
    Transform* root_;
    std::string source_;
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class C>
bool Fields::GetRef(std::string_view key, Ref<C>& out) const {
    if constexpr (std::is_same_v<C, Transform>) {
        Transform* t = GetTransform(key);
        if (t) out = t;
        return t != nullptr;
    } else if constexpr (std::is_same_v<C, GameObject>) {
        GameObject* g = GetObject(key);
        if (g) out = g;
        return g != nullptr;
    } else {
        GameObject* g = GetObject(key);
        if (!g) return false;
        C* c = g->GetComponent<C>();
        if (!c) {
            LogWarning(source_ + ": field '" + std::string(key) + "': the object has no such component");
            return false;
        }
        out = c;
        return true;
    }
}
}  // namespace engine
