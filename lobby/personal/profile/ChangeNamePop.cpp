/*
 * Lets the player type a new name and pick a region, checks the name and sends both in one
 * request. Whether a callback is held decides the mode: with one the rename is free and the back
 * key can't close the pop-up, without one the price follows from the count of renames. Losing the
 * input's focus runs the word filter, and the look of the confirm button then follows from the
 * filter's result and the name's length. A successful reply goes into the profile first and then,
 * if the pop-up still exists, closes it through Finish.
 */
#include "lobby/personal/profile/ChangeNamePop.h"

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "ui/UIServices.h"
#include "lobby/personal/PersonalText.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/profile/SelectRegionPop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "platform/AnalyticsReport.h"
#include "platform/host/HostOpener.h"
#include "ui/LocalizedLabel.h"
#include "widgets/InputField.h"

using namespace personal;

void ChangeNamePop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// The index is held inside the table: with {0, 50, 100} a renameTime of 1 gives 50, 7 gives 100
// and a negative count gives the first entry. The empty table has to be handled first, since
// size() - 1 would wrap round to a huge number.
int ChangeNamePop::RenameCost(const std::vector<int>& table, int renameTime) {
    if (table.empty()) return 0;
    const size_t i = renameTime < 0 ? 0 : std::min<size_t>(static_cast<size_t>(renameTime), table.size() - 1);
    return table[i];
}

ChangeNamePop* ChangeNamePop::Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> ac) {
    auto* pop = MakePop<ChangeNamePop>(TEMPLATE, parent);
    if (pop) pop->Show(mc, std::move(ac));
    return pop;
}

// The callback and keys must be set before InitUI and BtnsBindEvent run: the layout, the price and
// the bindings branch on the first, and the region button shows the second.
void ChangeNamePop::Show(MasterControlBase* mc, std::function<void()> ac) {
    SetMasterControl(mc, 2);
    callback = std::move(ac);
    isCheck = false;
    auto p = PlayerSession::player;
    keys = GameConfig::FLAG_FILTER ? "CN" : (p ? p->region : std::string());
    InitUI();
    BtnsBindEvent();
    PopAnimation();
    // The stored name whole: the input's limit stops typing only, and a longer
    // name cut here would be sent as a rename with only the flag changed.
    if (labelInput) labelInput->ShowValue(p && p->CheckGuideFinish("name") ? p->name : std::string());
}

void ChangeNamePop::InitUI() {
    auto p = PlayerSession::player;
    if (callback) {
        if (auto* s = btnDisable ? btnDisable->GetComponent<widgets::Widget>() : nullptr) s->SetAlpha(0.8f);
        SetActive(btnClose.get(), false);
        SetActive(spriteCost.get(), false);
        SetText(labelCost.get(), "OK");
        cost = 0;  // the guide's first rename is free
    } else {
        if (auto* s = btnDisable ? btnDisable->GetComponent<widgets::Widget>() : nullptr) s->SetAlpha(0.1f);
        ShowCost();
    }
    SetText(labelContinue.get(), "Continue");
    SetText(labelTitle.get(), "Change Name");
    SetText(labelPU.get(), "Input your new name:");
    SetText(labelPC.get(), "Select your region:");
    const RegionInfo* info = ShipOutsideDB::shipOutside.region.Get(keys);
    // A key without an entry in the region table is shown as it stands.
    SetText(Child(btnRegion.get(), "LabelBN"), info ? info->name : keys);
    SetSprite(Child(btnRegion.get(), "SpriteRegion"), keys);
    // Only the controls are hidden; keys holds its value and is still sent with the name.
    const bool hideRegion = GameConfig::FLAG_FILTER || GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW;
    if (hideRegion) {
        SetActive(labelPC.get(), false);
        SetActive(btnRegion.get(), false);
    }
    if (labelInput) labelInput->Select();
    // Takes the present focus as the starting point, so that the first Update doesn't mistake the
    // focus just given for a change.
    wasSelected_ = labelInput && labelInput->isSelected();
}

