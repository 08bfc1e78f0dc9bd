/*
 * Fills the build, enhance or upgrade, and level tips pop-ups from the player's profile and the
 * ship tables, and sends the player's choice to the server. In the two ship pop-ups Show sets the
 * texts and bindings, Confirm compares the gold, Send makes the request, and Settle takes the
 * reply into the profile. Replies can arrive after a pop-up is gone, so handlers hold an
 * engine::Ref to it and test that before touching it. A result flag is set before Close, because
 * OnDestroy is where the opener's callback hears the outcome.
 */
#include "lobby/fleet/ShipPops.h"

#include "core/FontDB.h"
#include "core/Outlog.h"
#include "core/StandInLog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/AnalyticsReport.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace {

constexpr int GOLD = 4;

// A null object is skipped, so a template may lack a button. With onPress the action replaces the
// whole press list, so binding the same object twice still leaves one action; otherwise it goes
// through the panel's shared click binding.
void Bind(engine::GameObject* go, std::function<void()> action, bool onPress = false) {
    if (!go) return;
    auto* trig = widgets::EventTrigger::Get(go);
    if (onPress) {
        trig->onPress.clear();
        trig->onPress.push_back(std::move(action));
    } else {
        BasePanel::BtnBindEvent(trig, std::move(action), "ClickBtn");
    }
}

