#pragma once
// Checks of command-line values beyond what CLI11 brings.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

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

// A number of 0 or more, said plainly when it is not ("-1 is below 0", "abc is
// not a number"); `whole` asks for a whole number. CLI11's own checks name the
// largest double as the top of the range, and call a word "not in range".
inline CLI::Validator NotBelowZero(bool whole) {
    return CLI::Validator(
        [whole](std::string& text) -> std::string {
            std::size_t used = 0;
            double v = 0;
            try {
                if (whole) v = static_cast<double>(std::stoll(text, &used));
                else v = std::stod(text, &used);
            } catch (const std::out_of_range&) {
                return text + " is too large";
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size()) return text + (whole ? " is not a whole number" : " is not a number");
            if (!std::isfinite(v)) return text + " is not a finite number";
            if (v < 0) return text + " is below 0";
            return {};
        },
        whole ? "WHOLE >= 0" : "NUMBER >= 0", whole ? "WHOLE" : "NUMBER");
}

// Why the file at `path` cannot serve as an input file; empty when it can.
// Never throws: a path that cannot even be examined (a symlink loop, a folder
// the user may not enter) is a refusal like a missing file.
inline std::string UnreadableFile(const std::string& path) {
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (ec && st.type() != std::filesystem::file_type::not_found) return "cannot be examined: " + ec.message();
    if (!std::filesystem::exists(st)) return "does not exist";
    if (!std::filesystem::is_regular_file(st)) return "is not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    return {};
}

}  // namespace app
