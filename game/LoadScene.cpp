#include "game/LoadScene.h"

#include "core/Outlog.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameCore.h"
#include "lobby/match/MatchGame.h"
#include "lobby/service/Player.h"
#include "lobby/shell/TipTools.h"

void LoadScene::ResetSteering() {
    actionBefore = nullptr;
    forwardSceneName = "NewLogin";
    bgIndex = 0;
    canForward = false;
    id.clear();
}

void LoadScene::Start() {
    TipTools::Reset();
    if (bgIndex == 0) GameCore::Instance().SetLoadScene(this);
    startTime = engine::Time::realtimeSinceStartup();
    if (actionBefore) {
        auto action = std::move(actionBefore);
        actionBefore = nullptr;
        action();
    }
    StartCoroutine(Run());
}

void LoadScene::ContinueForward() {
    isStop = false;
    canForward = true;
}

void LoadScene::MatchResult(const std::string& answer, int) {
    if (answer == "END") {
        forwardSceneName = "NewOutside";
        if (!isOnMatch) ContinueForward();
        else isStop = true;
    } else if (answer == "WAIT") {
        isOnMatch = true;
    }
}

engine::Routine LoadScene::Run() {
    // A login pass waits for the login; a return from battle goes on at once.
    // A replay pass goes where the replay says: its match message, a few frames
    // after this screen starts, sets the battle scene and lets it go on. Asking
    // the lobby for a running battle here would send the replay to the lobby.
    const bool replayPass = GameCore::Instance().state == CoreState::REPLAY;
    if (!canForward && !replayPass) {
        auto loggedIn = [] { return !id.empty(); };
        co_await engine::WaitUntil(loggedIn);
        auto& core = GameCore::Instance();
        auto self = engine::Ref<LoadScene>(this);
        auto cb = [self](const std::string& answer, int remaining) {
            if (self) self->MatchResult(answer, remaining);
        };
        std::string playerId = core.pd ? core.pd->id : std::string();
        matchs = std::make_shared<MatchGame>(playerId, cb);
        bool rookie = core.pd && core.pd->arena == 0 && core.pd->level == 0;
        if (rookie) matchs->StartMatch();
        else if (!canForward) matchs->StartPolling();
    }
    auto mayGo = [] { return canForward; };
    co_await engine::WaitUntil(mayGo);
    auto op = engine::SceneManager::LoadSceneAsync(forwardSceneName);
    if (!op) co_return;  // logged by the scene manager
    op->allowSceneActivation = false;
    // Predicates are named before the co_await: g++ 12 destroys a lambda
    // written inside the co_await expression twice (its captures with it).
    auto loaded = [op] { return op->progress() >= 0.9f || op->isDone(); };
    co_await engine::WaitUntil(loaded);
    if (bgIndex == 0) {
        // Whole seconds on the engine's real-time clock, which never runs back.
        const double waitUntil = startTime + MIN_LOGIN_SECONDS;
        auto shownLongEnough = [waitUntil] { return engine::Time::realtimeSinceStartup() >= waitUntil; };
        co_await engine::WaitUntil(shownLongEnough);
    }
    engine::LogInfo("loading screen: " + forwardSceneName + " appears");
    op->allowSceneActivation = true;
}
