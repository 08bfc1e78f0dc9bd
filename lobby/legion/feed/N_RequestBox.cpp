/*
 * Shows one part request in the feed and turns taps on it into donations. Init binds the card to
 * its RequestMsg, fills the fixed look and wires the triggers; from then on each N_FixedUpdate
 * runs Refresh, which works out donateRef from the profile, the day's data and the record's
 * counts. DonateRequest reads that code: 0 adds a tap to donateCount, the others show a hint.
 * Refresh later closes the batch and hands it to SendBatch, whose reply updates the profile and
 * the shared receive counts, so the next Refresh draws the result.
 */
#include "lobby/legion/feed/N_RequestBox.h"
#include "lobby/legion/feed/FeedText.h"

#include <algorithm>
#include <cctype>

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/BasePanel.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"

namespace {
// Points into the shared arenaDonate table, so the row is not owned by the caller. An arena
// outside the table gives null, which RowAt turns into 0.
const std::vector<int>* DonateRow(int arena) {
    const auto& rows = ShipOutsideDB::shipOutside.arenaDonate;
    if (arena < 0 || arena >= static_cast<int>(rows.size())) return nullptr;
    return &rows[arena];
}
// A missing row or column reads as 0. CheckDaily takes that as no budget, and as maxDonate it
// leaves nothing to give, so an unknown arena blocks donating without a special case.
int RowAt(int arena, int i) {
    const std::vector<int>* r = DonateRow(arena);
    return r && i >= 0 && i < static_cast<int>(r->size()) ? (*r)[i] : 0;
}
using feed_text::SetKey;
using feed_text::SetRaw;
struct DailyView {
    int donates = 0;
    int64_t donateTs = 0, refreshTs = 0;
};
// Reads the day's counters from the raw JSON kept in the profile. With no daily data, or a key
// that is absent or not a number, the value is 0: nothing donated and no cooldown running.
DailyView ReadDaily(const Player& p) {
    DailyView d;
    if (!p.daily || !p.daily->raw.is_object()) return d;
    const auto& raw = p.daily->raw;
    auto num = [&](const char* k) -> int64_t {
        auto it = raw.find(k);
        return it != raw.end() && it->is_number() ? it->get<int64_t>() : 0;
    };
    d.donates = static_cast<int>(num("donates"));
    d.donateTs = num("donateTs");
    d.refreshTs = num("refreshTs");
    return d;
}
}  // namespace

void N_RequestBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// The day's budget is 30 times the arena's first column. With a base of 10 that is 300: at 295
// donated, a part costing 10 gives 4 because 5 are left, while one costing 1 gives 0. A used-up
// budget is reported before a cooldown, and a donateTs equal to the current time counts as passed.
int N_RequestBox::CheckDaily(int arena, int donates, int64_t donateTs, int cost) {
    const int base = RowAt(arena, 0);
    if (base < 1) return 1;
    if (donates >= base * 30) return 1;
    if (donateTs > GameTime::getTime()) return 2;
    if (base * 30 - donates < cost) return 4;
    return 0;
}

// Returns 0 without a profile and for a ship or slot outside the dock, so callers can pass the
// record's indices unchecked.
int N_RequestBox::Stock(int ship, int slot) {
    auto me = PlayerSession::Profile();
    if (!me) return 0;
    const Dock* dock = &me->dock;
    if (ship < 0 || ship >= static_cast<int>(dock->ships.size())) return 0;
    const auto& mods = dock->ships[ship].modules;
    return slot >= 0 && slot < static_cast<int>(mods.size()) ? mods[slot] : 0;
}