// The button's "LabelBN" text, translated when shown.
LocalizedLabel* ButtonLabel(engine::GameObject* button) {
    engine::Transform* t = button ? button->transform().Find("LabelBN") : nullptr;
    return t ? t->gameObject().GetComponent<LocalizedLabel>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------ shared

engine::GameObject* ShipPopBase::Child(const std::string& path) const {
    engine::Transform* t = transform().Find(path);
    if (!t) t = transform().FindDeep(path);
    return t ? &t->gameObject() : nullptr;
}

engine::Transform* ShipPopBase::ConfirmButton() const {
    engine::GameObject* go = Child("BtnConfirm");
    return go ? &go->transform() : nullptr;
}

// A missing child or a child without a LocalizedLabel is passed over silently, so one Show serves
// templates that leave a text out.
void ShipPopBase::SetText(const std::string& path, const std::string& key, const std::vector<std::string>& args) {
    if (engine::GameObject* go = Child(path))
        if (auto* label = go->GetComponent<LocalizedLabel>()) label->SetText(key, args);
}

// The pending check makes a second call harmless, for example when a reply closes a pop-up the
// player has just closed.
void ShipPopBase::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void ShipPopBase::SpriteOf(const std::string& path, const std::string& name) {
    if (engine::GameObject* go = Child(path))
        if (auto* sp = go->GetComponent<widgets::Sprite>()) sp->spriteName = name;
}

void ShipPopBase::BindClose() {
    // The handler tests the reference instead of holding a bare this, since it may outlive the
    // pop-up.
    engine::Ref<ShipPopBase> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    // The dark background reacts to the press, the close button to a click.
    Bind(Child("SpriteDark"), close, true);
    Bind(Child("BtnClose"), close);
}

void ShipPopBase::TakeRefusal(const UpgradeShipRes& r) {
    auto p = PlayerSession::Profile();
    if (!p) return;
    // The ship may have been built or upgraded from another device, or the gold
    // spent there: the refusal's fleet and balances are the server's.
    p->UpdateShipInfo(r);
    MasterSeam::RefreshTopCurrency();
}

// The pointer leads into the profile's own ship list, so fetch it again after a reply instead of
// keeping it.
const Ship* ShipPopBase::ProfileShip() const {
    auto p = PlayerSession::Profile();
    if (!p || index < 0 || index >= static_cast<int>(p->dock.ships.size())) return nullptr;
    return &p->dock.ships[static_cast<size_t>(index)];
}

// Static, so that a reply can be taken in with no pop-up left. True means that the profile has
// been updated from a successful reply; a null reply or a missing profile gives false and changes
// nothing.
bool ShipPopBase::Settle(const std::shared_ptr<UpgradeShipRes>& r, const std::string& step, bool alwaysRecordPurchase,
                         bool popUpOpen) {
    if (!r) return false;
    if (!r->success) {
        TakeRefusal(*r);
        return false;
    }
    auto p = PlayerSession::Profile();
    if (!p) return false;
    // Must be read before UpdateShipInfo overwrites the balance, as the spending is worked out
    // from the difference: 500 gems before and 380 after give 120 spent.
    const int gemBefore = p->gem;
    p->UpdateShipInfo(*r);
    // A pop-up closed before its answer has told the menu "no success": nothing
    // will animate the change, so the fleet refresh must not be skipped.
    if (popUpOpen) ShipModuleMarks::isBuildOrUpdate = true;
    const int spent = gemBefore - p->gem;
    // Asked before SetGameGuide records the step, and the step is recorded before the message
    // because the message carries gameNewGuide. The empty handler ignores the guide reply.
    const bool first = !p->CheckGuideFinish(step);
    if (first) {
        p->SetGameGuide(step);
        OutsiderIO::ChangeGuideMsg([](std::shared_ptr<ChangeGuideRes>) {}, p->id, p->gameNewGuide);
        AnalyticsReport::PlayerGuideRecord(p->id, p->name, step + "_ship");
    }
    // Builds pass true and are recorded whenever gems were spent; enhancements and upgrades pass
    // false and are recorded just the first time. A balance that stayed equal or rose records
    // nothing.
    if ((first || alwaysRecordPurchase) && spent > 0) AnalyticsReport::Purchase(step + "_ship", 1, spent);
    MasterSeam::RefreshTopCurrency();
    // A build rolls the captain's exp here; an enhancement or an upgrade from
    // its button once the pop-up has closed (the ship menu's success animation).
    if (step == "build") MasterSeam::RefreshCrewExp(nullptr);
    return true;
}

// ------------------------------------------------------------ build

void BuildPop::Deserialize(const engine::Fields& f) {
    f.GetRef("btnOk", btnOk);
    f.GetRef("btnPack", btnPack);
}

void BuildPop::Show(MasterControlBase* mc, int s_index, std::function<void(int, bool)> ac) {
    // References set by the template win; the child names are the fallback. This has to come
    // before the label and the bindings below, which use both buttons.
    if (!btnOk) btnOk = Child("BtnConfirm");
    if (!btnPack) btnPack = Child("BtnPack");
    hasBuild = false;
    SetMasterControl(mc, 1);
    // The names, images, Fill and the request all read this index, so it is set before any of
    // them.
    index = s_index;
    callback = std::move(ac);
    SetText("LabelTitle", "Build");
    SetText("LabelShipName", ShipName(index));
    SetText("LabelTypeName", ShipTypeName(index));
    SpriteOf("Bg/ItemType/SpriteType", ShipTypeImg(index));
    if (engine::GameObject* star = Child("Bg/ItemType/SpriteStar"))
        SetShipStar(index, star->GetComponent<widgets::Sprite>(), true);
    SpriteOf("Bg/SpriteLv", ShipLvImage(index));
    SetText("Bg/SpritePX/LabelCollect", "Parts Collected:");
    if (btnPack)
        if (auto* l = ButtonLabel(btnPack.get())) l->SetText("Buy {0}", {UIServices::Translate("Parts")});
    Fill();
    BindClose();
    engine::Ref<BuildPop> self(this);
    Bind(btnOk.get(), [self] {
        if (self) self->Confirm();
    });
    Bind(btnPack.get(), [self] {
        // The part packs are the shop's pop-up, reached through the root; this
        // pop-up steps aside while they are open and comes back refilled.
        if (!self) return;
        // Hidden before the packs are asked for, so that the callback's SetActive(true) comes
        // after it. If ShowShipPack returns false, the lines below bring this pop-up back
        // themselves.
        self->gameObject().SetActive(false);
        const bool shown = MasterSeam::ShowShipPack(self->index, [self] {
            if (!self) return;
            self->gameObject().SetActive(true);
            self->Fill();
        });
        if (shown) return;
        self->gameObject().SetActive(true);
        StandInLog::Get().Add("ShipPackPop::Show", "ship " + std::to_string(self->index));
    });
    PopAnimation();
}

// Redraws everything that depends on the parts held, and is called by Show and again when the part
// packs close. A status of 3 shows "3/4" in white with the missing parts text and no cost; 4 shows
// "4/4" in the ready colour with the cost table.
void BuildPop::Fill() {
    const int s = static_cast<int>(ShipStatus(index));
    const bool ready = s == 4;
    const engine::Color tint = ready ? READY_COLOR : widgets::Rgba(255, 255, 255);
    if (engine::GameObject* go = Child("Bg/SpritePX/LabelProp"))
        if (auto* l = go->GetComponent<widgets::Label>()) {
            l->SetTextRaw(std::to_string(ready ? 4 : s) + "/4");
            l->color = tint;
        }
    if (engine::GameObject* go = Child("Bg/SpritePX/SpriteProp"))
        if (auto* icon = go->GetComponent<widgets::Sprite>()) icon->color = tint;
    if (engine::GameObject* go = Child("LabelInfo"))
        if (auto* l = go->GetComponent<LocalizedLabel>()) {
            l->SetText(ready ? "Build" : "You can't build the ship due to some Parts are missing.");
            l->color = ready ? READY_COLOR : MISSING_COLOR;
        }
    // The button's own word is emptied when the ship is ready, because the cost table appears
    // then.
    if (auto* l = ButtonLabel(btnOk.get())) l->SetText(ready ? "" : "OK");
    if (engine::GameObject* table = Child("TableCost")) {
        // Confirm reads this table's active state to tell a build from a plain OK, so hiding or
        // showing it also changes what the button does.
        table->SetActive(ready);
        if (engine::GameObject* cost = Child("LabelCost"))
            DealNotEnough(cost->GetComponent<LocalizedLabel>(), ShipUpgradeGold(index, "Build"), GOLD);
    }
    auto p = PlayerSession::Profile();
    // The pointer to the button appears only between two guide steps: "enhance" is finished and
    // "build" is not.
    if (ready && p && p->CheckGuideFinish("enhance") && !p->CheckGuideFinish("build"))
        ShowItemGuide(btnOk ? &btnOk->transform() : nullptr, {0, 35, 0}, true);
    FillSlots();
    const Ship* ship = p ? p->dock.ShipAt(index) : nullptr;
    // With no profile or no record of the ship the pack button is hidden too.
    if (btnPack) btnPack->SetActive(ship && ship->CheckShipHasPack());
}

void BuildPop::FillSlots() {
    engine::GameObject* rows = Child("Bg/SpritePB");
    if (!rows) return;
    const std::string q = std::to_string(ShipQuality(index));
    engine::Transform& t = rows->transform();
    // A row's position among the children is its part slot number, so reordering rows in the
    // template would put parts in other places.
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* row = t.GetChild(i);
        // A null path means the row itself, which carries the background sprite. For quality 2 the
        // row gets "open_prop_bg_2" and the circle "shop_part_bg_circle_2".
        auto sprite = [row](const char* path, const std::string& name) {
            engine::Transform* at = path ? row->Find(path) : row;
            if (auto* sp = at ? at->gameObject().GetComponent<widgets::Sprite>() : nullptr) sp->spriteName = name;
        };
        sprite(nullptr, "open_prop_bg_" + q);
        sprite("SpriteProp", ShipPropImg(index, i));
        sprite("SpritePropBg", "shop_part_bg_circle_" + q);
        if (engine::Transform* name = row->Find("LabelPropName"))
            if (auto* l = name->gameObject().GetComponent<LocalizedLabel>()) l->SetText(ShipPropName(index, i));
        ShowUpgradeStatus(row, index, i, false, 0);
    }
}

