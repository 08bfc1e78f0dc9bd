/*
 * Lays out a horizontal road of arenas and runs the claim of its part rewards. Show dresses the
 * window, then InitItemArenaIcon places the icons and has AddReward hang a map or part on them.
 * AddReward also notes the ships in rewardShip, which AddShipFrame reads, so the frames can only
 * come after that loop. A press on a claim button goes through Claim to the server; a successful
 * reply updates the profile and starts Collect, which redraws the parts. What a step shows is
 * derived from the profile's statistic, not stored in the pop-up.
 */
#include "lobby/shop/LeagueRewardPop.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Scene.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "widgets/EventTrigger.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

using namespace shopui;

// Decodes the statistic anew on each call, so a caller sees what the last reply wrote into the
// profile. Without a JSON object there the value-initialised record is returned.
Statistic StatOf(const Player& p) {
    Statistic st{};
    if (p.statistic.is_object()) kh_record::ReadRecord(p.statistic, st);
    return st;
}

// The position in the result is the arena number used by the functions below: entry i is the
// trophy threshold of row i of the arena table.
std::vector<int> Thresholds() {
    std::vector<int> t;
    for (const ArenaProperty& a : ShipOutsideDB::shipOutside.arenaInfo) t.push_back(a.arena);
    return t;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7f may be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "3,1": ship 3, part 1; null when the text is not two indices of the ship table.
std::optional<std::pair<int, int>> PartOf(const std::string& desc) {
    const auto comma = desc.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto number = [](const std::string& t) -> std::optional<int> {
        // Digits only, and at most six of them: no sign can slip through and std::stoi cannot
        // overflow. A text such as "3,1,2" fails here, because its second piece is "1,2".
        if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoi(t);
    };
    const auto s = number(desc.substr(0, comma)), p = number(desc.substr(comma + 1));
    const auto& ships = ShipOutsideDB::shipOutside.shipsBase;
    // The ship index is checked before it is used to reach that ship's part list; the order of
    // these tests matters.
    if (!s || !p || static_cast<size_t>(*s) >= ships.size() || static_cast<size_t>(*p) >= ships[static_cast<size_t>(*s)].part.size())
        return std::nullopt;
    return std::make_pair(*s, *p);
}

// Changes the width only and keeps the widget's height; a fraction of a unit is cut off by the
// cast.
void Width(engine::Transform* t, float w) {
    if (auto* wd = t ? t->gameObject().GetComponent<widgets::Widget>() : nullptr) wd->SetDimensions(static_cast<int>(w), wd->height);
}

void PlaceX(engine::Transform* t, float x) {
    if (!t) return;
    engine::Vector3 at = t->localPosition();
    at.x = x;
    t->SetLocalPosition(at);
}

}  // namespace

// Gives each gap between two arenas the same share of the bar, 1/(n-1), and adds the earned part
// of the current gap. With thresholds 0, 100, 300, arena 1 and score 200 it is 1/2 + 100/(2 * 200)
// = 0.75. The result is not clamped: a score past the next threshold runs on beyond that gap, so a
// caller that needs 0 to 1 must clamp.
float LeagueRewardPop::ShowRewardProgress(int arena, int score, const std::vector<int>& th) {
    const int n = static_cast<int>(th.size());
    // The last arena counts as a full bar. This return also guarantees that the entry at arena + 1
    // exists below.
    if (n <= 1 || arena >= n - 1) return 1;
    if (arena < 0) return 0;
    const float c = static_cast<float>(th[static_cast<size_t>(arena)]), c2 = static_cast<float>(th[static_cast<size_t>(arena) + 1]);
    const float within = c2 > c ? (static_cast<float>(score) - c) / (static_cast<float>(n - 1) * (c2 - c)) : 0;
    return within + static_cast<float>(arena) / static_cast<float>(n - 1);
}

// Returns 0 for the first three steps, so the road stays at its start there, and 1 from the last
// step on. In between it is k/(n-1) plus the earned part of the gap; with a reward waiting that
// part is 0, so the view aims at the step itself. With 11 arenas and a reward at step 5 the result
// is 0.5.
float LeagueRewardPop::ShowScrollProgress(int k, bool hasReward, int score, const std::vector<int>& th) {
    const int n = static_cast<int>(th.size());
    if (k < 3) return 0;
    // Together with the test above, this keeps k and k + 1 inside the table, also for a negative k
    // or a very short table.
    if (k >= n - 1) return 1;
    const float c = static_cast<float>(th[static_cast<size_t>(k)]), c2 = static_cast<float>(th[static_cast<size_t>(k) + 1]);
    const float x = hasReward ? c : static_cast<float>(score);
    const float within = c2 > c ? (x - c) / (static_cast<float>(n - 1) * (c2 - c)) : 0;
    return static_cast<float>(k) / static_cast<float>(n - 1) + within;
}

