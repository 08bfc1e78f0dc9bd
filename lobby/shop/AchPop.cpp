/*
 * Shows the achievements as a scrolling list and lets the player claim the reward of each stage
 * reached. Show builds one row for each table entry, and RefreshItemAch fills it from the player's
 * profile by way of StageOf, which turns the claimed stage count into tier, star, target and gems.
 * A press on a row runs Claim; its reply updates the profile and starts ClaimReward, which plays
 * the star effects and then refreshes the row with a counting progress bar. Rows are addressed by
 * table index throughout, so grid and table must keep the same order.
 */
#include "lobby/shop/AchPop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/AnalyticsReport.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/ProgressBar.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace {

using namespace shopui;

// Null when the path or the component is missing, which lets Collider and Alpha skip absent parts.
template <class T> T* On(engine::Transform* root, std::string_view path) {
    engine::Transform* t = At(root, path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

void Collider(engine::Transform* root, std::string_view path, bool on) {
    if (auto* c = On<widgets::BoxCollider>(root, path)) c->SetEnabled(on);
}

void Alpha(engine::Transform* root, std::string_view path, float a) {
    if (auto* w = On<widgets::Widget>(root, path)) w->SetAlpha(a);
}

const std::vector<AchievementInfo>& Table() { return ShipOutsideDB::shipOutside.achInfo; }

// Three stages make a tier and tiers stop at 2: s = 4 gives 1, s = 9 gives 2, and a negative s
// counts as 0.
int Tier(int s) { return std::min(2, std::max(0, s) / 3); }

std::string Translated(const std::string& key, const std::string& arg) {
    std::string text = UIServices::Translate(key);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
    return text;
}

}  // namespace

// Turns the number of claimed stages into the stage now being worked on. s = 4 is tier 1, star 1,
// so the target is condition[1][1]; s = 9 is complete and stays on tier 2, star 2, for its texts.
AchPop::Stage AchPop::StageOf(const AchievementInfo& info, int s) {
    Stage st;
    st.complete = s > 8;
    st.tier = Tier(s);
    st.star = st.complete ? 2 : std::max(0, s) % 3;
    size_t t = static_cast<size_t>(st.tier), i = static_cast<size_t>(st.star);
    if (t >= info.condition.size() || i >= info.condition[t].size()) {
        // Beyond the table: every stage it holds is claimed. The server has no
        // further stage to give, so the row reads as its last one, complete.
        st.complete = true;
        // Trailing tiers without stages are passed over. With tiers of 3 and 2 stages, s = 5 asks
        // for condition[1][2], which does not exist, so the row falls back to tier 1, star 1,
        // marked complete. With no stage at all, target and gem keep their defaults.
        size_t last = info.condition.size();
        while (last > 0 && info.condition[last - 1].empty()) --last;
        if (last == 0) return st;
        t = last - 1;
        i = info.condition[t].size() - 1;
        st.tier = std::min(static_cast<int>(t), 2);
        st.star = static_cast<int>(i);
    }
    st.target = info.condition[t][i];
    if (t < info.gem.size() && i < info.gem[t].size()) st.gem = info.gem[t][i];
    return st;
}

// Two types carry no stage number, and an unknown type gives an empty string, for which Claim
// sends no tracking.
std::string AchPop::TotalTrellumData(const std::string& type, int s) {
    const std::string n = std::to_string(s);
    if (type == "timely") return "FRIEND_IN_NEED_" + n;
    if (type == "steady") return "ROAD_TO_GLORY_" + n;
    if (type == "arms") return "ARMS_RACE_" + n;
    if (type == "ever") return "CONQUEROR_" + n;
    if (type == "trembling") return "INVINCIBLE_CAPTAIN_" + n;
    if (type == "combat") return "COMBAT_HERO_" + n;
    if (type == "team") return "TEAM_PLAYER";
    if (type == "written") return "WRITTEN_IN_HISTORY";
    return "";
}

AchPop* AchPop::Open(engine::Transform* parent, MasterControlBase* mc) {
    AchPop* pop = MakePop<AchPop>(TEMPLATE, parent);
    if (pop) pop->Show(mc);
    return pop;
}

// Finds a row by its place in the grid, not by its name. Null covers a missing list, an index out
// of range and a row without its SpriteBg.
engine::Transform* AchPop::Row(int index) const {
    engine::Transform* grid = scrollItemAch && scrollItemAch->transform().childCount() > 0
                                  ? scrollItemAch->transform().GetChild(0) : nullptr;
    return grid && index >= 0 && index < grid->childCount() ? At(grid->GetChild(index), "SpriteBg") : nullptr;
}

void AchPop::Show(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    StandInLog::Get().Add("AchPop::Show", "");
    ach_num = ARENA_LEVELS;
    ach_color = {engine::Color{0.792f, 0.271f, 0, 1}, engine::Color{0.753f, 0.753f, 0.753f, 1},
                 engine::Color{1, 0.694f, 0.035f, 1}};
    if (labelTitle) labelTitle->SetText("Achievements");
    engine::Transform* grid = scrollItemAch && scrollItemAch->transform().childCount() > 0
                                  ? scrollItemAch->transform().GetChild(0) : nullptr;
    for (size_t i = 0; i < Table().size() && grid; ++i) {
        engine::GameObject* row = ResourceLoader::CreateAndInitObject(ITEM, grid);
        if (!row) continue;
        row->name = std::to_string(i);
        // Hidden, not left out: Row counts children, so a missing one would shift every later
        // index.
        if (i == BINDING_INDEX) row->SetActive(false);
    }
    Relayout(grid);
    for (size_t i = 0; i < Table().size(); ++i) RefreshItemAch(static_cast<int>(i), false);
    StartCoroutine(ResetScroll());
    // The handlers hold a Ref, since a click may arrive after the popup has been destroyed.
    engine::Ref<AchPop> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    if (btnDisable) BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), close, "");
    if (btnClose) BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), ENABLED_COLOR, close, "ClickBtn");
    PopAnimation();
    // Undone in OnDestroy, so the camera comes back however the popup is removed, not through
    // Close alone.
    MasterSeam::SwitchCamera(false);
}

