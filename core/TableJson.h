#pragma once
// Reads configuration records from JSON by field name. A record lists its
// fields once in `Visit`; a member without a field is ignored, a field
// without a member (or with null) keeps its zero value, and a member of the
// wrong type keeps the zero value and is reported. A list element of the
// wrong type reads as a zero element, so indexes keep lining up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tablejson {

// Maps keep the order of their members, as the tables are walked in order.
// Small, so lookups walk the list; copies and assignments are plain.
template <class T>
class Map {
public:
    using value_type = std::pair<std::string, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    iterator find(const std::string& key) {
        return std::find_if(items_.begin(), items_.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const std::string& key) const {
        return std::find_if(items_.begin(), items_.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const std::string& key) const { return find(key) != end(); }
    size_t count(const std::string& key) const { return contains(key) ? 1 : 0; }
    // Adds a zero value at the end when the key is new.
    T& operator[](const std::string& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        items_.emplace_back(key, T{});
        return items_.back().second;
    }
    // Null when absent.
    const T* Get(const std::string& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    bool operator==(const Map&) const = default;

private:
    std::vector<value_type> items_;
};

using Json = nlohmann::ordered_json;

struct Errors {
    std::vector<std::string> lines;
    void Add(const std::string& where, const char* want) {
        if (lines.size() < 50) lines.push_back(where + " is not " + want);
    }
};

template <class T, class = void>
struct IsRecord : std::false_type {};
struct NullVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T&>().Visit(std::declval<NullVisitor&>()))>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<Map<T>> : std::true_type {};

template <class T>
void ReadValue(const Json& v, T& out, const std::string& where, Errors& e);

template <class T>
struct FieldReader {
    const Json& obj;
    const std::string& where;
    Errors& e;
    template <class F>
    void operator()(const char* key, F& field) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return;
        ReadValue(*it, field, where + "." + key, e);
    }
};

template <class T>
void ReadValue(const Json& v, T& out, const std::string& where, Errors& e) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) out = v.get<bool>();
        else e.Add(where, "a boolean");
    } else if constexpr (std::is_same_v<T, int>) {
        bool ok = false;
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            ok = u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
            if (ok) out = static_cast<int>(u);
        } else if (v.is_number_integer()) {
            auto s = v.get<std::int64_t>();
            ok = s >= std::numeric_limits<int>::min() && s <= std::numeric_limits<int>::max();
            if (ok) out = static_cast<int>(s);
        }
        if (!ok) e.Add(where, "a whole number");
    } else if constexpr (std::is_same_v<T, float>) {
        bool ok = false;
        if (v.is_number()) {
            double d = v.get<double>();
            ok = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
            if (ok) out = static_cast<float>(d);
        }
        if (!ok) e.Add(where, "a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) out = v.get<std::string>();
        else e.Add(where, "a text");
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) {
            e.Add(where, "a list");
            return;
        }
        out.clear();
        out.reserve(v.size());
        size_t i = 0;
        for (const auto& item : v) {
            auto& x = out.emplace_back();
            if (!item.is_null()) ReadValue(item, x, where + "[" + std::to_string(i) + "]", e);
            ++i;
        }
    } else if constexpr (IsMap<T>::value) {
        if (!v.is_object()) {
            e.Add(where, "an object");
            return;
        }
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto& x = out[it.key()];
            if (!it->is_null()) ReadValue(*it, x, where + "." + it.key(), e);
        }
    } else {
        static_assert(IsRecord<T>::value, "a table field must be a number, text, list, map or record");
        if (!v.is_object()) {
            e.Add(where, "an object");
            return;
        }
        FieldReader<T> r{v, where, e};
        out.Visit(r);
    }
}

// Parses the text and fills the record. False when the text is not a JSON
// object; field errors are collected and do not fail the read.
template <class T>
bool ReadRecord(const std::string& text, T& out, Errors& e, const std::string& name) {
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    out = T{};
    ReadValue(j, out, name, e);
    return true;
}

}  // namespace tablejson
