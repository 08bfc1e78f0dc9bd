/*
 * Edits a legion's settings in a form filled from a server record and sent back whole. OpenView
 * clears the form and asks for the record; UpdateClan fills it and sets isInit, without which Save
 * does no more than close the windows. Leaving the name field recomputes the price, leaving either
 * text field refreshes the warning, and the step buttons move indexes kept in this class. Save
 * checks rights and diamonds again, turns the indexes into values and sends the edit; a paid reply
 * also updates the player's profile.
 */
#include "lobby/legion/windows/SettingWindowView.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "session/JobAdapter.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "ui/UIServices.h"

namespace {

constexpr widgets::Color RED = widgets::Rgba(255, 0, 0);
constexpr widgets::Color WHITE{1, 1, 1, 1};

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

bool MayEdit(const Player& me) { return !me.clan.empty() && JobAdapter::Instance().AllowSetting(me.job); }

}  // namespace

void SettingWindowView::Deserialize(const engine::Fields& f) { f.Read(*this); }

// OpenView calls this as well, so the flag keeps the focus handlers from being added twice,
// whichever call comes first.
void SettingWindowView::Awake() {
    if (awoken_) return;
    awoken_ = true;
    engine::Ref<SettingWindowView> self(this);
    if (nameInput)
        nameInput->onSelect.push_back([self](bool on) {
            if (!self) return;
            // The filter runs first because UpdateTip reads the replaced flag it is given.
            // CheckPay also precedes UpdateTip, which colours the price by needPay.
            CreatePanelView::FilterOnFocus(self->nameInput.get(), self->replaceName, on);
            if (on) return;
            self->CheckPay();
            self->UpdateTip();
        });
    // The description costs nothing, so leaving it does not recompute the price.
    if (descInput)
        descInput->onSelect.push_back([self](bool on) {
            if (!self) return;
            CreatePanelView::FilterOnFocus(self->descInput.get(), self->replaceDesc, on);
            if (!on) self->UpdateTip();
        });
}

// Empties what is shown, but the policy, requirement and absence indexes keep their values.
// Clearing isInit makes Save treat the form as not loaded until UpdateClan runs.
void SettingWindowView::ResetView() {
    if (nameInput) nameInput->SetValue("");
    if (descInput) descInput->SetValue("");
    if (typeLabel) typeLabel->SetText("");
    if (requiredLabel) requiredLabel->SetTextRaw("");
    if (badgeIcon) badgeIcon->spriteName.clear();
    if (badgeLabel) badgeLabel->SetText("");
    isInit = false;
}

// The string argument is ignored: the legion comes from the player's own profile. Without a legion
// or the right to edit, nothing is reset or requested.
void SettingWindowView::OpenView(const std::string&) {
    auto me = PlayerSession::Profile();
    if (!me || !MayEdit(*me)) return;
    Awake();
    ResetView();
    engine::Ref<SettingWindowView> self(this);
    OutsiderIO::FindClanMsg(
        [self](std::shared_ptr<ClanInfo> c) {
            // A record that names no legion loads nothing: the form stays as reset,
            // and its save closes the windows as for a look-up that never came.
            if (self && c && !c->id.empty()) self->UpdateClan(*c);
        },
        me->id, me->clan);
}

// Brings back the free, unblocked state of the save button, price and warning before the window
// becomes visible. The texts in the fields are left alone.
void SettingWindowView::ShowIn() {
    canSave = true;
    if (refLabel) refLabel->SetText("");
    if (saveBtn) {
        saveBtn->transform().SetLocalPosition(SAVE_AT);
        saveBtn->isGrey = false;
    }
    needPay = false;
    Show(saveDiamond.get(), false);
    Show(saveLabel.get(), true);
    replaceName = replaceDesc = false;
    gameObject().SetActive(true);
}

