/*
 * Fills one template in two ways by currency kind and runs the action behind its main button. Open
 * makes the object and calls Show, which binds either GoToShop or MakeUp; both end this pop-up.
 * MakeUp can open a second pop-up of the diamond kind when the diamonds do not cover the price
 * either.
 */
#include "lobby/shop/NotEnoughPop.h"

#include <utility>

#include "core/ResourceLoader.h"
#include "core/StandInLog.h"
#include "engine/Scene.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"

namespace {

void Bind(engine::GameObject* go, std::function<void()> action) {
    if (go) BasePanel::BtnBindEvent(widgets::EventTrigger::Get(go), std::move(action), "ClickBtn");
}

void Shown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

NotEnoughPop* NotEnoughPop::Open(MasterControlBase* root, int which, int gem, std::function<void()> ac) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(BasePop::NOT_ENOUGH, root ? &root->transform() : nullptr);
    auto* pop = go ? go->GetComponent<NotEnoughPop>() : nullptr;
    // An object without the component is of no use here, so it is destroyed at once and the caller
    // gets null.
    if (!pop) {
        if (go) engine::DestroyImmediate(go);
        return nullptr;
    }
    pop->Show(root, which, gem, std::move(ac));
    return pop;
}

void NotEnoughPop::Show(MasterControlBase* mc, int kind, int price, std::function<void()> ac) {
    SetMasterControl(mc, 3);
    which = kind;
    gem = price;
    StandInLog::Get().Add("NotEnoughPop::Show", "which " + std::to_string(which) + " gem " + std::to_string(gem));
    action_ = std::move(ac);
    engine::Ref<NotEnoughPop> self(this);
    // The diamond kind ignores the price and does not run the stored action; both count only in
    // the gold branch.
    if (which == GEM) {
        if (spriteIcon) spriteIcon->spriteName = NOT_ENOUGH_GEM;
        if (labelTitle) labelTitle->SetText("Not enough Diamonds");
        if (labelInfo) labelInfo->SetText("You're out of Diamonds. Visit the Shop and get SOME MORE!");
        if (labelConfirm) labelConfirm->SetText("Go to Shop");
        Shown(btnConfirm.get(), true);
        Shown(btnGo.get(), false);
        Bind(btnConfirm.get(), [self] {
            if (self) self->GoToShop();
        });
    } else {
        if (spriteIcon) spriteIcon->spriteName = NOT_ENOUGH_GOLD;
        if (labelTitle) labelTitle->SetText("Not enough Gold");
        if (labelInfo) labelInfo->SetText("Make up the Gold required?");
        Shown(btnConfirm.get(), false);
        Shown(btnGo.get(), true);
        if (tablePrice)
            if (engine::Transform* t = tablePrice->transform().FindDeep("LabelPrice"))
                if (auto* l = t->gameObject().GetComponent<widgets::Label>()) l->SetTextRaw(AutoAddComma(gem));
        Bind(btnGo.get(), [self] {
            if (self) self->MakeUp();
        });
    }
    auto close = [self] {
        if (self) self->Close();
    };
    Bind(btnDisable.get(), close);
    Bind(btnClose.get(), close);
    PopAnimation();
}

void NotEnoughPop::GoToShop() {
    // The buying pop-up and whatever stands between it and the shop go first.
    if (MasterControlBase* root = masterControl.get()) {
        // Destroys what the root's two active slots hold, but skips this pop-up, which still has
        // work to do and closes itself last.
        for (engine::Ref<engine::GameObject>* level : {&root->activeOP, &root->activeSP})
            if (engine::GameObject* go = level->get(); go && go != &gameObject()) engine::Destroy(go);
    }
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
    if (MasterSeam::forwardShopItem) MasterSeam::forwardShopItem(DIAMOND_SECTION);
    Close();
}

void NotEnoughPop::MakeUp() {
    auto player = PlayerSession::player;
    // A missing profile counts as too few diamonds. Holding exactly the price is enough.
    const bool short_ = !player || player->gem < gem;
    // Close destroys this object, so the action, the root and the result of the test are put in
    // locals first and no member is read afterwards. The action then runs with this pop-up already
    // told to go, and can open another.
    auto action = std::move(action_);
    action_ = nullptr;
    MasterControlBase* root = masterControl.get();
    Close();
    if (short_) Open(root, GEM, 0, nullptr);
    else if (action) action();
}

void NotEnoughPop::Close() { engine::Destroy(&gameObject()); }
