#pragma once
// Starts the sandbox servers (node sandbox/server.js) for one test and stops
// them after. The sandbox prints one JSON line with its addresses; Info()
// holds it, e.g. Info()["battle"]["port"]. With the lobby running, the test
// controls of sandbox/README.md are reached from here.
#include <nlohmann/json.hpp>

#include <cstdint>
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

    // One control of the sandbox lobby ("sandbox/" + path, e.g. "clock"),
    // over HTTPS with the sandbox's own authority; the JSON it answered, or
    // a discarded value when it could not be reached within 5 s.
    nlohmann::json Control(const std::string& path, const nlohmann::json& body = nlohmann::json::object(),
                           const std::string& method = "POST") const;
    // The next `times` requests of a lobby operation (its path, e.g.
    // "openChest") fail: "hang" (never answered), "reset" (connection reset),
    // "close" (closed without a reply), "404", "500", "503", "garbage";
    // times -1: every request until ClearFaults.
    bool FailNext(const std::string& operation, const std::string& kind, int times = 1) const;
    void ClearFaults() const;
    // The lobby's clock (every reply's "ts" and the world's timers): moved by
    // `seconds`, or set to a Unix time (held there when `freeze`). The new
    // time, or -1.
    int64_t AdvanceClock(int64_t seconds) const;
    int64_t SetClock(int64_t unixSeconds, bool freeze = false) const;
    // A control of the lobby world ("grant", "result", "receipt", "store", "order-mail", "inject").
    nlohmann::json World(const std::string& control, const nlohmann::json& body) const;

private:
    int pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    bool ok_ = false;
    std::string error_;
    nlohmann::json info_;
};

}  // namespace testing_support
