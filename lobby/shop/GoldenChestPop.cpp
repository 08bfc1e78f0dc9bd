/*
 * Runs the pop-up of one chest slot, which shows one of three panels: start the unlock, another
 * unlock in progress, or this chest counting down. Each Show method stores its callbacks and calls
 * Begin, which selects the panel and fills the common area from the profile. The two panels that
 * sell an early opening run a once-a-second routine, held in timer_, that keeps the price current
 * for OpenNow. Dismissing runs the show callback, while starting an unlock or opening the chest
 * runs the other one; Close itself runs neither.
 */
#include "lobby/shop/GoldenChestPop.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Scene.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ChestContents.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/AnalyticsReport.h"
#include "ui/OutsiderValue.h"
#include "widgets/EventTrigger.h"
#include "widgets/Sprite.h"

namespace {

using namespace shopui;

inline engine::Transform* T(engine::GameObject* go) { return go ? &go->transform() : nullptr; }

void Bind(engine::Transform* t, std::function<void()> action, const std::string& sound) {
    if (t) BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(&t->gameObject()), std::move(action), sound, true, "_p");
}

// Read from the profile's raw daily record at each call, so the price routines pick up a changed
// unit price on their next tick. Without a profile or record, the default of Daily stands.
int UnitPrice() {
    auto p = PlayerSession::Profile();
    Daily d{};
    if (p && p->daily && p->daily->raw.is_object()) kh_record::ReadRecord(p->daily->raw, d);
    return d.unitPrice;
}

// 1.5 as "1.5", 2 as "2".
std::string Shortest(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

GoldenChestPop* GoldenChestPop::Create(engine::Transform* parent) {
    return MakePop<GoldenChestPop>(TEMPLATE, parent);
}

// Returns a copy of the slot as the profile holds it now. A missing profile or a slot out of range
// gives a default chest, so callers need no test of their own.
ResultChest GoldenChestPop::Chest() const {
    auto p = PlayerSession::Profile();
    if (!p || !p->bonus || w_index < 0 || static_cast<size_t>(w_index) >= p->bonus->chests.size()) return ResultChest{};
    return p->bonus->chests[static_cast<size_t>(w_index)];
}

void GoldenChestPop::Begin(MasterControlBase* mc, int index, engine::GameObject* shown) {
    SetMasterControl(mc, 1);
    // Must be set before FillCommon, which finds its chest through this index.
    w_index = index;
    for (engine::GameObject* go : {itemUnlock.get(), itemLock.get(), itemWait.get()})
        if (go) go->SetActive(go == shown);
    engine::Ref<GoldenChestPop> self(this);
    auto dismiss = [self] {
        if (self) self->Dismiss();
    };
    if (btnDisable) BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), dismiss, "");
    Bind(T(btnClose.get()), dismiss, "ClickBtn");
    FillCommon();
}

void GoldenChestPop::FillCommon() {
    const ResultChest c = Chest();
    // A missing holiday or a plus of 0 or less counts as 1. An MVP chest in a holiday of 1.5 gets
    // 2 x 1.5 = 3 for its contents, while the two badges below show x2 and x1.5 separately.
    const float p = c.festival.empty() || c.plus <= 0 ? 1.0f : c.plus;
    const float m = (c.mvp ? 2.0f : 1.0f) * p;
    // The common area is the panels' parent.
    engine::Transform* root = itemUnlock ? itemUnlock->transform().parent() : nullptr;
    if (!root) return;
    Text(root, "LabelChest", c.quality == 0 ? "Training Chest" : ChestName(c.quality));
    engine::Transform* chest = At(root, "SpriteChest");
    auto* pic = chest ? chest->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    if (pic) pic->spriteName = "s_chest_" + std::to_string(c.quality);
    if (engine::Transform* badge = At(chest, "SpriteArena")) {
        const bool on = c.quality != 7 && c.quality != 8 && c.arena > 0;
        badge->gameObject().SetActive(on);
        if (on) SpriteName(badge, "", "chest_arena_" + std::to_string(c.arena));
    }
    // A holiday name that could leave its folder gives no holiday look.
    const std::string look = Festival::LookName(c.festival);
    // The holiday look is built from the sprite name set above, so this has to come after that
    // assignment.
    if (pic && !look.empty()) ShowFestival(pic, look, pic->spriteName, 2);
    if (engine::Transform* mvp = At(chest, "SpriteMvp")) {
        mvp->gameObject().SetActive(c.mvp);
        ShowSpecialMVP(mvp);
    }
    Shown(root, "SpriteValue", c.mvp);
    if (c.mvp) {
        Raw(root, "SpriteValue/LabelNum", "x2");
        Text(root, "SpriteValue/LabelValue", "MVP");
    }
    Shown(root, "SpriteFestivalValue", !c.festival.empty());
    if (!c.festival.empty()) {
        Raw(root, "SpriteFestivalValue/LabelNum", "x" + Shortest(p));
        Raw(root, "SpriteFestivalValue/LabelValue", c.festival);
    }
    ShowChestContents(root, c.quality, c.arena, m);
}