engine::Routine AchPop::ResetScroll() {
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (scrollItemAch) scrollItemAch->ResetPosition();
}

// The plain form draws the whole row at once. The animated form follows ClaimReward, which has
// just drawn the stars, so it leaves them and AchUp alone and lets the progress bar count up.
void AchPop::RefreshItemAch(int index, bool animated) {
    engine::Transform* bg = Row(index);
    auto player = PlayerSession::Profile();
    if (!bg || !player || index < 0 || static_cast<size_t>(index) >= Table().size()) return;
    const AchievementInfo& info = Table()[static_cast<size_t>(index)];
    const auto [counter, s] = player->DealSelectAch(info.type);
    const Stage st = StageOf(info, s);
    Text(bg, "TableName/LabelAchName", info.name);
    if (!OneClaimRow(index) && static_cast<size_t>(st.tier) < ach_num.size()) Text(bg, "TableName/LabelStage", ach_num[static_cast<size_t>(st.tier)]);
    else Raw(bg, "TableName/LabelStage", "");
    Relayout(At(bg, "TableName"));
    if (!animated) {
        // Complete before the table's third tier: that tier's stars, all lit;
        // the binding's and the legion's rows in the gold their claim lit them in.
        if (st.complete && s <= 8) LightStars(bg, OneClaimRow(index) ? 2 : st.tier, 3);
        else ShowStar(bg, s);
        Shown(bg, "AchUp", false);
    }
    if (static_cast<size_t>(st.tier) < info.info.size())
        Raw(bg, "LabelAchInfo", Translated(info.info[static_cast<size_t>(st.tier)], std::to_string(st.target)));
    if (st.complete) {
        Shown(bg, "ItemUnfinished", false);
        Text(bg, "ItemFinished/LabelFinish", "Achievement complete!");
        Shown(bg, "ItemFinished", true);
        return;
    }
    engine::Transform* item = At(bg, "ItemUnfinished");
    Text(item, "BtnAch/LabelBN", "Claim");
    engine::Ref<AchPop> self(this);
    if (engine::Transform* btn = At(item, "BtnAch"))
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()),
                               [self, index] {
                                   if (self) self->Claim(index);
                               },
                               "ClickBtn", "_p");
    Text(item, "LabelReward", "Reward:");
    Raw(item, "LabelGem", "x" + std::to_string(st.gem));
    Shown(bg, "ItemUnfinished", true);
    Shown(bg, "ItemFinished", false);
    // A row is refreshed again after a claim, so both parts are put in a known state here; they
    // are swapped further on if the target is met.
    Shown(item, "ProgressAch", true);
    Shown(item, "BtnAch", false);
    if (animated) {
        StartCoroutine(ShowProgressAniamtion(index, counter, st.target));
        return;
    }
    // A target of 0 is reached at once (and divides nothing).
    if (st.target > 0 && static_cast<float>(counter) / static_cast<float>(st.target) < 1) {
        // A count below zero (a broken reply) is none yet.
        const int shown = std::max(counter, 0);
        if (auto* bar = On<widgets::ProgressBar>(item, "ProgressAch")) bar->SetValue(static_cast<float>(shown) / static_cast<float>(st.target));
        Raw(item, "ProgressAch/LabelUp", std::to_string(shown) + "/" + std::to_string(st.target));
    } else {
        Shown(item, "ProgressAch", false);
        Shown(item, "BtnAch", true);
        Collider(item, "BtnAch", true);
    }
}