void BuildPop::Confirm() {
    HideItemGuide();
    engine::GameObject* table = Child("TableCost");
    // Without a visible cost table the parts are incomplete and the button reads OK, so it just
    // closes and OnDestroy reports no build.
    if (!table || !table->activeSelf()) return Close();
    auto p = PlayerSession::Profile();
    if (!p) return;
    const int cost = ShipUpgradeGold(index, "Build");
    engine::Ref<BuildPop> self(this);
    // Holding 700 against a cost of 1000 asks for the missing 300. The callback sends directly,
    // without a second comparison here; the server's reply then decides.
    if (p->gold < cost) {
        ShowNotEnough(GOLD, cost - p->gold, [self] {
            if (self) self->Send();
        });
        return;
    }
    Send();
}

void BuildPop::Send() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    engine::Ref<BuildPop> self(this);
    // The server's answer is the profile's even when the pop-up has gone meanwhile.
    OutsiderIO::BuildShipMsg(
        [self, ship = index](std::shared_ptr<UpgradeShipRes> r) {
            if (!Settle(r, "build", true, static_cast<bool>(self))) {
                // Refused over a ship the server has built: nothing is left to build here.
                if (self && !self->Offered()) self->Close();
                return;
            }
            TrellumSDK::TrackShipBuild(ShipTypeName(ship), ShipName(ship));
            if (!self) return;
            // Has to precede Close, or OnDestroy would report the build as not done.
            self->hasBuild = true;
            self->Close();
        },
        p->id, index);
}

