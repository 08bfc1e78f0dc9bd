#pragma once
// What the tests against the sandbox lobby share: its control paths (plain
// JSON in and out, on its own connection) and frames paced to the wall
// clock, as the client runs them with live servers.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

// POST (or GET) to `base` + `path`; the reply parsed (discarded when it is
// not JSON), null when none came within 2.5 s.
nlohmann::json LobbyControl(const std::string& base, const std::string& path,
                            const nlohmann::json& body = nlohmann::json::object(), const std::string& method = "POST");
// Frames of 1/30 s of the engine, paced to the wall clock, until the
// condition holds or `seconds` have passed; the condition's last answer.
bool RunPaced(const std::function<bool()>& until, double seconds);

}  // namespace testing_support
