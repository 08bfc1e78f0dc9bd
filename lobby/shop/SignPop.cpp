/*
 * Builds the pop-up that shows a row of daily rewards and claims the current one. Show fills the
 * grid once and starts a coroutine that redraws the cells and the period whenever the shared
 * signRefresh flag is set. A claim goes from Claim to the server; its reply passes through
 * TakeClaim into the profile, then to Claimed if the pop-up still stands. No copy of the check-in
 * record is kept here: it is read from the profile at each use.
 */
#include "lobby/shop/SignPop.h"

#include <cmath>
#include <utility>

#include "core/FontDB.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Scene.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/analytics/TrellumSDK.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Sprite.h"

namespace {

using namespace shopui;

// Decodes the raw daily JSON afresh on each call, so the result matches the profile at that
// moment. Without a player or a JSON object, or when the record has no check-in, a default Checkin
// comes back.
Checkin CheckinOf(const Player* p) {
    Daily d{};
    if (p && p->daily && p->daily->raw.is_object()) kh_record::ReadRecord(p->daily->raw, d);
    return d.checkin ? *d.checkin : Checkin{};
}

// A string is taken as it is, since dump would keep its JSON quotes; other values are dumped, so
// the number 5 gives "5". A missing key gives an empty text.
std::string DateText(const nlohmann::ordered_json& period, const char* key) {
    if (!period.is_object()) return "";
    auto it = period.find(key);
    if (it == period.end()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void Widen(engine::Transform* t, float by) {
    auto* w = t ? t->gameObject().GetComponent<widgets::Widget>() : nullptr;
    if (w) w->SetDimensions(w->width + static_cast<int>(by), w->height);
}

void Move(engine::Transform* t, float dx) {
    if (!t) return;
    engine::Vector3 at = t->localPosition();
    at.x += dx;
    t->SetLocalPosition(at);
}

}  // namespace

// A day with 100 gold and 5 gems shows 5 gems, though Claimed still flies in both. A day with
// nothing shows the gold icon with 0.
SignPop::DayShow SignPop::Day(int gold, int gem, int dust) {
    if (dust > 0) return {DUST_ICON, dust};
    if (gem > 0) return {GEM_ICON, gem};
    return {GOLD_ICON, gold};
}

SignPop* SignPop::Open(engine::Transform* parent, MasterControlBase* mc, bool isLogin, std::function<void()> gone) {
    SignPop* pop = MakePop<SignPop>(TEMPLATE, parent);
    if (!pop) {
        if (gone) gone();
        return nullptr;
    }
    pop->gone_ = std::move(gone);
    pop->Show(mc, isLogin);
    return pop;
}

void SignPop::Show(MasterControlBase* mc, bool isLogin) {
    SetMasterControl(mc, 1);
    isShowByLogin = isLogin;
    // The flag outlives the pop-up and may have been lowered by an earlier one, so it is raised
    // here to get the first draw.
    signRefresh = true;
    StandInLog::Get().Add("SignPop::Show", isLogin ? "login true" : "login false");
    if (labelTitle) labelTitle->SetText("Seven Days Cumulative Login");
    if (btnGet) Text(&btnGet->transform(), "LabelBN", "Claim");
    // The cells must exist before the first redraw, which walks the grid's children and marks them
    // by position.
    InitTableSign();
    engine::Ref<SignPop> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    if (btnDisable) BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), close, "");
    if (btnClose) BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), close, "ClickBtn", true, "_p");
    if (btnGet)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnGet.get()),
                           [self] {
                               if (self) self->Claim();
                           },
                           "ClickBtn", true, "_p");
    PopAnimation();
    // Paired with the SwitchCamera(true) in OnDestroy, so each way of closing has to end in the
    // object's destruction.
    MasterSeam::SwitchCamera(false);
    StartCoroutine(Refresh());
}

engine::Routine SignPop::Refresh() {
    while (true) {
        co_await engine::WaitForEndOfFrame{};
        if (!signRefresh) continue;
        // Lowered before the redraw, so that a request raised while drawing is kept for the next
        // frame.
        signRefresh = false;
        RefreshTableSign();
        RefreshSignTime();
    }
}

void SignPop::InitTableSign() {
    if (!gridSign) return;
    engine::Transform* grid = &gridSign->transform();
    const auto& days = ShipOutsideDB::shipOutside.signRewards;
    const size_t n = std::min(days.size(), FontDB::SIGN_DAYS.size());
    const float w = std::ceil(gridSign->cellWidth);
    for (size_t i = 0; i < n; ++i) {
        engine::GameObject* item = ResourceLoader::CreateAndInitObject(ITEM, grid);
        if (!item) continue;
        item->name = std::to_string(i);
        engine::Transform* t = &item->transform();
        Text(t, "SpriteTop/LabelDay", FontDB::SIGN_DAYS[i]);
        const DayShow d = Day(days[i].gold, days[i].gem, days[i].dust);
        SpriteName(t, "SpriteIcon", d.icon);
        if (engine::Transform* icon = At(t, "SpriteIcon"))
            if (auto* s = icon->gameObject().GetComponent<widgets::Sprite>()) s->MakePixelPerfect();
        Raw(t, "LabelNum", std::to_string(d.amount));
        if (i + 1 != n) continue;
        // The last day takes one cell more.
        SpriteName(t, "", SIGN7_BTN_NO);
        SpriteName(t, "SpriteSigned", SIGN7_BTN_OK);
        // With a cell width of 150.5, w is 151: these parts grow by 151, the day label and the
        // icon move by 75.5, the amount by 175.5, and the icon inside SpriteSigned by the full
        // 151.
        for (const char* part : {"", "SpriteTop", "SpriteSigned", "SpriteTop/LabelDay"}) Widen(At(t, part), w);
        Move(At(t, "SpriteTop/LabelDay"), w / 2);
        Move(At(t, "SpriteSigned/SpriteIcon"), w);
        Move(At(t, "SpriteIcon"), w / 2);
        Move(At(t, "LabelNum"), w / 2 + 100);
    }
    gridSign->Reposition();
}