void ChangeNamePop::BtnsBindEvent() {
    engine::Ref<ChangeNamePop> self(this);
    if (!callback) BindPress(btnDisable.get(), [] { HostOpener::HideInput(); });
    Bind(btnClose.get(), [self] {
        if (self) self->BackClick();
    });
    Bind(btnRegion.get(), [self] {
        if (!self) return;
        engine::GameObject* parent = self->masterControl ? &self->masterControl->gameObject()
                                                         : self->gameObject().transform().parent()
                                                               ? &self->gameObject().transform().parent()->gameObject()
                                                               : nullptr;
        // A choice changes only the label, the picture and keys; nothing is sent before the
        // confirm button. The Ref is tested again because the list may answer after this pop-up
        // has gone.
        SelectRegionPop::Open(parent, [self](const std::string& key, const std::string& name) {
            if (!self) return;
            SetText(Child(self->btnRegion.get(), "LabelBN"), name);
            SetSprite(Child(self->btnRegion.get(), "SpriteRegion"), key);
            self->keys = key;
        }, "Region", self->keys);
    });
    Bind(btnConfirm.get(), [self] {
        if (self) self->BtnConfirmEvent();
    });
}

std::string ChangeNamePop::Name() const { return labelInput ? labelInput->value() : std::string(); }

bool ChangeNamePop::HasShortName() const { return CharCount(Name()) < 2; }
bool ChangeNamePop::HasNullName() const { return Name().empty(); }

// Gaining the focus drops the filter's last verdict. Losing it puts the filtered, trimmed text
// into the input, yet replaceName still blocks the rename until a later pass through here clears
// it, so the player gets to see what became of the name.
void ChangeNamePop::NameInputState(bool selected) {
    if (selected) {
        replaceName = false;
        return;
    }
    if (!labelInput) return;
    bool replaced = false;
    std::string filtered = TextTool::Instance().Filter(labelInput->value(), replaced);
    replaceName = replaced;
    // Typing was held to the limit already; leaving the input cuts nothing.
    labelInput->ShowValue(Trim(filtered));
}

void ChangeNamePop::AndroidRes(const std::string& text) {
    if (!labelInput) return;
    labelInput->SetValue(text);
    NameInputState(false);
    labelInput->RemoveFocus();
}

// Acts on a change of focus alone. Filtering on each call would go over text that is already
// filtered, find nothing to replace and so wipe out replaceName.
void ChangeNamePop::Update() {
    const bool selected = labelInput && labelInput->isSelected();
    if (selected != wasSelected_) {
        wasSelected_ = selected;
        NameInputState(selected);
    }
}

void ChangeNamePop::LateUpdate() { CheckInput(); }

// isCheck works as a latch: set while the input has the focus and used up by the first call after
// it is lost, so the label and the button are redrawn once per edit.
void ChangeNamePop::CheckInput() {
    const bool selected = labelInput && labelInput->isSelected();
    if (selected) {
        isCheck = true;
        return;
    }
    if (!isCheck) return;
    isCheck = false;
    auto* l = labelContinue ? labelContinue->GetComponent<widgets::Label>() : nullptr;
    if (replaceName || HasNullName() || HasShortName()) {
        // Length wins over the filter: a name filtered down to one character is reported as too
        // short, not as illegal.
        SetText(labelContinue.get(), HasNullName() || HasShortName() ? "Name is too short"
                                                                     : "Name contains illegal characters.");
        if (l) l->color = WARN_COLOR;
        if (btnConfirm) DisableSprite(&btnConfirm->transform(), true);
    } else {
        SetText(labelContinue.get(), "Continue");
        if (l) l->color = CONTINUE_NORMAL_COLOR;
        if (btnConfirm) RestoreSprite(&btnConfirm->transform(), true);
    }
}

