#include "battle/hud/GameStartUI.h"

#include "battle/hud/BatUISource.h"
#include "battle/hud/HudCommon.h"
#include "core/FontDB.h"
#include "core/GameConfig.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NSpringTween.h"
#include "ui/UISys.h"

void GameStartUI::Open(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map, AimSet aimSet,
                       all_msg::TEAM_TYPE team, BatUISource* bui) {
    for (auto* p : {msgPanel.get(), controlPanel.get(), mapPanel.get()})
        if (p) p->SetAlpha(0.0f);
    for (auto* w : {TopPanel.get(), torpedoWarning.get(), TopComp.get()})
        if (w) {
            w->SetAlpha(0.0f);
            HoldTouches(w);
        }
    isPlaying = true;
    aimset = std::move(aimSet);
    hud::SetKey(mapName.get(), map);
    hud::Show(mapName, false);
    hud::Show(TimeLeft, false);
    hud::Show(bottomPanel.get(), false);
    const std::string hint = FontDB::GetGameModeHint(mode, team);
    for (auto& l : startHint) {
        hud::SetKey(l.get(), hint);
        if (auto* h = l.get()) h->SetAlpha(1.0f);
    }
    uipanel = uiPanel;
    selfTeam = team;
    gameMode = mode;
    batUI = bui;
}

void GameStartUI::PlayStart(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map, AimSet aimSet,
                            all_msg::TEAM_TYPE team, BatUISource* bui, const std::vector<ResultDataPtr>&,
                            const std::vector<ResultDataPtr>&) {
    ++plays;
    Open(mode, uiPanel, map, std::move(aimSet), team, bui);
    StartShowPanel();
}

void GameStartUI::PlayReplayStart(all_msg::GAME_MODE mode, engine::GameObject* uiPanel, const std::string& map,
                                  AimSet aimSet, all_msg::TEAM_TYPE team, BatUISource* bui,
                                  const std::vector<ResultDataPtr>&, const std::vector<ResultDataPtr>&) {
    ++plays;
    Open(mode, uiPanel, map, std::move(aimSet), team, bui);
    ShowReplayPanel();
}

void GameStartUI::StartShowPanel() {
    auto pd = PlayerSession::Profile();
    auto done = [&](const char* g) { return pd && pd->CheckGuideFinish(g); };
    const bool escort = !done("escort") && selfTeam == all_msg::TEAM_1;
    const bool stop = !done("stop") && selfTeam == all_msg::TEAM_2;
    const bool attack = !done("assaultAttack") && selfTeam == all_msg::TEAM_1;
    const bool defend = !done("assaultDefend") && selfTeam == all_msg::TEAM_2;
    const bool assaultLesson = gameMode == all_msg::GM_Assault && (attack || defend);
    const bool escortLesson = gameMode == all_msg::GM_Escort && (escort || stop);
    BatUISource* hubPtr = batUI.get();
    if (!pd || !hubPtr || !(assaultLesson || escortLesson)) {
        ShowPanel();
        return;
    }
    opening = "lesson";
    if (auto* p = msgPanel.get()) p->SetAlpha(1.0f);
    const char* step = assaultLesson ? (attack ? "assaultAttack" : "assaultDefend") : (escort ? "escort" : "stop");
    pd->SetGameGuide(step);
    if (hubPtr->lobbyBehind) OutsiderIO::ChangeGuideMsg([](std::shared_ptr<ChangeGuideRes>) {}, pd->id, pd->gameNewGuide);
    const std::string welcome = assaultLesson ? "Welcome to Assault Mode!" : "Welcome to Escort Mode!";
    const std::string lesson = assaultLesson ? (attack ? "HINT_ATTACK" : "HINT_DEFEND") : (escort ? "HINT_ESCORT" : "HINT_STOP");
    engine::Ref<GameStartUI> self(this);
    engine::Ref<BatUISource> hub(hubPtr);
    hubPtr->ShowTopGuideText(welcome, "I got it.", [self, hub, lesson] {
        if (auto* h = hub.get())
            h->ShowTopGuideText(lesson, "I got it.", [self] {
                if (auto* s = self.get()) s->ShowPanelNoCount();
            }, true, false, 1.0f, false, "");
    }, false, true, 1.5f, false, "");
}

void GameStartUI::FadeIn(float delay, bool topComp) {
    for (auto* p : {msgPanel.get(), controlPanel.get(), mapPanel.get()})
        if (p) NSpringAlphaPanel::Begin(&p->gameObject(), 1.0f, 1.0f, delay, TweenType::EaseIn);
    for (auto* w : {TopPanel.get(), torpedoWarning.get(), topComp ? TopComp.get() : nullptr})
        if (w) NSpringAlpha::Begin(&w->gameObject(), 1.0f, 1.0f, delay, TweenType::EaseIn);
}

void GameStartUI::HoldTouches(widgets::Widget* w) {
    for (auto* c : w->gameObject().GetComponentsInChildren<widgets::BoxCollider>(true))
        if (c->enabled()) {
            c->SetEnabled(false);
            heldTouches.emplace_back(c);
        }
}

void GameStartUI::ReleaseTouches(bool topComp) {
    const engine::Transform* top = TopComp ? &TopComp->transform() : nullptr;
    std::vector<engine::Ref<widgets::BoxCollider>> kept;
    for (auto& r : heldTouches) {
        widgets::BoxCollider* c = r.get();
        if (!c) continue;
        if (!topComp && top && c->transform().IsChildOf(top)) kept.push_back(r);
        else c->SetEnabled(true);
    }
    heldTouches = std::move(kept);
}