// Read after a refusal has updated the profile. A ship with no record also counts as on offer, so
// the pop-up stays open rather than closing on missing data.
bool BuildPop::Offered() const {
    const Ship* ship = ProfileShip();
    return !ship || ship->level == 0;
}

// Runs for a cancel as well as a success, with hasBuild telling them apart.
void BuildPop::OnDestroy() {
    if (callback) callback(index, hasBuild);
}

// ------------------------------------------------------------ enhance and upgrade

int UpgradePop::StepCost() const { return ShipUpgradeGold(index, which); }

void UpgradePop::Show(MasterControlBase* mc, int s_index, const std::string& p_which, std::vector<int> modules,
                      std::function<void(const std::string&, bool)> ac) {
    hasUpgrade = false;
    SetMasterControl(mc, 1);
    index = s_index;
    which = p_which;
    module = std::move(modules);
    callback = std::move(ac);
    // Remembered so that Offered can notice a level change made while the pop-up was open. With no
    // ship record the field keeps its earlier value, -1 at first.
    if (const Ship* ship = ProfileShip()) shownLevel = ship->level;
    SetText("LabelTitle", which);
    // One key per action ("Confirm to Enhance?"), so a table translates the whole sentence.
    SetText("LabelInfo", TextTool::Format("Confirm to {0}?", {which}));
    if (engine::GameObject* cost = Child("LabelCost"))
        DealNotEnough(cost->GetComponent<LocalizedLabel>(), StepCost(), GOLD);
    BindClose();
    auto p = PlayerSession::Profile();
    // Any other action still shows its texts and can be closed, but its confirm button stays
    // unbound and no effect is chosen.
    const bool known = which == "Upgrade" || which == "Enhance";
    if (which == "Upgrade") {
        effect = "PartLevelUp";
        // The upgrade guide waits for the "legion" step, and also for "build" when the player has
        // a new ship to build, so that the build comes first.
        if (p && !p->CheckGuideFinish("upgrade") && p->CheckGuideFinish("legion") &&
            (p->GetNewShipNum() == 0 || p->CheckGuideFinish("build")))
            ShowItemGuide(ConfirmButton(), GUIDE_POS, true);
    } else if (which == "Enhance") {
        effect = "ChestOpenCardsStengthen";
        if (p && p->CheckGuideFinish("open") && !p->CheckGuideFinish("enhance"))
            ShowItemGuide(ConfirmButton(), GUIDE_POS, true);
    }
    if (known) {
        engine::Ref<UpgradePop> self(this);
        Bind(Child("BtnConfirm"), [self] {
            if (self) self->Confirm();
        });
    }
    PopAnimation();
}

void UpgradePop::Confirm() {
    HideItemGuide();
    auto p = PlayerSession::Profile();
    if (!p) return;
    // An enhancement is paid per listed slot, an upgrade once. Three slots at 80 cost 240, so a
    // player with 200 is asked for 40 more.
    const int n = which == "Enhance" ? static_cast<int>(module.size()) : 1;
    const int cost = StepCost() * n;
    engine::Ref<UpgradePop> self(this);
    if (p->gold < cost) {
        ShowNotEnough(GOLD, cost - p->gold, [self] {
            if (self) self->Send();
        });
        return;
    }
    Send();
}

