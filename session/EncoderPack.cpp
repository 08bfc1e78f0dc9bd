/*
 * Turns named values into request text and, on a separate path, turns such text into a form fit
 * for logs. JsonRequestWriter appends each name and value to one string through WriteJsonValue,
 * which recurses into arrays and objects and hands text to WriteJsonString and numbers to
 * WriteNumber. MaskCredentials parses finished text, checks its depth with NestsDeeper before the
 * recursive Mask and dump run, and writes a fresh copy. The functions share no mutable state; the
 * writers only append to the caller's string.
 */
#include "session/EncoderPack.h"

#include <array>
#include <charconv>
#include <set>

namespace {

void Hex4(std::string& out, unsigned unit) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(unit >> 12) & 15];
    out += digits[(unit >> 8) & 15];
    out += digits[(unit >> 4) & 15];
    out += digits[unit & 15];
}

// Next code point of UTF-8 text; U+FFFD for a malformed sequence (one byte consumed).
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked before any continuation byte is read, so a cut-off sequence cannot run past the
    // view. Stepping one byte lets the next be judged afresh: E2 41 gives U+FFFD, then "A".
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point each length may carry, indexed by length. C0 80 decodes to 0, below
    // 0x80, so this overlong form is refused, as are surrogates and values past 0x10FFFF.
    static const uint32_t minFor[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void WriteNumber(std::string& out, const nlohmann::ordered_json& v) {
    char buf[64];
    // is_number_integer() is also true for unsigned values, so they are excluded here; read as
    // int64_t, those above its maximum would come out negative.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.get<int64_t>());
        out.append(buf, p);
    } else if (v.is_number_unsigned()) {
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>());
        out.append(buf, p);
    } else {
        const double d = v.get<double>();
        if (!std::isfinite(d)) {
            out += "null";  // no JSON form
            return;
        }
        out += v.dump();  // shortest round-trip text, "." as separator
    }
}

}  // namespace

void WriteJsonString(std::string& out, std::string_view s) {
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '"')
                out += "\\\"";
            else if (c == '\\')
                out += "\\\\";
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: Hex4(out, c); break;
            }
            ++i;
            continue;
        }
        const uint32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves v = 0xF600, whose upper
            // bits give d83d and lower ten bits de00.
            const uint32_t v = cp - 0x10000;
            Hex4(out, 0xD800 + (v >> 10));
            Hex4(out, 0xDC00 + (v & 0x3FF));
        } else {
            Hex4(out, cp);
        }
    }
    out += '"';
}

void WriteJsonValue(std::string& out, const nlohmann::ordered_json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: out += "null"; return;
    case nlohmann::json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case nlohmann::json::value_t::string: WriteJsonString(out, v.get_ref<const std::string&>()); return;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: WriteNumber(out, v); return;
    case nlohmann::json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            WriteJsonValue(out, e);
        }
        out += ']';
        return;
    }
    case nlohmann::json::value_t::object: {
        out += '{';
        bool first = true;
        // ordered_json iterates in insertion order, so nested members keep the order in which they
        // were added.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ',';
            first = false;
            WriteJsonString(out, it.key());
            out += ':';
            WriteJsonValue(out, it.value());
        }
        out += '}';
        return;
    }
    case nlohmann::json::value_t::binary: out += "null"; return;
    }
}

std::string JsonRequestWriter(const std::vector<EncoderPack>& packs, JsonWriterOptions options) {
    (void)options;  // no type member is ever written
    std::string out;
    out.reserve(64 + packs.size() * 24);
    out += '{';
    // Written straight from the array rather than through a JSON object, which would merge packs
    // of the same name. An empty array gives "{}".
    for (size_t i = 0; i < packs.size(); ++i) {
        if (i) out += ',';
        WriteJsonString(out, packs[i].packName);
        out += ':';
        WriteJsonValue(out, packs[i].packObject);
    }
    out += '}';
    return out;
}

namespace {

bool IsCredentialName(const std::string& name) {
    static const std::set<std::string> names = {
        "password", "receipt",  "sign",   "signature", "orderId", "tid",     "transId", "orderStruct",
        "gameId",   "udId",     "adId",   "gcId",      "openId",  "unionId", "deviceId", "token",
        "purchaseToken", "inAppPurchaseData", "inAppDataSignature", "transcationId", "transKey"};
    return names.count(name) != 0;
}

void Mask(nlohmann::ordered_json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A match hides the whole value, even an object or array, without descending into it.
            // Null stays null, so the log still shows that no value was given.
            if (IsCredentialName(it.key()) && !it.value().is_null())
                it.value() = "***";
            else
                Mask(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j) Mask(e);
    }
}

}  // namespace

// Whether j nests deeper than `limit`, walked with a stack of its own: the
// masking and the writing below go by recursion.
bool NestsDeeper(const nlohmann::ordered_json& j, size_t limit) {
    // The root counts as depth 1 and scalars add nothing: with limit 1, {"a":1} passes and
    // {"a":{}} is too deep.
    std::vector<std::pair<const nlohmann::ordered_json*, size_t>> stack{{&j, 1}};
    while (!stack.empty()) {
        auto [at, depth] = stack.back();
        stack.pop_back();
        if (!at->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& e : *at)
            if (e.is_structured()) stack.emplace_back(&e, depth + 1);
    }
    return false;
}

std::string MaskCredentials(const std::string& text) {
    // Duplicate top-level names collapse here; this is only the log form.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    // Parsing is told not to throw, so bad text arrives as a discarded value; only its size is
    // reported.
    if (j.is_discarded()) return "(not JSON, " + std::to_string(text.size()) + " bytes)";
    constexpr size_t kLogDepth = 64;
    if (NestsDeeper(j, kLogDepth))
        return "(nested deeper than " + std::to_string(kLogDepth) + ", " + std::to_string(text.size()) + " bytes)";
    Mask(j);
    // One line of ASCII; the replace handler keeps dump from throwing on invalid UTF-8.
    return j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}