void GameStartUI::ShowPanel() {
    if (opening.empty()) opening = "countdown";
    hud::Show(mapName, true);
    hud::SetAlpha(mapName, 1.0f);
    hud::Show(TimeLeft, true);
    if (GameConfig::GAME_CONFIG_MODE != GameConfigMode::REVIEW) hud::PlaySE("StartCountDown");
    FadeIn(delayTime, true);
    engine::Ref<GameStartUI> self(this);
    if (auto* t = TimeLeft.get())
        NSpringCountDown::Begin(&t->gameObject(), static_cast<int>(delayTime), [self] {
            if (auto* s = self.get()) s->CountDownEnd();
        });
    else
        CountDownEnd();
}

void GameStartUI::ShowPanelNoCount() {
    FadeIn(0.0f, true);
    CountDownEnd();
}

void GameStartUI::CountDownEnd() {
    // The panels' fade-in starts now (after the countdown, or at once after a lesson).
    ReleaseTouches(true);
    hud::Show(TimeLeft, false);
    isPlaying = false;
    hud::Show(uipanel.get(), true);
    hud::Show(bottomPanel.get(), true);
    // A ship sunk while its player read the mode's lesson is waiting for its respawn: its
    // countdown holds the screen's middle, so no "START" over it (aiming comes back at once).
    BatUISource* hub = batUI.get();
    widgets::Label* respawn = hub ? hub->reBorn.get() : nullptr;
    const bool sunk = respawn && respawn->gameObject().activeInHierarchy();
    if (auto* a = StartAnim.get()) {
        if (sunk) hud::Show(&a->gameObject(), false);
        else hud::Restart(&a->gameObject());
    }
    isAnimPlay = true;
}

void GameStartUI::CloseLesson() {
    if (!isPlaying || opening != "lesson") return;
    // Unanswered, the lesson would stay over the outcome board and the stage,
    // its mode hint piled under the outcome's title.
    for (auto& l : startHint)
        if (auto* h = l.get()) h->SetAlpha(0.0f);
    if (auto* h = batUI.get()) h->CloseTopGuide();
}

void GameStartUI::GiveWayToNotice() {
    auto* m = mapName.get();
    if (!m || !m->gameObject().activeInHierarchy() || m->alpha() <= 0.0f) return;
    FadeTitles();
}

void GameStartUI::FadeTitles() {
    if (auto* m = mapName.get()) NSpringAlpha::Begin(&m->gameObject(), 0.5f, 0.0f, TweenType::None);
    // The mode's hint goes with the map name once the battle is under way.
    for (auto& l : startHint)
        if (auto* h = l.get()) NSpringAlpha::Begin(&h->gameObject(), 0.5f, 0.0f, TweenType::None);
}

void GameStartUI::Halt() {
    if (!isPlaying && !isAnimPlay) return;
    CloseLesson();
    if (auto* t = TimeLeft.get())
        if (auto* count = t->gameObject().GetComponent<NSpringCountDown>()) {
            count->cb = nullptr;
            count->cur = 0;
        }
    hud::Show(TimeLeft, false);
    if (auto* a = StartAnim.get()) hud::Show(&a->gameObject(), false);
    aimset = nullptr;
    isPlaying = false;
    isAnimPlay = false;
}

void GameStartUI::ShowReplayPanel() {
    opening = "replay";
    hud::Show(mapName, true);
    hud::SetAlpha(mapName, 1.0f);
    hud::Show(TimeLeft, true);
    if (GameConfig::GAME_CONFIG_MODE != GameConfigMode::REVIEW) hud::PlaySE("StartCountDown");
    FadeIn(delayTime, false);
    engine::Ref<GameStartUI> self(this);
    if (auto* t = TimeLeft.get())
        NSpringCountDown::Begin(&t->gameObject(), static_cast<int>(delayTime), [self] {
            if (auto* s = self.get()) s->ReplayCountDownEnd();
        });
    else
        ReplayCountDownEnd();
}

void GameStartUI::ReplayCountDownEnd() {
    ReleaseTouches(false);
    hud::Show(TimeLeft, false);
    isPlaying = false;
    hud::Show(uipanel.get(), true);
    isAnimPlay = true;
}

void GameStartUI::Update() {
    if (isPlaying) {
        if (aimset) aimset(false);
        hud::Show(uipanel.get(), false);
        return;
    }
    if (!isAnimPlay) return;
    auto* a = StartAnim.get();
    if (a && a->isPlaying()) return;
    if (aimset) {
        auto set = std::move(aimset);
        aimset = nullptr;
        set(true);
    }
    isAnimPlay = false;
    if (a) hud::Show(&a->gameObject(), false);
    FadeTitles();
}

void GameStartUI::Deserialize(const engine::Fields& f) {
    f.GetRef("msgPanel", msgPanel);
    f.GetRef("controlPanel", controlPanel);
    f.GetRef("mapPanel", mapPanel);
    f.GetRef("TimeLeft", TimeLeft);
    f.GetRef("StartAnim", StartAnim);
    f.GetRef("bottomPanel", bottomPanel);
    f.GetRef("TopPanel", TopPanel);
    f.GetRef("torpedoWarning", torpedoWarning);
    f.GetRef("TopComp", TopComp);
    f.GetRef("mapName", mapName);
    f.Get("delayTime", delayTime);
    // The hint labels: every label named "StartHint" below the panel.
    for (auto* l : gameObject().GetComponentsInChildren<widgets::Label>(true))
        if (l->gameObject().name == "StartHint") startHint.emplace_back(l);
}
