/*
 * Keeps the lobby's page switches, button looks, red counters and guide arrow in step with one
 * value, m_index. Init must come first: it fills menuList, binds the presses and starts the
 * coroutine that slides the bar in, opens a start page and then walks the guide steps. A switch
 * goes through ForwardMenu, which stores the new page before it redraws the buttons and changes
 * the panel, so code run from there already sees the new page. A team lock is held in its own
 * flag, since a redraw alone would turn the buttons' colliders on again.
 */
#include "lobby/root/BottomMenu.h"

#include "core/FontDB.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/LobbyPage.h"
#include "lobby/root/MasterControl.h"
#include "session/ChatSocket.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "platform/AnalyticsReport.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/Button.h"
#include "widgets/EventListener.h"
#include "widgets/EventSystem.h"
#include "widgets/EventTrigger.h"
#include "widgets/Tween.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. `from` must not be empty: an empty text is found at every position and the
// loop would not end.
void Replace(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A null transform gives null, so the result of Child can be passed straight in and only the final
// pointer needs a test.
template <class T>
T* On(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void SetCollider(engine::GameObject* go, bool on) {
    if (auto* c = go ? go->GetComponent<widgets::BoxCollider>() : nullptr) c->SetEnabled(on);
}

}  // namespace

void BottomMenu::Deserialize(const engine::Fields& f) {
    f.GetRef("itemTween", itemTween);
    f.GetRef("btnShop", btnShop);
    f.GetRef("btnShip", btnShip);
    f.GetRef("btnLegion", btnLegion);
    f.GetRef("btnGlory", btnGlory);
    f.GetRef("btnBattle", btnBattle);
}

// The unchecked cast holds because Init stores a MasterControl here. The result can be null, so
// callers test it.
MasterControl* BottomMenu::root() const { return static_cast<MasterControl*>(masterControl.get()); }

engine::Transform* BottomMenu::Child(engine::GameObject* button, const char* name) {
    return button ? button->transform().FindDeep(name) : nullptr;
}

void BottomMenu::Init(MasterControl* mc) {
    masterControl = mc;
    // The order is the page number used by ForwardMenu, RefreshTip, the CheckIs methods and
    // FontDB::BOTTOM_TITLE: btnShip stands at 3, which is what CheckIsShip compares with. Moving
    // an entry means changing all of them.
    menuList = {btnShop, btnLegion, btnGlory, btnShip, btnBattle};
    m_index = -1;
    isGuideShow = false;
    hasNewMsg = false;
    // The handlers below hold this reference instead of a bare pointer and test it, as they may be
    // called after the bar is gone.
    engine::Ref<BottomMenu> self(this);
    for (int i = 0; i < static_cast<int>(menuList.size()); ++i) {
        engine::GameObject* b = menuList[static_cast<size_t>(i)].get();
        if (!b) continue;
        // The switch happens when the finger goes down.
        auto* trig = widgets::EventTrigger::Get(b);
        // Earlier handlers go first. With two on the battle button, one press would switch to the
        // battle page and the second call would take it as a repeated press and go on to a match.
        trig->onPress.clear();
        trig->onPress.push_back([self, i] {
            if (self) self->ForwardMenu(i);
        });
        if (auto* l = On<LocalizedLabel>(Child(b, "LabelName"))) l->SetText(FontDB::BOTTOM_TITLE[static_cast<size_t>(i)]);
    }
    // The authored places are read before the first RedrawButtons can move anything; read later, a
    // lowered button would be taken for home and sink by another 40.
    if (btnBattle) {
        battleHome = btnBattle->transform().localPosition();
        battleLow = battleHome + engine::Vector3{0, -BATTLE_LOWERED, 0};
        if (engine::Transform* t = Child(btnBattle.get(), "LabelName")) battleTitleHome = t->localPosition();
    }
    if (itemTween) itemTween->transform().SetLocalPosition(V_BEGIN);
    ChatSocket::AddNewMsgListenner("BottomMenu", [self](const BatAction& a) {
        if (self) self->HasLegionMsg(a);
    });
    // The counters need menuList and masterControl, so they are refreshed only after both are set.
    RefreshTip(0);
    RefreshTip(2);
    RefreshTip(3);
    StartCoroutine(StartTween());
}

// Runs as a coroutine: the slide, one choice of start page, then the guide steps strictly in
// order. An unfinished step holds back the ones after it, even while its own arrow is hidden.
engine::Routine BottomMenu::StartTween() {
    co_await SlideBarIn(itemTween, V_END);
    MasterControl* mc = root();
    // The first state that holds wins: a team before a challenge, a challenge before a room, and
    // the battle page when there is none.
    if (FlowSeam::HasInTeam()) {
        ForwardMenu(MasterControl::LEGION_PANEL);
        if ((mc = root())) mc->DisableMenus();
    } else if (FlowSeam::CheckInChallenge()) {
        ForwardMenu(MasterControl::LEGION_PANEL);
    } else if (FlowSeam::CheckInRoom()) {
        ForwardMenu(MasterControl::HALL_PANEL);
    } else {
        ForwardMenu(MasterControl::BATTLE_PANEL);
    }

    // The guide chain: each stage once per frame until its step is done.
    std::shared_ptr<Player> p = root() ? root()->player : nullptr;
    // The shared pointer keeps this Player alive across the waits below, whatever the root does
    // with its own.
    if (!p) co_return;
    // The arrow leads to the battle page and disappears once the player is there; the step itself
    // is marked done elsewhere, by a chest opening such as LimitPop::TakeOpened.
    while (!p->CheckGuideFinish("open")) {
        if (CheckIsBattle()) HideGuide();
        else ShowGuideAt(btnBattle.get(), {0, 30, 0});
        co_await engine::NextFrame{};
    }
    // With no ship to enhance there is nothing to point at, so the arrow is hidden, but the loop
    // goes on asking each frame until one turns up and the step is done.
    while (!p->CheckGuideFinish("enhance")) {
        if (p->GetShipEnhanceNum() <= 0 || CheckIsShip()) HideGuide();
        else ShowGuideAt(btnShip.get(), {0, 30, 0});
        co_await engine::NextFrame{};
    }
    // Unlike the other steps, the arrow also stays on the target page, because this step ends with
    // a second press on the battle button (FinishBattleGuide).
    while (!p->CheckGuideFinish("battle")) {
        ShowGuideAt(btnBattle.get(), {0, 60, 0});
        co_await engine::NextFrame{};
    }
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    // unlock[1] is the trophy limit of page 1, the legion page. It is compared once, when the
    // chain gets here: below the limit the step is passed over and the chain goes on.
    if (unlock.size() > 1 && lobbydata::Trophies(*p) >= unlock[1]) {
        while (!p->CheckGuideFinish("legion")) {
            if (CheckIsLegion()) HideGuide();
            else ShowGuideAt(btnLegion.get(), {0, 30, 0});
            co_await engine::NextFrame{};
        }
    }
    if (p->CheckCrewOpen(-1)) {
        // If CheckHasAllot already holds, the step is marked done and sent to the server without
        // an arrow, and the loop below has nothing to wait for.
        if (!p->CheckGuideFinish("crew") && lobbydata::CrewOf(*p).CheckHasAllot()) {
            p->SetGameGuide("crew");
            SendGuide();
        }
        while (!p->CheckGuideFinish("crew")) {
            if (CheckIsShip()) HideGuide();
            else ShowGuideAt(btnShip.get(), {0, 30, 0});
            co_await engine::NextFrame{};
        }
    }
    // Both steps lead to the ship page, so they share a loop and an arrow. For example, with build
    // done, upgrade open and GetShipUpdateNum() at 0, both conditions are false: the arrow is
    // hidden and the loop keeps waiting.
    while (!p->CheckGuideFinish("build") || !p->CheckGuideFinish("upgrade")) {
        const bool build = p->GetNewShipNum() > 0 && !p->CheckGuideFinish("build");
        const bool upgrade = p->GetShipUpdateNum() > 0 && !p->CheckGuideFinish("upgrade");
        if (CheckIsShip() || (!build && !upgrade)) HideGuide();
        else ShowGuideAt(btnShip.get(), {0, 30, 0});
        co_await engine::NextFrame{};
    }
}

// The guide loops call this every frame, and the flag makes the repeats do nothing. An arrow
// already shown therefore stays on its button until HideGuide lowers the flag.
void BottomMenu::ShowGuideAt(engine::GameObject* button, engine::Vector3 offset) {
    if (isGuideShow || !button) return;
    isGuideShow = true;
    ShowItemGuide(&button->transform(), offset, true);
}

void BottomMenu::HideGuide() {
    isGuideShow = false;
    HideItemGuide();
}

// isGuideShow stays raised here, unlike in HideGuide, so the next ShowGuideAt of the guide chain
// returns at once and does not put the arrow back.
void BottomMenu::HideGuideOnMatch() {
    if (isGuideShow) DisableItemGuide();
}

// Sends the whole gameNewGuide value, so SetGameGuide has to come before it, else the server gets
// the old state.
void BottomMenu::SendGuide() {
    MasterControl* mc = root();
    if (!mc || !mc->player) return;
    OutsiderIO::ChangeGuideMsg(nullptr, mc->player->id, mc->player->gameNewGuide);
}

// A press on another page switches to it; a press on the current page does something only for the
// battle page, where it leads to the ship choice for a match.
void BottomMenu::ForwardMenu(int page) {
    MasterControl* mc = root();
    if (page != m_index) {
        if (mc) {
            // If the shown ship is not the dock's current one, the index is reset to -1 before
            // ShowCurrentShip, so a ship only being looked at does not carry over to the next
            // page. Without a player the compared value is -1.
            const int cur = mc->player ? lobbydata::DockOf(*mc->player).GetLocalCurrent() : -1;
            if (mc->showCurrentIndex != cur) mc->SetShowCurrentIndex(-1);
            mc->ShowCurrentShip();
        }
        m_index = page;
        UIServices::PlayOE("SwitchPage");
        RedrawButtons();
        // RedrawButtons has just enabled the colliders of the unselected buttons, so a lock in
        // force must be applied again after it.
        if (locked) DisableBottomMenus();
        if (mc) {
            mc->HideNowPanel();
            mc->ShowWhichPanel(page);
        }
        return;
    }
    if (page != MasterControl::BATTLE_PANEL) return;
    UIServices::PlayOE("ClickBtn");
    // Comes before the room check: the press completes the guide step even if the match is then
    // refused with a warning.
    FinishBattleGuide();
    if (FlowSeam::CheckInRoom() || FlowSeam::CheckInChallenge()) {
        ShowLabelWarn("ROOM_MATCH_ERROR", {});
        return;
    }
    if (mc) mc->ShowSelctShipPop(nullptr, false);
}

// Works once per profile: after SetGameGuide the check at the top returns early, so the server
// message and the analytics record are not sent again.
void BottomMenu::FinishBattleGuide() {
    MasterControl* mc = root();
    if (!mc || !mc->player || mc->player->CheckGuideFinish("battle")) return;
    mc->player->SetGameGuide("battle");
    // The battle step's loop has no HideGuide of its own, so the arrow is taken away here.
    if (isGuideShow) HideGuide();
    SendGuide();
    AnalyticsReport::PlayerGuideRecord(mc->player->id, mc->player->name, "battle");
}

void BottomMenu::RedrawButtons() {
    for (int i = 0; i < static_cast<int>(menuList.size()); ++i) {
        engine::GameObject* b = menuList[static_cast<size_t>(i)].get();
        if (!b) continue;
        auto* sprite = b->GetComponent<widgets::Sprite>();
        auto* label = On<LocalizedLabel>(Child(b, "LabelName"));
        auto* icon = On<widgets::Sprite>(Child(b, "SpriteIcon"));
        if (i == MasterControl::BATTLE_PANEL) {
            const bool onBattle = m_index == MasterControl::BATTLE_PANEL;
            if (sprite) {
                sprite->spriteName = onBattle ? BOTTOM_BATTLE : BOTTOM_MAIN;
                sprite->MakePixelPerfect();
            }
            // One place for the lowered button, whatever the switches before.
            if (!onBattle) b->transform().SetLocalPosition(battleLow);
            if (label) {
                label->SetText(onBattle ? "BATTLE" : "MAIN");
                // The title follows the button's real position, not the page. With the button 40
                // lower it is raised by 36 and ends only 4 below its authored height; the margin
                // of 1 absorbs float rounding.
                const bool lowered = b->transform().localPosition().y < battleHome.y - 1;
                label->transform().SetLocalPosition(battleTitleHome + engine::Vector3{0, lowered ? BATTLE_TITLE_RAISED : 0, 0});
            }
            // The battle button stays pressable on its own page, since the repeated press starts a
            // match. The other buttons below lose their collider while selected.
            SetCollider(b, true);
            continue;
        }
        const bool selected = i == m_index;
        // Swaps the name's ending, \"_n\" for normal and \"_p\" for pressed. A name already in the
        // right state has no match, so redrawing twice changes nothing.
        if (sprite) Replace(sprite->spriteName, selected ? "_n" : "_p", selected ? "_p" : "_n");
        if (label) label->color = selected ? LABEL_SELECT_COLOR : MENU_DEFAULT_COLOR;
        if (icon) icon->color = selected ? MENU_SELECT_COLOR : MENU_DEFAULT_COLOR;
        SetCollider(b, !selected);
    }
}

// Counts what waits behind a button and shows the mark only above zero. An index out of range, a
// missing button or one without a mark is ignored.
void BottomMenu::RefreshTip(int button) {
    if (button < 0 || static_cast<size_t>(button) >= menuList.size()) return;
    engine::GameObject* b = menuList[static_cast<size_t>(button)].get();
    engine::Transform* mark = Child(b, "SpriteMark");
    auto* markLabel = On<LocalizedLabel>(Child(b, "LabelMark"));
    if (!mark) return;
    MasterControl* mc = root();
    std::shared_ptr<Player> p = mc ? mc->player : nullptr;
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    const int trophies = p ? lobbydata::Trophies(*p) : 0;
    // A page still locked by trophies shows no counter, whatever waits there. A button beyond the
    // end of the table has no limit.
    if (!p || (static_cast<size_t>(button) < unlock.size() && trophies < unlock[static_cast<size_t>(button)])) {
        if (markLabel) markLabel->SetText("");
        mark->gameObject().SetActive(false);
        return;
    }
    int n = 0;
    switch (button) {
    case 0: {
        const Daily d = lobbydata::DailyOf(*p);
        n = d.pack && d.pack->free ? 1 : 0;
        break;
    }
    // One point each for an unread message, a request whose waiting time has run out (empty text)
    // and a refreshed challenge list, so 0 to 3. The request counts only if the arena's row has a
    // second value above 0.
    case 1: {
        const Daily d = lobbydata::DailyOf(*p);
        const auto& req = ShipOutsideDB::shipOutside.arenaRequest;
        const bool open = p->arena >= 0 && static_cast<size_t>(p->arena) < req.size() &&
                          req[static_cast<size_t>(p->arena)].size() > 1 && req[static_cast<size_t>(p->arena)][1] > 0;
        n = (hasNewMsg ? 1 : 0) +
            (open && OutsiderValue::TimeFormatNext(d.requestTs, GameConfig::RequestTime, 0).empty() ? 1 : 0) +
            (SelectChallengePopMarks::challengeListRefresh ? 1 : 0);
        break;
    }
    case 2: {
        auto& store = KeelhornFileMgr::Instance();
        const bool legion = store.LoadLegionLeagueRefresh() && p->HasLegion();
        const bool mine = store.LoadMyLeagueRefresh();
        // The sum of two flags: both raised give 2, one gives 1. The legion flag counts only for a
        // player who has a legion.
        n = legion ? (mine ? 2 : 1) : (mine ? 1 : 0);
        break;
    }
    case 3: {
        // New, enhanceable and upgradable ships together count as one, however many there are; a
        // free crew gain adds another, so the highest is 2.
        const bool any = p->GetNewShipNum() > 0 || p->GetShipEnhanceNum() > 0 || p->GetShipUpdateNum() > 0;
        if (p->CheckCrewOpen(-1) && p->CheckCrewHaveFreeGain()) n = any ? 2 : 1;
        else n = any ? 1 : 0;
        break;
    }
    default:
        return;  // the battle button's counter is not changed here
    }
    if (markLabel) markLabel->SetText(std::to_string(n));
    mark->gameObject().SetActive(n > 0);
}

// Hides only the mark; the data behind it is untouched, so the next RefreshTip can bring it back.
void BottomMenu::HideTip(int button) {
    if (button < 0 || static_cast<size_t>(button) >= menuList.size()) return;
    engine::Transform* mark = Child(menuList[static_cast<size_t>(button)].get(), "SpriteMark");
    if (mark && mark->gameObject().activeSelf()) mark->gameObject().SetActive(false);
}

// Greys the whole bar first, then makes the exceptions in the loop, so the order matters. The
// current page's button is left before its collider is touched and keeps what RedrawButtons gave
// it: on for battle, off for the others.
void BottomMenu::DisableBottomMenus() {
    locked = true;
    DisableSprite(&transform(), false);
    for (int i = 0; i < static_cast<int>(menuList.size()); ++i) {
        engine::GameObject* b = menuList[static_cast<size_t>(i)].get();
        if (!b) continue;
        auto* sprite = b->GetComponent<widgets::Sprite>();
        auto* icon = On<widgets::Sprite>(Child(b, "SpriteIcon"));
        auto* label = On<LocalizedLabel>(Child(b, "LabelName"));
        if (i == m_index) {
            if (sprite) sprite->isGrey = false;
            if (icon) icon->isGrey = false;
            if (label) label->color = ENABLED_COLOR;
            continue;
        }
        if (i == MasterControl::BATTLE_PANEL) {
            if (sprite) sprite->isGrey = false;
        } else if (icon) {
            icon->color = DISABLE_GRAY_COLOR;
            icon->isGrey = false;
        }
        SetCollider(b, false);
    }
}

void BottomMenu::EnableBottomMenus() {
    locked = false;
    RestoreSprite(&transform(), false);
    for (int i = 0; i < static_cast<int>(menuList.size()); ++i) {
        engine::GameObject* b = menuList[static_cast<size_t>(i)].get();
        // The current page's button is skipped, else its collider would come on and a selected tab
        // could be pressed again.
        if (!b || i == m_index) continue;
        if (i == MasterControl::BATTLE_PANEL) {
            if (auto* sprite = b->GetComponent<widgets::Sprite>()) sprite->color = ENABLED_COLOR;
        } else {
            if (auto* icon = On<widgets::Sprite>(Child(b, "SpriteIcon"))) icon->color = MENU_DEFAULT_COLOR;
            if (auto* label = On<LocalizedLabel>(Child(b, "LabelName"))) label->color = MENU_DEFAULT_COLOR;
        }
        SetCollider(b, true);
    }
}

// Only raises the flag; the number changes at the next RefreshTip(1). A message that arrives while
// the legion page is open is not counted.
void BottomMenu::HasLegionMsg(const BatAction& action) {
    if (action.GetCurrentOrder() == ChatSocket::NEW_MSG && !CheckIsLegion()) hasNewMsg = true;
}

void BottomMenu::IsChangeShipSuccess(const std::shared_ptr<JoinMatchRes>& r) {
    if (!r || !r->success) return;
    // A server address of \"END\" means that the battle is full: the player gets a dialog instead
    // of the battle. A null or failed reply is ignored.
    if (r->serverUrl != "END") {
        FlowSeam::ReadyToBattle();
        return;
    }
    TipTools::ShowDailog("Warning", "battle is full. please try again later.", true, nullptr, nullptr,
                         [] { Outlog::Info("battle is full: confirmed"); }, false, true);
}