// Runs after the base Init, which takes onRemove. If the record is not a RequestMsg, rmsg stays
// null and the steps skip Refresh.
void N_RequestBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    rmsg = std::dynamic_pointer_cast<RequestMsg>(msg);
    if (!rmsg) return;
    // Refresh and the donation reply read receive without a null test, so it has to exist from
    // here on.
    if (!rmsg->receive) rmsg->receive = std::make_shared<DonateReceive>();
    shipId = rmsg->shipId;
    partIndex = rmsg->index;
    auto me = PlayerSession::Profile();
    const bool own = me && me->id == rmsg->id;
    if (widgets::Label* n = nameLabel.get()) {
        if (own) {
            n->color = {1, 1, 1, 1};
            SetKey(n, "You");
        } else {
            feed_text::SetPlain(n, rmsg->name);  // a player's name, as entered
        }
    }
    if (widgets::EventTrigger* t = nameTrigger.get()) {
        // The id is captured by value, so this handler needs neither the card nor the record.
        std::string who = rmsg->id;
        t->onClick = {[who] {
            if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Player, who);
        }};
    }
    // The ship index comes from the record and is checked against the table. An unknown ship
    // leaves the icons, the names and partQuality as they are.
    const auto& bases = ShipOutsideDB::shipOutside.shipsBase;
    if (shipId >= 0 && shipId < static_cast<int>(bases.size())) {
        const ShipBase& b = bases[shipId];
        partQuality = b.quality;
        std::string upper = b.name;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values. The upper-case name serves both the sprite name, where a ship Abc with part 2
        // gives ship_ABC_2, and the text key of the ship label.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (partIcon.get()) partIcon->spriteName = "ship_" + upper + "_" + std::to_string(partIndex);
        const std::string q = std::to_string(partQuality);
        if (partBgRect.get()) partBgRect->spriteName = "shop_part_bg_rect_" + q;
        if (partBgCircle.get()) partBgCircle->spriteName = "shop_part_bg_circle_" + q;
        if (partStar.get()) partStar->spriteName = "logo_star_" + q;
        if (widgets::Sprite* icon = shipIcon.get()) {
            const auto& cats = ShipOutsideDB::shipOutside.shipsCategory;
            if (b.category >= 0 && b.category < static_cast<int>(cats.size()))
                icon->spriteName = cats[static_cast<std::size_t>(b.category)].img;
            icon->transform().SetLocalPosition({40, partQuality <= 0 ? -45.f : -37.f, 0});
        }
        SetKey(shipNameLabel.get(), upper);
        if (partIndex >= 0 && partIndex < static_cast<int>(b.part.size())) SetKey(partNameLabel.get(), b.part[partIndex]);
    }
    curMax = rmsg->max;
    // Starting values until the first Refresh fills in the real counts; the button likewise starts
    // grey until donateRef has been worked out.
    SetRaw(receivedLabel.get(), "0/ " + std::to_string(curMax));
    if (receivedBar.get()) receivedBar->SetValue(0);
    SetRaw(ownDonatedLabel.get(), "");
    SetRaw(ownStockLabel.get(), BasePanel::DonateShipPropInfoNew(shipId, partIndex));
    if (donateBtn.get()) donateBtn->isGrey = true;
    if (widgets::EventTrigger* t = donateTrigger.get()) {
        // The handler looks the card up through the Ref at each click and does nothing when it is
        // gone.
        engine::Ref<N_RequestBox> self(this);
        t->onPress.clear();
        t->onRelease.clear();
        t->onClick = {[self] {
            if (N_RequestBox* b = self.get()) b->DonateRequest();
        }};
    }
    if (widgets::EventTrigger* t = infoTrigger.get()) {
        engine::Ref<N_RequestBox> self(this);
        t->onClick = {[self] {
            if (N_RequestBox* b = self.get()) b->ShowInformation();
        }};
    }
    if (hintDiag) hintDiag->SetActive(false);
    // The per-request cap has two columns: quality 0 reads the first, quality 1 and above the
    // second. Without a profile the arena is -1 and the cap becomes 0.
    maxDonate = RowAt(me ? me->arena : -1, std::clamp(partQuality, 0, 1));
}

namespace {
// True in the frame where the mouse button or a touch goes down. Update asks in between the steps,
// N_FixedUpdate at the step itself.
bool PressBegan() {
    if (engine::Input::GetMouseButtonDown(0)) return true;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}
}  // namespace

void N_RequestBox::Update() {
    // Steps come every 0.1 s: a quick tap can go down and up between two of them.
    if (InformationShown() && PressBegan()) pressedWhileShown_ = true;
}

void N_RequestBox::N_FixedUpdate() {
    // A finger that went down since the last step closes the dialog, wherever it is.
    bool pressing = engine::Input::GetMouseButton(0);
    // Three sources make a new press: one seen right now, one Update noted since the last step, or
    // a finger down now that was up at the last step. A finger merely held across steps does not
    // count, so the dialog is not closed by it.
    const bool began = PressBegan() || pressedWhileShown_;
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) pressing = true;
    if ((began || (pressing && !pressedAtStep_)) && InformationShown()) hintDiag->SetActive(false);
    pressedAtStep_ = pressing;
    pressedWhileShown_ = false;
    if (rmsg) Refresh();
}