void SettingWindowView::UpdateClan(const ClanInfo& info) {
    // The stored texts whole: a name cut at the typing limit would be saved as a new one.
    if (nameInput) nameInput->ShowValue(info.name);
    // The loaded name and region are kept apart from the fields, because Save sends them along
    // with the new ones.
    orgName = info.name;
    orgRegion = info.region;
    // A stored absence outside 1..12 weeks shows the nearest allowed value.
    SetAfk(std::clamp(info.afk, 1, 12) - 1);
    if (descInput) descInput->ShowValue(info.description);
    // A policy it does not know leaves the one it had, shown again (the reset emptied its label).
    SetClanPub(info.publish >= 0 && info.publish <= 2 ? info.publish : clanPub);
    const auto& list = CreatePanelView::reqList();
    // Takes the last entry not above the stored requirement. In an ascending list of 0, 200, 400 a
    // requirement of 300 picks index 1; if none fits, index 0 stays.
    int index = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] <= info.requirement) index = static_cast<int>(i);
    SetTrophiesReq(index);
    // The sprite name doubles as the form's region code: CheckPay and Save read it back from here,
    // so a change of icon naming changes what is saved.
    if (badgeIcon) badgeIcon->spriteName = info.region;
    const auto& table = ShipOutsideDB::shipOutside.region;
    if (auto it = table.find(info.region); it != table.end() && badgeLabel) badgeLabel->SetText(it->second.name);
    isInit = true;
    clanInfo = info;
}

// A value outside 0..2 is ignored, whereas the two setters below clamp theirs.
void SettingWindowView::SetClanPub(int pub) {
    if (pub < 0 || pub > 2) return;
    clanPub = pub;
    if (typeLabel) typeLabel->SetText(ClanInfo::GetPubType(pub));
}

// trophiesReq holds a position in the requirement list, not a trophy count. An empty list gives
// index 0 and the text "0", and Save then sends 0.
void SettingWindowView::SetTrophiesReq(int index) {
    const auto& list = CreatePanelView::reqList();
    trophiesReq = list.empty() ? 0 : std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (requiredLabel)
        requiredLabel->SetTextRaw(list.empty() ? "0" : std::to_string(list[static_cast<std::size_t>(trophiesReq)]));
}

void SettingWindowView::SetAfk(int index) {
    afkIndex = std::clamp(index, 0, static_cast<int>(CreatePanelView::afkList().size()) - 1);
    if (afkLabel) afkLabel->SetText("{0} Week(s)", {std::to_string(afk())});
}

// Relies on SetAfk having kept the index inside the list.
int SettingWindowView::afk() const { return CreatePanelView::afkList()[static_cast<std::size_t>(afkIndex)]; }

// The name is compared with the profile's legion name, the region with the loaded record and so
// not before isInit. One fee of EDIT_GEM covers both changes, and putting the old values back
// makes saving free again.
void SettingWindowView::CheckPay() {
    auto me = PlayerSession::Profile();
    const std::string name = nameInput ? nameInput->value() : std::string();
    const std::string code = badgeIcon ? badgeIcon->spriteName : std::string();
    needPay = (me && name != me->clanName) || (isInit && code != clanInfo.region);
    Show(saveDiamond.get(), needPay);
    Show(saveLabel.get(), !needPay);
    if (needPay && priceLabel) priceLabel->SetTextRaw(std::to_string(EDIT_GEM));
}

// Shows one warning at a time, the first that applies: missing name, then name, then description.
// Any warning clears canSave, which procTouchUp tests before it calls Save.
void SettingWindowView::UpdateTip() {
    const std::string name = nameInput ? nameInput->value() : std::string();
    const std::string desc = descInput ? descInput->value() : std::string();
    const char* tip = nullptr;
    if (name.empty()) tip = "You need input your legion name";
    else if (replaceName) tip = "Name contains illegal characters.";
    else if (!desc.empty() && replaceDesc) tip = "Description contains illegal characters.";
    if (tip) {
        canSave = false;
        if (refLabel) {
            refLabel->SetText(tip);
            refLabel->color = RED;
        }
        if (saveBtn) {
            // The blocked button sits 35 units lower, at -385 instead of -350.
            saveBtn->transform().SetLocalPosition(SAVE_BLOCKED_AT);
            saveBtn->isGrey = true;
        }
    } else {
        canSave = true;
        if (refLabel) refLabel->SetText("");
        if (saveBtn) {
            saveBtn->transform().SetLocalPosition(SAVE_AT);
            saveBtn->isGrey = false;
        }
    }
    auto me = PlayerSession::Profile();
    // Too few diamonds turn the price red but do not block the button; Save then opens the
    // shortage prompt.
    if (priceLabel) priceLabel->color = needPay && me && me->gem < EDIT_GEM ? RED : WHITE;
}

