/*
 * Sets the quit dialog's texts and binds its touches to the actions handed to Init: the
 * background, the cancel button and the back key all run sure, while the confirm button runs quit.
 */
#include "battle/hud/SettingBorder.h"

#include "battle/hud/HudCommon.h"
#include "engine/Registry.h"

void SettingBorder::Init(Action m1, Action m2, Action q, Action s, PlayerController*) {
    mode1 = std::move(m1);
    mode2 = std::move(m2);
    quit = std::move(q);
    sure = std::move(s);
    hud::SetKey(labelTitle.get(), "Quit Battle");
    hud::SetKey(labelInfo.get(), "You will lose all rewards on quiting\n Are you sure?");
    if (auto* c = btnCancel.get()) hud::SetKey(hud::ChildComp<widgets::Label>(&c->gameObject(), "LabelBN"), "Cancel");
    if (auto* c = btnConfirm.get()) hud::SetKey(hud::ChildComp<widgets::Label>(&c->gameObject(), "LabelBN"), "Confirm");
    BtnsBindEvent();
}

void SettingBorder::BtnsBindEvent() {
    engine::Ref<SettingBorder> self(this);
    auto run = [self](Action SettingBorder::*which) {
        // The member pointer defers the lookup to the moment of the press, so an action replaced
        // after binding is the one that runs. The action is copied before the call, which keeps it
        // alive if it closes the dialog.
        return [self, which] {
            if (auto* s = self.get())
                if (auto a = s->*which) a();
        };
    };
    if (auto* bg = widgetHide.get()) {
        // Cleared first, so that a second Init doesn't run sure twice on one touch.
        bg->onPress.clear();
        bg->onPress.push_back(run(&SettingBorder::sure));
    }
    if (auto* c = btnCancel.get()) BtnBindChangeEvent(c, run(&SettingBorder::sure), "ClickBtn", false, "_p");
    if (auto* c = btnConfirm.get()) BtnBindChangeEvent(c, run(&SettingBorder::quit), "ClickBtn", false, "_p");
}

void SettingBorder::BackClick() {
    if (sure) sure();
}

void SettingBorder::Deserialize(const engine::Fields& f) {
    f.GetRef("widgetHide", widgetHide);
    f.GetRef("btnCancel", btnCancel);
    f.GetRef("btnConfirm", btnConfirm);
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("labelInfo", labelInfo);
}
