#pragma once
// Component types by name, for scenes and templates written as JSON, and the
// authored fields a component reads before its Awake.
//
//   engine::ComponentRegistry::Instance().Add<DoNotDis>("DoNotDis");
//
// A component lists its authored fields once, in declaration order, the way
// the lobby records list theirs, and reads them with that list:
//
//   class Spinner : public engine::Component {
//   public:
//       float speed = 90;
//       engine::Ref<engine::Transform> target;
//       template <class V> void Visit(V& v) { v("speed", speed); v("target", target); }
//       void Deserialize(const engine::Fields& f) override { f.Read(*this); }
//   };
//
// A derived type lists its base's first (`Base::Visit(v);`). A field whose
// member is absent keeps its value; a member of the wrong type keeps it too,
// with a log line naming the file, the object and the field. What a member
// holds, by the field's type:
//   bool, integers, float, double, text  the JSON value; whole numbers range-checked
//   std::vector<T>                       a list of T
//   Vector2, Vector3, Vector4, Rect      a list of 2, 3 (or 2, z 0), 4 and 4 numbers
//   Color                                3 or 4 numbers 0..1, or bytes 0..255 when any is above 1
//   an enum                              a name from `FieldNames(E)` (declared beside the enum,
//                                        in enumerator order), or the enumerator's number
//   Ref<T>                               a path from the tree's root ("" the root, "a/b")
//   shared_ptr<Material, Texture, AudioClip>   a content path; "" keeps the value; a clip
//                                        also {"name", "length"} (known by name, no file)
//   a type with its own Visit            an object of its members (also held by shared_ptr, and lists)
// and the adaptors of engine/FieldAdaptors.h: engine::Bytes(colour) for a
// colour always written in 0..255, engine::Via<T>(fn) to hand the value read
// to a setter.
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
#include "engine/FieldAdaptors.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Transform;
class Material;
class Texture;
class AudioClip;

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

    // Reads every field the object lists in its Visit.
    template <class C>
    void Read(C& object) const;

    // Reads the member into `out` by the rules above; leaves `out` as is when
    // absent, and when the member does not fit (with a log line). True when read.
    template <class T>
    bool Get(std::string_view key, T& out) const {
        if (!json_.is_object()) return false;
        auto it = json_.find(key);
        if (it == json_.end()) return false;
        if constexpr (IsRef<T>::value) {
            return GetRef(key, out);
        } else {
            return Convert(*it, out, key);
        }
    }
    // A member holding a path from the tree's root ("" or "." is the root
    // itself, "a/b" a descendant). A missing object is logged.
    Transform* GetTransform(std::string_view key) const;
    GameObject* GetObject(std::string_view key) const;
    template <class C>
    bool GetRef(std::string_view key, Ref<C>& out) const;

    // A colour written in bytes 0..255 (3 or 4 numbers); false when absent or no such list.
    bool GetBytes(std::string_view key, Color& out) const;

    // The first four numbers of a list into n; the count, or -1 when it is no list of numbers.
    static int Numbers(const nlohmann::json& v, float n[4]);

    // What a Visit list hands its fields to (see the top of this file).
    class Reader {
    public:
        explicit Reader(const Fields& f) : f_(f) {}
        template <class T>
        void operator()(const char* key, T&& field) {
            using F = std::remove_cvref_t<T>;
            if constexpr (IsAdaptor<F>::value) field.Take(f_, key);
            else f_.Get(key, field);
        }

    private:
        const Fields& f_;
    };