void UpgradePop::Send() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    engine::Ref<UpgradePop> self(this);
    // The server's answer is the profile's even when the back key closed the pop-up meanwhile;
    // the menu then hears of the success late, so its rolls bring the header and bars up to it.
    auto done = [self, cb = callback, w = which,
                 step = std::string(which == "Upgrade" ? "upgrade" : "enhance")](std::shared_ptr<UpgradeShipRes> r) {
        if (!Settle(r, step, false, static_cast<bool>(self))) {
            if (self && !self->Offered()) self->Close();
            return;
        }
        if (!self) {
            // OnDestroy has already reported false for this pop-up, so the callback runs a second
            // time with true. It and the action name were copied into the handler because the
            // members are gone.
            if (cb) cb(w, true);
            return;
        }
        UIServices::PlayOE(self->effect);
        // Set ahead of Close so that OnDestroy passes on the success.
        self->hasUpgrade = true;
        self->Close();
    };
    if (which == "Upgrade") OutsiderIO::UpgradeShipMsg(done, p->id, index);
    else OutsiderIO::UpgradeModuleMsg(done, p->id, module, index);
}

// Decides after a refusal whether the pop-up still makes sense. If it was opened at level 3 and
// the refusal's fleet says 4, it closes. With no ship record it stays.
bool UpgradePop::Offered() const {
    const Ship* ship = ProfileShip();
    if (!ship) return true;
    if (ship->level != shownLevel) return false;
    if (which != "Enhance") return true;
    for (int i : module)
        if (i >= 0 && i < static_cast<int>(ship->active.size()) && ship->active[static_cast<size_t>(i)]) return false;
    return true;
}

void UpgradePop::OnDestroy() {
    if (callback) callback(which, hasUpgrade);
}

// ------------------------------------------------------------ level tips

LevelPromptPop* LevelPromptPop::Open(engine::Transform* parent, MasterControlBase* mc, std::function<void()> onClose) {
    auto t = engine::Resources::LoadTemplate(TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(parent) : nullptr;
    LevelPromptPop* pop = go ? go->GetComponent<LevelPromptPop>() : nullptr;
    if (!pop) {
        // An instance without the component is removed, so nothing stray stays under the parent.
        // onClose is not called on this path; the null result is the caller's only sign to go on.
        if (go) engine::Destroy(go);
        Outlog::Warn(std::string("the level tips cannot be made from ") + TEMPLATE);
        return nullptr;
    }
    pop->onClose = std::move(onClose);
    pop->Show(mc);
    return pop;
}

void LevelPromptPop::Show(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    // Accepts null objects, so a reference the template left unset costs only its own text.
    auto text = [](engine::GameObject* go, const std::string& key, const std::vector<std::string>& args = {}) {
        if (auto* l = go ? go->GetComponent<LocalizedLabel>() : nullptr) l->SetText(key, args);
    };
    text(labelTitle.get(), "TIPS_NEW_SHIP_LEVELS");
    text(labelDesc.get(), "TIPS_SIMPLFIELD_SHIP_LEVELS");
    if (auto* l = ButtonLabel(btnConfrim.get())) l->SetText("I got it.");
    // One row per ship quality; rows past the four qualities are left as authored.
    for (int i = 0; gridLevel && i < gridLevel->transform().childCount() && i < static_cast<int>(FontDB::SHIP_QUALITY.size());
         ++i)
        if (engine::Transform* name = gridLevel->transform().GetChild(i)->Find("LabelShipName"))
            text(&name->gameObject(), "{0} ship", {UIServices::Translate(FontDB::SHIP_QUALITY[static_cast<size_t>(i)])});
    engine::Ref<LevelPromptPop> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    Bind(btnConfrim.get(), close);
    Bind(btnDisable.get(), close, true);
    PopAnimation();
}

void LevelPromptPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void LevelPromptPop::OnDestroy() {
    // Moved out and cleared before the call, so a callback that leads back here finds nothing to
    // run again. The explicit null is needed because a moved-from std::function has no specified
    // content.
    auto done = std::move(onClose);
    onClose = nullptr;
    if (done) done();
}