// The pick changes just the form and the price; the region reaches the server when Save sends it.
void SettingWindowView::OpenLocationSelect() {
    engine::Ref<SettingWindowView> self(this);
    MasterSeam::OpenRegionChoice(
        &gameObject(),
        [self](const std::string& code, const std::string& name) {
            if (!self) return;
            if (self->badgeIcon) self->badgeIcon->spriteName = code;
            if (self->badgeLabel) self->badgeLabel->SetText(name);
            self->CheckPay();
        },
        "Region", badgeIcon ? badgeIcon->spriteName : std::string());
}

void SettingWindowView::BackWindow() {
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->BackWindow(false);
}

void SettingWindowView::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    UIServices::PlayOE("ClickBtn");
    const std::string& n = button->name;
    if (n == "typePlusBtn") SetClanPub(CreatePanelView::StepPub(clanPub, 1));
    else if (n == "typeRedBtn") SetClanPub(CreatePanelView::StepPub(clanPub, -1));
    else if (n == "reqPlusBtn") SetTrophiesReq(CreatePanelView::StepReq(trophiesReq, 1));
    else if (n == "reqRedBtn") SetTrophiesReq(CreatePanelView::StepReq(trophiesReq, -1));
    else if (n == "afkPlusBtn") SetAfk(CreatePanelView::StepAfk(afkIndex, 1));
    else if (n == "afkRedBtn") SetAfk(CreatePanelView::StepAfk(afkIndex, -1));
    else if (n == "SelectBadgeBtn") {
        // With FLAG_FILTER set the badge button does nothing beyond its click sound.
        if (!GameConfig::FLAG_FILTER) OpenLocationSelect();
    } else if (n == "SaveSettingBtn") {
        if (canSave) Save();
    } else if (n == "CloseSettingBtn" || n == "NonTouchArea") {
        BackWindow();
    }
}

void SettingWindowView::Save() {
    auto me = PlayerSession::Profile();
    ClanWindowMag* w = ClanWindowMag::Get();
    if (!me) return;
    // The job is read again because it may have changed while the window was open. A form that was
    // not loaded skips the hint and is closed by the next test.
    if (!JobAdapter::Instance().AllowSetting(me->job) && isInit) {
        if (w) w->ClearWindow();
        ClanWindowMag::ShowHint("{0} was demoted by {1}", {TextTool::Instance().LanguageForUI("You"), ""});
        return;
    }
    if (me->clan.empty() || !isInit) {
        if (w) w->ClearWindow();
        return;
    }
    // With 400 diamonds the prompt names a shortfall of 600, and no edit is sent.
    if (needPay && me->gem < EDIT_GEM) {
        MasterSeam::ShowNotEnoughMark(3, EDIT_GEM - me->gem, [] {
            if (ClanWindowMag* m = ClanWindowMag::Get()) m->ClearWindow();
        });
        return;
    }
    const std::string code = badgeIcon ? badgeIcon->spriteName : std::string();
    // Without a region code nothing is sent and the window stays open.
    if (code.empty()) return;
    const auto& list = CreatePanelView::reqList();
    const int req = list.empty() ? 0 : list[static_cast<std::size_t>(trophiesReq)];
    engine::Ref<SettingWindowView> self(this);
    // Copied for the reply, as the member can change while the request is under way.
    const bool pay = needPay;
    OutsiderIO::EditClanMsg(
        [self, pay, code](std::shared_ptr<ClanInfo> c) {
            // A null reply leaves the window and its entries in place.
            if (!c) return;
            ClanWindowMag* m = ClanWindowMag::Get();
            if (pay) {
                // What the reply leaves out stays as it was: no diamonds read
                // as none, no name as a nameless legion.
                if (auto p = PlayerSession::Profile()) {
                    if (!c->name.empty()) p->clanName = c->name;
                    if (c->gem) p->SetGem(*c->gem);
                }
                // The profile is updated even if this view is gone; the callback is a member of
                // the view and needs it alive. If the reply names no region, the code that was
                // sent stands in.
                if (SettingWindowView* v = self.get(); v && v->closeCallback)
                    v->closeCallback(c->region.empty() ? code : c->region);
            }
            if (m) m->ClearWindow();
        },
        afk(), me->id, nameInput ? nameInput->value() : std::string(), descInput ? descInput->value() : std::string(),
        code, req, clanPub, orgName, orgRegion);
}