private:
    template <class T> struct IsRef : std::false_type {};
    template <class C> struct IsRef<Ref<C>> : std::true_type {};
    template <class T> struct IsAdaptor : std::bool_constant<requires { T::kFieldAdaptor; }> {};
    struct NullVisitor {
        template <class F> void operator()(const char*, F&&) {}
    };
    template <class T>
    static constexpr bool kRecord = requires(T& t, NullVisitor& v) { t.Visit(v); };
    template <class T>
    static constexpr bool kPoint = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                   std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Rect>;
    template <class T>
    static constexpr bool kAsset = std::is_same_v<T, std::shared_ptr<Material>> ||
                                   std::is_same_v<T, std::shared_ptr<Texture>> ||
                                   std::is_same_v<T, std::shared_ptr<AudioClip>>;
    template <class T> struct SharedRecord : std::false_type {};
    template <class R> struct SharedRecord<std::shared_ptr<R>> : std::bool_constant<kRecord<R>> {};
    // Lists whose elements need more than the JSON value.
    template <class T> struct Elementwise : std::false_type {};
    template <class T, class A>
    struct Elementwise<std::vector<T, A>>
        : std::bool_constant<kRecord<T> || SharedRecord<T>::value || kPoint<T> || kAsset<T> || std::is_enum_v<T>> {};
    template <class T>
    static constexpr bool kNamedEnum = std::is_enum_v<T> && requires(T e) { FieldNames(e); };

    template <class T>
    bool Convert(const nlohmann::json& v, T& out, std::string_view key) const {
        if constexpr (std::is_enum_v<T>) {
            return ConvertEnum(v, out, key);
        } else if constexpr (kPoint<T>) {
            float n[4] = {0, 0, 0, 1};
            const int count = Numbers(v, n);
            if constexpr (std::is_same_v<T, Vector2>) {
                if (count != 2) return Wrong(key, "a list of 2 numbers");
                out = {n[0], n[1]};
            } else if constexpr (std::is_same_v<T, Vector3>) {
                if (count != 2 && count != 3) return Wrong(key, "a list of 3 numbers");
                out = {n[0], n[1], count == 3 ? n[2] : 0.0f};
            } else if constexpr (std::is_same_v<T, Vector4>) {
                if (count != 4) return Wrong(key, "a list of 4 numbers");
                out = {n[0], n[1], n[2], n[3]};
            } else if constexpr (std::is_same_v<T, Rect>) {
                if (count != 4) return Wrong(key, "[x, y, width, height]");
                out = {n[0], n[1], n[2], n[3]};
            } else {
                if (count != 3 && count != 4) return Wrong(key, "a colour (3 or 4 numbers)");
                bool bytes = false;
                for (int i = 0; i < count; ++i) bytes = bytes || n[i] > 1.0f;
                const float k = bytes ? 1.0f / 255.0f : 1.0f;
                out = {n[0] * k, n[1] * k, n[2] * k, count == 4 ? n[3] * k : 1.0f};
            }
            return true;
        } else if constexpr (kAsset<T>) {
            if constexpr (std::is_same_v<T, std::shared_ptr<AudioClip>>) {
                if (v.is_object()) return NamedClip(v, out, key);
            }
            if (!v.is_string()) return Wrong(key, "a content path (text)");
            const std::string path = v.get<std::string>();
            if (path.empty()) return false;
            out = Load(path, static_cast<T*>(nullptr));
            return true;
        } else if constexpr (kRecord<T>) {
            if (!v.is_object()) return Wrong(key, "an object");
            Fields inner(v, root_, source_ + ": " + std::string(key));
            inner.Read(out);
            return true;
        } else if constexpr (SharedRecord<T>::value) {
            if (!v.is_object()) return Wrong(key, "an object");
            auto made = std::make_shared<typename T::element_type>();
            Fields inner(v, root_, source_ + ": " + std::string(key));
            inner.Read(*made);
            out = std::move(made);
            return true;
        } else if constexpr (Elementwise<T>::value) {
            if (!v.is_array()) return Wrong(key, "a list");
            T list;
            std::size_t i = 0;
            for (const auto& item : v) {
                auto& x = list.emplace_back();
                Convert(item, x, std::string(key) + "[" + std::to_string(i++) + "]");
            }
            out = std::move(list);
            return true;
        } else {
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                if (v.is_number() && !FitsIn<T>(v)) {
                    LogWarning(source_ + ": field '" + std::string(key) + "' (" + v.dump() +
                               ") is outside the range of a whole number here; kept " + std::to_string(out));
                    return false;
                }
            }
            try {
                out = v.template get<T>();
                return true;
            } catch (const std::exception& e) {
                LogWarning(source_ + ": field '" + std::string(key) + "' has the wrong type: " + e.what());
                return false;
            }
        }
    }

    template <class T>
    bool ConvertEnum(const nlohmann::json& v, T& out, std::string_view key) const {
        if constexpr (kNamedEnum<T>) {
            const auto names = FieldNames(T{});
            if (v.is_string()) {
                const std::string s = v.get<std::string>();
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == s) {
                        out = static_cast<T>(i);
                        return true;
                    }
                return Wrong(key, "one of its names");
            }
            if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                v.get<std::int64_t>() < static_cast<std::int64_t>(names.size())) {
                out = static_cast<T>(v.get<std::int64_t>());
                return true;
            }
            return Wrong(key, "one of its names");
        } else {
            using U = std::underlying_type_t<T>;
            U n = static_cast<U>(out);
            if (!v.is_number_integer()) return Wrong(key, "a whole number");
            if (!Convert(v, n, key)) return false;
            out = static_cast<T>(n);
            return true;
        }
    }

    bool Wrong(std::string_view key, const char* want) const;
    static std::shared_ptr<Material> Load(const std::string& path, std::shared_ptr<Material>*);
    static std::shared_ptr<Texture> Load(const std::string& path, std::shared_ptr<Texture>*);
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::shared_ptr<AudioClip>*);
    // {"name": text, "length": seconds}: a clip known by its name, without a file.
    bool NamedClip(const nlohmann::json& v, std::shared_ptr<AudioClip>& out, std::string_view key) const;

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

template <class C>
void Fields::Read(C& object) const {
    static_assert(kRecord<C>, "Fields::Read needs the type's Visit list of its authored fields");
    Reader r(*this);
    object.Visit(r);
}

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
