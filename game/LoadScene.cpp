#include "game/LoadScene.h"

#include <algorithm>
#include <random>
#include <utility>

#include "battle/protocol/NetTest.h"
#include "core/AtlasResource.h"
#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "game/GameCore.h"
#include "game/MainMono.h"
#include "lobby/match/MatchGame.h"
#include "lobby/match/MatchPop.h"
#include "session/CheckVersion.h"
#include "session/Player.h"
#include "ui/Dialogs.h"
#include "ui/LocalizedLabel.h"
#include "ui/TipTools.h"
#include "widgets/ProgressBar.h"
#include "widgets/Texture.h"

namespace {

std::shared_ptr<Player> Profile() { return GameCore::Instance().pd; }

bool NewPlayer() {
    auto pd = Profile();
    return pd && pd->arena == 0 && pd->level == 0;
}

double RealNow() { return engine::Time::realtimeSinceStartup(); }

// A match chain that ends without an answer (refused, no reply, a bad
// battle address) ends the screen's wait as "END" does: on to the lobby.
MatchGame::Failed MatchEnded(engine::Ref<LoadScene> self) {
    return [self](const MatchGame::Failure&) {
        if (self) self->MatchResult(MatchGame::MatchResult_End, 0);
    };
}

}  // namespace

void LoadScene::ResetSteering() {
    actionBefore = nullptr;
    forwardSceneName = "NewLogin";
    bgIndex = 0;
    canForward = false;
    id.clear();
    heldNotices.clear();
}

void LoadScene::Deserialize(const engine::Fields& f) { f.Read(*this); }

void LoadScene::OnDestroy() {
    // Replaced before its scene appeared (a restart from a dialog): the held
    // load would otherwise block the next pass's own load for ever.
    if (async && !async->allowSceneActivation && !async->isDone()) engine::SceneManager::AbandonLoad(async);
}

void LoadScene::Awake() {
    TipTools::Reset();
    progress_ = 0.0f;
    if (progressLoad) progressLoad->SetValue(0.0f);
    isOnMatch = false;
    isStop = false;
}

void LoadScene::Start() {
    for (auto& notice : std::exchange(heldNotices, {}))
        if (notice) {
            notice();
            if (!TipTools::dialogs.empty()) heldNotice_ = TipTools::dialogs.back().box;
        }
    AtlasManager::Instance().ClearAtlas();
    // Background and logo.
    auto showTexture = [](const engine::Ref<widgets::Texture>& w, const char* path) {
        if (!w) return;
        w->textureName = path;
        w->mainTexture = ResourceLoader::loadTexture(path);
    };
    showTexture(textureBg, BG_TEXTURE);
    showTexture(titleBg, TextTool::Instance().IsChinese() ? LOGO_CH : LOGO_EN);
    // Version line.
    if (version) {
        std::string line = "V" + GameConfig::MAIN_VERSION;
        if (GameConfig::GAME_CONFIG_MODE != GameConfigMode::RELEASE) {
            line += "(d)";
            if (auto info = ResourceLoader::loadText("info"); info && !info->empty()) line += " " + *info;
        }
        version->SetTextRaw(line);
    }
    // A tip of the lobby table, chosen at random.
    const auto& tips = ShipOutsideDB::shipOutside.promptInfo;
    if (ShipOutsideDB::loaded && !tips.empty()) {
        static std::mt19937 gen{std::random_device{}()};
        SetTip(tips[std::uniform_int_distribution<std::size_t>(0, tips.size() - 1)(gen)]);
    }
    // Pre-load.
    if (bgIndex == 0) {
        GameCore::Instance().SetLoadScene(this);
        if (gameTip) gameTip->gameObject().SetActive(false);
    }
    startTime = GameTime::GetLocalTime();
    waitStartedAt_ = RealNow();
    loginStartsSeen_ = GameCore::Instance().loginStarts;
    // A tip left by an earlier pass's check is not this screen's (a battle's return runs none).
    shownCheckTip_ = CheckVersion::loadingTip;
    engine::Resources::UnloadUnusedAssets();
    if (actionBefore) {
        auto action = std::move(actionBefore);
        actionBefore = nullptr;
        action();
    }
    StartCoroutine(ProgressRoutine());
    StartCoroutine(SceneLoadRoutine());
}

void LoadScene::SetProgress(float p) {
    progress_ = std::clamp(std::max(progress_, p), 0.0f, 1.0f);  // never back
    if (progressLoad) progressLoad->SetValue(progress_);
}

void LoadScene::SetTip(const std::string& key) {
    if (!labelTips) return;
    const std::string translated = TextTool::Instance().LanguageForUI(key);
    if (auto* l = dynamic_cast<LocalizedLabel*>(labelTips.get())) l->SetText("Tips:{0}", {translated});
    else labelTips->SetTextRaw(TextTool::Format(TextTool::Instance().LanguageForUI("Tips:{0}"), {translated}));
}

