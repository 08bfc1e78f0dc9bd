/*
 * Turns the lobby's JSON into the static ship lists, whose positions serve as indexes. The helpers
 * absorb malformed input, giving an empty string, zero or a null list where a field is missing or
 * of another type.
 */
#include "lobby/fleet/ShipOutside.h"

namespace {

std::string TextOf(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) return {};
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int IntOf(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) return 0;
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int>() : 0;
}

const nlohmann::json* ListOf(const nlohmann::json& data, const char* key) {
    if (!data.is_object()) return nullptr;
    auto it = data.find(key);
    // Points into data, so it holds only while the caller's document lives.
    return it != data.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

void ShipOutside::Load(const nlohmann::json& data) {
    if (auto* l = ListOf(data, "shipsCategory")) {
        shipsCategory.clear();
        for (const auto& e : *l) shipsCategory.push_back({TextOf(e, "name"), TextOf(e, "img")});
    }
    if (auto* l = ListOf(data, "shipsBase")) {
        shipsBase.clear();
        for (const auto& e : *l) shipsBase.push_back({TextOf(e, "name"), IntOf(e, "quality"), IntOf(e, "category")});
    }
    if (auto* l = ListOf(data, "upgrade")) {
        upgrade.clear();
        for (const auto& steps : *l) {
            // The row is added before the shape test, so a bad third entry still leaves an empty
            // row 2 and the fourth stays at index 3.
            auto& out = upgrade.emplace_back();
            if (!steps.is_array()) continue;
            for (const auto& s : steps) out.push_back({IntOf(s, "count"), IntOf(s, "gold")});
        }
    }
}

void ShipOutside::Clear() {
    shipsCategory.clear();
    shipsBase.clear();
    upgrade.clear();
}
