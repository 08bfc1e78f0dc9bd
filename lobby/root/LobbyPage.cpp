#include "lobby/root/LobbyPage.h"

#include "core/StandInLog.h"
#include "engine/Registry.h"

void MoveTo(engine::GameObject* go, engine::Vector3 to, float seconds, widgets::TweenMethod method,
            std::function<void()> done) {
    if (!go) return;
    if (auto* old = go->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    auto* t = widgets::TweenPosition::Begin(go, seconds, to);
    t->method = method;
    t->ignoreTimeScale = false;
    if (done) t->SetOnFinished(std::move(done));
}

engine::Routine SlideBarIn(engine::Ref<engine::GameObject> item, engine::Vector3 end) {
    co_await engine::WaitForSeconds(0.2f);
    if (item) MoveTo(item.get(), end, 0.3f, widgets::TweenMethod::EaseIn);
    co_await engine::WaitForSeconds(0.5f);
    if (!item) co_return;
    item->transform().SetLocalPosition(end);
    if (auto* t = item->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
}

void StandInPage::Deserialize(const engine::Fields& f) { f.Get("pageName", pageName); }

void StandInPage::Init(MasterControl* mc) {
    LobbyPage::Init(mc);
    StandInLog::Get().Add(pageName + "::Init");
}

void StandInPage::HideSelf() {
    StandInLog::Get().Add(pageName + "::HideSelf");
    engine::Destroy(&gameObject());
}

void StandInPage::RefreshGoldOrGemStatus() { StandInLog::Get().Add(pageName + "::RefreshGoldOrGemStatus"); }

void StandInPage::BackClick() {
    if (MasterControl* mc = root()) mc->BackClick();
}

void StandInPage::Record(const std::string& what, int value) {
    StandInLog::Get().Add(pageName + "::" + what, std::to_string(value));
}
