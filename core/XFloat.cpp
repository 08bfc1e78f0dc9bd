/*
 * Turns text into a float with a fixed decimal mark and group separator. ParseCore works from the
 * outside in: white space, currency mark, sign or parentheses, then the digits, copied without
 * commas into a buffer that from_chars converts. It reports failure as an empty optional, which
 * Parse turns into an exception and TryParse into false. Both answer empty text with 0 before
 * calling it.
 */
#include "core/XFloat.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whole text must be used up, so trailing characters make it fail. "$(1,234.5)" loses the "$",
// then the parentheses, becomes "1234.5" and returns -1234.5.
std::optional<float> ParseCore(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    if (s.empty()) return std::nullopt;

    bool negative = false, signSeen = false, paren = false, currency = false;
    // The shared currency flag allows one "$" in the whole text, at either end. A second one stays
    // in place and fails the digit scan.
    auto takeCurrency = [&](std::string_view& t) {
        if (!currency && !t.empty() && t.front() == '$') {
            currency = true;
            t.remove_prefix(1);
            while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
        }
    };
    auto takeCurrencyBack = [&](std::string_view& t) {
        if (!currency && !t.empty() && t.back() == '$') {
            currency = true;
            t.remove_suffix(1);
            while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
        }
    };

    takeCurrency(s);
    if (!s.empty() && s.front() == '(') {
        if (s.size() < 2 || s.back() != ')') return std::nullopt;
        paren = true;
        s = s.substr(1, s.size() - 2);
        takeCurrency(s);
    } else if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        signSeen = true;
        s.remove_prefix(1);
        takeCurrency(s);
    }
    takeCurrencyBack(s);
    // A trailing sign counts only when there was no leading sign and no parentheses. Looking for
    // "$" both before and after this step accepts "5-$" as well as "5$-".
    if (!paren && !signSeen && !s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        signSeen = true;
        s.remove_suffix(1);
        takeCurrencyBack(s);
    }
    if (paren) negative = true;

    if (EqualsNoCase(s, "NaN")) return std::numeric_limits<float>::quiet_NaN();
    if (EqualsNoCase(s, "Infinity") || s == "\xE2\x88\x9E") {
        float inf = std::numeric_limits<float>::infinity();
        return negative ? -inf : inf;
    }

    // Digits with group separators, an optional fraction, an optional exponent.
    std::string clean;
    size_t i = 0, intDigits = 0, fracDigits = 0;
    // A comma is dropped wherever it follows a digit, with no check of group size: "1,5" gives 15,
    // while ",5" is refused.
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == ',' && intDigits > 0))) {
        if (s[i] != ',') {
            clean += s[i];
            ++intDigits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            clean += s[i++];
            ++fracDigits;
        }
    }
    // Also guarantees that clean is not empty for the front() call further down.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        size_t digits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            exp += s[j++];
            ++digits;
        }
        // An exponent mark without digits, as in "1e", rejects the text instead of reading it as
        // 1.
        if (digits == 0) return std::nullopt;
        clean += exp;
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    if (clean.front() == '.') clean.insert(clean.begin(), '0');

    float value = 0.f;
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero, as the float would.
        double d = 0.0;
        // The wider type tells the two range errors apart: 1e39 and 1e-50 both fit a double and
        // are compared with 1. For 1e400 or 1e-400 the double fails too, and the exponent's sign
        // decides.
        auto rd = std::from_chars(clean.data(), clean.data() + clean.size(), d);
        bool huge;
        if (rd.ec == std::errc())
            huge = std::fabs(d) > 1.0;
        else
            huge = clean.find("e-") == std::string::npos;
        value = huge ? std::numeric_limits<float>::infinity() : 0.f;
    } else if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

float XFloat::Parse(std::string_view text) {
    if (text.empty()) return 0.f;
    // Text of blanks only is not empty, so it reaches ParseCore and throws, whereas "" gives 0.
    auto v = ParseCore(text);
    if (!v) throw XFloatFormatError("not a number: \"" + std::string(text.substr(0, 64)) + "\"");
    return *v;
}

bool XFloat::TryParse(std::string_view text, float& out) {
    if (text.empty()) {
        out = 0.f;
        return true;
    }
    auto v = ParseCore(text);
    if (!v) return false;
    out = *v;
    return true;
}
