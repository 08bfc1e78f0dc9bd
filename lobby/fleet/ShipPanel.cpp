/*
 * Runs the page from opening to closing. Init places both halves off to the sides, picks a menu
 * and slides them in; choosing a menu restyles the titles and rebuilds the right half, so the open
 * menu is its first child, which the refresh code relies on. The tick places the guide arrow from
 * the profile and turns raised change flags into refreshes of the marks and the open menu. Root
 * calls left unset are skipped, so the root has to fill them before Init.
 */
#include "lobby/fleet/ShipPanel.h"

#include "core/FontDB.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/FleetUi.h"
#include "lobby/fleet/ShipModule.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/Tween.h"

namespace {

// A position tween from where the object is, replacing one still running.
void Slide(engine::GameObject* go, engine::Vector3 to, widgets::TweenMethod method, std::function<void()> done = {}) {
    if (!go) return;
    // The old tween goes at once, its finish callback with it, before Begin sets up the new one.
    if (auto* old = go->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    auto* t = widgets::TweenPosition::Begin(go, 0.3f, to);
    t->method = method;
    t->ignoreTimeScale = false;
    if (done) t->SetOnFinished(std::move(done));
}

void Show(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

}  // namespace

void ShipPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("itemLeft", itemLeft);
    f.GetRef("itemRight", itemRight);
    f.GetRef("gridTitle", gridTitle);
    f.GetRef("bg", bg);
}

engine::Transform* ShipPanel::Title(int i) const { return fleetui::ChildAt(gridTitle, i); }

void ShipPanel::Init(MasterControlBase* mc) {
    masterControl = mc;
    menuIndex = -1;
    isGuideShow = false;
    for (int i = 0; i < 2; ++i)
        if (engine::Transform* t = Title(i))
            if (engine::Transform* l = t->FindDeep("LabelTitleName"))
                if (auto* label = l->gameObject().GetComponent<LocalizedLabel>())
                    label->SetText(FontDB::SHIP_MENU[static_cast<size_t>(i)]);
    if (itemLeft) itemLeft->transform().SetLocalPosition(V_BEGIN[0]);
    if (itemRight) itemRight->transform().SetLocalPosition(V_BEGIN[1]);
    RefreshMenuMark();
    engine::Ref<ShipPanel> self(this);
    for (int i = 0; i < 2; ++i) {
        engine::Transform* t = Title(i);
        if (!t) continue;
        auto* trig = widgets::EventTrigger::Get(&t->gameObject());
        // Cleared first so that a second Init doesn't leave two handlers on one title.
        trig->onPress.clear();
        trig->onPress.push_back([self, i] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->ForwardSelectMenu(i);
        });
    }
    if (rootCalls.switchAnimMode) rootCalls.switchAnimMode(false);
    if (hasMenuOrder < 0) {
        ForwardSelectMenu(MENU_SHIP_INDEX);
    } else {
        const int order = hasMenuOrder;
        // The order is used up before the menu is built: with 1 the crew menu opens this time and
        // the ship menu next time, unless a new order is set.
        hasMenuOrder = -1;
        ForwardSelectMenu(order);
    }
    Slide(itemLeft.get(), V_END[0], widgets::TweenMethod::EaseIn);
    Slide(itemRight.get(), V_END[1], widgets::TweenMethod::EaseIn);
}

