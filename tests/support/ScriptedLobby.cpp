/*
 * Puts a client that only records requests under the real HttpConnection, so a test decides when
 * and how each exchange ends. Install sets the global hooks and Remove takes them down; between
 * them the test sends a request, pumps frames, calls Answer and looks at the outcome. Time stands
 * still unless the test changes monoMs.
 */
#include "tests/support/ScriptedLobby.h"

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/SecureTools.h"
#include "core/TextTool.h"
#include "game/FlowSeamFill.h"
#include "session/HttpConnection.h"
#include "ui/TipTools.h"

namespace testing_support {

uint64_t ScriptedClient::Start(HttpRequestSpec spec, Done done) {
    sent.push_back(spec);
    // Ids start at 1 and grow, so walking the map meets the oldest exchange first.
    live[++next] = {std::move(spec), std::move(done)};
    return next;
}

bool ScriptedClient::Answer(const std::string& path, long status, const std::string& body, HttpResult::Outcome outcome) {
    for (auto it = live.begin(); it != live.end(); ++it) {
        const std::string& url = it->second.spec.url;
        if (url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0) {
            // The callback is moved out and the entry erased before it runs, because it may start
            // or cancel exchanges and so change `live`.
            auto done = std::move(it->second.done);
            live.erase(it);
            HttpResult r;
            r.outcome = outcome;
            r.status = status;
            r.body = body;
            done(std::move(r));
            return true;
        }
    }
    return false;
}

std::string Packed(const std::string& json) {
    auto b = SecureTools::CompressLZMA(json.data(), json.size());
    return std::string(b->begin(), b->end());
}

void ScriptedLobby::Install() {
    eng = std::make_unique<engine::testkit::ScopedEngine>();
    FileSystem::dataPathOverride = eng->dataDir().string();
    GameConfig::ResetDefaults();
    GameConfig::HTTP_URL = "https://lobby.test/api/";
    GameConfig::MAIN_VERSION = "1.2.3";
    TipTools::Reset();
    InstallServiceUi();  // the transport's dialogs reach the UI kit
    auto c = std::make_unique<ScriptedClient>();
    // The shared slot takes ownership below; `client` only borrows, and must not be used after
    // Remove.
    client = c.get();
    HttpClient::SetShared(std::move(c));
    GameTime::monotonicMsClock = [this] { return monoMs; };
    FlowSeam::reStart = [this] { ++restarts; };
    HttpConnection::DestroyInstance();
    HttpConnection::Instance().Init();
}

void ScriptedLobby::Remove() {
    // The connection goes before the client it sends through.
    HttpConnection::DestroyInstance();
    HttpClient::SetShared(nullptr);
    GameTime::monotonicMsClock = nullptr;
    FlowSeam::reStart = nullptr;
    TextTool::legionMessageArea = nullptr;
    TipTools::Reset();
    GameConfig::ResetDefaults();
    eng.reset();
    FileSystem::dataPathOverride.clear();
}

void ScriptedLobby::Pump(int frames) {
    for (int i = 0; i < frames; ++i) HttpConnection::Instance().Update();
}

std::string ScriptedLobby::LastText() const {
    return TipTools::dialogs.empty() ? "" : TipTools::dialogs.back().text;
}

}  // namespace testing_support
