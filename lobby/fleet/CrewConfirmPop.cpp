/*
 * Asks one question and hands the answer to the caller's callback. Show stores the callback and
 * binds the buttons; Confirm and Close both clear it, which is what limits it to one run.
 */
#include "lobby/fleet/CrewConfirmPop.h"

#include "engine/Registry.h"
#include "ui/LocalizedLabel.h"
#include "widgets/EventTrigger.h"

void CrewConfirmPop::Deserialize(const engine::Fields& f) {
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("labelContent", labelContent);
    f.GetRef("btnConfirm", btnConfirm);
    f.GetRef("btnClose", btnClose);
    f.GetRef("btnDisable", btnDisable);
}

void CrewConfirmPop::Show(MasterControlBase* mc, const std::string& title, const std::string& content,
                          std::function<void()> cb) {
    SetMasterControl(mc, 2);
    callback = std::move(cb);
    auto text = [](engine::GameObject* go, const std::string& key) {
        if (auto* l = go ? go->GetComponent<LocalizedLabel>() : nullptr) l->SetText(key);
    };
    text(labelTitle.get(), title);
    text(labelContent.get(), content);
    // The button's caption is fixed; just the title and the content come from the caller.
    if (btnConfirm)
        if (engine::Transform* bn = btnConfirm->transform().Find("LabelBN")) text(&bn->gameObject(), "Confirm");
    engine::Ref<CrewConfirmPop> self(this);
    if (btnConfirm)
        BtnBindEvent(widgets::EventTrigger::Get(btnConfirm.get()), [self] {
            if (self) self->Confirm();
        }, "ClickBtn");
    if (btnClose)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), [self] {
            if (self) self->Close();
        }, "ClickBtn", true, "_p");
    if (btnDisable) {
        auto* trig = widgets::EventTrigger::Get(btnDisable.get());
        // Cleared first so that a repeated Show doesn't stack close handlers.
        trig->onPress.clear();
        trig->onPress.push_back([self] {
            if (self) self->Close();
        });
    }
    PopAnimation();
}

// The callback is moved out and the member emptied before the call, so a Confirm or Close made
// from inside it can't run it again. A press after destruction has begun is ignored.
void CrewConfirmPop::Confirm() {
    if (gameObject().destroyPending()) return;
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
    Close();
}

void CrewConfirmPop::Close() {
    callback = nullptr;
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