LeagueRewardPop* LeagueRewardPop::Open(engine::Transform* parent, MasterControlBase* mc) {
    LeagueRewardPop* pop = MakePop<LeagueRewardPop>(TEMPLATE, parent);
    if (pop) pop->Show(mc);
    return pop;
}

void LeagueRewardPop::Show(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    StandInLog::Get().Add("LeagueRewardPop::Show", "");
    // AddReward appends to this list, so ships from an earlier Show must go first.
    rewardShip.clear();
    ship_choose_colors = {widgets::Rgba(24, 128, 209), widgets::Rgba(154, 25, 244), widgets::Rgba(228, 106, 32)};
    // These two objects are patterns to copy. They are scaled to nothing instead of being switched
    // off, and AddReward sets each copy back to scale 1.
    for (engine::GameObject* t : {itemRewardPart.get(), itemRewardMap.get()})
        if (t) t->transform().SetLocalScale({0, 0, 0});
    // Hidden in the pattern before InitItemArenaIcon copies it, so the copies begin without the
    // collecting animation.
    if (itemRewardPart) Shown(&itemRewardPart->transform(), "AnimationCollect", false);
    if (labelTitle) labelTitle->SetText("TROPHY ROAD");
    if (labelDesc) labelDesc->SetText("trophy road des");
    InitItemArenaIcon();
    // The handler holds an engine reference, not a bare this, and tests it, so a press that
    // arrives after the pop-up is destroyed does nothing.
    engine::Ref<LeagueRewardPop> self(this);
    if (btnClose)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()),
                           [self] {
                               if (self) self->Close();
                           },
                           "ClickBtn", true, "_p");
    PopAnimation();
}

void LeagueRewardPop::InitItemArenaIcon() {
    auto player = PlayerSession::Profile();
    if (!player) return;
    const std::vector<int> th = Thresholds();
    const int n = static_cast<int>(th.size());
    if (progressReward) {
        engine::Transform* bar = &progressReward->transform();
        // The bar's x is half its length: 11 arenas give a length of 4300 and an x of 2150, so a
        // bar centred on its position runs from the first icon at 0 to the last at 4300.
        PlaceX(bar, (static_cast<float>(n) * STEP_WIDTH - STEP_WIDTH) / 2);
        for (int c = 0; c < 2 && c < bar->childCount(); ++c) Width(bar->GetChild(c), static_cast<float>(std::max(0, n - 1)) * STEP_WIDTH);
    }
    const auto& rewards = ShipOutsideDB::shipOutside.trophyRewards;
    engine::Transform* icons = itemArenaIcon ? &itemArenaIcon->transform() : nullptr;
    for (int i = 0; icons && i < icons->childCount(); ++i) {
        engine::Transform* icon = icons->GetChild(i);
        // The template holds more steps than some tables have arenas: those stay hidden.
        icon->gameObject().SetActive(i < n);
        if (i >= n) continue;
        SetArenaImage(icon->gameObject().GetComponent<widgets::Sprite>(), i);
        PlaceX(icon, STEP_WIDTH * static_cast<float>(i));
        const int t = th[static_cast<size_t>(i)];
        Raw(icon, "TableScore/LabelScore", std::to_string(t));
        // The reward table may be shorter than the arena table; steps beyond it get no reward.
        // AddReward indexes the table unchecked and relies on this test.
        if (static_cast<size_t>(i) < rewards.size()) AddReward(At(icon, "ItemReward"), i, t);
    }
    AddShipFrame();
    const float progress = ShowRewardProgress(player->arena, player->score, th);
    if (progressReward) progressReward->SetValue(progress);
    if (itemThumb) {
        // The marker stands where the bar's fill ends: over the player's place on the road.
        // Trophies past the next arena's threshold overfill the bar; the marker stays on the road.
        const float along = std::clamp(progress, 0.0f, 1.0f);
        PlaceX(&itemThumb->transform(), along * static_cast<float>(std::max(0, n - 1)) * STEP_WIDTH);
        Raw(&itemThumb->transform(), "TableScore/LabelScore", std::to_string(player->score));
    }
    // The scroll view is looked for two levels above the bar. It is reset once the content is in
    // place, and the drag amount is set after that, since a later reset would undo it.
    engine::Transform* road = progressReward && progressReward->transform().parent() ? progressReward->transform().parent()->parent() : nullptr;
    auto* view = road ? road->gameObject().GetComponent<widgets::ScrollView>() : nullptr;
    if (view) view->ResetPosition();
    const bool reward = player->CheckArenaRoadHasReward();
    // With a reward waiting the road opens at the step on offer, otherwise at the player's arena.
    const int k = reward ? StatOf(*player).road : player->arena;
    scrollBar = ShowScrollProgress(k, reward, player->score, th);
    if (view) view->SetDragAmount(scrollBar, 0);
}