// s = 3 shows tier 1 with no star lit, s = 5 tier 1 with two, s = 9 tier 2 with all three.
void AchPop::ShowStar(engine::Transform* bg, int s) { LightStars(bg, Tier(s), s > 8 ? 3 : std::max(0, s) % 3); }

void AchPop::LightStars(engine::Transform* bg, int tier, int lit) {
    const std::string t = std::to_string(tier);
    SpriteName(bg, "SpriteStarBg", "glory_ach_star_bg_" + t);
    engine::Transform* stars = At(bg, "ItemStar");
    for (int i = 0; stars && i < stars->childCount(); ++i)
        SpriteName(stars->GetChild(i), "", i < lit ? "glory_ach_star_" + t : "glory_ach_star_no");
}

// Sends the claim and returns; the row changes only once a successful reply comes. Until the
// request ends, claiming_ blocks a second claim on any row.
void AchPop::Claim(int index) {
    auto player = PlayerSession::Profile();
    if (!player || index < 0 || static_cast<size_t>(index) >= Table().size()) return;
    const std::string type = Table()[static_cast<size_t>(index)].type;
    if (claiming_) return;
    // One claim at a time; its reply or its end without one frees the buttons.
    claiming_ = true;
    engine::Ref<AchPop> self(this);
    OutsiderIO::AchievementMsg(
        [self, index, type](std::shared_ptr<AchievementRes> r) {
            // The popup may be gone by now, so it is tested before each use, while the profile,
            // the reports and the mark are updated either way.
            if (self) self->claiming_ = false;
            auto p = PlayerSession::Profile();
            if (!r || !r->success || !p) return;
            // The reward is measured around the update: 100 gems before and 120 after are reported
            // as 20.
            const int gemBefore = p->gem;
            p->UpdateAchievements(*r);
            const int reward = p->gem - gemBefore;
            AnalyticsReport::RewardRecord(reward, AnalyticsReport::REWARD_BY_ACHIEVEMENT);
            AnalyticsReport::PlayerAchievementRecord(p->id, p->name, gemBefore, reward, index);
            const std::string track = TotalTrellumData(type, p->DealSelectAch(type).stage);
            if (!track.empty()) TrellumSDK::TrackAchievement(track);
            BattlePanelMarks::achMarkRefresh = true;
            if (self) self->StartCoroutine(self->ClaimReward(index));
        },
        player->id, index, type, [self] {
            if (self) self->claiming_ = false;
        });
}

// Plays the claim in order: button off, gems rolling, star or special effect, then the refreshed
// row. The profile is already updated, so the stage read here includes the one just claimed.
engine::Routine AchPop::ClaimReward(int index) {
    engine::Transform* bg = Row(index);
    auto player = PlayerSession::Profile();
    if (!bg || !player) co_return;
    engine::Transform* item = At(bg, "ItemUnfinished");
    Collider(item, "BtnAch", false);
    if (engine::Transform* btn = At(item, "BtnAch")) widgets::TweenAlpha::Begin(&btn->gameObject(), 0.3f, 0);
    engine::Transform* gem = At(item, "SpriteGem");
    MasterSeam::RollCurrencyFrom(false, gem ? gem->position() : bg->position());
    const AchievementInfo& info = Table()[static_cast<size_t>(index)];
    const int s = player->DealSelectAch(info.type).stage;
    // The table's last stage: its third star flies in and no tier follows.
    if (!OneClaimRow(index)) co_await ShowStarAniamtion(bg, s, StageOf(info, s).complete);
    else co_await ShowSpecialAnimation(bg);
    Shown(item, "BtnAch", false);
    // The fade left the button at alpha 0. It is restored while hidden, so the next stage's button
    // can be seen.
    Alpha(item, "BtnAch", 1);
    RefreshItemAch(index, true);
}

