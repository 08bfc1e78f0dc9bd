#pragma once
// Starts the sandbox servers (node sandbox/server.js) for one test and stops
// them after. The sandbox prints one JSON line with its addresses; Info()
// holds it, e.g. Info()["battle"]["port"].
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testing_support {

class Sandbox {
public:
    // args are passed to server.js, e.g. {"--only", "battle", "--battle-script", "kick"}.
    explicit Sandbox(const std::vector<std::string>& args = {});
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    const nlohmann::json& Info() const { return info_; }
    int Port(const std::string& service) const;
    void Stop();

private:
    int pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    bool ok_ = false;
    std::string error_;
    nlohmann::json info_;
};

}  // namespace testing_support
