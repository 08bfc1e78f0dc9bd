/*
 * Plays the match pop-up as three coroutines started together: the cancel window that ends in the
 * match request, the versus animation, and the rotating tips. The request's outcome comes back
 * through callbacks that hold a Ref to the pop-up and test it before use. Failures and a full
 * battle both end in one dialog that destroys the pop-up. The searching panel and the registration
 * of the match components by name live here too.
 */
#include "lobby/match/MatchPop.h"
#include "lobby/match/PasswordPop.h"
#include "lobby/match/RoomModule.h"
#include "lobby/match/ChallengeModule.h"
#include "lobby/match/SelectChallengePop.h"

#include <random>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/match/MatchGame.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Table.h"
#include "widgets/Tween.h"

namespace {

void Shown(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

engine::GameObject* Child(engine::Component* c, const char* name) {
    if (!c) return nullptr;
    engine::Transform* t = c->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// Only the label's direct parent is looked at; without a Table there, nothing moves.
void Relayout(widgets::Label* l) {
    if (!l || !l->transform().parent()) return;
    if (auto* table = l->transform().parent()->gameObject().GetComponent<widgets::Table>()) table->Reposition();
}

}  // namespace

void MatchPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Everything the animation reveals later is hidden or emptied first, so the coroutines start from
// a known state whatever the prefab shows.
void MatchPop::Show(MasterControlBase* mc) {
    if (m_cancelBtn) m_cancelBtn->SetActive(true);
    SetMasterControl(mc, 1);
    if (labelName) labelName->SetTextRaw("");
    if (labelAction) labelAction->SetTextRaw("");
    if (engine::GameObject* match = Child(spriteMB.get(), "SpriteMatch")) match->SetActive(false);
    Shown(spriteMA.get(), false);
    if (labelCountdown && labelCountdown->transform().parent())
        labelCountdown->transform().parent()->gameObject().SetActive(false);
    if (m_cancelBtn) {
        engine::Ref<MatchPop> self(this);
        widgets::EventTrigger::Get(m_cancelBtn.get())->onPress.push_back([self] {
            if (self) self->Cancel();
        });
    }
    if (BtnDisable) {
        // Starts transparent and fades in over 0.8 s.
        BtnDisable->SetAlpha(0);
        if (auto* t = widgets::TweenAlpha::Begin(&BtnDisable->gameObject(), 0.8f, 1))
            t->method = widgets::TweenMethod::EaseIn;
    }
    // Only this handle is kept, since Cancel must stop the wait before it sends the request.
    beginWait_ = StartCoroutine(BeginWait());
    StartCoroutine(Versus());
    StartCoroutine(Tips());
}

// The button goes before the request is sent, so no visible cancel button remains once matching
// runs.
engine::Routine MatchPop::BeginWait() {
    co_await engine::WaitForSeconds(CANCEL_WINDOW);
    if (m_cancelBtn) m_cancelBtn->SetActive(false);
    BeginMatch();
}

// The waits add up to 0.3 + 0.2 + 0.4 + 0.6 = 1.5 s, so the animation is through its steps before
// the 3 s cancel window closes.
engine::Routine MatchPop::Versus() {
    using widgets::TweenMethod;
    if (spriteMB) spriteMB->transform().SetLocalScale({0, 0, 0});
    auto slide = [](widgets::Sprite* s, float dx) {
        if (!s) return;
        // The authored position is the target: it is read before the sprite is moved aside, or the
        // slide would end off its place.
        const engine::Vector3 home = s->transform().localPosition();
        s->transform().SetLocalPosition({home.x + dx, home.y, home.z});
        if (auto* t = widgets::TweenPosition::Begin(&s->gameObject(), 0.5f, home)) t->method = TweenMethod::EaseIn;
    };
    slide(spriteAlly.get(), -SLIDE);
    slide(spriteEnemy.get(), SLIDE);
    co_await engine::WaitForSeconds(0.3f);
    if (spriteMB)
        if (auto* t = widgets::TweenScale::Begin(&spriteMB->gameObject(), 0.3f, {1, 1, 1}))
            t->method = TweenMethod::EaseIn;
    co_await engine::WaitForSeconds(0.2f);
    Shown(spriteMA.get(), true);
    UIServices::PlaySE("MatchBattle");
    co_await engine::WaitForSeconds(0.4f);
    if (engine::GameObject* match = Child(spriteMB.get(), "SpriteMatch")) match->SetActive(true);
    if (labelName) {
        labelName->SetTextRaw(UIServices::Translate("Searching for opponent"));
        Relayout(labelName.get());
    }
    co_await engine::WaitForSeconds(0.6f);
    Shown(bg.get(), true);
    Shown(spriteMA.get(), false);
}

engine::Routine MatchPop::Tips() {
    engine::GameObject* tip = Child(spriteTip.get(), "LabelTip");
    widgets::Label* label = tip ? tip->GetComponent<widgets::Label>() : nullptr;
    if (label) label->SetTextRaw("");
    Shown(spriteTip.get(), false);
    co_await engine::WaitForSeconds(0.5f);
    Shown(spriteTip.get(), true);
    // Static, so the generator is seeded once and shared by all pop-ups.
    static std::mt19937 pick{std::random_device{}()};
    for (;;) {
        const auto& tips = ShipOutsideDB::shipOutside.promptInfo;
        // No tips authored: the box stays empty.
        if (label && !tips.empty()) {
            // Both bounds are inclusive, hence size - 1; for an empty list that would wrap round,
            // which the check above prevents.
            const std::string key = tips[std::uniform_int_distribution<size_t>(0, tips.size() - 1)(pick)];
            label->SetTextRaw(UIServices::Format(UIServices::Translate("Tips:{0}"), {UIServices::Translate(key)}));
        }
        co_await engine::WaitForSeconds(TIP_PERIOD);
    }
}

void MatchPop::Cancel() {
    // Only inside the window: once the request is out, the result is the way out.
    if (matchs || ended_) return;
    UIServices::PlayOE("ClickBtn");
    // Stopped before the object is destroyed, so the wait cannot go on to BeginMatch.
    StopCoroutine(beginWait_);
    DestroySelf();
}

// Runs once per pop-up: matchs is never reset here, so a second call sends nothing and Cancel
// stays shut.
void MatchPop::BeginMatch() {
    if (matchs) return;
    const auto& player = PlayerSession::player;
    engine::Ref<MatchPop> self(this);
    // The pop-up owns the game while the callbacks hold only a Ref back. Without a player the
    // request goes out with an empty id.
    matchs = std::make_shared<MatchGame>(
        player ? player->id : std::string(),
        [self](const std::string& res, int remain) {
            if (self) self->MatchResult(res, remain);
        },
        [self](const MatchGame::Failure& f) {
            if (!self) return;
            Outlog::Warn("match pop-up: " + f.text);
            self->ShowEnded("MATCH_FAILED");
        });
    matchs->StartMatch();
}

// Only "END" matters here; a waiting answer or a battle address changes nothing on the pop-up.
void MatchPop::MatchResult(const std::string& res, int) {
    if (res == MatchGame::MatchResult_End) ShowEnded("battle is full. please try again later.");
}

// The flag lets only the first ending open a dialog, and it also blocks Cancel from then on. The
// pop-up is destroyed by the dialog's action, not here.
void MatchPop::ShowEnded(const std::string& text) {
    if (ended_) return;
    ended_ = true;
    engine::Ref<MatchPop> self(this);
    TipTools::ShowDailog("Warning", text, true, nullptr, nullptr, [self] {
        if (self) self->DestroySelf();
    }, false, true);
}

void MatchPop::DestroySelf() { engine::Destroy(&gameObject()); }

void SearchOpponentPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

void SearchOpponentPanel::Show() {
    if (labelSearch) labelSearch->SetTextRaw(UIServices::Translate("Searching for opponent"));
    if (labelAction) labelAction->SetTextRaw("");
    if (tableSearch)
        if (auto* table = tableSearch->GetComponent<widgets::Table>()) table->Reposition();
    StartCoroutine(Dots());
}

// Starting from an empty string, the first text shown is "."; after "..." it returns to ".". The
// loop has no exit of its own.
engine::Routine SearchOpponentPanel::Dots() {
    std::string dots;
    for (;;) {
        dots = NextDots(dots);
        if (labelAction) labelAction->SetTextRaw(dots);
        co_await engine::WaitForSeconds(DOT_STEP);
    }
}

// Each name is added only if absent, so calling this again on the same registry is harmless.
void RegisterMatchComponents(engine::ComponentRegistry& r) {
    if (!r.Has("MatchPop")) r.Add<MatchPop>("MatchPop");
    if (!r.Has("SearchOpponentPanel")) r.Add<SearchOpponentPanel>("SearchOpponentPanel");
    if (!r.Has("PasswordPop")) r.Add<PasswordPop>("PasswordPop");
    if (!r.Has("RoomModule")) r.Add<RoomModule>("RoomModule");
    if (!r.Has("ChallengeModule")) r.Add<ChallengeModule>("ChallengeModule");
    if (!r.Has("SelectChallengePop")) r.Add<SelectChallengePop>("SelectChallengePop");
}
