#pragma once
// A field the touch areas are taken from (a widget's size, pivot and depth, a
// collider's box, a panel's clip and draw order). It reads as its value;
// a write that changes it counts in AreaFieldWrites(), so the event system
// compares the areas with their fields only in a frame after such a write.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/Math.h"

namespace widgets {

namespace detail {
inline std::uint64_t areaFieldWrites = 0;
}

template <class T>
class AreaField {
public:
    static constexpr bool kFieldAdaptor = true;  // read from authored fields through Take

    AreaField() = default;
    explicit AreaField(T v) : v_(std::move(v)) {}
    AreaField(const AreaField&) = default;
    AreaField& operator=(const AreaField& o) { return *this = o.v_; }
    AreaField& operator=(const T& v) {
        if (!(v_ == v)) {
            v_ = v;
            ++detail::areaFieldWrites;
        }
        return *this;
    }

    operator const T&() const { return v_; }
    const T& get() const { return v_; }

    template <class D>
    AreaField& operator+=(const D& d) {
        return *this = static_cast<T>(v_ + d);
    }
    template <class D>
    AreaField& operator-=(const D& d) {
        return *this = static_cast<T>(v_ - d);
    }
    AreaField& operator++() { return *this += 1; }
    AreaField& operator--() { return *this -= 1; }
    T operator++(int) {
        T old = v_;
        *this += 1;
        return old;
    }
    T operator--(int) {
        T old = v_;
        *this -= 1;
        return old;
    }

    // Authored fields: read as a T, then written as any write is.
    template <class Fields>
    void Take(const Fields& f, const char* key) {
        T v = v_;
        if (f.Get(key, v)) *this = v;
    }

private:
    T v_{};
};

// A point or rectangle field: each coordinate is an area field of its own, so
// `size.x = 4` counts as `size = {...}` does.
template <class V>
class AreaPoint {
public:
    static constexpr bool kFieldAdaptor = true;
    AreaPoint() = default;
    explicit AreaPoint(const V& v) { Put(v); }
    AreaPoint(const AreaPoint&) = default;
    AreaPoint& operator=(const AreaPoint& o) { return *this = o.get(); }
    AreaPoint& operator=(const V& v) {
        Put(v);
        return *this;
    }
    operator V() const { return get(); }
    V get() const {
        if constexpr (std::is_same_v<V, engine::Vector2>) return {x, y};
        else if constexpr (std::is_same_v<V, engine::Vector3>) return {x, y, z};
        else return {x, y, z, w};
    }
    template <class D>
    AreaPoint& operator+=(const D& d) {
        return *this = get() + d;
    }
    template <class D>
    AreaPoint& operator-=(const D& d) {
        return *this = get() - d;
    }
    template <class Fields>
    void Take(const Fields& f, const char* key) {
        V v = get();
        if (f.Get(key, v)) *this = v;
    }

    AreaField<float> x, y, z, w;  // z and w unused by the smaller points

private:
    void Put(const V& v) {
        x = v.x;
        y = v.y;
        if constexpr (!std::is_same_v<V, engine::Vector2>) z = v.z;
        if constexpr (std::is_same_v<V, engine::Vector4>) w = v.w;
    }
};

// Writes of any area field so far.
inline std::uint64_t AreaFieldWrites() { return detail::areaFieldWrites; }

}  // namespace widgets
