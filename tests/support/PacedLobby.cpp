/*
 * Drives the sandbox lobby's control requests and the engine's frames from the calling thread,
 * blocking until done or out of time.
 */
#include "tests/support/PacedLobby.h"

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "session/HttpClient.h"

namespace testing_support {

nlohmann::json LobbyControl(const std::string& base, const std::string& path, const nlohmann::json& body,
                            const std::string& method) {
    auto c = MakeCurlHttpClient();
    HttpRequestSpec spec;
    spec.method = method;
    spec.url = base + path;
    spec.body = body.dump();
    nlohmann::json out;
    bool done = false;
    c->Start(spec, [&](HttpResult r) {
        // Parsing without exceptions yields a discarded value for a bad body.
        out = nlohmann::json::parse(r.body, nullptr, false);
        done = true;
    });
    // 500 rounds of 5 ms make the 2.5 s limit.
    for (int i = 0; i < 500 && !done; ++i) {
        c->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

bool RunPaced(const std::function<bool()>& until, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    auto next = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        if (until()) return true;
        engine::Engine::Get().Tick(1.0 / 30);
        // Advances from the schedule, not from now: after a 50 ms tick the next frame starts at
        // once and the lost 17 ms are caught up.
        next += std::chrono::milliseconds(33);
        std::this_thread::sleep_until(next);
    }
    return until();
}

}  // namespace testing_support
