#pragma once
// Checks of command-line values beyond what CLI11 brings.
#include <cmath>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

// A number that is finite: "nan" and "inf" parse as numbers, and pass range
// checks of the form "not below 0", yet no loop ever reaches them.
inline const CLI::Validator FiniteNumber(
    [](std::string& text) -> std::string {
        try {
            std::size_t used = 0;
            const double v = std::stod(text, &used);
            if (!std::isfinite(v)) return "Value " + text + " is not a finite number";
        } catch (const std::exception&) {
            return "Value " + text + " is not a number";
        }
        return {};
    },
    "FINITE", "FINITE");

}  // namespace app