// Runs on opening and again after a refused rename that may have brought a new count, so both
// branches set the icon explicitly.
void ChangeNamePop::ShowCost() {
    auto p = PlayerSession::player;
    cost = RenameCost(ShipOutsideDB::shipOutside.renameCost, p ? p->renameTime : 0);
    if (cost != 0) {
        SetActive(spriteCost.get(), true);
        if (auto* l = labelCost ? labelCost->GetComponent<LocalizedLabel>() : nullptr) DealNotEnough(l, cost, 3);
    } else {
        SetActive(spriteCost.get(), false);
        SetText(labelCost.get(), "OK");
    }
}

void ChangeNamePop::BtnConfirmEvent() {
    if (replaceName || HasNullName() || HasShortName()) return;
    auto p = PlayerSession::player;
    if (!p) return;
    const std::string name = Name();
    // Only a paid rename gets these checks. With 40 gems and a cost of 50 the shortage is shown,
    // even for an unchanged name; with enough gems, an unchanged name and region close the pop-up
    // without a request. A free rename is sent in either case.
    if (cost != 0) {
        if (p->gem < cost) {
            ShowNotEnough(3, cost, nullptr);
            return;
        }
        if (name == p->name && keys == p->region) {
            ProcSameName();
            return;
        }
    }
    // The request can outlive the pop-up, so the reply works with a Ref and its own copy of the
    // price, which a later ShowCost can't alter.
    engine::Ref<ChangeNamePop> self(this);
    // The new name is the profile's even when the back key closed the pop-up meanwhile.
    OutsiderIO::RenameMsg([self, paid = cost](std::shared_ptr<ChangeNameRes> r) {
        if (!r) return;
        if (!r->success) {
            // Renamed meanwhile on another device: the count of renames, and so
            // the price, is the server's (its diamonds the request layer took).
            auto pl = PlayerSession::player;
            if (pl && kh_record::Has(*r, "renameTime")) pl->renameTime = r->renameTime;
            // The guide's rename stays free whatever the count says, so its price isn't worked out
            // again.
            if (self && !self->callback) self->ShowCost();
            return;
        }
        TakeRename(*r, paid);
        if (self) self->Finish();
    }, p->id, name, keys);
}

void ChangeNamePop::ProcSameName() { Finish(); }

void ChangeNamePop::IsRenameSuccess(const ChangeNameRes& r) {
    TakeRename(r, cost);
    Finish();
}

void ChangeNamePop::TakeRename(const ChangeNameRes& r, int cost) {
    auto p = PlayerSession::player;
    if (!p) return;
    // The profile comes first, because the guide record below reports p->name and that has to be
    // the new name.
    p->UpdateNameInfo(r);
    if (!p->CheckGuideFinish("name")) {
        // The step is marked before gameNewGuide is passed on, so that the message is built from
        // the updated guide state.
        p->SetGameGuide("name");
        OutsiderIO::ChangeGuideMsg(nullptr, p->id, p->gameNewGuide);
        AnalyticsReport::PlayerGuideRecord(p->id, p->name, "change_name");
    }
    if (cost > 0) AnalyticsReport::Purchase("change_name", 1, cost);
    TopInfoMarks::nameRefresh = true;
    TopInfoMarks::gemSpecialRefresh = true;
    MasterSeam::RefreshNowPanelGemOrGold();
}

// The callback must be emptied before BackClick, which refuses to close while one is held. The
// explicit null is needed because a moved-from std::function isn't guaranteed to be empty.
void ChangeNamePop::Finish() {
    BattlePanelMarks::nameGuide = false;
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
    BackClick();
}

void ChangeNamePop::BackClick() {
    if (callback) return;
    // The test avoids a second Destroy, for example when the callback run by Finish has already
    // removed the object.
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void ChangeNamePop::OnDestroy() {
    // Moved out before the call, so that it can't run twice.
    if (auto f = std::move(onClose)) {
        onClose = nullptr;
        f();
    }
}
