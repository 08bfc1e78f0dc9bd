#pragma once
// The lobby transport over a scripted HTTP client, on a monotonic clock the
// test drives: requests wait until the test answers them (a status and a
// body), so every road of a request can be played: an answer, a refusal,
// silence until the time-out, a status, a body that does not decode.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Testing.h"
#include "session/HttpClient.h"

namespace testing_support {

// Answers nothing by itself: the test completes exchanges by hand.
class ScriptedClient : public HttpClient {
public:
    struct Exchange {
        HttpRequestSpec spec;
        Done done;
    };
    std::map<uint64_t, Exchange> live;
    std::vector<HttpRequestSpec> sent;
    uint64_t next = 0;

    uint64_t Start(HttpRequestSpec spec, Done done) override;
    void Cancel(uint64_t id) override { live.erase(id); }
    void Poll() override {}
    size_t Active() const override { return live.size(); }

    // Completes the oldest exchange whose address ends in `path` (a status
    // line with `Failed`: its body was cut off or too long).
    bool Answer(const std::string& path, long status, const std::string& body,
                HttpResult::Outcome outcome = HttpResult::Outcome::Response);
};

// The LZMA-alone form of a reply text, as the lobby sends it.
std::string Packed(const std::string& json);

struct ScriptedLobby {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    ScriptedClient* client = nullptr;
    int64_t monoMs = 5'000'000;
    int restarts = 0;

    // A fresh engine, configuration and transport with the dialogs of the UI
    // kit; the restart is counted, not run.
    void Install();
    void Remove();
    void Pump(int frames = 1);
    // The text of the newest dialog; empty when none is up.
    std::string LastText() const;
};

}  // namespace testing_support
