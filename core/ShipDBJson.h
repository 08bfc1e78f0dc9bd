/*
 * Turns JSON members into C++ values without throwing on bad data. Member finds the field, the
 * converters test type and range, and the Read functions report what fails. A destination is
 * written only after its value has passed, which is what keeps the caller's default in place.
 */
#pragma once
// Field-by-name readers for the built-in tables: a member without a field is
// ignored, a field without a member (or with null) keeps its zero value, and a
// member of the wrong type keeps the zero value and is reported.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MathSP.h"

namespace shipdb_json {

using Errors = std::vector<std::string>*;

// The message holds only the key, without its path; the caller adds the context, as ShipDB does
// with table and row.
inline void Report(Errors errors, const char* key, const char* want) {
    if (errors) errors->push_back(std::string("member \"") + key + "\" is not " + want);
}

// The result points into j and must not outlive it. On a value that is not an object, find returns
// end(), so this gives null as for a missing field.
inline const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
}

inline bool ToInt(const nlohmann::json& v, int& out) {
    if (v.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. They are tested as such because
        // 18446744073709551615 read as int64_t would become -1 and pass the range test below.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        auto s = v.get<int64_t>();
        if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(s);
        return true;
    }
    // Numbers written with a fraction or exponent end here, so 5.0 is refused although its value
    // is whole.
    return false;
}

inline bool ToFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // A finite double can still be too large: 1e39 exceeds the float maximum of about 3.4e38, and
    // converting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

inline void Read(const nlohmann::json& j, const char* key, int& out, Errors e) {
    // A null v ends the test first, so an absent field passes silently.
    if (auto* v = Member(j, key); v && !ToInt(*v, out)) Report(e, key, "an integer");
}
inline void Read(const nlohmann::json& j, const char* key, float& out, Errors e) {
    if (auto* v = Member(j, key); v && !ToFloat(*v, out)) Report(e, key, "a number");
}
inline void Read(const nlohmann::json& j, const char* key, bool& out, Errors e) {
    if (auto* v = Member(j, key)) {
        if (v->is_boolean()) out = v->get<bool>();
        else Report(e, key, "a boolean");
    }
}
inline void Read(const nlohmann::json& j, const char* key, std::string& out, Errors e) {
    if (auto* v = Member(j, key)) {
        if (v->is_string()) out = v->get<std::string>();
        else Report(e, key, "a text");
    }
}

// The converter is chosen at compile time. Types other than int, float and bool reach the text
// branch, so T must be assignable from std::string there.
template <class T>
bool Element(const nlohmann::json& v, T& out) {
    if constexpr (std::is_same_v<T, int>) return ToInt(v, out);
    else if constexpr (std::is_same_v<T, float>) return ToFloat(v, out);
    else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    } else {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
}

// A list of plain values; a list holding a bad element is dropped whole.
template <class T>
std::optional<std::vector<T>> ReadList(const nlohmann::json& j, const char* key, Errors e) {
    // A missing or refused list gives nullopt, while an empty JSON list gives an empty vector.
    auto* v = Member(j, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) {
        Report(e, key, "a list");
        return std::nullopt;
    }
    std::vector<T> out;
    out.reserve(v->size());
    for (const auto& item : *v) {
        T x{};
        if (!Element(item, x)) {
            Report(e, key, "a list of the right kind");
            // Leaving out just the bad element would shift the rest: in [10, "x", 30], 30 would
            // move from index 2 to 1 and stand for the wrong level.
            return std::nullopt;
        }
        out.push_back(std::move(x));
    }
    return out;
}

template <class T>
std::shared_ptr<std::vector<T>> ReadShared(const nlohmann::json& j, const char* key, Errors e) {
    auto l = ReadList<T>(j, key, e);
    if (!l) return nullptr;
    return std::make_shared<std::vector<T>>(std::move(*l));
}

inline Vec3f ReadVec3(const nlohmann::json& j, const char* key, Errors e) {
    Vec3f out;
    auto* v = Member(j, key);
    if (!v) return out;
    if (!v->is_object()) {
        Report(e, key, "a vector");
        return out;
    }
    // Each axis is read alone: a bad "y" keeps its default and is reported, while x and z are
    // still taken.
    Read(*v, "x", out.x, e);
    Read(*v, "y", out.y, e);
    Read(*v, "z", out.z, e);
    return out;
}

}  // namespace shipdb_json
