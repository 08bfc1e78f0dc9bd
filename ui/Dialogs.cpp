/*
 * Runs the life of the message widgets: text is filled in, a tween brings the widget up or fades
 * it, and an answer or the end of a wait hides or destroys it. Text goes through LocalizedLabel,
 * whose translate flag has to be set before SetText, because SetText builds the shown string at
 * once. Tween and timer callbacks hold an engine::Ref and look the widget up again when they fire,
 * since it may be destroyed before then. Button callbacks run from copies for a similar reason:
 * they may replace or destroy what holds them.
 */
#include "ui/Dialogs.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "ui/UIServices.h"
#include "widgets/EventSystem.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Tween.h"

// --- BaseDailog ----------------------------------------------------------------

void BaseDailog::Awake() {
    // Puts a language key on a button's LabelName child. A missing button, child or label
    // component is skipped, so a layout may leave any of them out.
    auto name = [](const engine::Ref<engine::GameObject>& b, const char* key) {
        if (!b) return;
        if (engine::Transform* t = b->transform().Find("LabelName"))
            if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) {
                l->SetD_Label(true);
                l->SetText(key);
            }
    };
    name(btnRetry, "YES");
    name(btnCancel, "NO");
    name(btnConfirm, "OK");
    // Zero scale keeps the box out of sight until Show grows it.
    if (spriteBg) spriteBg->SetLocalScale({0, 0, 0});
    if (!gameObject().parentObject()) engine::SceneManager::DontDestroyOnLoad(&gameObject());
}

void BaseDailog::SetLabel(LocalizedLabel* l, const std::string& s, bool key) {
    if (!l) return;
    if (key) {
        l->SetD_Label(true);
        l->SetText(s);
    } else {
        l->SetD_Label(false);
        l->SetText(s);
    }
}

void BaseDailog::SetTitle(const std::string& s, bool needChange) {
    titleKey = s;
    SetLabel(labelTitle.get(), s, needChange);
}

void BaseDailog::SetDescription(const std::string& s, bool needChange) {
    textKey = s;
    SetLabel(labelDesc.get(), s, needChange);
}

// Turns the dialog into a one-button one, with tx shown as given and not translated. Call it after
// ShowDailog, which overwrites sureAction and sets the buttons again from its own arguments.
void BaseDailog::SetConfirmBtn(std::function<void()> ac, const std::string& tx) {
    if (btnConfirm)
        if (engine::Transform* t = btnConfirm->transform().Find("LabelName"))
            if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) SetLabel(l, tx, false);
    sureAction = std::move(ac);
    if (btnRetry) btnRetry->SetActive(false);
    if (btnCancel) btnCancel->SetActive(false);
    if (btnConfirm) btnConfirm->SetActive(true);
}

void BaseDailog::ShowDailog(const std::string& title, const std::string& txt, bool m, std::function<void()> yes,
                            std::function<void()> no, std::function<void()> sure, bool autoDis,
                            const std::vector<std::string>& otx) {
    SetTitle(title, true);
    autoDispose = autoDis;
    modal = m;
    if (col) col->SetEnabled(m);
    textKey = txt;
    textArgs = otx;
    if (LocalizedLabel* l = labelDesc.get()) {
        l->SetD_Label(true);
        if (otx.empty()) l->SetText(txt);
        else l->SetText(txt, otx);
    }
    yesAction = std::move(yes);
    noAction = std::move(no);
    sureAction = std::move(sure);
    // Retry and cancel appear only as a pair: if either callback is empty, the confirm button is
    // shown alone.
    const bool two = yesAction && noAction;
    if (btnRetry) btnRetry->SetActive(two);
    if (btnCancel) btnCancel->SetActive(two);
    if (btnConfirm) btnConfirm->SetActive(!two);
    Show();
}

// Starting again from zero makes a repeated call replay the 0.2 second growth.
void BaseDailog::Show() {
    if (!spriteBg) return;
    spriteBg->SetLocalScale({0, 0, 0});
    widgets::TweenScale::Begin(&spriteBg->gameObject(), 0.2f, {1, 1, 1});
}

void BaseDailog::ShowDisBtn() {
    if (disBtn) disBtn->SetActive(true);
}