// s already counts the claimed stage, so the new star is at index (s - 1) % 3. s = 5 drops star 1
// into tier 1; s = 3 drops star 2 into tier 0, then fades the stars and changes the background to
// tier 1.
engine::Routine AchPop::ShowStarAniamtion(engine::Transform* bg, int s, bool last) {
    engine::Transform* stars = At(bg, "ItemStar");
    auto flyIn = [stars](int at, int tier) {
        if (!stars || at < 0 || at >= stars->childCount()) return;
        engine::Transform* star = stars->GetChild(at);
        SpriteName(star, "", "glory_ach_star_" + std::to_string(tier));
        star->SetLocalScale({3, 3, 1});
        Alpha(star, "", 0);
        if (auto* t = widgets::TweenScale::Begin(&star->gameObject(), 0.5f, {1, 1, 1})) t->method = widgets::TweenMethod::BounceOut;
        widgets::TweenAlpha::Begin(&star->gameObject(), 0.5f, 1);
    };
    if (s % 3 > 0) {
        Shown(bg, "AchUp", false);
        flyIn(s % 3 - 1, Tier(s));
        // A tier shorter than three stages ends here: its other stars come with
        // this one, as a complete row shows them.
        for (int i = s % 3; last && stars && i < stars->childCount(); ++i) flyIn(i, Tier(s));
        co_await engine::WaitForSeconds(0.5f);
        co_return;
    }
    // s % 3 is 0 here, so the star belongs to the tier just finished, Tier(s - 1), and not to
    // Tier(s).
    flyIn(2, Tier(s - 1));
    co_await engine::WaitForSeconds(0.5f);
    if (s > 8 || last) co_return;
    if (auto* glow = On<widgets::Widget>(bg, "AchUp/flashglow"))
        if (static_cast<size_t>(Tier(s)) < ach_color.size()) glow->color = ach_color[static_cast<size_t>(Tier(s))];
    // Off for a frame first, so it is switched on anew even if an earlier claim left it shown.
    Shown(bg, "AchUp", false);
    co_await engine::NextFrame{};
    Shown(bg, "AchUp", true);
    // The old stars only fade out; flyIn brings each back with the new tier's sprite when its
    // stage is claimed.
    for (int i = 0; stars && i < stars->childCount(); ++i) widgets::TweenAlpha::Begin(&stars->GetChild(i)->gameObject(), 0.3f, 0);
    co_await engine::WaitForSeconds(0.1f);
    SpriteName(bg, "SpriteStarBg", "glory_ach_star_bg_" + std::to_string(Tier(s)));
}

// One-claim rows have no stars to earn singly, so all of them take the tier 2 sprite at once while
// ShowSpecial fades out.
engine::Routine AchPop::ShowSpecialAnimation(engine::Transform* bg) {
    if (auto* glow = On<widgets::Widget>(bg, "AchUp/flashglow"))
        if (ach_color.size() > 2) glow->color = ach_color[2];
    Shown(bg, "AchUp", false);
    co_await engine::NextFrame{};
    Shown(bg, "AchUp", true);
    SpriteName(bg, "SpriteStarBg", "glory_ach_star_bg_2");
    engine::Transform* stars = At(bg, "ItemStar");
    for (int i = 0; stars && i < stars->childCount(); ++i) SpriteName(stars->GetChild(i), "", "glory_ach_star_2");
    if (engine::Transform* special = At(bg, "ShowSpecial"))
        if (auto* t = widgets::TweenAlpha::Begin(&special->gameObject(), 0.5f, 0)) t->method = widgets::TweenMethod::EaseOut;
    co_await engine::WaitForSeconds(0.5f);
}

// Counts from 0 up to the lesser of n and m. With n = 7 and m = 10 it stops at 7/10 and keeps the
// bar; with n = 12 it stops at 10 and the button replaces the bar. An m of 0 shows the button on
// the first pass.
engine::Routine AchPop::ShowProgressAniamtion(int index, int n, int m) {
    engine::Transform* bg = Row(index);
    engine::Transform* item = At(bg, "ItemUnfinished");
    Shown(item, "ProgressAch", false);
    co_await engine::WaitForSeconds(1.0f);
    Shown(item, "ProgressAch", true);
    auto* bar = On<widgets::ProgressBar>(item, "ProgressAch");
    if (bar) bar->SetValue(0);
    Raw(item, "ProgressAch/LabelUp", "0/" + std::to_string(m));
    float c = 0, v = 0;
    while (true) {
        if (c >= static_cast<float>(n) || c >= static_cast<float>(m)) {
            if (c >= static_cast<float>(m)) {
                Shown(item, "ProgressAch", false);
                Shown(item, "BtnAch", true);
                // ClaimReward turned this collider off, so a next stage already reached must turn
                // it on again to be claimable.
                Collider(item, "BtnAch", true);
            }
            co_return;
        }
        // Rounded up, so every frame moves.
        c = std::min(std::ceil(engine::Mathf::SmoothDamp(c, static_cast<float>(n), v, 0.6f, engine::Time::deltaTime())), static_cast<float>(m));
        if (bar && m > 0) bar->SetValue(c / static_cast<float>(m));
        Raw(item, "ProgressAch/LabelUp", std::to_string(static_cast<int>(c)) + "/" + std::to_string(m));
        co_await engine::NextFrame{};
    }
}

void AchPop::Close() { engine::Destroy(&gameObject()); }

void AchPop::OnDestroy() { MasterSeam::SwitchCamera(true); }

void RegisterAchPop(engine::ComponentRegistry& r) {
    // The test lets this be called again without adding the name twice.
    if (!r.Has("AchPop")) r.Add<AchPop>("AchPop");
}
