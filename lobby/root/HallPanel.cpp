/*
 * Shows one of five tab contents at a time, rebuilding the right half from its prefab on each
 * selection and keeping nothing of the previous one. Init places both halves at their starting
 * points, selects the first tab and slides them in; HideSelf slides them out and then destroys the
 * page. Two static flags, raised elsewhere, tell ShowCountDown to rebuild the content or the red
 * marks, and it lowers each one as it handles it.
 */
#include "lobby/root/HallPanel.h"

#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ResourceLoader.h"
#include "engine/Registry.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/legion/league/LeagueModule.h"
#include "lobby/match/RoomModule.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LockPanel.h"
#include "session/Player.h"
#include "lobby/shop/RankModule.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/Tween.h"

void HallPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("itemLeft", itemLeft);
    f.GetRef("itemRight", itemRight);
    f.GetRef("gridTitle", gridTitle);
    f.GetRef("bg", bg);
}

// The index must be below the grid's child count; the callers' loops see to that, and they stop at
// once when there is no grid.
engine::Transform* HallPanel::Tab(int i) const { return gridTitle ? gridTitle->transform().GetChild(i) : nullptr; }

void HallPanel::Init(MasterControl* mc) {
    LobbyPage::Init(mc);
    menuIndex = -1;
    // Titles go to at most five tabs, matching the menu indices 0 to 4; a shorter grid ends the
    // loop sooner.
    for (int i = 0; gridTitle && i < gridTitle->transform().childCount() && i < 5; ++i)
        if (engine::Transform* l = Tab(i)->FindDeep("LabelTitleName"))
            if (auto* label = l->gameObject().GetComponent<LocalizedLabel>()) label->SetText(FontDB::HALL_MENU[static_cast<size_t>(i)]);
    if (itemLeft) itemLeft->transform().SetLocalPosition(V_BEGIN[0]);
    if (itemRight) itemRight->transform().SetLocalPosition(V_BEGIN[1]);
    RefreshMenuMark();
    engine::Ref<HallPanel> self(this);
    for (int i = 0; gridTitle && i < gridTitle->transform().childCount(); ++i) {
        auto* trig = widgets::EventTrigger::Get(&Tab(i)->gameObject());
        // Without the clear, a repeated Init would leave two handlers on a tab and build its
        // content twice per press.
        trig->onPress.clear();
        trig->onPress.push_back([self, i] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->ForwardSelectMenu(i);
        });
    }
    // HideSelf switches the mode back to true, so the two calls belong together.
    if (mc && mc->around) mc->around->SwitchAnimMode(false);
    // The content is built before the slide starts, so the right half comes in already filled. A
    // player who is in a room lands on the room tab.
    ForwardSelectMenu(FlowSeam::CheckInRoom() ? MENU_ROOM_INDEX : MENU_MY_LEAGUE_INDEX);
    MoveTo(itemLeft.get(), V_END[0], 0.3f, widgets::TweenMethod::EaseIn);
    MoveTo(itemRight.get(), V_END[1], 0.3f, widgets::TweenMethod::EaseIn);
}

