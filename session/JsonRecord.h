#pragma once
// Lobby records: plain structs with public fields whose names are the JSON
// member names. A record lists its fields once, in declaration order, with
// KH_RECORD; that list drives both directions:
//
//   reading  (ReadRecord, ResponsePackage::ParseData): each field takes the
//            member of the same name (exact case); members without a field
//            are ignored; a field whose member is missing or null keeps its
//            initial value; a member that cannot be converted fails the
//            whole read (the caller then has no record).
//   writing  (RecordToJson, OutsiderIO::Pack): an object with every field,
//            in declaration order; no type member.
//
// Declaring records:
//
//   struct BaseRes {
//       std::string id;
//       bool success = false;
//       KH_RECORD(BaseRes, id, success)
//   };
//   struct ChangeNameRes : BaseRes {          // fields of the base come first
//       std::string name;
//       int gem = 0;
//       std::shared_ptr<Dock> dock;           // none when the reply lacks it
//       KH_RECORD_DERIVED(ChangeNameRes, BaseRes, name, gem, dock)
//   };
//
// A type that cannot carry the macro inside (declared elsewhere) is listed
// after it, at namespace scope of the type: KH_RECORD_OUTSIDE(Type, f1, f2).
//
// Field types: bool, and kh_record::Flag for a bool inside a list; every
// integer width and enums (as numbers); float and double; std::string;
// std::optional<T> and std::shared_ptr<T> (none when the member is missing
// or null, written as null); std::vector<T>; std::map and
// std::unordered_map keyed by text or integers (JSON objects; integer keys
// from their decimal names); kh_record::OrderedMap (a JSON object whose
// entries keep the member order: read it from an ordered_json to get the
// server's order); nlohmann::json and ordered_json (any value, kept as it
// is); other records.
//
// Tolerant conversions, as the lobby server's replies need them:
//   integer field   <- integer (range-checked), floating-point (cut toward
//                      zero), boolean (1/0), decimal text
//   floating field  <- any number, boolean, decimal text with "."
//   bool field      <- boolean, any number (non-zero), "true"/"false" (any case)
//   text field      <- text, any number (its decimal text), boolean ("true"/"false")
//   list            <- array only; dictionary and record <- object only
// Anything else (an object where a list is expected, "abc" for a number, a
// number out of the field's range) fails the read.
//
// A record also remembers which of its fields the read found a member for:
// kh_record::Has(record, "gem") (merges that must not zero what a reply lacks).
//
// The macros also give each record nlohmann's to_json/from_json (for json
// and ordered_json), so records work with j.get<T>() and json j = record;
// from_json throws nlohmann::json::type_error when the read fails.
#include <algorithm>
#include <cmath>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// ------------------------------------------------------------ field lists

#define KH_REC_PARENS ()
#define KH_REC_EXPAND(...) KH_REC_EXPAND4(KH_REC_EXPAND4(KH_REC_EXPAND4(KH_REC_EXPAND4(__VA_ARGS__))))
#define KH_REC_EXPAND4(...) KH_REC_EXPAND3(KH_REC_EXPAND3(KH_REC_EXPAND3(KH_REC_EXPAND3(__VA_ARGS__))))
#define KH_REC_EXPAND3(...) KH_REC_EXPAND2(KH_REC_EXPAND2(KH_REC_EXPAND2(KH_REC_EXPAND2(__VA_ARGS__))))
#define KH_REC_EXPAND2(...) KH_REC_EXPAND1(KH_REC_EXPAND1(KH_REC_EXPAND1(KH_REC_EXPAND1(__VA_ARGS__))))
#define KH_REC_EXPAND1(...) __VA_ARGS__
#define KH_REC_FOR_EACH(macro, ...) __VA_OPT__(KH_REC_EXPAND(KH_REC_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define KH_REC_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(KH_REC_FOR_EACH_AGAIN KH_REC_PARENS(macro, __VA_ARGS__))
#define KH_REC_FOR_EACH_AGAIN() KH_REC_FOR_EACH_HELPER
#define KH_REC_VISIT_FIELD(f) v(#f, self.f);

// Templates, so that a record may hold shared_ptr fields of types that are
// complete only where the record is read or written.
#define KH_REC_JSON_FRIENDS(Self)                                                      \
    template <class KhJson>                                                            \
        requires ::kh_record::IsJson<KhJson>::value                                    \
    friend void to_json(KhJson& j, const Self& r) {                                    \
        j = ::kh_record::RecordToJson<KhJson>(r);                                      \
    }                                                                                  \
    template <class KhJson>                                                            \
        requires ::kh_record::IsJson<KhJson>::value                                    \
    friend void from_json(const KhJson& j, Self& r) {                                  \
        ::kh_record::ReadOrThrow(j, r);                                                \
    }

