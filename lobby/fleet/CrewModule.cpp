/*
 * Runs a three-tab menu in which one tab is selected at a time and its pane is made from a
 * template under a shared content node. Show resets the index, fills the captions and the mark,
 * binds the presses and then picks the first tab from a request that is kept outside the menu. A
 * press and a request both go through ForwardSelectMenu, which restyles the tabs and rebuilds the
 * content. A coroutine started last reads the profile once a frame and moves a guide arrow between
 * the tabs.
 */
#include "lobby/fleet/CrewModule.h"

#include "core/FontDB.h"
#include "engine/Registry.h"
#include "lobby/fleet/CrewAllotModules.h"
#include "lobby/fleet/CrewArchivesModules.h"
#include "lobby/fleet/CrewGainModules.h"
#include "lobby/fleet/FleetUi.h"
#include "session/PlayerSession.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"

using namespace fleetui;

void CrewModule::Deserialize(const engine::Fields& f) {
    f.GetRef("itemContent", itemContent);
    f.GetRef("gridTitle", gridTitle);
}

engine::Transform* CrewModule::Tab(int i) const { return fleetui::ChildAt(gridTitle, i); }

void CrewModule::Show(MasterControlBase* mc) {
    masterControl = mc;
    InitData();
    InitUI();
    BindMenuEvent();
    ForwardItem();
    StartCoroutine(ShowMenuGuide());
}

void CrewModule::InitData() {
    index = -1;
    isGuideShow = false;
}

void CrewModule::InitUI() {
    for (int i = 0; i < 3; ++i) Text(Child(Tab(i), "LabelTitleName"), FontDB::CREW_MENU[static_cast<size_t>(i)]);
    RefreshMenuMark();
}

void CrewModule::BindMenuEvent() {
    engine::Ref<CrewModule> self(this);
    for (int i = 0; i < 3; ++i) {
        engine::Transform* t = Tab(i);
        if (!t) continue;
        auto* trig = widgets::EventTrigger::Get(&t->gameObject());
        trig->onPress.clear();
        trig->onPress.push_back([self, i] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->ForwardSelectMenu(i);
        });
    }
}

void CrewModule::ForwardItem() {
    if (hasOrder < 0) {
        ForwardSelectMenu(menuAllotIndex);
        return;
    }
    // The request is used up before the switch, so the next opening falls back to the first tab.
    // InitData has set index to -1, so on opening any request of 0 or more differs from it and is
    // drawn.
    const int order = hasOrder;
    hasOrder = -1;
    if (order != index) ForwardSelectMenu(order);
}

void CrewModule::ForwardSelectMenu(int item) {
    // A request outside 0 to 2, such as 5, lands on the allotment tab.
    if (item < 0 || item > 2) item = menuAllotIndex;
    index = item;
    for (int i = 0; i < 3; ++i) {
        engine::Transform* t = Tab(i);
        const bool on = i == item;
        SpriteName(t, on ? MENU_PRESS : MENU_NORMAL);
        if (auto* l = Get<widgets::Label>(Child(t, "LabelTitleName"))) l->color = on ? CREW_MENU_PRESS_COLOR : CREW_MENU_NORMAL_COLOR;
        // The selected tab takes no presses, so pressing it again cannot throw away and rebuild
        // the pane in use.
        Collider(t, !on);
    }
    ShowSelectContent();
}

void CrewModule::ShowSelectContent() {
    if (!itemContent) return;
    engine::Transform* content = &itemContent->transform();
    ClearChildren(content);
    if (index == menuAllotIndex) {
        engine::GameObject* go = Create(ALLOT_TEMPLATE, content);
        if (auto* pane = go ? go->GetComponent<CrewAllotModules>() : nullptr) pane->Show(masterControl.get());
    } else if (index == menuArchivesIndex) {
        engine::GameObject* go = Create(ARCHIVES_TEMPLATE, content);
        if (auto* pane = go ? go->GetComponent<CrewArchivesModules>() : nullptr) pane->Show(masterControl.get());
    } else if (index == menuGainIndex) {
        engine::GameObject* go = Create(GAIN_TEMPLATE, content);
        if (auto* pane = go ? go->GetComponent<CrewGainModules>() : nullptr) pane->Show(masterControl.get());
    }
}

void CrewModule::RefreshMenuMark() {
    auto p = PlayerSession::Profile();
    const bool free = p && p->CheckCrewHaveFreeGain();
    for (int i = 0; i < 3; ++i) SetOn(Child(Tab(i), "SpriteMark"), i == menuGainIndex && free);
}

engine::Routine CrewModule::ShowMenuGuide() {
    co_await engine::WaitForSeconds(0.8f);
    while (true) {
        auto p = PlayerSession::Profile();
        if (!p || p->CheckGuideFinish("crew")) co_return;
        engine::Transform* target = nullptr;
        // Without a guide crew the arrow belongs on the recruit tab, with one on the allotment
        // tab. When the player is already on the wanted tab, target stays null and the arrow is
        // taken down.
        if (!p->CheckHasGuideCrew() && index != menuGainIndex) target = Tab(menuGainIndex);
        else if (p->CheckHasGuideCrew() && index != menuAllotIndex) target = Tab(menuAllotIndex);
        if (!target) {
            if (isGuideShow) HideItemGuide();
            isGuideShow = false;
        } else if (!isGuideShow || !itemGuide || itemGuide->parent() != target) {
            // The arrow is made again only when it is missing or sits under another tab; otherwise
            // it would be recreated on each pass of this loop.
            if (isGuideShow) HideItemGuide();
            ShowItemGuide(target, {0, 27, 0}, true);
            isGuideShow = true;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}