void LeagueRewardPop::AddReward(engine::Transform* holder, int i, int threshold) {
    auto player = PlayerSession::Profile();
    if (!holder || !player) return;
    const TrophyReward& r = ShipOutsideDB::shipOutside.trophyRewards[static_cast<size_t>(i)];
    // A step of another category, or one whose pattern is not set, leaves its holder empty.
    if (r.category == REWARD_MAP && itemRewardMap) {
        engine::GameObject* map = engine::Instantiate(itemRewardMap.get(), holder, false);
        map->name = "ItemRewardMap";
        map->transform().SetLocalScale({1, 1, 1});
        map->transform().SetLocalPosition({50, -20, 0});
        engine::Transform* t = &map->transform();
        Shown(t, "HintLabel", false);
        SpriteName(t, "SpriteRMB", "map_" + Lower(r.desc));
        Text(t, "LabelMapName", r.desc + " Mode");
        // The lock follows the score in the statistic, whereas the bar and the marker use the
        // profile's own score.
        const bool open = StatOf(*player).score >= threshold;
        Shown(t, "SpriteLock", !open);
        Shown(t, "SpriteUnlock", open);
    } else if (r.category == REWARD_PART && itemRewardPart) {
        const auto part = PartOf(r.desc);
        if (!part) {
            Outlog::Warn("trophy road: step " + std::to_string(i) + " names no part of the ship table");
            return;
        }
        const auto [s, p] = *part;
        engine::GameObject* item = engine::Instantiate(itemRewardPart.get(), holder, false);
        // Collect finds the copy again by the path ItemReward/ItemRewardPart, so this name must
        // match it.
        item->name = "ItemRewardPart";
        item->transform().SetLocalScale({1, 1, 1});
        engine::Transform* t = &item->transform();
        Text(t, "LabelPartName", ShipPropName(s, p));
        Raw(t, "LabelPartNum", "x1");
        SpriteName(t, "SpritePartBg", ITEM_BG + std::to_string(ShipQuality(s)));
        SpriteName(t, "SpritePartIcon", ShipPropImg(s, p));
        // Each ship is listed once, in the order the road first names it; that order decides its
        // frame's place, colour and picture.
        if (std::find(rewardShip.begin(), rewardShip.end(), s) == rewardShip.end()) rewardShip.push_back(s);
        RefreshRewardPart(t, i);
    }
}

// Sets one part to its state: behind the road counter it is ticked, at the counter it can be
// claimed if the arena is reached, otherwise it shows neither. With road 4 and arena 5, step 3 has
// the tick, step 4 the button and step 5 nothing.
void LeagueRewardPop::RefreshRewardPart(engine::Transform* part, int i) {
    auto player = PlayerSession::Profile();
    if (!part || !player) return;
    const Statistic st = StatOf(*player);
    const bool now = i == st.road, ready = now && st.arena >= i;
    Shown(part, "BtnCollect", ready);
    Shown(part, "SpriteOK", i < st.road);
    SpriteName(part, "SpriteRPB", ready ? REWARD_PART_COLLECTING_BG : REWARD_PART_COLLECTED_BG);
    if (!ready) return;
    Text(part, "BtnCollect/LabelBN", "Claim");
    engine::Ref<LeagueRewardPop> self(this);
    if (engine::Transform* btn = At(part, "BtnCollect"))
        BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()),
                               [self, i] {
                                   if (self) self->Claim(i);
                               },
                               "ClickBtn", "_p");
}

