/*
 * Takes a new name for one deck, filters it and sends it to the server. Show stores the callback
 * and the deck index before the buttons are bound, and the input's change handler then turns the
 * confirm button on and off as the player types. Confirm closes without a request when no name is
 * left after filtering; otherwise the pop-up stays open until a successful answer. That answer
 * updates the profile's deck first and runs the callback second, so the caller redraws from the
 * new name.
 */
#include "lobby/fleet/CrewRenamePop.h"

#include "core/TextTool.h"
#include "engine/Registry.h"
#include "lobby/fleet/FleetUi.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "widgets/EventTrigger.h"

using namespace fleetui;

void CrewRenamePop::Deserialize(const engine::Fields& f) {
    f.GetRef("labelTitle", labelTitle);
    f.GetRef("labelWarn", labelWarn);
    f.GetRef("labelInput", labelInput);
    f.GetRef("btnDisable", btnDisable);
    f.GetRef("btnClose", btnClose);
    f.GetRef("btnConfirm", btnConfirm);
}

void CrewRenamePop::Show(MasterControlBase* mc, const std::string& deckName, int deckIdx, std::function<void()> cb) {
    SetMasterControl(mc, 1);
    callback = std::move(cb);
    deckIndex = deckIdx;
    InitUI(deckName);
    BindBtnsEvent(deckIdx);
    PopAnimation();
}

void CrewRenamePop::InitUI(const std::string& deckName) {
    if (labelTitle) Text(&labelTitle->transform(), "Change Name");
    if (btnConfirm) Text(btnConfirm->transform().Find("LabelBN"), "Confirm");
    if (labelWarn) Raw(&labelWarn->transform(), "");
    if (labelInput) {
        // The deck's own name is plain text while the input is empty.
        labelInput->defaultText = deckName;
        if (labelInput->label) labelInput->label->supportEncoding = false;
        // This runs before BindBtnsEvent adds the change handler, so emptying the input at opening
        // does not raise the warning.
        labelInput->SetValue("");
    }
}

void CrewRenamePop::BindBtnsEvent(int) {
    engine::Ref<CrewRenamePop> self(this);
    if (btnConfirm)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnConfirm.get()), [self] {
            if (self) self->Confirm();
        }, "ClickBtn", true, "_p");
    BindClose(btnClose.get(), btnDisable.get(), [self] {
        if (self) self->Close();
    });
    if (labelInput) {
        labelInput->onChange.clear();
        labelInput->onChange.push_back([self] {
            if (self && self->labelInput) self->CheckInputValue(self->labelInput->value());
        });
    }
}

void CrewRenamePop::CheckInputValue(const std::string& value) {
    // Blanks alone count as no name: three spaces trim to an empty string and bring up the
    // warning.
    const bool empty = TextTool::TrimBlank(value).empty();
    if (labelWarn) {
        if (empty) Text(&labelWarn->transform(), "Name contains illegal characters.");
        else Raw(&labelWarn->transform(), "");
    }
    if (!btnConfirm) return;
    if (empty) DisableSprite(&btnConfirm->transform(), false);
    else RestoreSprite(&btnConfirm->transform(), false);
    // The sprite change is only the look; the collider is what stops the tap.
    Collider(&btnConfirm->transform(), !empty);
}

void CrewRenamePop::Confirm() {
    if (gameObject().destroyPending()) return;
    bool replaced = false;
    // Trimming comes after the filter, so blanks the filter leaves at the ends go too. A missing
    // input field counts as an empty name.
    const std::string name = TextTool::TrimBlank(TextTool::Instance().Filter(labelInput ? labelInput->value() : std::string(), replaced));
    auto p = PlayerSession::Profile();
    if (name.empty() || !p) {
        Close();
        return;
    }
    engine::Ref<CrewRenamePop> self(this);
    // Held weakly, so a pending request does not keep the profile alive.
    std::weak_ptr<Player> who = p;
    // The pane's redraw goes with the request: the back key may close the
    // pop-up before the answer, and the new name must still show.
    OutsiderIO::RenameDeckMsg(
        [self, who, cb = callback](std::shared_ptr<CrewRenameRes> r) {
            if (!r || !r->success) return;  // a refusal keeps the pop-up and the typed name
            if (auto pl = who.lock()) pl->UpdateCrewDeckName(*r);
            if (cb) cb();
            if (self) self->Close();
        },
        p->id, deckIndex, name);
}

void CrewRenamePop::Close() {
    // Clears only the member; a request already sent holds its own copy of the callback and can
    // still run it.
    callback = nullptr;
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