// Closes with a shrink, but only for a dialog shown with autoDis; others stay up after an answer
// until dis is called. closing_ is set first, so a second call during the 0.2 seconds does nothing
// and procTouchUp drops further touches.
void BaseDailog::readyDis() {
    if (!autoDispose || !spriteBg || closing_) return;
    closing_ = true;
    engine::Ref<BaseDailog> self(this);
    auto* t = widgets::TweenScale::Begin(&spriteBg->gameObject(), 0.2f, {0, 0, 0});
    t->SetOnFinished([self] {
        if (BaseDailog* d = self.get()) d->dis();
    });
}

// Any stored callback blocks the key. Without one the dialog goes through readyDis, so it still
// needs autoDispose to close this way.
void BaseDailog::BackClick() {
    if (yesAction || noAction || sureAction) return;
    readyDis();
}

void BaseDailog::dis() {
    closing_ = true;
    engine::GameObject& root = gameObject();
    // Off the screen and out of touch at once; freed at the end of the frame.
    root.SetActive(false);
    engine::Destroy(&root);
}

void BaseDailog::procTouchUp(engine::GameObject* n) {
    if (!n || closing_) return;
    engine::Ref<BaseDailog> self(this);
    auto answer = [&](std::function<void()>& action) {
        // The copy keeps the callback alive while it runs, even if it assigns a new one through
        // ShowDailog or SetConfirmBtn.
        std::function<void()> a = action;
        UIServices::PlayOE("ClickBtn");
        // Both checks below are needed: dis only deactivates the object at once and destroys it
        // later, so the reference alone can still be valid for a dialog already dismissed.
        a();
        // The action may have removed the dialog (a reset or a restart).
        if (self && gameObject().activeInHierarchy()) readyDis();
    };
    const std::string& name = n->name;
    if (name == "BtnRetry") {
        if (yesAction) answer(yesAction);
    } else if (name == "BtnCancel") {
        if (noAction) answer(noAction);
    } else if (name == "BtnConfirm") {
        if (sureAction) {
            answer(sureAction);
        } else if (!(btnRetry && btnRetry->activeSelf()) && !(btnCancel && btnCancel->activeSelf())) {
            // OK is the only button and has nothing to do: it still closes the
            // dialog, which would otherwise stay until a reset.
            UIServices::PlayOE("ClickBtn");
            // readyDis would return without closing when autoDispose is off, hence the direct dis.
            if (autoDispose) readyDis();
            else dis();
        }
    } else if (name == "Dis") {
        UIServices::PlayOE("ClickBtn");
        dis();
    }
}

void BaseDailog::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- ShowLoading ---------------------------------------------------------------

void ShowLoading::Awake() {
    if (obj) obj->SetActive(false);
    if (touchMask) {
        touchMask->SetActive(false);
        // Registered with the back key while the mask is up.
        touchMask->AddComponent<LoadingBackKey>();
        touchMask->AddComponent<XAndroidBackClick>();
    }
}

void ShowLoading::Start() {
    if (!gameObject().parentObject()) engine::SceneManager::DontDestroyOnLoad(&gameObject());
}

// The mask goes up at once, while obj waits for Update to count half a second, so a short wait
// blocks touches without flashing the indicator. Calling it again restarts the count but does not
// hide an obj already shown.
void ShowLoading::Show() {
    if (touchMask) touchMask->SetActive(true);
    state = READY;
    time = 0;
}

void ShowLoading::dis() {
    if (touchMask) touchMask->SetActive(false);
    if (obj) obj->SetActive(false);
    state = DIS;
}

void ShowLoading::Update() {
    if (state != READY) return;
    // Unscaled time keeps the count running when the game's time scale is zero.
    time += engine::Time::unscaledDeltaTime();
    // The small tolerance absorbs rounding in the sum: thirty frames of 1/60 second may add up to
    // slightly under 0.5.
    if (time >= 0.5f - 1e-6f) {
        if (obj) obj->SetActive(true);
        state = SHOW;
    }
}

void ShowLoading::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- BaseTips ------------------------------------------------------------------

void BaseTips::Start() {
    if (border) border->SetAlpha(0);
}

