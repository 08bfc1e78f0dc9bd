/*
 * Runs the lobby's battle page: panels slide in, the player's chests fill their slots, and a tap
 * on a chest leads to a pop-up or straight to an open request. Init resets the state, binds the
 * buttons and starts Entry, which draws the slots before sliding the page in.
 * RefreshGridLeftBottom is the common redraw: it settles isGCCD first, because ChestState depends
 * on it, and BuildChestItem then places the guide arrow and starts the countdown. Answers to open
 * requests arrive in Open, which finds its chest through c_index. The badges wait for their
 * refresh flags, which ShowCountDown consumes.
 */
#include "lobby/root/BattlePanel.h"

#include <algorithm>

#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/root/BattleRecordPop.h"
#include "engine/Registry.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "lobby/shop/AchPop.h"
#include "lobby/shop/GoldenChestPop.h"
#include "lobby/shop/SignPop.h"
#include "lobby/shop/TaskPopNew.h"
#include "platform/AnalyticsReport.h"
#include "ui/OutsiderValue.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Grid.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Table.h"
#include "widgets/Tween.h"

namespace {

// Passes a null transform through, so lookups can be chained and a template without some part
// simply yields null at the end.
engine::Transform* Under(engine::Transform* t, const char* path) { return t ? t->Find(path) : nullptr; }

// Finds a component on a transform that may be null, so the callers need just one check, on the
// result.
template <class T>
T* On(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void SetText(engine::Transform* t, const std::string& key) {
    if (auto* l = On<LocalizedLabel>(t)) l->SetText(key);
}

// Moves take 0.3 seconds. PlayGetChest needs a longer flight and changes the duration on the tween
// afterwards.
void Move(engine::GameObject* go, engine::Vector3 to, widgets::TweenMethod m, std::function<void()> done = {}) {
    MoveTo(go, to, 0.3f, m, std::move(done));
}

// A chest counts as waiting for as long as its remaining-time text is not empty.
// GoldenChestCountdown writes the text from the same call with the same arguments, so the state
// and the label change together; keep the arguments alike in both places.
bool TimeLeftOf(const ResultChest& c) {
    return !OutsiderValue::TimeLeft(c.ts, c.quality, c.arena == 0, false).empty();
}

}  // namespace

void BattlePanel::Deserialize(const engine::Fields& f) {
    f.GetRef("itemTweenLT", itemTweenLT);
    f.GetRef("itemTweenRT", itemTweenRT);
    f.GetRef("itemTweenLB", itemTweenLB);
    f.GetRef("itemCrown", itemCrown);
    f.GetRef("itemAch", itemAch);
    f.GetRef("itemSign", itemSign);
    f.GetRef("itemRecord", itemRecord);
    f.GetRef("tableGet", tableGet);
    f.GetRef("m_MissionNumber", m_MissionNumber);
}

// The child order of tableGet is the chest index: chest 2 is drawn in the third child. The result
// may be null, and callers have to check it.
engine::Transform* BattlePanel::Slot(int i) const { return tableGet ? tableGet->transform().GetChild(i) : nullptr; }

// A ts of 0 or less means that unlocking has not begun. Such a chest can be started only while no
// other one is counting down: with ts 0 it is CHEST_UNLOCK, or CHEST_LOCKED when anotherUnlocking
// is true. With a positive ts the flag no longer matters, and the remaining time alone decides
// between CHEST_WAIT and CHEST_OPEN.
std::string BattlePanel::ChestState(const ResultChest& c, bool anotherUnlocking) {
    if (c.ts <= 0) return anotherUnlocking ? CHEST_LOCKED : CHEST_UNLOCK;
    return TimeLeftOf(c) ? CHEST_WAIT : CHEST_OPEN;
}

// --- creation --------------------------------------------------------------------------

void BattlePanel::Init(MasterControl* mc) {
    LobbyPage::Init(mc);
    nowGuideIndex = -1;
    nowGuide.clear();
    isGuideShow = false;
    costGem = 0;
    // In arena 0, or without a player, the four side entries stay hidden and their badges are not
    // asked for. Entry shows the training banner to a player in that arena instead.
    const bool pastTraining = mc && mc->player && mc->player->arena > 0;
    achMarkRefresh = signMarkRefresh = taskMarkRefresh = pastTraining;
    for (auto* item : {itemCrown.get(), itemAch.get(), itemSign.get(), itemRecord.get()})
        if (item) item->SetActive(pastTraining);
    // The panels are parked at their starting points here, so that SlideIn has a way to travel.
    // The two left panels share index 0 of v_begin and v_end, the right one uses index 1.
    if (itemTweenLT) itemTweenLT->transform().SetLocalPosition(v_begin[0]);
    if (itemTweenLB) itemTweenLB->transform().SetLocalPosition(v_begin[0]);
    if (itemTweenRT) itemTweenRT->transform().SetLocalPosition(v_begin[1]);
    if (itemCrown) SetText(Under(&itemCrown->transform(), "SpriteDesc/LabelName"), "Quest");
    if (tableGet)
        if (engine::Transform* parent = tableGet->transform().parent())
            SetText(Under(parent, "SpriteDesc/LabelName"), "Battle Chest");
    // The button actions hold this reference rather than a bare pointer and test it before use,
    // since an action may run after the page has been destroyed.
    engine::Ref<BattlePanel> self(this);
    // A missing item or button is skipped, so a template without one of them still gets its other
    // buttons bound.
    auto bind = [](engine::GameObject* item, const char* button, std::function<void()> action) {
        engine::Transform* b = item ? Under(&item->transform(), button) : nullptr;
        if (b) BtnBindChangeEvent(widgets::EventTrigger::Get(&b->gameObject()), std::move(action), "ClickBtn", false, "_p");
    };
    bind(itemCrown.get(), "BtnCrown", [self] {
        if (self && self->root()) TaskPopNew::Open(&self->transform(), self->root());
    });
    bind(itemAch.get(), "BtnAch", [self] {
        if (self && self->root()) AchPop::Open(&self->transform(), self->root());
    });
    bind(itemSign.get(), "BtnSign", [self] {
        if (self && self->root()) SignPop::Open(&self->transform(), self->root(), false, nullptr);
    });
    bind(itemRecord.get(), "BtnRecord", [self] {
        if (!self) return;
        // The record window is refused with a warning while the player is in a room or a
        // challenge.
        if (FlowSeam::CheckInRoom() || FlowSeam::CheckInChallenge()) self->ShowLabelWarn("ROOM_MATCH_ERROR", {});
        else self->ShowBattleRecord();
    });
    StartCoroutine(Entry());
}

// The slots are filled before the slide starts, so the page does not come in with empty slots.
engine::Routine BattlePanel::Entry() {
    MasterControl* mc = root();
    if (mc && mc->player && mc->player->arena <= 0) ShowTrainingBanner();
    RefreshGridLeftBottom();
    SlideIn();
    if (!isFirstLoad) co_return;
    // Cleared before the queue is awaited, so that an Entry that begins while the queue is still
    // running returns at the check above instead of running it a second time.
    isFirstLoad = false;
    co_await EntryQueue();
}

void BattlePanel::SlideIn() {
    Move(itemTweenLT.get(), v_end[0], widgets::TweenMethod::EaseIn);
    Move(itemTweenLB.get(), v_end[0], widgets::TweenMethod::EaseIn);
    Move(itemTweenRT.get(), v_end[1], widgets::TweenMethod::EaseIn);
}

// The banner starts above its resting place, at y 500, and slides down to 90. HideSelf finds it
// again by the name given here, so the two must match.
void BattlePanel::ShowTrainingBanner() {
    engine::Transform* top = transform().Find("SpriteTop");
    engine::GameObject* g = top ? ResourceLoader::CreateAndInitObject("OutsiderPrefab/ProgressGuide", top) : nullptr;
    if (!g) return;
    g->name = "ProgressGuide";
    g->transform().SetLocalPosition({0, 500, 0});
    const int level = root() && root()->player ? root()->player->level : 0;
    SetText(g->transform().FindDeep("LabelTitle"), "Training Progress");
    SetText(g->transform().FindDeep("LabelDesc"), "To unlock multiplayer battles");
    // The cast keeps the division in floating point: level 2 fills the bar to about 0.67, where
    // whole numbers would give 0. The 3 here and the one in the label text below have to change
    // together.
    if (auto* bar = On<widgets::ProgressBar>(g->transform().FindDeep("Progress")))
        bar->SetValue(static_cast<float>(level) / 3.0f);
    SetText(g->transform().FindDeep("LabelInfo"), std::to_string(level) + " / 3");
    engine::Ref<engine::GameObject> banner(g);
    // The finished tween is removed from the banner. The reference is tested first because the
    // banner may be gone by the time the slide ends.
    Move(g, {0, 90, 0}, widgets::TweenMethod::EaseIn, [banner] {
        if (!banner) return;
        if (auto* t = banner->GetComponent<widgets::TweenPosition>()) engine::Destroy(t);
    });
}

// Slides everything back out and then destroys the page. The end of the right panel's slide
// triggers the destruction, so the page stays alive while the panels are moving.
void BattlePanel::HideSelf() {
    if (engine::Transform* guide = transform().Find("SpriteTop/ProgressGuide")) {
        // A tween left from the entry slide goes at once, together with its done callback, before
        // the exit slide is set up on the same object.
        if (auto* t = guide->gameObject().GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
        Move(&guide->gameObject(), {0, 500, 0}, widgets::TweenMethod::EaseInOut);
    }
    Move(itemTweenLT.get(), v_begin[0], widgets::TweenMethod::EaseIn);
    Move(itemTweenLB.get(), v_begin[0], widgets::TweenMethod::EaseIn);
    engine::Ref<engine::GameObject> page(&gameObject());
    if (itemTweenRT) {
        Move(itemTweenRT.get(), v_begin[1], widgets::TweenMethod::EaseIn, [page] {
            if (page) engine::Destroy(page.get());
        });
    } else {
        // Without the right panel no slide would report its end, so the page is destroyed
        // directly.
        engine::Destroy(&gameObject());
    }
}

void BattlePanel::OnDestroy() {
    MasterControl* mc = root();
    TopInfo* top = mc ? mc->topInfo.get() : nullptr;
    // The arena and score marks are static and would outlive the page. They are zeroed even when
    // there is no top bar, and before its refresh, so that the refresh already finds them cleared.
    if (TopInfo::arenaUp != 0) {
        TopInfo::arenaUp = 0;
        if (top) top->RefreshArena();
    }
    if (TopInfo::scoreChangeByBattle != 0) {
        TopInfo::scoreChangeByBattle = 0;
        if (top) top->RefreshScoreNotPlay(-1);
    }
    LobbyPage::OnDestroy();
}

// --- chest slots -----------------------------------------------------------------------

void BattlePanel::RefreshGridLeftBottom() {
    // The old countdown writes into an item that is about to be destroyed. BuildChestItem starts a
    // new one if a chest is still waiting.
    if (countdown_) StopCoroutine(countdown_);
    // Lets one of the rebuilt items claim the guide arrow again.
    isGuideShow = false;
    MasterControl* mc = root();
    if (!mc || !mc->player) return;
    const auto& chests = lobbydata::ChestsOf(*mc->player);
    // Must be known before the first item is built. If slot 2 is counting down, slot 0 with ts 0
    // already has to appear as locked, although the loop has not reached slot 2 yet.
    isGCCD = std::any_of(chests.begin(), chests.end(),
                         [](const ResultChest& c) { return !c.empty && c.ts > 0 && TimeLeftOf(c); });
    for (int i = 0; i < static_cast<int>(chests.size()); ++i) {
        engine::Transform* slot = Slot(i);
        if (!slot) {
            Outlog::Warn("battle page: no slot for chest " + std::to_string(i));
            continue;
        }
        while (slot->childCount() > 2) engine::DestroyImmediate(&slot->GetChild(2)->gameObject());
        // The first two children belong to the slot itself and stay; what follows is an earlier
        // chest item. Removal has to be immediate, because the loop waits for childCount to fall
        // and a deferred destroy would leave it unchanged.
        SetText(slot->Find("LabelEmpty"), "Chest Slot");
        if (engine::Transform* bg = slot->Find("SpriteBg")) bg->gameObject().SetActive(true);
        // The slot keeps its empty look if it has no chest, if it is the one at GCAnimationIndex,
        // or if a new chest is still flying towards it. In the last case PlayGetChest builds the
        // item on landing.
        if (chests[static_cast<size_t>(i)].empty || i == GCAnimationIndex || i == landing_) continue;
        SetText(slot->Find("LabelEmpty"), "");
        if (engine::Transform* bg = slot->Find("SpriteBg")) bg->gameObject().SetActive(false);
        BuildChestItem(i);
    }
}

// Expects isGCCD to be up to date, since the state of the item is worked out from it. The slot
// must be free of an earlier item, because nothing is removed here.
void BattlePanel::BuildChestItem(int i) {
    MasterControl* mc = root();
    engine::Transform* slot = Slot(i);
    if (!mc || !mc->player || !slot) return;
    const auto& chests = lobbydata::ChestsOf(*mc->player);
    if (i < 0 || static_cast<size_t>(i) >= chests.size()) return;
    const ResultChest c = chests[static_cast<size_t>(i)];
    engine::GameObject* item = ResourceLoader::CreateAndInitObject(CHEST_ITEM, slot);
    if (!item) return;
    // TapChest looks the item up under this name, the plain chest index.
    item->name = std::to_string(i);
    engine::Transform* t = &item->transform();
    const std::string state = ChestState(c, isGCCD);
    if (auto* s = On<widgets::Sprite>(t->Find("SpriteStatus"))) s->spriteName = state;
    engine::Transform* gc = t->Find("SpriteGC");
    if (auto* pulse = gc ? gc->gameObject().GetComponent<widgets::TweenScale>() : nullptr)
        pulse->SetEnabled(state == CHEST_OPEN);
    const char* shown = state == CHEST_UNLOCK ? "ItemUnlock" : state == CHEST_LOCKED ? "ItemLock"
                        : state == CHEST_WAIT  ? "ItemWait"
                                               : "ItemOpen";
    for (const char* part : {"ItemUnlock", "ItemLock", "ItemWait", "ItemOpen"})
        if (engine::Transform* p = t->Find(part)) p->gameObject().SetActive(std::string(part) == shown);
    engine::Ref<BattlePanel> self(this);
    if (engine::Transform* bg = t->Find("SpriteBg"))
        BtnBindEvent(widgets::EventTrigger::Get(&bg->gameObject()), [self, i] {
            if (self) self->TapChest(i);
        }, state == CHEST_OPEN ? "ChestOpen" : "ClickBtn");
    // An unlockable and a waiting chest both belong to the "unlock" step, a ready one to "open"; a
    // locked chest has no step. Slots are built in order, so the first chest whose step is
    // unfinished gets the arrow. A finished step leaves isGuideShow false, and the next chest may
    // try: with "open" done, a ready chest in slot 0 is passed over for a waiting one in slot 1.
    const char* step = state == CHEST_OPEN ? "open" : (state == CHEST_UNLOCK || state == CHEST_WAIT) ? "unlock" : "";
    if (*step && !isGuideShow) {
        nowGuideIndex = i;
        nowGuide = step;
        ShowGuide();
    }
    if (state == CHEST_WAIT) {
        // The countdown reaches its labels through nowChest, so this is set before the coroutine
        // starts.
        nowChest = item;
        if (countdown_) StopCoroutine(countdown_);
        countdown_ = StartCoroutine(GoldenChestCountdown(i));
    }
    if (auto* pic = gc ? gc->gameObject().GetComponent<widgets::Sprite>() : nullptr) {
        pic->spriteName = ChestImg(c.quality);
        pic->SetDimensions(180, 135);
        SetChestArenaImg(On<widgets::Sprite>(gc->Find("SpriteArena")), c.arena, c.quality);
        ShowFestival(pic, c.festival, pic->spriteName, 1);
        engine::Transform* mvp = gc->Find("SpriteMvp");
        ShowSpecialMVP(mvp);
        if (mvp) mvp->gameObject().SetActive(c.mvp);
    }
    SetText(t->Find("ItemUnlock/LabelUnlock"), "Tap to Unlock");
    SetText(t->Find("ItemLock/LabelLock"), "Locked");
    SetText(t->Find("ItemWait/LabelWait"), "Open now");
    SetText(t->Find("ItemOpen/LabelOpen"), "OPEN");
    const std::string duration = OutsiderValue::GetGoldChestTime(c.quality, c.arena == 0);
    SetText(t->Find("ItemUnlock/LabelUnlockTime"), duration);
    SetText(t->Find("ItemLock/LabelLockTime"), duration);
}

void BattlePanel::ShowGuide() {
    MasterControl* mc = root();
    // Returns without raising isGuideShow if the step is already finished, which leaves the arrow
    // free for another chest. After a hidden guide it can be called again, as nowGuideIndex and
    // nowGuide are kept.
    if (isGuideShow || !mc || !mc->player || mc->player->CheckGuideFinish(nowGuide)) return;
    if (engine::Transform* slot = Slot(nowGuideIndex)) {
        if (nowGuide == "unlock") ShowItemGuide(slot, {175, 40, 0}, true);
        else if (nowGuide == "open") ShowItemGuide(slot, {0, 40, 0}, true);
    }
    isGuideShow = true;
}

void BattlePanel::HideGuide() {
    if (!isGuideShow) return;
    isGuideShow = false;
    HideItemGuide();
}

// Sends the guide progress held by the player, so SetGameGuide has to come before it or the new
// step is not included.
void BattlePanel::SendGuide() {
    MasterControl* mc = root();
    if (mc && mc->player) OutsiderIO::ChangeGuideMsg(nullptr, mc->player->id, mc->player->gameNewGuide);
}

// Ticks once a second while chest i is waiting. The player and the chest list are fetched anew on
// each round, because both may have changed during the wait, and the coroutine ends if either no
// longer fits.
engine::Routine BattlePanel::GoldenChestCountdown(int i) {
    int lastPrice = -1;
    while (true) {
        MasterControl* mc = root();
        if (!mc || !mc->player) co_return;
        const auto& chests = lobbydata::ChestsOf(*mc->player);
        if (i < 0 || static_cast<size_t>(i) >= chests.size()) co_return;
        const ResultChest c = chests[static_cast<size_t>(i)];
        if (!TimeLeftOf(c)) {
            // The "unlock" step is completed when the time has run out, not when the unlocking is
            // started. HideGuide has to come before the redraw below: the redraw clears
            // isGuideShow, after which HideGuide would return without removing the arrow.
            if (!mc->player->CheckGuideFinish("unlock")) {
                HideGuide();
                mc->player->SetGameGuide("unlock");
                SendGuide();
            }
            RefreshGridLeftBottom();
            // A pop-up opened on a locked chest may still be showing. With this chest ready it no
            // longer blocks the others, so the pop-up is switched over.
            if (auto* pop = lockPop ? lockPop->GetComponent<GoldenChestPop>() : nullptr) pop->ChangeLockToUnlock();
            co_return;
        }
        engine::Transform* wait = nowChest ? nowChest->transform().Find("ItemWait") : nullptr;
        SetText(Under(wait, "SpriteClockBg/LabelWaitTime"), OutsiderValue::TimeLeft(c.ts, c.quality, c.arena == 0, false));
        // A quarter turn a tick brings the hand round once in four seconds.
        if (engine::Transform* sec = Under(wait, "SpriteClockBg/SpriteClock/SpriteSec"))
            sec->SetLocalEulerAngles(sec->localEulerAngles() + engine::Vector3{0, 0, -90});
        const Daily d = lobbydata::DailyOf(*mc->player);
        const int price = OutsiderValue::GetGoldenChestCost(c.ts, c.quality, d.unitPrice, c.arena == 0);
        // The price label and its table are laid out again only when the price changes. Starting
        // from -1 makes the first round draw them.
        if (price != lastPrice) {
            lastPrice = price;
            DealNotEnough(On<LocalizedLabel>(Under(wait, "TablePrice/LabelOpenGem")), price, 3);
            if (auto* table = On<widgets::Table>(Under(wait, "TablePrice"))) table->Reposition();
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

void BattlePanel::BtnChestOpenEvent(int i) {
    MasterControl* mc = root();
    if (!mc || !mc->player) return;
    engine::Ref<BattlePanel> self(this);
    HideGuide();
    // Open reads c_index when the answer arrives, so it is set before the request is sent.
    c_index = i;
    costGem = 0;
    OpenChestPopMarks::isOpen = true;
    // The battle button waits while this is set: every road of the request ends it.
    // Nothing opened without an answer: the chest is still ready, and so is its guide arrow.
    SendWithNoReply(KH_LOBBY_OP(OpenChestMsg),
                    [self] {
                        OpenChestPopMarks::isOpen = false;
                        if (self) self->ShowGuide();
                    },
                    [self](std::shared_ptr<OpenChestRes> r) {
                        // If the page has gone in the meantime, nobody is left to show the chest,
                        // but the mark must still be cleared or the battle button would keep
                        // waiting.
                        if (self) self->Open(r);
                        else OpenChestPopMarks::isOpen = false;
                    },
                    mc->player->id, i, 0);
}

void BattlePanel::TapChest(int i) {
    MasterControl* mc = root();
    if (!mc || !mc->player) return;
    const auto& chests = lobbydata::ChestsOf(*mc->player);
    if (i < 0 || static_cast<size_t>(i) >= chests.size()) return;
    const ResultChest c = chests[static_cast<size_t>(i)];
    // The state is worked out again at the time of the tap, so a chest whose time ran out after it
    // was drawn is opened rather than offered for waiting.
    const std::string state = ChestState(c, isGCCD);
    engine::Ref<BattlePanel> self(this);
    auto guideBack = [self] {
        if (self) self->ShowGuide();
    };
    if (state == CHEST_OPEN) {
        BtnChestOpenEvent(i);
        return;
    }
    // The pop-up may send an open request of its own, whose answer ends in Open through the
    // callback below; that needs the index of this chest.
    c_index = i;
    auto opened = [self](std::shared_ptr<OpenChestRes> r) {
        if (self) self->Open(r);
        else OpenChestPopMarks::isOpen = false;
    };
    auto rebuilt = [self] {
        if (self) self->RefreshGridLeftBottom();
    };
    GoldenChestPop* pop = GoldenChestPop::Create(&transform());
    if (!pop) return;
    if (state == CHEST_WAIT) {
        HideGuide();
        pop->ShowWait(mc, i, c, guideBack, opened, rebuilt);
    } else if (state == CHEST_LOCKED) {
        // The guide arrow stays here, since it belongs to another chest. The pop-up is remembered
        // in lockPop so that GoldenChestCountdown can switch it when the running chest is done.
        pop->ShowLock(mc, c.quality, i, opened, rebuilt);
        lockPop = &pop->gameObject();
    } else {
        if (engine::Transform* slot = Slot(i)) nowChest = slot->Find(std::to_string(i)) ? &slot->Find(std::to_string(i))->gameObject() : nullptr;
        HideGuide();
        pop->ShowUnlock(mc, c.quality, i, guideBack, rebuilt);
    }
}

// Takes the answer to an open request, whether it came from a direct tap or through a pop-up. A
// null or refused answer opens nothing; a refusal still brings the slots, gold and gems up to
// date.
void BattlePanel::Open(const std::shared_ptr<OpenChestRes>& r) {
    MasterControl* mc = root();
    if (!r || !r->success || !mc || !mc->player) {
        // Nothing is opened: the battle button must not wait for it.
        OpenChestPopMarks::isOpen = false;
        if (r && mc && mc->player) {
            // Refused: the slot may be empty on the server already (opened
            // from another device, or by an attempt whose answer was lost).
            // The slots the refusal carries are shown in place of ours.
            mc->player->UpdateRefusedOpen(*r);
            RefreshGridLeftBottom();
            if (TopInfo* top = mc->topInfo.get()) {
                top->RefreshGoldNotPlay(-1);
                top->RefreshGemNotPlay(-1);
            }
        }
        return;
    }
    Player& p = *mc->player;
    // Noted before UpdateOpenInfo changes the balance. A purchase is reported if the balance has
    // dropped: 100 before and 88 after reports 12 gems.
    const int gemBefore = p.gem;
    p.UpdateOpenInfo(*r);
    // Recorded before the redraw, so that the rebuilt slots no longer point the "open" arrow at
    // another ready chest.
    if (!p.CheckGuideFinish("open")) {
        p.SetGameGuide("open");
        SendGuide();
        AnalyticsReport::PlayerGuideRecord(p.id, p.name, "open_chest");
    }
    RefreshGridLeftBottom();
    if (TopInfo* top = mc->topInfo.get()) {
        top->RefreshGoldNotPlay(-1);
        top->RefreshGemNotPlay(-1);
    }
    const auto& chests = lobbydata::ChestsOf(p);
    ResultChest c;
    // An index outside the list leaves c with its default values instead of reading past the end.
    if (c_index >= 0 && static_cast<size_t>(c_index) < chests.size()) c = chests[static_cast<size_t>(c_index)];
    if (p.gem < gemBefore) AnalyticsReport::Purchase("battle_" + ChestName(c.quality), 1, gemBefore - p.gem);
    mc->OpenChestEffect(&gameObject(), c.quality == 0 ? -1 : c.quality, ChestOrigin::CHEST_SLOT, c.arena, costGem, c.mvp, c.festival);
    // Opening a chest may change the quest counts, so their badge is redrawn at the next
    // ShowCountDown.
    taskMarkRefresh = true;
}

// landing_ is set before the coroutine starts, so a redraw during the flight keeps slot g empty
// and the chest does not appear twice. A newer call stops the earlier flight and takes over
// landing_.
void BattlePanel::RefreshGetChest(int g) {
    if (getChest_) StopCoroutine(getChest_);
    landing_ = g;
    getChest_ = StartCoroutine(PlayGetChest(g));
}

engine::Routine BattlePanel::PlayGetChest(int g) {
    co_await engine::WaitForSeconds(0.3f);
    MasterControl* mc = root();
    engine::Transform* slot = Slot(g);
    const auto* chests = mc && mc->player ? &lobbydata::ChestsOf(*mc->player) : nullptr;
    if (!slot || !chests || g < 0 || static_cast<size_t>(g) >= chests->size()) {
        // Even without a flight landing_ must be released, or later redraws would keep skipping
        // that slot.
        landing_ = -1;
        co_return;
    }
    // A copy, because the list may change during the waits that follow.
    const ResultChest c = (*chests)[static_cast<size_t>(g)];
    engine::GameObject* fly = ResourceLoader::CreateAndInitObject("OutsiderPrefab/ItemGetChest", &transform());
    if (fly) {
        engine::Transform* t = &fly->transform();
        if (auto* pic = On<widgets::Sprite>(t->Find("SpriteChest"))) {
            pic->spriteName = ChestImg(c.quality);
            SetChestArenaImg(On<widgets::Sprite>(pic->transform().Find("SpriteArena")), c.arena, c.quality);
            ShowFestival(pic, c.festival, pic->spriteName, 0);
            engine::Transform* mvp = pic->transform().Find("SpriteMvp");
            ShowSpecialMVP(mvp);
            if (mvp) mvp->gameObject().SetActive(c.mvp);
        }
        t->SetLocalScale({0, 0, 0});
        // The flying chest is put on the slot for a moment, just to read the slot's place in the
        // page's local coordinates, which the move needs. It then jumps to the centre mark, if
        // there is one, and grows there before it flies home.
        t->SetPosition(slot->position());
        const engine::Vector3 home = t->localPosition();
        if (mc->markCenter) t->SetPosition(mc->markCenter->transform().position());
        auto* grow = widgets::TweenScale::Begin(fly, 0.3f, {1, 1, 1});
        grow->method = widgets::TweenMethod::EaseIn;
        grow->ignoreTimeScale = false;
        co_await engine::WaitForSeconds(0.5f);
        Move(fly, home, widgets::TweenMethod::EaseIn);
        // The flight is stretched to 0.5 seconds, while the wait below lasts 0.45, so the chest is
        // replaced by the real item just before the move would end.
        if (auto* mv = fly->GetComponent<widgets::TweenPosition>()) mv->duration = 0.5f;
        co_await engine::WaitForSeconds(0.45f);
        engine::DestroyImmediate(fly);
    }
    // Released before the item is built, so that redraws from here on treat the slot like any
    // other.
    landing_ = -1;
    SetText(slot->Find("LabelEmpty"), "");
    if (engine::Transform* bg = slot->Find("SpriteBg")) bg->gameObject().SetActive(false);
    BuildChestItem(g);
}

void BattlePanel::ShowBattleRecord() {
    continueShowRecord = false;
    MasterControl* mc = root();
    if (!mc) return;
    auto t = engine::Resources::LoadTemplate(BattleRecordPop::TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&transform()) : nullptr;
    if (auto* pop = go ? go->GetComponent<BattleRecordPop>() : nullptr) pop->Show(mc);
}

void BattlePanel::Cancel() { TipTools::CloseMaskLoading(); }

// --- badges ----------------------------------------------------------------------------

void BattlePanel::ShowCountDown() {
    // Each flag is lowered before its badge is redrawn, so raising it once costs one redraw
    // however often this method runs.
    if (achMarkRefresh) {
        achMarkRefresh = false;
        RefreshAchBadge();
    }
    if (signMarkRefresh) {
        signMarkRefresh = false;
        RefreshSignBadge();
    }
    if (taskMarkRefresh) {
        taskMarkRefresh = false;
        RefreshTaskBadge();
    }
}

namespace {
// Shows n on the red mark of a button and hides the mark for 0 or less. An entry without the
// button or the mark is left alone.
void Badge(engine::GameObject* item, const char* button, int n) {
    engine::Transform* b = item ? item->transform().Find(button) : nullptr;
    engine::Transform* mark = b ? b->Find("SpriteMark") : nullptr;
    if (!mark) return;
    if (n <= 0) {
        mark->gameObject().SetActive(false);
        return;
    }
    if (auto* l = On<LocalizedLabel>(mark->Find("LabelMark"))) l->SetText(std::to_string(n));
    if (auto* s = mark->gameObject().GetComponent<widgets::Sprite>()) s->spriteName = "bottom_mark_red";
    mark->gameObject().SetActive(true);
}
}  // namespace

void BattlePanel::RefreshAchBadge() {
    MasterControl* mc = root();
    Badge(itemAch.get(), "BtnAch", mc && mc->player ? mc->player->GetAchieveNum() : 0);
}

void BattlePanel::RefreshSignBadge() {
    MasterControl* mc = root();
    Badge(itemSign.get(), "BtnSign", mc && mc->player ? mc->player->GetSignNum() : 0);
}

// Adds up what the player can collect: daily tasks that are fulfilled but not finished, and daily
// and weekly reward steps that are open. Two such tasks and one open daily step give 3. Missing
// statistics count as zero totals with no bits set.
int BattlePanel::QuestBadge() const {
    MasterControl* mc = root();
    if (!mc || !mc->player) return 0;
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    const Daily d = lobbydata::DailyOf(*mc->player);
    const int total = d.statistic ? d.statistic->total : 0;
    const uint32_t dailyBits = d.statistic ? static_cast<uint32_t>(d.statistic->progress) : 0;
    const int weekTotal = TaskPopNew::WeekTotal(d.weekly ? d.weekly->total : 0, total);
    const uint32_t weekBits = d.weekly ? static_cast<uint32_t>(d.weekly->progress) : 0;
    int n = 0;
    for (size_t i = 0; i < so.dailyTask.size(); ++i) {
        const DailyTaskData& q = so.dailyTask[i].data;
        // The finish list holds positions in dailyTask, so the order of that configuration list
        // matters. A task with condition 5 counts from a total of 5 on, as long as its position is
        // not in the list.
        const bool finished = std::find(d.finish.begin(), d.finish.end(), static_cast<int>(i)) != d.finish.end();
        if (!finished && mc->GetTaskTotal(q.column) >= q.condition) ++n;
    }
    // The quest window's rules: a step per bit of the 32-bit masks.
    for (size_t i = 0; i < so.dailyRewards.size() && i < TaskPopNew::MAX_STEPS; ++i)
        if (TaskPopNew::LookOf(dailyBits, i, total, so.dailyRewards[i].progress) == TaskPopNew::StepLook::Open) ++n;
    for (size_t i = 0; i < so.weeklyRewards.size() && i < TaskPopNew::MAX_STEPS; ++i)
        if (TaskPopNew::LookOf(weekBits, i, weekTotal, so.weeklyRewards[i].progress) == TaskPopNew::StepLook::Open) ++n;
    return n;
}

void BattlePanel::RefreshTaskBadge() {
    MasterControl* mc = root();
    if (!mc || !mc->player) return;
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    const Daily d = lobbydata::DailyOf(*mc->player);
    // Shows today's total against the threshold of the last daily reward, which takes that list to
    // be in rising order: 30 points with a last step at 100 read as 30/100. Without rewards the
    // second number is 0. The bracketed parts are markup for the label.
    if (m_MissionNumber)
        m_MissionNumber->SetText(std::to_string(d.statistic ? d.statistic->total : 0) + "[C37E11]/" +
                                 std::to_string(so.dailyRewards.empty() ? 0 : so.dailyRewards.back().progress) + "[-]");
    const int n = QuestBadge();
    // This mark sits directly under the quest item and not under its button, so the Badge helper
    // would not find it.
    engine::Transform* mark = itemCrown ? itemCrown->transform().Find("SpriteMark") : nullptr;
    if (!mark) return;
    if (auto* l = On<LocalizedLabel>(mark->Find("LabelMark"))) l->SetText(std::to_string(n));
    mark->gameObject().SetActive(n > 0);
}
