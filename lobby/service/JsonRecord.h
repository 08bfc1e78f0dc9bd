#pragma once
// Lobby records read from JSON the lenient way the lobby server expects: a
// member without a field is ignored, a field without a member (or with a
// member of another type) keeps its zero value.
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

template <class T>
inline void ReadMember(const nlohmann::json& j, const char* name, T& into) {
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // A fraction outside the field's range has no integer value to keep.
        if (it->is_number_float()) {
            const double d = it->get<double>();
            if (!(d > static_cast<double>(std::numeric_limits<T>::min()) - 1.0 &&
                  d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
                return;
        }
    }
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // keeps the zero value
    }
}