// Inside a record without a base record.
#define KH_RECORD(Self, ...)                                                  \
    /* fields the read found a member for (bit i: field i; bit 63: it was read) */ \
    uint64_t kh_present_ = 0;                                                 \
    template <class KhSelf, class KhVisitor>                                  \
    static void kh_visit(KhSelf& self, KhVisitor& v) {                        \
        (void)self;                                                           \
        (void)v;                                                              \
        KH_REC_FOR_EACH(KH_REC_VISIT_FIELD, __VA_ARGS__)                      \
    }                                                                         \
    KH_REC_JSON_FRIENDS(Self)

// Inside a record derived from another record: the base's fields come first.
#define KH_RECORD_DERIVED(Self, Base, ...)                                    \
    uint64_t kh_present_ = 0;                                                 \
    template <class KhSelf, class KhVisitor>                                  \
    static void kh_visit(KhSelf& self, KhVisitor& v) {                        \
        Base::kh_visit(self, v);                                              \
        KH_REC_FOR_EACH(KH_REC_VISIT_FIELD, __VA_ARGS__)                      \
    }                                                                         \
    KH_REC_JSON_FRIENDS(Self)

// After a type declared elsewhere, at the namespace scope of that type.
#define KH_RECORD_OUTSIDE(Type, ...)                                                     \
    template <class KhSelf, class KhVisitor>                                             \
        requires std::is_same_v<std::remove_const_t<KhSelf>, Type>                       \
    inline void kh_visit_outside(KhSelf& self, KhVisitor& v) {                           \
        KH_REC_FOR_EACH(KH_REC_VISIT_FIELD, __VA_ARGS__)                                 \
    }                                                                                    \
    inline void to_json(nlohmann::json& j, const Type& r) {                              \
        j = ::kh_record::RecordToJson<nlohmann::json>(r);                                \
    }                                                                                    \
    inline void to_json(nlohmann::ordered_json& j, const Type& r) {                      \
        j = ::kh_record::RecordToJson<nlohmann::ordered_json>(r);                        \
    }                                                                                    \
    inline void from_json(const nlohmann::json& j, Type& r) { ::kh_record::ReadOrThrow(j, r); } \
    inline void from_json(const nlohmann::ordered_json& j, Type& r) { ::kh_record::ReadOrThrow(j, r); }