// Treats progress as the zero-based index of the current day. At progress 2 with a claim open,
// cells 0 and 1 are marked signed and cell 2 is highlighted; once the claim is no longer active,
// cell 2 is marked too.
void SignPop::RefreshTableSign() {
    auto player = PlayerSession::Profile();
    const Checkin c = CheckinOf(player.get());
    if (gridSign) {
        engine::Transform* grid = &gridSign->transform();
        const int n = grid->childCount();
        for (int i = 0; i < n; ++i) {
            engine::Transform* item = grid->GetChild(i);
            const bool last = i + 1 == n;
            const bool current = i == c.progress;
            SpriteName(item, "", current ? (last ? SIGN7_BTN_YES : CURRENT_BG_PIC) : (last ? SIGN7_BTN_NO : NORMAL_BG_PIC));
            Shown(item, "SpriteSigned", i < c.progress || (current && !c.active));
        }
    }
    if (btnGet) {
        if (c.active) RestoreSprite(&btnGet->transform(), true);
        else DisableSprite(&btnGet->transform(), true);
        // The collider is switched along with the look, so that a greyed button takes no press.
        if (auto* col = btnGet->GetComponent<widgets::BoxCollider>()) col->SetEnabled(c.active);
    }
}

void SignPop::RefreshSignTime() {
    auto player = PlayerSession::Profile();
    if (!labelTime || !player) return;
    labelTime->SetTextArgs("Activity Time:{0}", DateText(player->checkinDate, "start") + "~" + DateText(player->checkinDate, "end"));
}

void SignPop::Claim() {
    auto player = PlayerSession::Profile();
    // The button's look is renewed on a later frame, so the profile and the flag are checked again
    // at each press.
    if (!player || !CheckinOf(player.get()).active || claiming_) return;
    // One claim at a time; its reply or its end without one frees the button.
    claiming_ = true;
    engine::Ref<SignPop> self(this);
    OutsiderIO::GetCheckinRewardMsg(
        [self](std::shared_ptr<GetCheckinRewardRes> r) {
            if (self) self->claiming_ = false;
            // The day's reward is the profile's even when the pop-up went meanwhile.
            const std::optional<int> day = r && r->success ? TakeClaim(*r) : std::nullopt;
            if (!day) return;
            // Dust has no flight: its counter shows the new amount at once.
            MasterSeam::RefreshTopDust();
            if (self) self->Claimed(*day);
            else MasterSeam::RefreshTopCurrency();
        },
        player->id, [self] {
            if (self) self->claiming_ = false;
        });
}

std::optional<int> SignPop::TakeClaim(const GetCheckinRewardRes& r) {
    auto player = PlayerSession::Profile();
    if (!player) return std::nullopt;
    // Read before the reply is stored, because the update may move the record on from the day
    // being claimed. Tracking counts days from one, so index 0 is reported as 1.
    const int d = CheckinOf(player.get()).progress;
    // The day index is the server's: widened, its top value cannot wrap into a negative day.
    TrellumSDK::TrackLoginReward(static_cast<long long>(d) + 1);
    player->UpdatePlayerCheckinInfo(r);
    signRefresh = true;
    BattlePanelMarks::signMarkRefresh = true;
    return d;
}

void SignPop::Claimed(int d) {
    const auto& days = ShipOutsideDB::shipOutside.signRewards;
    engine::Transform* item = gridSign && d >= 0 && d < gridSign->transform().childCount()
                                  ? gridSign->transform().GetChild(d) : nullptr;
    bool flew = false;
    if (d >= 0 && static_cast<size_t>(d) < days.size() && item) {
        engine::Transform* icon = At(item, "SpriteIcon");
        const engine::Vector3 from = icon ? icon->position() : item->position();
        const SignReward& day = days[static_cast<size_t>(d)];
        if (day.gold > 0) MasterSeam::RollCurrencyFrom(true, from);
        if (day.gem > 0) MasterSeam::RollCurrencyFrom(false, from);
        // A day of dust alone starts no flight and so falls to the plain refresh below.
        flew = day.gold > 0 || day.gem > 0;
    } else {
        Outlog::Warn("sign-in: day " + std::to_string(d) + " is not in the reward table");
    }
    // Nothing flies in: the balances the reply set are shown at once.
    if (!flew) MasterSeam::RefreshTopCurrency();
    // Comes last, because Close destroys the object this method runs on.
    if (isShowByLogin) Close();
}

void SignPop::Close() { engine::Destroy(&gameObject()); }

void SignPop::OnDestroy() {
    MasterSeam::SwitchCamera(true);
    BattlePanelMarks::showSign = false;
    // The callback is moved out and the member emptied before the call, since a moved-from
    // function has no specified content. It then runs once at most, even if it leads back here.
    auto gone = std::move(gone_);
    gone_ = nullptr;
    if (gone) gone();
}

void RegisterSignPop(engine::ComponentRegistry& r) {
    if (!r.Has("SignPop")) r.Add<SignPop>("SignPop");
}