// Fades in over 0.3 seconds, then plays the same tween backwards and destroys the tip. The wait is
// counted from this call and includes the fade-in: with time 2, fading out begins at about 2
// seconds and the tip is gone at about 2.3.
void BaseTips::ShowTip(const std::string& txt, float time) {
    if (label) label->SetTextRaw(txt);
    widgets::TweenAlpha* a = alpha.get();
    if (!a) return;
    a->duration = 0.3f;
    a->from = 0;
    a->to = 1;
    // A callback left from an earlier run would otherwise fire at the end of the fade-in; the
    // destroying one is attached only before the reverse play.
    a->onFinished.clear();
    a->ResetToBeginning();
    a->PlayForward();
    engine::Ref<BaseTips> self(this);
    Invoke(
        [self] {
            BaseTips* t = self.get();
            if (!t || !t->alpha) return;
            t->alpha->SetOnFinished([self] {
                if (BaseTips* tip = self.get()) {
                    engine::LogDebug("over....");
                    engine::Destroy(&tip->gameObject());
                }
            });
            t->alpha->PlayReverse();
        },
        time);
}

void BaseTips::ShowScrollTip(const std::string& txt) {
    widgets::Label* l = label.get();
    // Without a label there is no tween whose end would destroy the tip, so it goes now.
    if (!l) {
        engine::Destroy(&gameObject());
        return;
    }
    l->SetTextRaw(txt);
    if (border) border->SetAlpha(1);
    engine::Transform& t = l->transform();
    const float y = widgets::EventSystem::WorldToScreen(t.position()).y;
    // Half the width is added at both ends to start and finish fully off screen. With a screen of
    // 1000 and a label of 200, the centre runs from 1100 to -100. The duration is fixed, so a
    // longer text moves faster.
    const float half = static_cast<float>(std::max(l->width.get(), 0)) / 2.0f;
    const float screenW = static_cast<float>(widgets::Root::ScreenW());
    t.SetPosition(widgets::EventSystem::ScreenToWorld({screenW + half, y}));
    auto* move = widgets::TweenPosition::Begin(&l->gameObject(), SCROLL_TIME,
                                               widgets::EventSystem::ScreenToWorld({-half, y}), true);
    move->method = widgets::TweenMethod::Linear;
    engine::Ref<BaseTips> self(this);
    move->SetOnFinished([self] {
        if (BaseTips* tip = self.get()) engine::Destroy(&tip->gameObject());
    });
}

void BaseTips::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- WarnTipModule ---------------------------------------------------------------

void WarnTipModule::Awake() {
    // Its own panel puts it on the tips' layer, over the screen that asked for it.
    if (!widgets::Panel::On(&gameObject())) gameObject().AddComponent<widgets::Panel>();
}

void WarnTipModule::Show(const std::string& warn, const std::vector<std::string>& obj) {
    if (LocalizedLabel* l = labelWarn.get()) {
        l->SetD_Label(true);
        if (obj.empty()) l->SetText(warn);
        else l->SetText(warn, obj);
    }
    PlayAnimation();
}

void WarnTipModule::PlayAnimation() {
    widgets::Sprite* bg = spriteBg.get();
    if (!bg) return;
    // Stops a fade still running from the last warning, so the new one starts from full alpha.
    if (auto* old = bg->GetComponent<widgets::TweenAlpha>()) old->SetEnabled(false);
    bg->SetAlpha(1);
    auto* t = widgets::TweenAlpha::Begin(&bg->gameObject(), 1.0f, 0.0f);
    t->method = widgets::TweenMethod::EaseOut;
    // The warning stays for 2 seconds and then fades for 1. With ignoreTimeScale off, both follow
    // the game's time scale.
    t->delay = 2.0f;
    t->ignoreTimeScale = false;
}

void WarnTipModule::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- PopConfirmWindow --------------------------------------------------------------

void PopConfirmWindow::DoCancel() { engine::Destroy(&gameObject()); }

void PopConfirmWindow::DoConfirm() {
    engine::Ref<PopConfirmWindow> self(this);
    // The callback may destroy this window, so a copy is run and self is checked before the
    // members are used again.
    if (auto cb = confirmCb) cb();
    if (self) engine::Destroy(&gameObject());
}