bool LoadScene::ReplayPass() const { return GameCore::Instance().state == CoreState::REPLAY; }

bool LoadScene::LoginGateOpen() {
    // The version check's own tip ("updateF" while files download, "updateC" when done).
    if (CheckVersion::loadingTip != shownCheckTip_) {
        shownCheckTip_ = CheckVersion::loadingTip;
        if (!shownCheckTip_.empty()) SetTip(shownCheckTip_);
    }
    if (id.empty()) {
        // The wait runs from the last login sent: the version check before it
        // (its downloads, its dialogs) answers for itself.
        const int starts = GameCore::Instance().loginStarts;
        if (starts != loginStartsSeen_) {
            loginStartsSeen_ = starts;
            loginSent_ = true;
            waitStartedAt_ = RealNow();
        }
        if (!loginSent_) waitStartedAt_ = RealNow();
        if (!loginDialogShown_ && RealNow() - waitStartedAt_ >= LOGIN_WAIT_SECONDS && TipTools::dialogs.empty()) {
            loginDialogShown_ = true;
            Outlog::Error("loading screen: no login after " + std::to_string(static_cast<int>(LOGIN_WAIT_SECONDS)) +
                          " s; restart dialog");
            TipTools::ShowDailog("Warning", LOGIN_FAILED, true, nullptr, nullptr,
                                 [] { GameCore::Instance().ReStart(); }, false, true);
        }
        waitProbesFrom_ = -1;
        return false;
    }
    NetTest& probes = NetTest::Instance();
    if (probes.HasSaveData()) return true;
    if (waitProbesFrom_ < 0) waitProbesFrom_ = RealNow();
    if (RealNow() - waitProbesFrom_ >= PROBE_WAIT_SECONDS) {
        // The regions measured so far are kept and stored: one slow region
        // must not leave the lobby's requests without any latency.
        if (probes.IsChecking()) probes.EndRun("the loading screen waited " +
                                               std::to_string(static_cast<int>(PROBE_WAIT_SECONDS)) + " s");
        return true;  // the run's end marks the data; without a run there is nothing to wait for
    }
    return false;
}

engine::Routine LoadScene::ProgressRoutine() {
    auto self = engine::Ref<LoadScene>(this);
    // 1. Rise.
    phase_ = "rise";
    while (progress_ < 0.3f) {
        SetProgress(progress_ + 0.01f);
        co_await engine::NextFrame{};
    }
    // 2. Gate: the login and the region probes. A replay pass goes where the
    // replay says (its match message sets the battle scene and lets it go
    // on); it has no login to wait for, and asking the lobby for a running
    // battle would send it to the lobby.
    const bool replay = ReplayPass();
    if (!replay) {
        phase_ = "gate";
        while (!LoginGateOpen()) co_await engine::WaitForSecondsRealtime(0.1f);
        // 3. Decision.
        if (NewPlayer()) {
            auto cb = [self](const std::string& answer, int remaining) {
                if (self) self->MatchResult(answer, remaining);
            };
            auto pd = Profile();
            matchs = std::make_shared<MatchGame>(pd ? pd->id : std::string(), cb, MatchEnded(self));
            matchs->StartMatch();
        } else if (!canForward) {
            ConnectToBattle();
        }
    }
    // 4. Creep until the scene load exists and has reached 0.8.
    phase_ = "creep";
    while (!async || async->progress() < 0.8f) {
        if (!isStop) SetProgress(std::min(progress_ + 0.001f, 0.99f));
        if (id.empty()) co_await engine::NextFrame{};
        else co_await engine::WaitForSecondsRealtime(0.1f);
    }
    // 5. Follow the load to 0.9.
    phase_ = "follow";
    while (async->progress() < 0.9f && !async->isDone()) {
        if (progress_ < async->progress()) SetProgress(std::min(progress_ + 0.01f, async->progress()));
        co_await engine::NextFrame{};
    }
    if (async->failed) {
        // The scene file is there but unreadable: nothing can appear, the same road as a missing one.
        Outlog::Error("loading screen: scene " + forwardSceneName + " cannot be read");
        GameCore::Instance().ConnectError("Disconnected");
        co_return;
    }
    // 6. Fill.
    phase_ = "fill";
    while (progress_ < 0.99f) {
        SetProgress(progress_ + 0.01f);
        co_await engine::NextFrame{};
    }
    // 7. Hand over, once a notice held for this screen is answered, and on the way to
    // the lobby every dialog raised on it too (an offer of the account bound to the
    // platform sign-in, say): the lobby would open its own windows under it, and an
    // answer that leaves this account would tear it down again. A battle goes on on
    // the server: its scene does not wait.
    phase_ = "notice";
    auto held = [this] {
        BaseDailog* d = heldNotice_.get();
        if (d && !d->gameObject().destroyPending() && d->gameObject().activeSelf()) return true;
        return forwardSceneName == LOBBY_SCENE && !TipTools::dialogs.empty();
    };
    while (held()) {
        while (held()) co_await engine::WaitForSecondsRealtime(0.1f);
        // An answer can ask for a scene of its own (taking the offer logs in
        // again from a new loading screen): it replaces this one at the end of
        // the frame, before this one hands over.
        co_await engine::NextFrame{};
    }
    phase_ = "handover";
    GameCore::Instance().ScreenShoot();
    TextTool::Instance().Clear();
    if (bgIndex != 0) AllowSceneActive();
    else CheckCanForwardByLimitTime();
}