// Rebuilds the content even if item is already open, dropping that menu's state; the titles avoid
// this by disabling the open one's collider.
void ShipPanel::ForwardSelectMenu(int item) {
    menuIndex = item;
    for (int i = 0; i < 2; ++i) {
        engine::Transform* t = Title(i);
        if (!t) continue;
        const bool on = i == item;
        if (auto* c = t->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(!on);
        if (auto* s = t->gameObject().GetComponent<widgets::Sprite>()) {
            s->spriteName = on ? MENU_PRESS : MENU_NORMAL;
            s->MakePixelPerfect();
        }
        if (engine::Transform* l = t->FindDeep("LabelTitleName"))
            if (auto* label = l->gameObject().GetComponent<widgets::Label>()) label->color = on ? MENU_PRESS_COLOR : MENU_NORMAL_COLOR;
        engine::Vector3 at = t->localPosition();
        at.x = on ? 36.0f : 18.0f;
        t->SetLocalPosition(at);
    }
    BuildContent();
}

void ShipPanel::BuildContent() {
    if (!itemRight) return;
    // Children must go immediately: the loop ends only when childCount falls, and the new menu has
    // to become child 0.
    engine::Transform* right = &itemRight->transform();
    while (right->childCount() > 0) engine::DestroyImmediate(&right->GetChild(0)->gameObject());
    if (menuIndex == MENU_CREW_INDEX) {
        if (itemLeft) itemLeft->SetActive(true);
        MasterSeam::SwitchCamera(false);
        auto p = PlayerSession::Profile();
        // A missing profile counts as locked too, so the right half then gets the root's lock
        // view.
        if (p && p->CheckCrewOpen(-1)) {
            auto t = engine::Resources::LoadTemplate(CrewModule::TEMPLATE);
            engine::GameObject* go = t ? t->Instantiate(right) : nullptr;
            if (auto* menu = go ? go->GetComponent<CrewModule>() : nullptr) menu->Show(masterControl.get());
        } else if (rootCalls.showLockCrew) {
            rootCalls.showLockCrew(right);
        }
    } else if (menuIndex == MENU_SHIP_INDEX) {
        auto t = engine::Resources::LoadTemplate(ShipModule::TEMPLATE);
        engine::GameObject* go = t ? t->Instantiate(right) : nullptr;
        if (auto* menu = go ? go->GetComponent<ShipModule>() : nullptr) {
            // Page and background are set before Show so that they are in place when the menu
            // first fills itself.
            menu->page = this;
            menu->ShowBg(bg ? &bg->transform() : nullptr);
            menu->Show(masterControl.get(), itemLeft ? &itemLeft->transform() : nullptr);
        }
    }
}

void ShipPanel::RefreshMenuMark() {
    auto p = PlayerSession::Profile();
    // One pending item of any of the three kinds lights the ship mark; with no profile both marks
    // go out.
    const bool ship = p && (p->GetNewShipNum() > 0 || p->GetShipEnhanceNum() > 0 || p->GetShipUpdateNum() > 0);
    const bool crew = p && p->CheckCrewOpen(-1) && p->CheckCrewHaveFreeGain();
    for (int i = 0; i < 2; ++i)
        if (engine::Transform* t = Title(i)) Show(t->FindDeep("SpriteMark"), i == 0 ? ship : crew);
}

bool ShipPanel::MenuHasContent() const { return itemRight && itemRight->transform().childCount() > 0; }

void ShipPanel::ShowCountDown() {
    auto p = PlayerSession::Profile();
    if (p) {
        // At most one step is true, in the order enhance, crew, build. With enhance unfinished, an
        // enhance count of 1 and the crew menu open, the arrow goes to title 0 while crew and
        // build stay false.
        const bool enhance = !p->CheckGuideFinish("enhance") && p->GetShipEnhanceNum() > 0 && menuIndex != MENU_SHIP_INDEX;
        const bool crew = !enhance && p->CheckCrewOpen(-1) && !p->CheckGuideFinish("crew") && menuIndex != MENU_CREW_INDEX;
        const bool build = !enhance && !crew && !p->CheckGuideFinish("build") && !p->CheckGuideFinish("upgrade") &&
                           p->GetNewShipNum() > 0 && p->GetShipUpdateNum() > 0;
        if (enhance || build) {
            if (!isGuideShow) ShowItemGuide(Title(0), {0, 0, 0}, true);
            isGuideShow = true;
        } else if (crew) {
            if (!isGuideShow) ShowItemGuide(Title(1), {-16, 27, 0}, true);
            isGuideShow = true;
        } else if (isGuideShow) {
            HideItemGuide();
            isGuideShow = false;
        }
    }
    if (Player::propHasChange) {
        // Lowered before the refreshes, so a change raised while they run is kept for the next
        // tick.
        Player::propHasChange = false;
        if (rootCalls.refreshTip) rootCalls.refreshTip(3);
        RefreshMenuMark();
        if (menuIndex == MENU_SHIP_INDEX && MenuHasContent()) RefreshGoldOrGemStatus();
    }
    if (needRefreshMark) {
        needRefreshMark = false;
        if (rootCalls.refreshTip) rootCalls.refreshTip(3);
        RefreshMenuMark();
        // With crew locked, child 0 comes from the root and need not hold a CrewModule, hence the
        // null test.
        if (menuIndex == MENU_CREW_INDEX && MenuHasContent())
            if (auto* menu = itemRight->transform().GetChild(0)->gameObject().GetComponent<CrewModule>()) menu->RefreshMenuMark();
    }
}

void ShipPanel::RefreshGoldOrGemStatus() {
    if (menuIndex != MENU_SHIP_INDEX || !MenuHasContent()) return;
    if (auto* menu = itemRight->transform().GetChild(0)->gameObject().GetComponent<ShipModule>())
        menu->RefreshByShipDataChange();
}

void ShipPanel::HideSelf() {
    if (rootCalls.switchAnimMode) rootCalls.switchAnimMode(true);
    // With the left half hidden or either half missing there is no pair to slide, so the page goes
    // without an animation.
    if (!itemLeft || !itemLeft->activeSelf() || !itemRight) {
        engine::Destroy(&gameObject());
        return;
    }
    // The finish callback runs about 0.3 seconds later, when the page may already be gone, so it
    // tests a Ref instead of using this. Only the right half carries it, so the page is destroyed
    // once.
    engine::Ref<engine::GameObject> page(&gameObject());
    Slide(itemLeft.get(), V_BEGIN[0], widgets::TweenMethod::EaseOut);
    Slide(itemRight.get(), V_BEGIN[1], widgets::TweenMethod::EaseOut, [page] {
        if (page) engine::Destroy(page.get());
    });
}

void ShipPanel::ShipPanelBackClick() { MasterSeam::BackClick(); }

void ShipPanel::OnDestroy() {
    if (rootCalls.gone) rootCalls.gone();
}