namespace kh_record {

// A dictionary of text keys in the order its JSON object gave them.
template <class V>
using OrderedMap = nlohmann::ordered_map<std::string, V>;

// One boolean of a list (std::vector<bool> hands out no element references):
// read by the bool rules, written as true or false.
struct Flag {
    bool value = false;
    Flag() = default;
    Flag(bool v) : value(v) {}
    operator bool() const { return value; }
    friend bool operator==(Flag a, Flag b) { return a.value == b.value; }
};

// ------------------------------------------------------------ traits

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsMap<nlohmann::ordered_map<K, V, C, A>> : std::true_type {};
template <class T> struct IsJson : std::false_type {};
template <> struct IsJson<nlohmann::json> : std::true_type {};
template <> struct IsJson<nlohmann::ordered_json> : std::true_type {};

struct NoopVisitor {
    template <class F> void operator()(const char*, F&) {}
};

template <class T>
concept InClassRecord = requires(T& t, NoopVisitor& v) { T::kh_visit(t, v); };
template <class T>
concept OutsideRecord = requires(T& t, NoopVisitor& v) { kh_visit_outside(t, v); };
template <class T>
concept Record = InClassRecord<T> || OutsideRecord<T>;

template <class T, class V>
void VisitFields(T& self, V& v) {
    if constexpr (InClassRecord<std::remove_const_t<T>>)
        std::remove_const_t<T>::kh_visit(self, v);
    else
        kh_visit_outside(self, v);
}

// ------------------------------------------------------------ reading

// Where a read failed, for the log line: "dock.ships[3].level: not a number".
struct ReadError {
    std::string where;
    std::string what;
};

template <class J, class T>
bool ReadValue(const J& j, T& out, ReadError& err);

inline bool ParseInt64(std::string_view s, int64_t& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

inline bool ParseUInt64(std::string_view s, uint64_t& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

inline bool ParseDouble(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

template <class T>
bool FitInt(int64_t v, T& out) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return false;
    } else {
        if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) return false;
    }
    out = static_cast<T>(v);
    return true;
}

template <class T>
bool FitUInt(uint64_t v, T& out) {
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
}

template <class T>
bool FitDouble(double d, T& out) {
    if (!std::isfinite(d)) return false;
    d = std::trunc(d);
    // Both bounds exact in double for every width up to 64 bits.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (d < lo || d >= hi) return false;
    out = static_cast<T>(d);
    return true;
}

template <class J, class T>
bool ReadInteger(const J& j, T& out, ReadError& err) {
    switch (j.type()) {
    case nlohmann::json::value_t::number_integer:
        if (FitInt(j.template get_ref<const typename J::number_integer_t&>(), out)) return true;
        err.what = "number out of range";
        return false;
    case nlohmann::json::value_t::number_unsigned:
        if (FitUInt(j.template get_ref<const typename J::number_unsigned_t&>(), out)) return true;
        err.what = "number out of range";
        return false;
    case nlohmann::json::value_t::number_float:
        if (FitDouble(j.template get_ref<const typename J::number_float_t&>(), out)) return true;
        err.what = "number out of range";
        return false;
    case nlohmann::json::value_t::boolean:
        out = j.template get_ref<const typename J::boolean_t&>() ? 1 : 0;
        return true;
    case nlohmann::json::value_t::string: {
        const std::string& s = j.template get_ref<const std::string&>();
        int64_t v = 0;
        uint64_t u = 0;
        if (ParseInt64(s, v) && FitInt(v, out)) return true;
        if (ParseUInt64(s, u) && FitUInt(u, out)) return true;
        err.what = "text is not a number in range: \"" + s.substr(0, 40) + "\"";
        return false;
    }
    default:
        err.what = std::string("a ") + j.type_name() + " where a number is expected";
        return false;
    }
}

template <class J, class T>
bool ReadScalar(const J& j, T& out, ReadError& err) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) {
            out = j.template get_ref<const typename J::boolean_t&>();
            return true;
        }
        if (j.is_number()) {
            out = j.template get<double>() != 0.0;
            return true;
        }
        if (j.is_string()) {
            std::string s = j.template get_ref<const std::string&>();
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (s == "true" || s == "false") {
                out = s == "true";
                return true;
            }
        }
        err.what = std::string("a ") + j.type_name() + " where a boolean is expected";
        return false;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> n{};
        if (!ReadInteger(j, n, err)) return false;
        out = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out, err);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) {
            out = static_cast<T>(j.template get<double>());
            return true;
        }
        if (j.is_boolean()) {
            out = j.template get<bool>() ? T(1) : T(0);
            return true;
        }
        double d = 0;
        if (j.is_string() && ParseDouble(j.template get_ref<const std::string&>(), d)) {
            out = static_cast<T>(d);
            return true;
        }
        err.what = std::string("a ") + j.type_name() + " where a number is expected";
        return false;
    } else {
        static_assert(std::is_same_v<T, std::string>);
        switch (j.type()) {
        case nlohmann::json::value_t::string: out = j.template get_ref<const std::string&>(); return true;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
        case nlohmann::json::value_t::boolean: out = j.dump(); return true;
        default:
            err.what = std::string("a ") + j.type_name() + " where a text is expected";
            return false;
        }
    }
}

template <class J, class T>
struct FieldReader {
    const J& obj;
    ReadError& err;
    bool ok = true;
    uint64_t present = 0;
    int index = 0;
    template <class F>
    void operator()(const char* name, F& field) {
        const int i = index++;
        if (!ok) return;
        auto it = obj.find(name);
        if (it == obj.end() || it->is_null()) return;
        present |= i < 63 ? (uint64_t(1) << i) : 0;
        if (!ReadValue(*it, field, err)) {
            ok = false;
            err.where = err.where.empty() ? std::string(name) : std::string(name) + "." + err.where;
        }
    }
};

// The field names of a record in declaration order, and where each name
// is: a record read from a large object walks the object's members once
// instead of looking each field up in it (an ordered object's lookup is a
// scan of its members).
struct NameCollector {
    std::vector<std::string_view> names;
    template <class F>
    void operator()(const char* name, F&) {
        names.emplace_back(name);
    }
};
struct FieldIndex {
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, int> first;  // a name's first field
    std::vector<int> next;                             // the next field of the same name, or -1
};
template <class T>
const FieldIndex& FieldIndexOf() {
    static const FieldIndex index = [] {
        FieldIndex x;
        NameCollector c;
        T probe;  // only its field names are read
        VisitFields(probe, c);
        x.names = std::move(c.names);
        x.next.assign(x.names.size(), -1);
        for (int i = static_cast<int>(x.names.size()) - 1; i >= 0; --i) {
            auto [it, fresh] = x.first.try_emplace(x.names[static_cast<size_t>(i)], i);
            if (!fresh) {
                x.next[static_cast<size_t>(i)] = it->second;
                it->second = i;
            }
        }
        return x;
    }();
    return index;
}

