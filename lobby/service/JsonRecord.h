#pragma once
// Lobby records read from JSON the lenient way the lobby server expects: a
// member without a field is ignored, a field without a member (or with a
// member of another type) keeps its zero value.
#include <string>

#include <nlohmann/json.hpp>

template <class T>
inline void ReadMember(const nlohmann::json& j, const char* name, T& into) {
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // keeps the zero value
    }
}