void LeagueRewardPop::AddShipFrame() {
    engine::Transform* parent = progressReward ? progressReward->transform().parent() : nullptr;
    if (!parent || !itemRewardShipFrame) return;
    static const char* const kPictures[] = {"TextureTexas", "TextureMogami", "TextureEssex"};
    // Three name colours and three pictures: a fourth ship gets no frame.
    const size_t count = std::min<size_t>(rewardShip.size(), 3);
    // The frames keep their places (the first at 1652, 2150 apart) while they
    // stand on the road; on a road too short for that they are spread evenly
    // over it, so the road scrolls to its last step and not past it onto an
    // empty stretch.
    const float road = STEP_WIDTH * static_cast<float>(std::max<size_t>(1, Thresholds().size()) - 1);
    const auto* look = itemRewardShipFrame->GetComponent<widgets::Widget>();
    const float half = look ? static_cast<float>(look->width) / 2 : 0;
    float x0 = SHIP_FRAME_X, step = SHIP_FRAME_STEP;
    // The test takes the right edge of the last frame. With 11 arenas the road is 4300 long, and
    // three frames would put the last at 1652 + 2 * 2150 = 5952. The step then becomes 4300 / 3,
    // about 1433, and the frames stand near 717, 2150 and 3583.
    if (count > 0 && x0 + step * static_cast<float>(count - 1) + half > road) {
        step = road / static_cast<float>(count);
        x0 = step / 2;
    }
    for (size_t k = 0; k < count; ++k) {
        const int s = rewardShip[k];
        engine::GameObject* frame = engine::Instantiate(itemRewardShipFrame.get(), parent, false);
        frame->SetActive(true);
        frame->transform().SetLocalPosition({x0 + step * static_cast<float>(k), SHIP_FRAME_Y, 0});
        engine::Transform* t = &frame->transform();
        Raw(t, "LabelShipName", ShipName(s));
        SpriteName(t, "shipSprite", "rank_" + Lower(ShipName(s)));
        // The picture goes by the frame's place in the row, not by the ship; the name colour below
        // does the same.
        for (size_t j = 0; j < 3; ++j) Shown(t, kPictures[j], j == k);
        if (auto* bg = At(t, "nameBg") ? At(t, "nameBg")->gameObject().GetComponent<widgets::Widget>() : nullptr)
            bg->color = ship_choose_colors[k];
    }
}

void LeagueRewardPop::Claim(int i) {
    auto player = PlayerSession::Profile();
    if (!player || claiming_) return;
    // A claim names no step: the server pays the one on offer. A step claimed
    // a moment ago keeps its button until its animation redraws the road, and
    // a press on it then must not collect the next step.
    const Statistic st = StatOf(*player);
    if (i != st.road || st.arena < i) return;
    // One claim at a time; its reply or its end without one frees the parts.
    claiming_ = true;
    engine::Ref<LeagueRewardPop> self(this);
    OutsiderIO::GetRoadRewardMsg(
        [self, i](std::shared_ptr<GetRoadRewardRes> r) {
            // Freed before the reply is judged, so a refused claim can be pressed again.
            if (self) self->claiming_ = false;
            auto p = PlayerSession::Profile();
            if (!r || !r->success || !p) return;
            // The profile and the lobby mark are updated even if the pop-up was closed meanwhile;
            // only the animation needs it alive.
            p->UpdateRoadInfo(*r);
            TopInfoMarks::arenaMarkRefresh = true;
            if (self) self->StartCoroutine(self->Collect(i));
        },
        player->id, [self] {
            if (self) self->claiming_ = false;
        });
}

engine::Routine LeagueRewardPop::Collect(int i) {
    engine::Transform* icons = itemArenaIcon ? &itemArenaIcon->transform() : nullptr;
    engine::Transform* claimed = icons && i < icons->childCount() ? At(icons->GetChild(i), "ItemReward/ItemRewardPart") : nullptr;
    Shown(claimed, "AnimationCollect", true);
    co_await engine::WaitForSeconds(0.6f);
    // All parts are redrawn, not just the claimed one: the road counter has moved on, so this step
    // gets its tick and a later one may get its button.
    for (int j = 0; icons && j < icons->childCount(); ++j)
        RefreshRewardPart(At(icons->GetChild(j), "ItemReward/ItemRewardPart"), j);
    co_await engine::WaitForSeconds(1.2f);
    Shown(claimed, "AnimationCollect", false);
}

void LeagueRewardPop::Close() { engine::Destroy(&gameObject()); }

void RegisterLeagueRewardPop(engine::ComponentRegistry& r) {
    // The Has test lets registration run more than once without adding the component twice.
    if (!r.Has("LeagueRewardPop")) r.Add<LeagueRewardPop>("LeagueRewardPop");
}
