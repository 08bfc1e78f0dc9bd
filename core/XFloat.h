#pragma once
// Number parsing that ignores the device's culture: always "." as decimal
// mark and "," as thousands separator, with every number style accepted
// (white space, leading or trailing sign, parentheses for negatives, "$",
// exponent, "NaN", "Infinity").
#include <stdexcept>
#include <string>
#include <string_view>

class XFloatFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class XFloat {
public:
    XFloat() = delete;
    // 0 for null or empty text; throws XFloatFormatError for text that is not a number.
    static float Parse(std::string_view text);
    static float Parse(const char* text) { return text ? Parse(std::string_view(text)) : 0.f; }
    static float Parse(const std::string& text) { return Parse(std::string_view(text)); }
    // False (out untouched) for text that is not a number; empty text gives 0.
    static bool TryParse(std::string_view text, float& out);
};