// Does not check whether the tab is already selected, because ShowCountDown passes the current
// index to force a rebuild. Repeated presses are stopped by the selected tab's disabled collider
// instead.
void HallPanel::ForwardSelectMenu(int item) {
    menuIndex = item;
    for (int i = 0; gridTitle && i < gridTitle->transform().childCount(); ++i) {
        engine::Transform* tab = Tab(i);
        if (auto* c = tab->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(i != item);
        if (auto* s = tab->gameObject().GetComponent<widgets::Sprite>()) {
            s->spriteName = i == item ? MENU_PRESS : MENU_NORMAL;
            s->MakePixelPerfect();
        }
        engine::Vector3 at = tab->localPosition();
        // x is set outright, not shifted by 18, so repeated selections do not make a tab wander; y
        // keeps its place in the column.
        at.x = i == item ? 18.0f : 0.0f;
        tab->SetLocalPosition(at);
    }
    BuildContent();
}

void HallPanel::BuildContent() {
    if (!itemRight) return;
    // The old content is destroyed immediately because the loop waits for the child count to fall;
    // with a deferred destroy the count would stay the same and the loop would not end.
    engine::Transform* right = &itemRight->transform();
    while (right->childCount() > 0) engine::DestroyImmediate(&right->GetChild(0)->gameObject());
    // The locked placeholders switch the background off, so each build has to switch it on again
    // first.
    if (bg) bg->SetActive(true);
    MasterControl* mc = root();
    const std::string detail = "menu " + std::to_string(menuIndex);
    if (menuIndex == MENU_MY_LEAGUE_INDEX || menuIndex == MENU_LEGION_LEAGUE_INDEX) {
        if (auto* go = ResourceLoader::CreateAndInitObject(LeagueModule::TEMPLATE, right))
            if (auto* league = go->GetComponent<LeagueModule>()) league->Show(mc, menuIndex);
    } else if (menuIndex == MENU_MY_RANK_INDEX || menuIndex == MENU_LEGION_RANK_INDEX) {
        if (auto* go = ResourceLoader::CreateAndInitObject(RankModule::TEMPLATE, right))
            if (auto* ranks = go->GetComponent<RankModule>()) ranks->Show(mc, menuIndex);
    } else if (menuIndex == MENU_ROOM_INDEX) {
        Player* p = mc ? mc->player.get() : nullptr;
        // The denial is tested first and wins over CheckRoomHasOpen: such a player sees the closed
        // notice. The last branch, the lock, also takes the case without a player.
        if (p && p->deniedRoom) {
            if (bg) bg->SetActive(false);
            if (auto* go = ResourceLoader::CreateAndInitObject(MasterControl::PANEL_LOCK, right))
                if (auto* lock = go->GetComponent<LockPanel>()) {
                    lock->Init(mc);
                    lock->ShowCloseRoom();
                }
        } else if (p && p->CheckRoomHasOpen()) {
            if (auto* go = ResourceLoader::CreateAndInitObject(RoomModule::TEMPLATE, right))
                if (auto* rooms = go->GetComponent<RoomModule>()) rooms->Show(mc);
        } else {
            if (bg) bg->SetActive(false);
            if (auto* go = ResourceLoader::CreateAndInitObject(MasterControl::PANEL_LOCK, right))
                if (auto* lock = go->GetComponent<LockPanel>()) {
                    lock->Init(mc);
                    lock->ShowLockRoom();
                }
        }
    }
}

// Only the two league tabs can carry a mark; it is switched off on the others. The legion mark
// also needs a player who has a legion.
void HallPanel::RefreshMenuMark() {
    auto& store = KeelhornFileMgr::Instance();
    MasterControl* mc = root();
    const bool legion = mc && mc->player && mc->player->HasLegion();
    for (int i = 0; gridTitle && i < gridTitle->transform().childCount(); ++i) {
        engine::Transform* mark = Tab(i)->FindDeep("SpriteMark");
        if (!mark) continue;
        bool on = false;
        if (i == MENU_MY_LEAGUE_INDEX) on = store.LoadMyLeagueRefresh();
        else if (i == MENU_LEGION_LEAGUE_INDEX) on = legion && store.LoadLegionLeagueRefresh();
        mark->gameObject().SetActive(on);
    }
}

void HallPanel::ShowCountDown() {
    MasterControl* mc = root();
    if (hasJoinOrLeaveLegion) {
        // The flag is lowered before the work, so one raised again meanwhile is kept for the next
        // call.
        hasJoinOrLeaveLegion = false;
        // The room tab is not rebuilt, as its content does not depend on the legion; the league
        // data is updated in either case.
        if (menuIndex != MENU_ROOM_INDEX) ForwardSelectMenu(menuIndex);
        if (mc) mc->UpdateLegionLeagueData();
    }
    if (leagueMarkHasRefresh) {
        leagueMarkHasRefresh = false;
        RefreshMenuMark();
        // The bottom bar's counter for this page reads the same two stored flags, so both are
        // refreshed together.
        if (mc && mc->bottomMenu) mc->bottomMenu->RefreshTip(2);
    }
}

void HallPanel::HideSelf() {
    MasterControl* mc = root();
    if (mc && mc->around) mc->around->SwitchAnimMode(true);
    // With the left half missing or hidden there is nothing to slide out, and the page goes at
    // once.
    if (!itemLeft || !itemLeft->activeSelf()) {
        engine::Destroy(&gameObject());
        return;
    }
    // The page may be destroyed by something else during the 0.3 s slide, so the end callback
    // tests this reference.
    engine::Ref<engine::GameObject> page(&gameObject());
    MoveTo(itemLeft.get(), V_BEGIN[0], 0.3f, widgets::TweenMethod::EaseOut);
    // The destruction hangs on the right half's slide; without that half no callback would come,
    // so it is done here.
    if (!itemRight) {
        engine::Destroy(&gameObject());
        return;
    }
    MoveTo(itemRight.get(), V_BEGIN[1], 0.3f, widgets::TweenMethod::EaseOut, [page] {
        if (page) engine::Destroy(page.get());
    });
}

void HallPanel::BackClick() {
    if (MasterControl* mc = root()) mc->BackClick();
}
