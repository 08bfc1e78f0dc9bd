#pragma once
// Adaptors for the few authored fields that need more than their type says,
// used in a component's Visit list (see engine/Registry.h):
//
//   v("aimLight", engine::Bytes(aimLight));                 // a colour written in 0..255
//   v("text", engine::Via<std::string>([this](const std::string& t) { SetTextRaw(t); }));
#include <utility>

#include "engine/Math.h"

namespace engine {

// A colour always written in bytes 0..255 (3 or 4 numbers).
struct Bytes {
    static constexpr bool kFieldAdaptor = true;
    Color& colour;
    explicit Bytes(Color& c) : colour(c) {}
    template <class Fields>
    void Take(const Fields& f, const char* key) const {
        f.GetBytes(key, colour);
    }
};

// Reads a T and hands it to `set`: a field whose value goes through a setter.
template <class T, class Set>
struct ViaSetter {
    static constexpr bool kFieldAdaptor = true;
    Set set;
    template <class Fields>
    void Take(const Fields& f, const char* key) {
        T value{};
        if (f.Get(key, value)) set(std::move(value));
    }
};
template <class T, class Set>
ViaSetter<T, Set> Via(Set set) {
    return {std::move(set)};
}

}  // namespace engine
