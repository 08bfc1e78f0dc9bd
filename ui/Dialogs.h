#pragma once
// The message widgets: the dialog box, the loading indicator (also the
// loading mask), the timed tip, the fading warning line of a screen and the
// confirm window. TipTools (TipTools.h) puts them up.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/ButtonInterface.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/BoxCollider.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

class BaseDailog : public ButtonInterface, public BackClickHandler {
public:
    engine::Ref<LocalizedLabel> labelTitle;
    engine::Ref<LocalizedLabel> labelDesc;
    engine::Ref<widgets::BoxCollider> col;
    engine::Ref<engine::Transform> spriteBg;
    engine::Ref<engine::GameObject> btnRetry;
    engine::Ref<engine::GameObject> btnCancel;
    engine::Ref<engine::GameObject> btnConfirm;
    engine::Ref<engine::GameObject> disBtn;
    bool autoDispose = false;
    std::function<void()> yesAction, noAction, sureAction;

    // What the dialog was asked to show (keys as given), for the host and tests.
    std::string titleKey, textKey;
    std::vector<std::string> textArgs;
    bool modal = false;
    bool singleMode = false;
    bool endsSession = false;  // its answer restarts the client (TipTools::ShowRestartDailog)

    void ShowDailog(const std::string& title, const std::string& txt, bool modal, std::function<void()> yes,
                    std::function<void()> no, std::function<void()> sure, bool autoDis,
                    const std::vector<std::string>& otx);
    void SetTitle(const std::string& s, bool needChange);
    void SetDescription(const std::string& s, bool needChange);
    void SetConfirmBtn(std::function<void()> ac, const std::string& tx);
    void Show();
    void ShowDisBtn();
    void readyDis();
    void dis();
    // The back key, which the dialog takes as the newest window: a dialog that only tells
    // closes as its answer would; one whose answer the game waits for (a retry, a restart,
    // a question) stays up until a button answers it, and the window under it stays too.
    void BackClick() override;
    void procTouchUp(engine::GameObject* n) override;
    // Answered and on its way out (scaling away or destroyed).
    bool closing() const { return closing_; }

    void Awake() override;
    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("labelDesc", labelDesc); v("col", col); v("spriteBg", spriteBg);
        v("btnRetry", btnRetry); v("btnCancel", btnCancel); v("btnConfirm", btnConfirm); v("disBtn", disBtn);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    bool closing_ = false;
    static void SetLabel(LocalizedLabel* l, const std::string& s, bool key);
};

// On the loading's touch mask: while the mask blocks touches it takes the back
// key too, as the newest window, and does nothing with it; the window under it
// stays as it is until the wait ends.
class LoadingBackKey : public engine::Component, public BackClickHandler {
public:
    void BackClick() override {}
};

class ShowLoading : public engine::Component {
public:
    static constexpr int DIS = 0, READY = 1, SHOW = 2;
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::GameObject> touchMask;
    float time = 0;
    int state = DIS;

    void Show();
    void dis();
    bool IsShow() const { return state == READY || state == SHOW; }
    void Awake() override;
    void Start() override;
    void Update() override;
    template <class V> void Visit(V& v) { v("obj", obj); v("touchMask", touchMask); }
    void Deserialize(const engine::Fields& f) override;
};

class BaseTips : public engine::Component {
public:
    engine::Ref<widgets::Sprite> border;
    engine::Ref<widgets::Label> label;
    engine::Ref<widgets::TweenAlpha> alpha;
    engine::Ref<widgets::TweenPosition> postion;

    void ShowTip(const std::string& txt, float time);
    // The scrolling form: the text enters at the right edge of the screen and
    // moves left over SCROLL_TIME seconds until it has left on the left; then the tip goes.
    static constexpr float SCROLL_TIME = 20.0f;
    void ShowScrollTip(const std::string& txt);
    void Start() override;
    template <class V> void Visit(V& v) {
        v("border", border); v("label", label); v("alpha", alpha); v("postion", postion);
    }
    void Deserialize(const engine::Fields& f) override;
};

class WarnTipModule : public engine::Component {
public:
    engine::Ref<widgets::Sprite> spriteBg;
    engine::Ref<LocalizedLabel> labelWarn;

    void Show(const std::string& warn, const std::vector<std::string>& obj);
    void PlayAnimation();
    void Awake() override;
    template <class V> void Visit(V& v) { v("spriteBg", spriteBg); v("labelWarn", labelWarn); }
    void Deserialize(const engine::Fields& f) override;
};

class PopConfirmWindow : public engine::Component {
public:
    engine::Ref<widgets::Label> titleLabel;
    engine::Ref<widgets::Label> msgLabel;
    std::function<void()> confirmCb;
    void DoCancel();
    void DoConfirm();
};