engine::Routine LoadScene::SceneLoadRoutine() {
    auto ready = [this] { return progress_ >= 0.3f && canForward; };
    while (!ready()) co_await engine::WaitForFixedUpdate{};
    AtlasManager::Instance().ResetAtlas(forwardSceneName);
    async = engine::SceneManager::LoadSceneAsync(forwardSceneName);
    if (!async) {
        // Logged by the scene manager; nothing can appear: the restart road.
        Outlog::Error("loading screen: scene " + forwardSceneName + " cannot be loaded");
        GameCore::Instance().ConnectError("Disconnected");
        co_return;
    }
    async->allowSceneActivation = false;
}

void LoadScene::ContinueForward() {
    isStop = false;
    canForward = true;
}

void LoadScene::AllowSceneActive() {
    if (activated_) return;
    activated_ = true;
    SetProgress(1.0f);
    engine::LogInfo("loading screen: " + forwardSceneName + " appears");
    if (async) async->allowSceneActivation = true;
}

void LoadScene::CheckCanForwardByLimitTime() {
    const int64_t elapsed = GameTime::GetLocalTime() - startTime;
    if (elapsed > MIN_LOGIN_SECONDS - 1) {
        AllowSceneActive();
        return;
    }
    const float wait = static_cast<float>(MIN_LOGIN_SECONDS - std::max<int64_t>(0, elapsed));
    if (MainMono::Instance) {
        auto self = engine::Ref<LoadScene>(this);
        MainMono::Instance->DelayInvoke(
            [self] {
                if (self) self->AllowSceneActive();
            },
            wait);
    } else {
        StartCoroutine(DelayedActivation(wait));  // no root (tests): the screen waits itself
    }
}

engine::Routine LoadScene::DelayedActivation(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    AllowSceneActive();
}

void LoadScene::ConnectToBattle() {
    auto self = engine::Ref<LoadScene>(this);
    auto cb = [self](const std::string& answer, int remaining) {
        if (self) self->MatchResult(answer, remaining);
    };
    auto pd = Profile();
    matchs = std::make_shared<MatchGame>(pd ? pd->id : std::string(), cb, MatchEnded(self));
    matchs->StartPolling();
}

void LoadScene::MatchResult(const std::string& answer, int) {
    if (answer == "END") {
        forwardSceneName = LOBBY_SCENE;
        if (!isOnMatch) {
            ContinueForward();
        } else {
            isStop = true;
            ShowServerFullDailog();
        }
    } else if (answer == "WAIT") {
        if (!isOnMatch) ShowPanelSearch();
        isOnMatch = true;
    } else {
        // A battle-server address: MatchGame stores it and starts the battle.
        DestroyPanelSearch();
    }
}

void LoadScene::ShowPanelSearch() {
    auto pd = Profile();
    if (!pd || pd->arena <= 0) return;
    if (gameObject().transform().Find("PanelSearch")) return;
    engine::GameObject* panel = ResourceLoader::CreateAndInitObject(PANEL_SEARCH, &gameObject().transform());
    if (!panel) {
        // The search view is authored lobby content; without it a bare object marks the state.
        panel = engine::GameObject::Create("PanelSearch", &gameObject().transform());
    }
    panel->name = "PanelSearch";
    if (auto* search = panel->GetComponent<SearchOpponentPanel>()) search->Show();
}

void LoadScene::DestroyPanelSearch() {
    if (engine::Transform* t = gameObject().transform().Find("PanelSearch"))
        engine::DestroyImmediate(&t->gameObject());
}

void LoadScene::ShowServerFullDailog() {
    TipTools::ShowDailog("Warning", SERVER_FULL, true, nullptr, nullptr,
                         [self = engine::Ref<LoadScene>(this)] {
                             auto pd = Profile();
                             if (pd && (pd->arena != 0 || pd->level != 0)) {
                                 if (self) self->ContinueForward();
                             } else {
                                 GameCore::Instance().ReStart();
                             }
                         },
                         false, true);
}
