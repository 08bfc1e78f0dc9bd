#include "game/PlatformHooks.h"

#include "game/GameCore.h"
#include "game/GameMain.h"
#include "lobby/service/BattleResultApply.h"
#include "lobby/service/HttpClient.h"
#include "lobby/service/Player.h"
#include "lobby/service/PlayerSession.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/AnalyticsReport.h"
#include "platform/VoiceChatSystem.h"
#include "platform/analytics/TrellumSDK.h"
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
    Player::trackDiamondSpent = [](int diamonds) { TrellumSDK::TrackDiamondSpent(diamonds); };
    AnalyticsReport::facts = [](const Player& p) {
        AnalyticsReport::PlayerFacts f;
        f.id = p.id;
        f.name = p.name;
        f.region = p.region;
        f.clan = p.clan;
        f.clanName = p.clanName;
        f.gold = p.gold;
        f.gem = p.gem;
        f.score = p.score;
        f.arena = p.arena;
        f.isRookie = p.isRookie;
        return f;
    };
    BattleResultApply::playerGuideRecord = [](const Player& p, int level) {
        AnalyticsReport::PlayerGuideRecord(p.id, p.name, level, 0);
    };
    BattleResultApply::playerBattleRecord = [](const Player& p, const RefreshInfoRes& r) {
        AnalyticsReport::PlayerBattleRecord(p.id, p.name, r.rank, r.mvp_score, r.kill, r.gameMode, r.team, r.map_id,
                                            r.win, r.battle_secs, r.ts, r.ship_id, r.ship_level, r.mvp);
    };
    VoiceChatSystem::profile = [] {
        VoiceChatSystem::ProfileFacts f;
        const auto& pd = PlayerSession::player;
        if (!pd) return f;
        f.hasProfile = true;
        f.arena = pd->arena;
        const auto& cc = pd->clientConfig;
        if (cc.is_object()) {
            if (cc.contains("voiceChat") && cc["voiceChat"].is_boolean()) f.voiceChat = cc["voiceChat"];
            if (cc.contains("hearVolume") && cc["hearVolume"].is_number_integer()) f.hearVolume = cc["hearVolume"];
            if (cc.contains("speakVolume") && cc["speakVolume"].is_number_integer()) f.speakVolume = cc["speakVolume"];
        }
        return f;
    };
    AndroidProxy::showLoginChoice = [] {
        if (GameMain::Instance) GameMain::Instance->Reset(false);
    };
}