// Fields read from members found beforehand (null: no member).
template <class J, class T>
struct FoundFieldReader {
    const J* const* found;
    ReadError& err;
    bool ok = true;
    uint64_t present = 0;
    int index = 0;
    template <class F>
    void operator()(const char* name, F& field) {
        const int i = index++;
        if (!ok) return;
        const J* m = found[i];
        if (!m || m->is_null()) return;
        present |= i < 63 ? (uint64_t(1) << i) : 0;
        if (!ReadValue(*m, field, err)) {
            ok = false;
            err.where = err.where.empty() ? std::string(name) : std::string(name) + "." + err.where;
        }
    }
};

// Past this many members the walk costs less than a lookup per field.
inline constexpr size_t kWalkMembersFrom = 12;

template <class J, class T>
bool ReadFields(const J& j, T& out, ReadError& err) {
    uint64_t present = 0;
    bool ok = true;
    bool walk = false;
    if constexpr (std::is_same_v<J, nlohmann::ordered_json>) walk = j.size() >= kWalkMembersFrom;
    if (walk) {
        const FieldIndex& index = FieldIndexOf<T>();
        const size_t n = index.names.size();
        const J* small[64];
        std::vector<const J*> large;
        const J** found = small;
        if (n > 64) {
            large.assign(n, nullptr);
            found = large.data();
        } else {
            std::fill(small, small + n, nullptr);
        }
        // The first member of a name wins, as a lookup finds it.
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto f = index.first.find(std::string_view(it.key()));
            if (f == index.first.end() || found[f->second]) continue;
            for (int i = f->second; i >= 0; i = index.next[static_cast<size_t>(i)]) found[i] = &*it;
        }
        FoundFieldReader<J, T> reader{found, err};
        VisitFields(out, reader);
        present = reader.present;
        ok = reader.ok;
    } else {
        FieldReader<J, T> reader{j, err};
        VisitFields(out, reader);
        present = reader.present;
        ok = reader.ok;
    }
    // Bit 63 marks a record that was read at all.
    if constexpr (requires { out.kh_present_ = uint64_t(0); }) out.kh_present_ = present | (uint64_t(1) << 63);
    return ok;
}

template <class K>
bool ReadKey(const std::string& name, K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        key = name;
        return true;
    } else {
        static_assert(std::is_integral_v<K>, "dictionary keys are texts or integers");
        int64_t v = 0;
        return ParseInt64(name, v) && FitInt(v, key);
    }
}

// A type with its own reader: static std::optional<T> FromJson(const nlohmann::json&),
// none meaning the member does not convert.
template <class T>
concept OwnReader = requires(const nlohmann::json& j) {
    { T::FromJson(j) } -> std::same_as<std::optional<T>>;
};

template <class J, class T>
bool ReadValue(const J& j, T& out, ReadError& err) {
    if constexpr (IsJson<T>::value) {
        out = T(j);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type v{};
        if (!ReadValue(j, v, err)) return false;
        out = std::move(v);
        return true;
    } else if constexpr (IsShared<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        auto p = std::make_shared<typename T::element_type>();
        if (!ReadValue(j, *p, err)) return false;
        out = std::move(p);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            err.what = std::string("a ") + j.type_name() + " where a list is expected";
            return false;
        }
        T list;
        list.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            const J& e = j[i];
            if (e.is_null()) continue;
            if (!ReadValue(e, list[i], err)) {
                err.where = "[" + std::to_string(i) + "]" + (err.where.empty() ? "" : "." + err.where);
                return false;
            }
        }
        out = std::move(list);
        return true;
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_object()) {
            err.what = std::string("a ") + j.type_name() + " where a dictionary is expected";
            return false;
        }
        T map;
        // An object's names are distinct: a text-keyed ordered dictionary takes
        // them in order without looking each up among those before it.
        constexpr bool kAppend = std::is_same_v<T, OrderedMap<typename T::mapped_type>>;
        if constexpr (kAppend) map.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::key_type key{};
            if (!ReadKey(it.key(), key)) {
                err.what = "dictionary key \"" + it.key().substr(0, 40) + "\" is not a number";
                return false;
            }
            typename T::mapped_type value{};
            if (!it->is_null() && !ReadValue(*it, value, err)) {
                err.where = it.key() + (err.where.empty() ? "" : "." + err.where);
                return false;
            }
            if constexpr (kAppend)
                map.Container::emplace_back(std::move(key), std::move(value));
            else
                map[std::move(key)] = std::move(value);
        }
        out = std::move(map);
        return true;
    } else if constexpr (OwnReader<T> && !Record<T>) {
        std::optional<T> v;
        if constexpr (std::is_same_v<J, nlohmann::json>)
            v = T::FromJson(j);
        else
            v = T::FromJson(nlohmann::json(j));
        if (!v) {
            err.what = std::string("a ") + j.type_name() + " that is not this record";
            return false;
        }
        out = std::move(*v);
        return true;
    } else if constexpr (std::is_same_v<T, Flag>) {
        return ReadScalar(j, out.value, err);
    } else if constexpr (Record<T>) {
        if (!j.is_object()) {
            err.what = std::string("a ") + j.type_name() + " where a record is expected";
            return false;
        }
        return ReadFields(j, out, err);
    } else {
        return ReadScalar(j, out, err);
    }
}