// --- unlock ----------------------------------------------------------------------------

void GoldenChestPop::ShowUnlock(MasterControlBase* mc, int quality, int index, std::function<void()> g_show,
                                std::function<void()> ac) {
    show = std::move(g_show);
    callback = std::move(ac);
    w_quality = quality;
    Begin(mc, index, itemUnlock.get());
    engine::Transform* btn = At(T(itemUnlock.get()), "BtnUnlock");
    auto p = PlayerSession::Profile();
    // The pointer to the button appears as long as the profile has not finished the "unlock"
    // guide.
    if (btn && p && !p->CheckGuideFinish("unlock")) ShowItemGuide(btn, {0, 30, 0}, true);
    Text(btn, "LabelUnlock", "Start Unlock");
    const ResultChest c = Chest();
    Raw(btn, "LabelTime", OutsiderValue::GetGoldChestTime(c.quality, c.arena == 0));
    // The clock row stands where the duration does; it carries it only after a lock.
    Shown(btn, "TableTime", false);
    BindUnlock(btn);
    PopAnimation();
}

void GoldenChestPop::BindUnlock(engine::Transform* button) {
    engine::Ref<GoldenChestPop> self(this);
    Bind(button,
         [self] {
             if (self) self->StartUnlock();
         },
         "ClickBtn");
}

// Asks the server to start this slot's unlock. The pop-up stays open until a successful reply,
// which updates the profile, closes the pop-up and runs the callback; a refusal leaves it open
// with the button usable again.
void GoldenChestPop::StartUnlock() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    if (itemGuide) {
        HideItemGuide();
        AnalyticsReport::PlayerGuideRecord(player->id, player->name, "unlock_chest");
    }
    if (unlocking_) return;
    // One unlock at a time; its reply or its end without one frees the button.
    unlocking_ = true;
    engine::Ref<GoldenChestPop> self(this);
    OutsiderIO::SignChestMsg(
        [self](std::shared_ptr<SignChestRes> r) {
            if (self) self->unlocking_ = false;
            auto p = PlayerSession::Profile();
            if (!r || !r->success || !p) return;
            // The profile is updated before the pop-up is tested, so a start that succeeded is
            // recorded even if the player has closed the window meanwhile.
            p->UpdateChestInfo(*r);
            if (!self) return;
            // Copied out first, because Close destroys the object that holds the callback.
            auto done = self->callback;
            self->Close();
            if (done) done();
        },
        player->id, w_index, [self] {
            if (self) self->unlocking_ = false;
        });
}

// Turns an open pop-up from the lock or wait panel to the unlock panel in place. The price routine
// is stopped first, as its panel is no longer shown, and the duration moves from the plain label
// to the clock row.
void GoldenChestPop::ChangeLockToUnlock() {
    if (timer_) StopCoroutine(timer_);
    timer_ = {};
    for (engine::GameObject* go : {itemUnlock.get(), itemLock.get(), itemWait.get()})
        if (go) go->SetActive(go == itemUnlock.get());
    engine::Transform* btn = At(T(itemUnlock.get()), "BtnUnlock");
    Text(btn, "LabelUnlock", "Start Unlock");
    const ResultChest c = Chest();
    Raw(btn, "LabelTime", "");
    Shown(btn, "TableTime", true);
    Raw(btn, "TableTime/LabelTime", OutsiderValue::GetGoldChestTime(c.quality, c.arena == 0));
    Relayout(At(btn, "TableTime"));
    BindUnlock(btn);
}

// --- lock and wait ---------------------------------------------------------------------

void GoldenChestPop::ShowPrice(engine::Transform* item, int price, int& lastShown) {
    // The routines call this every second; an unchanged price skips the text and the layout work.
    if (price == lastShown) return;
    lastShown = price;
    Raw(item, "BtnOpen/TablePrice/LabelPrice", AutoAddComma(price));
    Relayout(At(item, "BtnOpen/TablePrice"));
}

// Unlike the other two Show methods this one sets no show callback, so dismissing a newly created
// pop-up from here just closes it.
void GoldenChestPop::ShowLock(MasterControlBase* mc, int quality, int index, OpenAction c_open, std::function<void()> ac) {
    open = std::move(c_open);
    callback = std::move(ac);
    w_quality = quality;
    Begin(mc, index, itemLock.get());
    engine::Transform* item = T(itemLock.get());
    Text(item, "LabelWarn", "Another unlock is still in progress!");
    Text(item, "BtnOpen/LabelOpen", "Open now");
    engine::Ref<GoldenChestPop> self(this);
    Bind(At(item, "BtnOpen"),
         [self] {
             // The price is read at the press, not when the button is bound, so the amount sent is
             // the one last worked out by LockPrice.
             if (self) self->OpenNow(self->w_price);
         },
         "ChestOpen");
    timer_ = StartCoroutine(LockPrice());
    PopAnimation();
}