bool N_RequestBox::InformationShown() const { return hintDiag && hintDiag->activeSelf(); }

void N_RequestBox::ShowInformation() {
    if (!hintDiag || InformationShown()) return;
    hintDiag->SetActive(true);
    FillInformation();
}

// Also called from Refresh while the dialog is open, which keeps the used budget and the reset
// time current.
void N_RequestBox::FillInformation() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    const DailyView daily = ReadDaily(*me);
    SetRaw(hintUsedLabel.get(),
           std::to_string(std::max(daily.donates, 0)) + "/" + std::to_string(RowAt(me->arena, 0) * 30));
    // While the day's data is being fetched again, the reset time is not known.
    SetRaw(hintResetLabel.get(), ShopPanelMarks::isLoading ? std::string() : OutsiderValue::TimeNextFormat(daily.refreshTs));
}

// Needs rmsg, which N_FixedUpdate checks. The order matters: donateRef is settled first, then a
// waiting batch is closed, then the counts are drawn.
void N_RequestBox::Refresh() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    const DailyView daily = ReadDaily(*me);
    const int stock = Stock(shipId, partIndex);
    const int left = maxDonate - rmsg->receive->donate;
    // A part of quality 0 costs 1 of the daily budget, any other quality 10.
    const int budget = CheckDaily(me->arena, daily.donates, daily.donateTs, partQuality == 0 ? 1 : 10);
    if (InformationShown()) FillInformation();
    if (rmsg->destory) {
        if (donateBtn.get()) donateBtn->gameObject().SetActive(false);
        SetKey(closeLabel.get(), "Out of date");
    } else {
        if (donateBtn.get()) donateBtn->gameObject().SetActive(true);
        SetRaw(closeLabel.get(), "");
        const bool own = me->id == rmsg->id;
        // Codes: 0 may donate, 1 own request, 2 cap for this request reached, 3 none in stock, 4
        // daily budget used up, 5 cooldown, 7 too little budget left for this part. Ownership goes
        // before the budget, so the player's own card shows no countdown.
        if (!own && left > 0 && stock > 0 && budget == 0) {
            donateRef = 0;
        } else if (own) {
            donateRef = 1;
        } else {
            switch (budget) {
                // Reached with a fitting budget only when the cap or the stock is the obstacle, so
                // a positive left means the stock is empty.
                case 0: donateRef = left <= 0 ? 2 : 3; break;
                case 1: donateRef = 4; break;
                case 2: donateRef = 5; break;
                default: donateRef = 7; break;
            }
        }
        if (donateBtn.get()) donateBtn->isGrey = donateRef != 0;
        const bool countdown = donateRef == 4 || donateRef == 5;
        if (ownStock.get()) ownStock->SetActive(!countdown);
        if (donateRef == 4) {
            SetKey(countdownCaption.get(), "Resets in:");
            SetRaw(countdownLabel.get(), OutsiderValue::TimeNextFormat(daily.refreshTs));
        } else if (donateRef == 5) {
            SetKey(countdownCaption.get(), "Donation cooldown:");
            SetRaw(countdownLabel.get(), OutsiderValue::TimeNextFormat(daily.donateTs));
        } else {
            SetRaw(countdownCaption.get(), "");
            SetRaw(countdownLabel.get(), "");
            // What the player holds of the part, against what its next level asks.
            SetRaw(ownStockLabel.get(), BasePanel::DonateShipPropInfoNew(shipId, partIndex));
        }
    }
    SetRaw(RefNum.get(), std::to_string(donateRef));
    if (donateCount > 0) {
        // A batch may not exceed what the request still lacks, what the cap leaves or what is in
        // stock. With 6 lacking, 4 left and 9 in stock the limit is 4, so the fourth tap sends at
        // once; two taps wait until half a second has passed since the second.
        const int limit = std::min({rmsg->receive->count, left, stock});
        if (donateCount >= limit || engine::Time::time() - lastDonateTime >= BATCH_SECONDS) {
            // With a limit of 0 the gathered taps are dropped unsent; otherwise taps beyond the
            // limit are cut off.
            if (limit > 0) SendBatch(std::min(donateCount, limit));
            donateCount = 0;
            lastDonateTime = 0;
        }
    }
    SetRaw(ownDonatedLabel.get(), rmsg->receive->donate > 0 ? "x" + std::to_string(rmsg->receive->donate) : "");
    // The record's count is what is still wanted: a maximum of 10 with count 7 shows 3/10 and
    // fills the bar to 0.3. A maximum of 0 is kept out of the division and gives an empty bar.
    const int got = curMax - rmsg->receive->count;
    SetRaw(receivedLabel.get(), std::to_string(got) + "/" + std::to_string(curMax));
    if (receivedBar.get())
        receivedBar->SetValue(curMax > 0 ? std::clamp(static_cast<float>(got) / static_cast<float>(curMax), 0.f, 1.f) : 0.f);
}

