/*
 * Connects lower layers to the session and game code by assigning lambdas to their static function
 * slots, so those layers need not include what lies above them. Data mostly flows downwards: a
 * lambda reads the profile when it is called, not when it is installed, and copies what is needed
 * into a plain facts struct. With no profile loaded the getters return defaults, an empty string
 * or no value. The installer has to run before the platform code uses a slot.
 */
#include "game/PlatformHooks.h"

#include "game/GameCore.h"
#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "game/GameMain.h"
#include "session/BattleResultApply.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"
#include "session/OutsiderIO.h"
#include "session/PayHelper.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "platform/PushSystem.h"
#include "platform/VoiceChatSystem.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/bridge/ChannelSdk.h"

void InstallPlatformHooks() {
    using com::tarnwick::sdk::YJSDK;
    YJSDK::httpGet = [](const std::string& url, long timeoutMs,
                        std::function<void(bool, long, std::string)> done) {
        HttpRequestSpec spec;
        spec.url = url;
        // One limit serves both phases, so connecting may use up the whole time allowed for the
        // request.
        spec.connectTimeoutMs = timeoutMs;
        spec.totalTimeoutMs = timeoutMs;
        spec.noCache = true;
        HttpClient::Shared().Start(std::move(spec), [done = std::move(done)](HttpResult r) {
            // The flag says only that a response came back. The status is passed on unjudged, so
            // the receiver has to check it for an HTTP error itself.
            done(r.outcome == HttpResult::Outcome::Response, r.status, std::move(r.body));
        });
    };
    AndroidProxy::roleFacts = [] {
        RoleFacts f;
        // Without a core the default facts go back. With a core but no profile, the tag is still
        // filled and the rest keeps its defaults.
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
        // The snapshot names the built ships with their levels.
        for (const auto& [ship, level] : p.dock.GetShipsData()) f.ships.emplace_back(ship, level);
        // And the held chests, counted by quality under the lobby's chest names.
        if (p.bonus) {
            // The chest count is a method of Bonus over Chest entries, so the held chests are
            // copied into a temporary one. Only quality and empty are carried over; a count that
            // depended on another field would need it copied here too.
            Bonus held;
            for (const ResultChest& c : p.bonus->chests) {
                Chest slot;
                slot.quality = c.quality;
                slot.empty = c.empty;
                held.chests.push_back(slot);
            }
            for (const auto& [chest, count] : held.GetChestsData()) f.chests.emplace_back(chest, count);
        }
        return f;
    };
    BattleResultApply::playerGuideRecord = [](const Player& p, int level) {
        AnalyticsReport::PlayerGuideRecord(p.id, p.name, level, 0);
    };
    BattleResultApply::playerBattleRecord = [](const Player& p, const RefreshInfoRes& r) {
        // The values are matched by position alone, and several are plain numbers, so a swapped
        // pair may well compile. Check the order against the declaration when changing either
        // side.
        AnalyticsReport::PlayerBattleRecord(p.id, p.name, r.rank, r.mvp_score, r.kill, r.gameMode, r.team, r.map_id,
                                            r.win, r.battle_secs, r.ts, r.ship_id, r.ship_level, r.mvp);
    };
    BugReport::player = [] {
        BugReport::PlayerFacts f;
        // Filled by position: id, arena, level must stay in the field order of PlayerFacts.
        if (const auto& pd = PlayerSession::player) f = {pd->id, pd->arena, pd->level};
        return f;
    };
    VoiceChatSystem::profile = [] {
        VoiceChatSystem::ProfileFacts f;
        const auto& pd = PlayerSession::player;
        if (!pd) return f;
        // Set before the settings are read, so a profile without any voice settings still counts
        // as one.
        f.hasProfile = true;
        f.arena = pd->arena;
        const auto& cc = pd->clientConfig;
        // The settings are free-form JSON, so each key is tested for presence and type before it
        // is read: indexing a const object with a missing key is undefined. A value of the wrong
        // type, such as 0.5 for a volume, leaves the default in place.
        if (cc.is_object()) {
            if (cc.contains("voiceChat") && cc["voiceChat"].is_boolean()) f.voiceChat = cc["voiceChat"];
            if (cc.contains("hearVolume") && cc["hearVolume"].is_number_integer()) f.hearVolume = cc["hearVolume"];
            if (cc.contains("speakVolume") && cc["speakVolume"].is_number_integer()) f.speakVolume = cc["speakVolume"];
        }
        return f;
    };
    PushSystem::listenChestUpdates = [](std::function<void()> action) {
        // With no player loaded the action is dropped, not queued, so the caller has to register
        // again once there is one. The listener is added to the current player object.
        if (PlayerSession::player) PlayerSession::player->AddUpdateCheckListenner(std::move(action));
    };
    PushSystem::countdowns = [] {
        PushSystem::Countdowns c;
        const auto& pd = PlayerSession::player;
        if (!pd) return c;
        c.hasPlayer = true;
        c.arena = pd->arena;
        // Read once, so that the free chest and all chest slots are measured from the same moment.
        const int64_t now = GameTime::getTime();
        if (pd->daily && pd->daily->raw.is_object()) {
            const auto it = pd->daily->raw.find("refreshTs");
            if (it != pd->daily->raw.end() && it->is_number_integer()) {
                const int64_t refresh = it->get<int64_t>();
                // A refresh time in the past becomes -1 and one that is due now gives 0. With
                // refresh 1000, now 940 gives 60 and now 1200 gives -1.
                c.freeChest = refresh < now ? -1 : refresh - now;
            }
        }
        if (pd->daily && pd->daily->raw.is_object()) {
            const auto q = pd->daily->raw.find("newQuest");
            NewQuest quests;
            // The countdown is set only if the quest record is an object and parses; otherwise
            // questChest keeps its default.
            if (q != pd->daily->raw.end() && q->is_object() && kh_record::ReadRecord(*q, quests))
                c.questChest = quests.GetCrownCountDownTime();
        }
        // Until the ship tables are loaded no chest countdown is worked out and c.chests keeps its
        // default.
        if (pd->bonus && ShipOutsideDB::loaded) {
            std::vector<int64_t> left;
            // Empty slots are added too, so entry i of the result belongs to chest slot i.
            for (const ResultChest& slot : pd->bonus->chests) {
                Chest chest;
                chest.quality = slot.quality;
                chest.arena = slot.arena;
                chest.ts = slot.ts;
                chest.empty = slot.empty;
                left.push_back(chest.GetCountDownTime(now));
            }
            c.chests = std::move(left);
        }
        return c;
    };
    // Unlike the assignments around it, this call runs at once.
    PayHelper::InstallStore();
    AndroidProxy::shopPrice = [](const std::string& key) -> std::optional<int> {
        const auto& pd = PlayerSession::player;
        // No player and an unknown key both give no value, which keeps them apart from an item
        // whose price is 0.
        if (!pd) return std::nullopt;
        const auto it = pd->shopItems.find(key);
        if (it == pd->shopItems.end()) return std::nullopt;
        return it->second;
    };
    AndroidProxy::signAbroadOrder = [](const std::string& text,
                                       std::function<void(std::optional<AndroidProxy::SignedOrder>)> done) {
        // The reply and the failure callback share one function object, so whichever comes first
        // answers and the other finds it empty. This keeps done from being called twice.
        auto once = std::make_shared<std::function<void(std::optional<AndroidProxy::SignedOrder>)>>(std::move(done));
        OutsiderIO::SignHuaweiAbroad(
            [once](std::shared_ptr<OrderRes> r) {
                if (!*once) return;
                // Taken out and cleared before the call, so that a callback arriving while it runs
                // finds nothing left to call. The explicit nullptr is needed because a moved-from
                // std::function has an unspecified state.
                auto run = std::move(*once);
                *once = nullptr;
                if (r && r->success) run(AndroidProxy::SignedOrder{r->orderId, r->sign});
                else run(std::nullopt);
            },
            text,
            [once] {
                if (!*once) return;
                auto run = std::move(*once);
                *once = nullptr;
                run(std::nullopt);
            });
    };
    AndroidProxy::playerId = [] { return PlayerSession::player ? PlayerSession::player->id : std::string(); };
    AndroidProxy::showLoginChoice = [] {
        // Does nothing while no GameMain exists.
        if (GameMain::Instance) GameMain::Instance->Reset(false);
    };
}
