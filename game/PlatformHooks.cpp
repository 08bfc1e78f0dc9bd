#include "game/PlatformHooks.h"

#include "game/GameCore.h"
#include "game/GameMain.h"
#include "lobby/service/HttpClient.h"
#include "lobby/service/Player.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/bridge/ChannelSdk.h"

void InstallPlatformHooks() {
    using com::tarnwick::sdk::YJSDK;
    YJSDK::httpGet = [](const std::string& url, long timeoutMs,
                        std::function<void(bool, long, std::string)> done) {
        HttpRequestSpec spec;
        spec.url = url;
        spec.connectTimeoutMs = timeoutMs;
        spec.totalTimeoutMs = timeoutMs;
        spec.noCache = true;
        HttpClient::Shared().Start(std::move(spec), [done = std::move(done)](HttpResult r) {
            done(r.outcome == HttpResult::Outcome::Response, r.status, std::move(r.body));
        });
    };
    AndroidProxy::roleFacts = [] {
        RoleFacts f;
        if (!GameCore::HasInstance()) return f;
        GameCore& core = GameCore::Instance();
        f.tag = core.GetPlayerTag();
        if (const auto& pd = core.pd) {
            f.name = pd->name;
            f.arena = pd->arena;
            f.gem = pd->gem;
            f.isRookie = pd->isRookie;
            f.clanName = pd->clanName;
        }
        return f;
    };
    AndroidProxy::showLoginChoice = [] {
        if (GameMain::Instance) GameMain::Instance->Reset(false);
    };
}