// A tap sends nothing itself. It raises the count and restarts the half-second wait; the next
// Refresh decides when the batch goes.
void N_RequestBox::DonateRequest() {
    UIServices::PlayOE("ClickBtn");
    switch (donateRef) {
        case 0:
            lastDonateTime = engine::Time::time();
            ++donateCount;
            return;
        case 1: return ClanWindowMag::ShowHint("You can't donate parts to yourself");
        case 2: return ClanWindowMag::ShowHint("You can only donate {0} parts", {std::to_string(rmsg->receive->donate)});
        case 3: return ClanWindowMag::ShowHint("Not enough parts to donate");
        case 4: return ClanWindowMag::ShowHint("Your donated resource is full.");
        case 5: return ClanWindowMag::ShowHint("New member can't donate part");
        case 7: return ClanWindowMag::ShowHint("You can only donate common part");
        default: return;
    }
}

void N_RequestBox::SendBatch(int count) {
    auto me = PlayerSession::Profile();
    if (!me) return;
    // The reply holds the record rather than the card, so the new counts arrive even when the card
    // has been removed meanwhile.
    std::shared_ptr<RequestMsg> request = rmsg;
    OutsiderIO::DonateStuffMsg(
        [request](std::shared_ptr<ResponsePackage> p) {
            // The profile is fetched again because the reply comes later than the request.
            auto me = PlayerSession::Profile();
            if (!p || !me) return;
            const auto& d = p->data;
            // The parts of the profile are taken over before the result is looked at, so a reply
            // without a usable result still updates the daily data, dock, gold and statistic it
            // carries.
            if (auto it = d.find("daily"); it != d.end() && it->is_object()) {
                if (!me->daily) me->daily = ResultDaily{};
                me->daily->raw = nlohmann::json::parse(it->dump());
            }
            if (auto it = d.find("dock"); it != d.end())
                if (auto dock = kh_record::ParseRecord<Dock>(*it)) me->ModuleChanged(dock);
            if (auto it = d.find("gold"); it != d.end() && it->is_number_integer()) {
                me->SetGold(it->get<int>());
                MasterSeam::RefreshTopCurrency();
            }
            if (auto it = d.find("statistic"); it != d.end() && it->is_object())
                me->SetStatistic(kh_record::ParseRecord<Statistic>(*it), nullptr);
            auto res = d.find("result");
            if (res == d.end() || !res->is_object() || !res->contains("success")) return;
            // A success value that is not a boolean counts as a failure. The counts below are
            // still read after the hint.
            if (!(*res)["success"].is_boolean() || !(*res)["success"].get<bool>())
                ClanWindowMag::ShowHint("Donation failed");
            // Counts the result lacks stay as they were (a failed donation has none).
            auto num = [&](const char* k) -> std::optional<int64_t> {
                auto it = res->find(k);
                if (it == res->end() || !it->is_number_integer()) return std::nullopt;
                return it->get<int64_t>();
            };
            DonateReceive& r = *request->receive;
            if (auto v = num("donateCount")) r.donate = static_cast<int>(*v);
            if (auto v = num("requestCount")) r.count = static_cast<int>(*v);
            // The stamp is written in either case; game time stands in when the result has none.
            r.ts = num("ts").value_or(GameTime::getTime());
        },
        me->id, request->id, shipId, partIndex, count,
        // Ended without a reply: nothing was settled, the card stays as it was.
        // A failed or unreadable reply has its dialog already; a refusal says so here.
        [](const LobbyEnd& end) {
            if (end.kind == LobbyEnd::Kind::Refused) ClanWindowMag::ShowHint("Donation failed");
        });
}
