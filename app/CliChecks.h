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