// Loops without an end of its own; it runs until timer_ is stopped by Close, OpenNow or
// ChangeLockToUnlock. Passing the current time as the start keeps the price from falling while the
// window is open.
engine::Routine GoldenChestPop::LockPrice() {
    while (true) {
        const ResultChest c = Chest();
        // Not started: the full duration's price.
        w_price = OutsiderValue::GetGoldenChestCost(GameTime::getTime(), w_quality, UnitPrice(), c.arena == 0);
        ShowPrice(T(itemLock.get()), w_price, lastPrice_);
        co_await engine::WaitForSeconds(1.0f);
    }
}

void GoldenChestPop::ShowWait(MasterControlBase* mc, int index, const ResultChest& chest, std::function<void()> g_show,
                              OpenAction c_open, std::function<void()> ac) {
    show = std::move(g_show);
    open = std::move(c_open);
    callback = std::move(ac);
    w_quality = chest.quality;
    Begin(mc, index, itemWait.get());
    engine::Transform* item = T(itemWait.get());
    Text(item, "LabelWarn", "Unlocking Takes:");
    engine::Transform* btn = At(item, "BtnOpen");
    auto p = PlayerSession::Profile();
    if (btn && p && !p->CheckGuideFinish("unlock")) ShowItemGuide(btn, {0, 30, 0}, true);
    Text(btn, "LabelOpen", "Open now");
    engine::Ref<GoldenChestPop> self(this);
    Bind(btn,
         [self] {
             if (self) self->OpenNow(self->waitPrice_);
         },
         "ChestOpen");
    timer_ = StartCoroutine(WaitCountDown(chest));
    PopAnimation();
}

// Takes the chest by value because the routine lives on after ShowWait returns, when the caller's
// reference may be gone. Each tick renews the time left and the price, both reckoned from the
// chest's own start time.
engine::Routine GoldenChestPop::WaitCountDown(ResultChest chest) {
    engine::Transform* item = T(itemWait.get());
    while (true) {
        const std::string left = OutsiderValue::TimeLeft(chest.ts, chest.quality, chest.arena == 0, false);
        // An empty text means the time has run out. The pop-up then closes by itself without
        // running show or the callback.
        if (left.empty()) {
            auto p = PlayerSession::Profile();
            if (p && !p->CheckGuideFinish("unlock") && itemGuide) HideItemGuide();
            // Cleared before Close, which would otherwise stop the very routine that is calling
            // it.
            timer_ = {};  // this routine ends here
            Close();
            co_return;
        }
        Raw(item, "TableTime/LabelTime", left);
        Relayout(At(item, "TableTime"));
        waitPrice_ = OutsiderValue::GetGoldenChestCost(chest.ts, chest.quality, UnitPrice(), chest.arena == 0);
        ShowPrice(item, waitPrice_, lastPrice_);
        co_await engine::WaitForSeconds(1.0f);
    }
}

// Buys the opening at the price given. The pop-up closes as soon as the request is sent, so the
// callback runs before the reply is known, unlike in StartUnlock.
void GoldenChestPop::OpenNow(int price) {
    auto player = PlayerSession::Profile();
    if (!player) return;
    // A balance equal to the price is enough. On a shortfall the pop-up stays open and its price
    // routine keeps running.
    if (player->gem < price) {
        ShowNotEnough(GEM, 0, nullptr);
        return;
    }
    BattlePanelMarks::costGem = price;
    if (timer_) StopCoroutine(timer_);
    timer_ = {};
    // The opener's handler takes the reply; the chest flag is raised by it and
    // lowered again when the opening is refused or lost.
    OpenChestPopMarks::isOpen = true;
    // The reply comes after this pop-up has closed, so the lambda holds its own copy of the
    // handler and does not touch the pop-up.
    OpenAction handler = open;
    OutsiderIO::OpenChestMsg(
        [handler](std::shared_ptr<OpenChestRes> r) {
            if (handler) handler(r);
            else OpenChestPopMarks::isOpen = false;
        },
        player->id, w_index, price, [] { OpenChestPopMarks::isOpen = false; });
    auto done = callback;
    Close();
    if (done) done();
}

// --- closing ---------------------------------------------------------------------------

void GoldenChestPop::Dismiss() {
    // Taken before Close for the same reason as the other callbacks: the member goes with the
    // object.
    auto again = show;
    Close();
    if (again) again();
}

void GoldenChestPop::Close() {
    // The routine writes to this object's labels, so it is stopped before the object is destroyed.
    if (timer_) StopCoroutine(timer_);
    timer_ = {};
    engine::Destroy(&gameObject());
}

// The Has tests let this be called more than once without adding a name twice.
void RegisterGoldenChestPop(engine::ComponentRegistry& r) {
    if (!r.Has("GoldenChestPop")) r.Add<GoldenChestPop>("GoldenChestPop");
    if (!r.Has("GetChestPop")) r.Add<GetChestPop>("GetChestPop");
}