// Fills `out` (already holding its initial values) from the object `j`.
// On failure `out` may be partly filled; callers that need all-or-nothing
// read into a fresh record (ParseRecord).
template <class J, class T>
bool ReadRecord(const J& j, T& out, ReadError* error = nullptr) {
    ReadError local;
    ReadError& err = error ? *error : local;
    return ReadValue(j, out, err);
}

// A new record from `j`, or none when any member cannot be converted.
template <class T, class J>
std::shared_ptr<T> ParseRecord(const J& j, ReadError* error = nullptr) {
    auto r = std::make_shared<T>();
    if (!ReadRecord(j, *r, error)) return nullptr;
    return r;
}

template <class J, class T>
void ReadOrThrow(const J& j, T& out) {
    ReadError err;
    if (!ReadRecord(j, out, &err))
        throw nlohmann::json::type_error::create(302, err.where + ": " + err.what, &j);
}

// Whether the reply that filled `r` carried the member `name` (not null).
// A record that was not read, or a field past the 63rd, counts as carried.
struct FieldFinder {
    const char* name;
    int index = 0;
    int found = -1;
    template <class F>
    void operator()(const char* n, const F&) {
        if (found < 0 && std::string_view(n) == name) found = index;
        ++index;
    }
};
template <class T>
bool Has(const T& r, const char* name) {
    FieldFinder f{name};
    VisitFields(r, f);
    if (f.found < 0) return false;
    if (!((r.kh_present_ >> 63) & 1) || f.found >= 63) return true;
    return (r.kh_present_ >> f.found) & 1;
}

// ------------------------------------------------------------ writing

template <class J, class T>
J ValueToJson(const T& v);

template <class J>
struct FieldWriter {
    J& obj;
    template <class F>
    void operator()(const char* name, const F& field) {
        obj[name] = ValueToJson<J>(field);
    }
};

template <class J, class T>
J RecordToJson(const T& r) {
    J obj = J::object();
    FieldWriter<J> w{obj};
    VisitFields(r, w);
    return obj;
}

template <class J, class T>
J ValueToJson(const T& v) {
    if constexpr (IsJson<T>::value) {
        return J(v);
    } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
        if (!v) return J(nullptr);
        return ValueToJson<J>(*v);
    } else if constexpr (IsVector<T>::value) {
        J a = J::array();
        for (const auto& e : v) a.push_back(ValueToJson<J>(e));
        return a;
    } else if constexpr (IsMap<T>::value) {
        J o = J::object();
        for (const auto& [k, e] : v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(k)>, std::string>)
                o[k] = ValueToJson<J>(e);
            else
                o[std::to_string(k)] = ValueToJson<J>(e);
        }
        return o;
    } else if constexpr (std::is_same_v<T, Flag>) {
        return J(v.value);
    } else if constexpr (Record<T>) {
        return RecordToJson<J>(v);
    } else if constexpr (std::is_enum_v<T>) {
        return J(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (!v) return J(nullptr);
        return J(std::string(v));
    } else {
        return J(v);
    }
}

}  // namespace kh_record

// Single members read the older, stricter way (stored records and the
// battle result): a member without a field is ignored; a field without a
// member, or with a member of another JSON kind, keeps its value; a
// fraction is cut toward zero and one outside the field's range is ignored.
template <class T>
inline void ReadMember(const nlohmann::json& j, const char* name, T& into) {
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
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
        // keeps its value
    }
}
