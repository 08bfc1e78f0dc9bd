#include "lobby/shop/RewardPop.h"

#include "core/ResourceLoader.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "ui/LocalizedLabel.h"

void RewardPop::Show(const BattleRewardShow& what, std::function<void()> close) {
    shown = Shown{what, Title(what.win)};
    closeAction = std::move(close);
    open = true;
    current = this;
    StandInLog::Get().Add("RewardPop::Show", shown.title + " gold " + std::to_string(shown.gold) + " chest " +
                                                 std::to_string(shown.chestQuality) + (shown.slotsFull ? " full" : ""));
    if (!parent) return;
    if (engine::GameObject* go = ResourceLoader::CreateAndInitObject(TEMPLATE, parent)) {
        view = go;
        if (engine::Transform* t = go->transform().FindDeep("LabelTitle"))
            if (auto* l = t->gameObject().GetComponent<LocalizedLabel>()) l->SetText(shown.title);
    }
}

void RewardPop::Close() {
    if (!open) return;
    open = false;
    auto action = std::move(closeAction);
    closeAction = nullptr;
    StandInLog::Get().Add("RewardPop::Close");
    if (view) engine::Destroy(view.get());
    view = nullptr;
    if (action) action();
}

void RewardPopView::procTouchUp(engine::GameObject* button) {
    if (!button || button->name != OK) return;
    if (RewardPop::current && RewardPop::current->view.get() == &gameObject()) RewardPop::current->Close();
    else engine::Destroy(&gameObject());
}

void RegisterRewardPopView(engine::ComponentRegistry& r) {
    if (!r.Has("RewardPopView")) r.Add<RewardPopView>("RewardPopView");
}
