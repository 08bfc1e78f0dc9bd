/*
 * Plays the opening of a chest as a chain of coroutines steered by count: above 0 cards remain, 0
 * calls for the summary, below 0 the pop-up closes. Show fixes the card order and starts Drop,
 * which makes the first call to Next; Next then starts GoldCard, PartCard or Summary. Two flags
 * link these to the player's taps: stop asks the running step to hurry, and clickHappen says that
 * the step has finished and waits. A hurried step calls Next itself, while a finished one leaves
 * that to Tap.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "engine/Math.h"
#include "engine/Effects.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/LobbyMarks.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/ShopWidgets.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/AnalyticsReport.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Root.h"
#include "widgets/Tween.h"

namespace {

using namespace shopui;

// Smoothing time in seconds for the counting numbers.
constexpr float kSmooth = 0.3f;
// Indexed by ship quality, 0 to 3.
constexpr const char* kRarity[4] = {"SpriteWhite", "SpriteBlue", "SpritePurple", "SpriteOrange"};

// A holiday name names children and sounds: only a plain one is used.
bool PlainName(const std::string& s) {
    // Find takes paths, as in "chest_up/MVPIcon", so a name with a slash could reach a deeper
    // child. Slashes, "..", control characters and the empty name are refused.
    if (s.empty() || s.find("..") != std::string::npos) return false;
    // Reading the bytes as unsigned keeps those above 0x7f, as in UTF-8 text, from comparing as
    // negative, so they pass.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return c >= 0x20 && c != 0x7f && c != '/' && c != '\\';
    });
}

// The summary's grid keeps its cell size while its rows fit above the screen's
// bottom; a chest of many kinds shrinks it about its top edge and the middle
// of its lines until its last row is on the screen.
void FitSummaryGrid(engine::Transform* grid) {
    auto* g = grid ? grid->gameObject().GetComponent<widgets::Grid>() : nullptr;
    engine::Transform* parent = grid ? grid->parent() : nullptr;
    widgets::Root* root = grid ? widgets::Root::Find(&grid->gameObject()) : nullptr;
    if (!g || !parent || !root || g->cellHeight <= 0) return;
    const int n = static_cast<int>(g->GetChildList().size());
    const int perLine = g->maxPerLine > 0 ? g->maxPerLine : std::max(1, n);
    // Rounds up: 11 cells at 5 per line make (11 + 4) / 5 = 3 rows. Without a limit per line all
    // cells count as one row.
    const int rows = (n + perLine - 1) / perLine;
    if (rows == 0) return;
    // Both stay where the template put them whatever the scale.
    const engine::Vector3 at = grid->localPosition();
    const float was = grid->localScale().y > 0 ? grid->localScale().y : 1.0f;
    // The grid's position is taken as the centre of its first cell, so the top edge lies half a
    // cell above it. Using the present scale here recovers the same edge and middle on each call,
    // although earlier calls have already shrunk and moved the grid.
    const float top = at.y + g->cellHeight / 2 * was;
    const float middle = at.x + (perLine - 1) * g->cellWidth / 2 * was;
    // The screen's bottom is half the active height below the root's centre. It goes through world
    // space into the space of the grid's parent, where it can be compared with the top edge.
    const float bottomWorld =
        root->transform().TransformPoint({0, -static_cast<float>(root->activeHeight()) / 2, 0}).y;
    const float bottom = parent->InverseTransformPoint({0, bottomWorld, 0}).y;
    const float need = rows * g->cellHeight;
    // With the top at 200, the bottom at -300 and 4 rows of 150, the 600 needed exceed the 500
    // there are, so the scale becomes 500 / 600, about 0.83. It does not go below 0.1, nor above
    // 1.
    const float s = top - need < bottom ? std::clamp((top - bottom) / need, 0.1f, 1.0f) : 1.0f;
    if (s == was) return;
    grid->SetLocalScale({s, s, s});
    // The first cell's centre moves with the scale, so that the top edge and the middle of the
    // lines stay put.
    grid->SetLocalPosition({middle - (perLine - 1) * g->cellWidth / 2 * s, top - g->cellHeight / 2 * s, at.z});
}

// Reads the digits and skips everything else: "1,250" gives 1250, a text without digits 0, and a
// minus sign is lost. The value is capped at INT32_MAX after each digit, so the long long cannot
// overflow.
int CommaFree(const std::string& s) {
    long long v = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') v = std::min<long long>(v * 10 + (c - '0'), INT32_MAX);
    return static_cast<int>(v);
}

std::string LabelOf(engine::Transform* root, std::string_view path) {
    engine::Transform* t = At(root, path);
    auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
    return l ? l->text() : std::string();
}

void Scale(engine::GameObject* go, float s) {
    if (go) go->transform().SetLocalScale({s, s, 1});
}

}  // namespace

// Maps a chest quality to its model, the texture put on it and whether the lower part gets that
// texture too. A skin of -1 keeps the model's own look. Qualities 7 and 8 share model 4 and differ
// only by skin; an unlisted quality falls back to model 5.
OpenChestPop::ModelLook OpenChestPop::LookOf(int q) {
    switch (q) {
        case 1: return {5, 5, false};
        case 2: return {0, 0, true};
        case 3: return {0, 1, true};
        case 4: return {1, -1, false};
        case 5: return {2, -1, false};
        case 6: return {3, -1, false};
        case 7: return {4, 2, true};
        case 8: return {4, 3, true};
        default: return {5, 4, false};
    }
}

// Damped motion towards the target. The speed lives in v between calls, so a caller starts it at 0
// and passes the same variable on each frame of one run.
float OpenChestPop::SmoothStep(float current, float target, float& v, float smoothTime, float dt) {
    return engine::Mathf::SmoothDamp(current, target, v, smoothTime, dt);
}

void OpenChestPop::Show(MasterControlBase* mc, int quality, int origin, int cost, int arena, bool isMvp,
                        const std::string& holiday) {
    SetMasterControl(mc, 0);
    order_ = RevealOrder();
    clickHappen = false;
    // s_count keeps the total and count what is left; Next works out the current card from the
    // difference.
    s_count = count = static_cast<int>(order_.size());
    StandInLog::Get().Add("OpenChestPop::Show", "quality " + std::to_string(quality) + " origin " +
                                                    std::to_string(origin) + " cost " + std::to_string(cost) +
                                                    " arena " + std::to_string(arena) + " mvp " +
                                                    (isMvp ? "true" : "false") + " holiday " + holiday);
    // Must come before the particle is switched on below, because dressing can point chestParticle
    // at the chosen model's own child.
    DressModel(quality, arena, isMvp, holiday);
    TrellumSDK::TrackCheckOpen(quality);
    if (auto p = PlayerSession::Profile()) {
        AnalyticsReport::ChestContent content;
        for (const OpenInfo& card : order_) content.emplace_back(card.index, card.count);
        AnalyticsReport::PlayerOpenChestRecord(p->id, p->name, arena, quality, cost, origin, content,
                                               OpenChestPopMarks::outGold);
    }
    Shown(&transform(), "", true);
    if (spriteCount) {
        // The counter gets its number now but stays hidden until Drop shows it.
        spriteCount->SetActive(false);
        Raw(&spriteCount->transform(), "LabelCount", std::to_string(s_count));
    }
    if (showParticle) showParticle->SetActive(false);
    if (chestParticle) chestParticle->SetActive(true);
    Scale(spriteFrame.get(), 0);
    if (itemGold) itemGold->SetActive(false);
    if (itemProp) {
        Text(&itemProp->transform(), "SpriteNew/LabelNew", "New");
        for (const char* r : kRarity) Shown(&itemProp->transform(), r, false);
        itemProp->SetActive(false);
    }
    if (itemGet) itemGet->SetActive(false);
    if (btnNext) {
        engine::Ref<OpenChestPop> self(this);
        // The handler is appended to a list, so a second Show on the same object would make one
        // press call Tap twice.
        widgets::EventTrigger::Get(btnNext.get())->onPress.push_back([self] {
            if (self) self->Tap();
        });
    }
    // A holiday name that is not plain is passed on as empty, which leaves out its sound.
    StartCoroutine(Drop(PlainName(holiday) ? holiday : std::string()));
}

void OpenChestPop::Tap() {
    // A tap during a running step only raises stop; the coroutine sees it at its next check and
    // moves on by itself. Calling Next here as well would start two steps at once.
    if (!clickHappen) {
        stop = true;
        return;
    }
    // Cleared before Next, so a quick second tap hurries the new step instead of skipping it.
    clickHappen = false;
    if (itemProp)
        if (engine::Transform* w = itemProp->transform().Find("ShowWarn")) engine::Destroy(&w->gameObject());
    Next();
}

void OpenChestPop::DressModel(int quality, int arena, bool isMvp, const std::string& holiday) {
    if (!models) return;
    engine::Transform* all = &models->transform();
    for (int i = 0; i < all->childCount(); ++i) all->GetChild(i)->gameObject().SetActive(false);
    // Built once. A missing child still takes an entry, a null one, so the position in the list
    // stays equal to the model's number.
    if (chestModel.empty())
        for (int i = 0; i < MODELS; ++i) {
            engine::Transform* t = all->Find(std::to_string(i));
            chestModel.emplace_back(t ? &t->gameObject() : nullptr);
        }
    const ModelLook look = LookOf(quality);
    engine::GameObject* model =
        look.model >= 0 && look.model < static_cast<int>(chestModel.size()) ? chestModel[static_cast<size_t>(look.model)].get() : nullptr;
    engine::Transform* m = model ? &model->transform() : nullptr;
    if (!m) {
        Outlog::Warn("chest opening: no model " + std::to_string(look.model));
        return;
    }
    if (look.skin >= 0 && look.skin < MODELS) {
        const std::string skin = chestTexture[static_cast<size_t>(look.skin)];
        for (const char* part : {"", "chest_up", "chest_down01"}) {
            // Only some looks put the skin on the lower part too; for the others it keeps its own
            // texture.
            if (std::string_view(part) == "chest_down01" && !look.lowerPart) continue;
            engine::Transform* t = At(m, part);
            if (auto* r = t ? t->gameObject().GetComponent<engine::Renderer>() : nullptr)
                if (r->material) {
                    auto tex = std::make_shared<engine::Texture>();
                    tex->name = skin;
                    r->material->SetTexture("_MainTex", tex);
                }
        }
    }
    if (engine::Transform* c = m->Find("chest")) chestParticle = &c->gameObject();
    if (engine::Transform* a = m->Find("Arena")) {
        // Arena values 0 and -1 mean that no arena badge is shown.
        const bool flag = arena != 0 && arena != -1;
        a->gameObject().SetActive(flag);
        if (flag)
            if (auto* set = a->gameObject().GetComponent<SpriteModelSet>()) set->SetFlag("top_arena_" + std::to_string(arena));
    }
    if (engine::Transform* mvp = m->Find("chest_up/MVPIcon")) {
        mvp->gameObject().SetActive(isMvp);
        SpriteName(mvp, "", mvpIcons[TextTool::Instance().IsChinese() ? 0 : 1]);
    }
    m->gameObject().SetActive(true);
    // Show passes the raw holiday name, so it is checked here again before it is used to find a
    // child.
    if (PlainName(holiday))
        if (engine::Transform* h = m->Find(holiday)) h->gameObject().SetActive(true);
}

// Waits up to n frames and ends early once stop is raised; with stop already set it does not wait
// at all.
engine::Routine OpenChestPop::Frames(int n) {
    for (int i = 0; i < n && !stop; ++i) co_await engine::NextFrame{};
}

// The card's frame bounces in; a tap cuts the wait short and what is left of the
// bounce is dropped, the caller setting the end scale.
engine::Routine OpenChestPop::FrameIn() {
    if (auto* t = widgets::TweenScale::Begin(spriteFrame.get(), 0.23f, {0.8f, 0.8f, 1}))
        t->method = widgets::TweenMethod::BounceIn;
    // The wait counts frames while the tween counts seconds: at 30 frames a second 7 frames last
    // about 0.23 s, at a higher rate less.
    co_await Frames(7);
    // The tween is removed at once, since one still running would overwrite the end scale that the
    // caller sets next.
    if (spriteFrame)
        if (auto* t = spriteFrame->GetComponent<widgets::TweenScale>()) engine::DestroyImmediate(t);
}

// Takes the name by value, because the coroutine goes on after Show has returned and its temporary
// string is gone.
engine::Routine OpenChestPop::Drop(std::string holiday) {
    UIServices::PlayOE("ChestDropDown");
    co_await engine::WaitForSeconds(0.2f);
    if (!holiday.empty()) {
        std::string lower = holiday;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        UIServices::PlayOE(lower + "Holiday");
    }
    co_await engine::WaitForSeconds(0.3f);
    if (spriteCount) spriteCount->SetActive(true);
    co_await engine::WaitForSeconds(0.3f);
    // Taps made while the chest was dropping are forgotten, so they do not hurry the first card.
    stop = false;
    // A chest without cards goes straight to the summary, which is what Next does at 0.
    if (count > 0) Next();
    else {
        count = 0;
        Next();
    }
}

void OpenChestPop::CardArrives() {
    if (showParticle) showParticle->SetActive(true);
    // The count drops when a card appears, not in Next. Each card coroutine must therefore call
    // this exactly once before it leads to Next, or a card would be repeated or skipped.
    --count;
    if (spriteCount) Raw(&spriteCount->transform(), "LabelCount", std::to_string(std::max(count, 0)));
    // On the last card the chest stops glowing, as nothing is left in it.
    if (count <= 0 && chestParticle) chestParticle->SetActive(false);
}

void OpenChestPop::HideCards() {
    if (itemGold) itemGold->SetActive(false);
    if (itemProp) {
        for (const char* r : kRarity) Shown(&itemProp->transform(), r, false);
        itemProp->SetActive(false);
    }
    if (showParticle) showParticle->SetActive(false);
}

void OpenChestPop::Next() {
    if (count > 0) {
        HideCards();
        stop = false;
        // With 5 cards the count starts at 5 and gives position 0; after the first card has
        // arrived it is 4 and gives position 1.
        const size_t at = static_cast<size_t>(s_count - count);
        if (at >= order_.size()) return;
        const OpenInfo card = order_[at];
        // Index "4" is gold and "3" diamonds; other cards name a ship and a part as "ship|part".
        if (card.index == "4" || card.index == "3") {
            StartCoroutine(GoldCard(card));
            return;
        }
        const size_t bar = card.index.find('|');
        // "12|3" gives ship 12 and part 3. Without a bar both become -1.
        const int ship = bar == std::string::npos ? -1 : CommaFree(card.index.substr(0, bar));
        const int part = bar == std::string::npos ? -1 : CommaFree(card.index.substr(bar + 1));
        StartCoroutine(PartCard(card, ship, part));
    } else if (count == 0) {
        Scale(spriteFrame.get(), 0);
        HideCards();
        if (spriteCount) spriteCount->SetActive(false);
        if (engine::GameObject* model = ShownModel()) model->SetActive(false);
        // Lowered before the summary starts, so only a tap made during the summary can hurry it.
        stop = false;
        StartCoroutine(Summary());
    } else {
        // The gold total is handed to the roll only as the pop-up closes, and only when there is
        // some.
        if (OpenChestPopMarks::outGold > 0 && rollGold) rollGold(OpenChestPopMarks::outGold);
        engine::Destroy(&gameObject());
    }
}

// The card is taken by value, so the coroutine keeps its own copy across its waits.
engine::Routine OpenChestPop::GoldCard(OpenInfo card) {
    const bool gold = card.index == "4";
    Scale(spriteFrame.get(), 0);
    SpriteName(spriteFrame ? &spriteFrame->transform() : nullptr, "", gold ? "open_gold_bg" : "open_diamond_bg");
    engine::Transform* it = itemGold ? &itemGold->transform() : nullptr;
    const std::string icon = gold ? "chest_open_gold" : "chest_open_gem";
    SpriteName(it, "SpriteGold", icon);
    Text(it, "LabelName", gold ? "Gold" : "Diamonds");
    Raw(it, "LabelNum", "+" + std::to_string(card.count));
    Text(it, "LabelDesc", gold ? "Your Gold:" : "Your Diamond:");
    Raw(it, "TableGold/LabelGold", AutoAddComma(card.begin));
    SpriteName(it, "TableGold/SpriteIcon", icon);
    if (itemGold) itemGold->SetActive(true);
    // Added as long long and capped, so a huge balance cannot overflow int.
    const int target = static_cast<int>(std::min<long long>(static_cast<long long>(card.begin) + card.count, INT32_MAX));
    CardArrives();
    UIServices::PlayOE("ChestOpenCards");
    co_await Frames(14);
    if (showParticle) showParticle->SetActive(false);
    // The balance is hidden while the frame bounces in and comes back once the frame has its end
    // scale.
    Shown(it, "TableGold", false);
    if (!stop) co_await FrameIn();
    // Set whether the bounce ran, was cut short or was skipped, so the frame ends at the same size
    // in all three cases.
    Scale(spriteFrame.get(), 0.8f);
    Shown(it, "TableGold", true);
    float v = 0;
    float value = static_cast<float>(card.begin);
    // The label itself holds the progress: the number shown is read back each frame and compared
    // with the target.
    while (!stop && CommaFree(LabelOf(it, "TableGold/LabelGold")) < target) {
        const int shown = CommaFree(LabelOf(it, "TableGold/LabelGold"));
        value = SmoothStep(value, static_cast<float>(target), v, kSmooth, engine::Time::deltaTime());
        // Rises by at least 1 a frame and stops at the target. Damping alone would only creep
        // towards it, so the lower bound makes the count end: from 100, a smoothed 100.2 shows
        // 101. The loop's test keeps shown + 1 from passing the target, which std::clamp requires.
        const int next = std::clamp(static_cast<int>(std::ceil(value)), shown + 1, target);
        Raw(it, "TableGold/LabelGold", AutoAddComma(next));
        Relayout(At(it, "TableGold"));
        co_await engine::NextFrame{};
    }
    // After a tap the loop is left early, so the final balance is written here in either case.
    Raw(it, "TableGold/LabelGold", AutoAddComma(target));
    Relayout(At(it, "TableGold"));
    // A tap in this last frame still moves on.
    if (!stop) co_await engine::NextFrame{};
    // A hurried card stays for 0.3 s with its final numbers and then moves on; otherwise it waits
    // for a tap.
    if (stop) {
        co_await engine::WaitForSeconds(0.3f);
        Next();
    } else {
        clickHappen = true;
    }
}

engine::Routine OpenChestPop::PartCard(OpenInfo card, int s, int p) {
    // Kept within 0 to 3 because it indexes the list of sounds below and picks one of the four
    // rarity sprites.
    const int quality = std::clamp(ShipQuality(s), 0, 3);
    Scale(spriteFrame.get(), 0);
    SpriteName(spriteFrame ? &spriteFrame->transform() : nullptr, "", "open_prop_bg_" + std::to_string(quality));
    engine::Transform* it = itemProp ? &itemProp->transform() : nullptr;
    std::string ship = ShipName(s);
    std::transform(ship.begin(), ship.end(), ship.begin(), [](unsigned char c) { return std::toupper(c); });
    SpriteName(it, "SpritePropBg", "shop_part_bg_circle_" + std::to_string(quality));
    SpriteName(it, "SpriteProp", ShipPropImg(s, p));
    Shown(it, "SpriteNew", ShipPropIsNew(s, p, card.count));
    Raw(it, "LabelShipName", ship);
    Text(it, "LabelPropName", ShipPropName(s, p));
    Raw(it, "LabelNum", "x" + std::to_string(card.count));
    // The count runs from the number held before this card to the number held now, which the
    // profile already includes.
    now = card.begin;
    ShowUpgradeStatus(it, s, p, true, now);
    if (itemProp) itemProp->SetActive(true);
    const int held = ShipPropNum(s, p);
    // A part already enhanced at this level has nothing to level up.
    const bool levelUp = ShipLv(s) > 0 && ShipPropValue(s, p) >= 1.0f && !ShipPropEnhanced(s, p);
    CardArrives();
    UIServices::PlayOE(levelUp ? "PartLevelUp" : e_list[static_cast<size_t>(quality)]);
    co_await Frames(14);
    if (showParticle) showParticle->SetActive(false);
    for (int i = 0; i < 4; ++i) Shown(it, kRarity[i], i == quality);
    if (!stop) co_await FrameIn();
    Scale(spriteFrame.get(), 0.8f);
    float v = 0;
    float value = static_cast<float>(now);
    while (!stop && now < held) {
        value = SmoothStep(value, static_cast<float>(held), v, kSmooth, engine::Time::deltaTime());
        // The same rule as for gold: at least one more each frame and not beyond the number held.
        now = std::clamp(static_cast<int>(std::ceil(value)), now + 1, held);
        ShowUpgradeStatus(it, s, p, true, now);
        co_await engine::NextFrame{};
    }
    now = held;
    ShowUpgradeStatus(it, s, p, true, now);
    if (!stop) {
        // The warning appears only when the count was allowed to finish; a hurried card skips it.
        if (ShipPropReachLimit(s, p, false)) ShowLabelWarn("Reach limit", {});
        co_await engine::NextFrame{};
    }
    if (!stop) {
        clickHappen = true;
    } else {
        co_await engine::WaitForSeconds(0.3f);
        // A tap can fall in the single frame after the warning appeared, so it is removed here
        // too, as Tap does for a waiting card.
        if (it)
            if (engine::Transform* w = it->Find("ShowWarn")) engine::Destroy(&w->gameObject());
        Next();
    }
}

engine::Routine OpenChestPop::Summary() {
    engine::Transform* get = itemGet ? &itemGet->transform() : nullptr;
    // A list of fewer than five cards is moved to the centre of its parent.
    if (order_.size() < 5 && get) get->SetLocalPosition({0, 0, 0});
    if (itemGet) itemGet->SetActive(true);
    Text(get, "LabelGet", "You Got:");
    UIServices::PlayOE("openchestfinish");
    engine::Transform* grid = At(get, "GridGet");
    for (const OpenInfo& card : order_) {
        const bool money = card.index == "4" || card.index == "3";
        engine::GameObject* row = grid ? ResourceLoader::CreateAndInitObject(money ? ROW_GOLD : ROW_PART, grid) : nullptr;
        if (row && money) {
            const bool gold = card.index == "4";
            engine::Transform* r = &row->transform();
            SpriteName(r, "SpriteGoldFrame", gold ? "open_gold_bg" : "open_diamond_bg");
            SpriteName(r, "SpriteGold", gold ? "chest_open_gold" : "chest_open_gem");
            Text(r, "LabelName", gold ? "Gold" : "Diamonds");
            Raw(r, "LabelNum", "+" + std::to_string(card.count));
        } else if (row) {
            const size_t bar = card.index.find('|');
            const int s = bar == std::string::npos ? -1 : CommaFree(card.index.substr(0, bar));
            const int p = bar == std::string::npos ? -1 : CommaFree(card.index.substr(bar + 1));
            const int q = std::clamp(ShipQuality(s), 0, 3);
            std::string ship = ShipName(s);
            std::transform(ship.begin(), ship.end(), ship.begin(), [](unsigned char c) { return std::toupper(c); });
            engine::Transform* r = &row->transform();
            SpriteName(r, "SpritePropFrame", "open_prop_bg_" + std::to_string(q));
            SpriteName(r, "SpritePropBg", "shop_part_bg_circle_" + std::to_string(q));
            SpriteName(r, "SpriteProp", ShipPropImg(s, p));
            Raw(r, "LabelShipName", ship);
            Text(r, "LabelPropName", ShipPropName(s, p));
            Raw(r, "LabelNum", "x" + std::to_string(card.count));
        }
        // One row is added per frame, and the grid is laid out before it is fitted, since the fit
        // counts its cells. A tap does not cut this short: all rows are still built.
        co_await engine::NextFrame{};
        Relayout(grid);
        FitSummaryGrid(grid);
    }
    co_await engine::NextFrame{};
    // From now on Next closes the pop-up. This has to be set before a tap can be accepted, or Next
    // would start the summary again.
    count = -1;
    if (!stop) co_await engine::NextFrame{};
    // A tap made while the rows were being added closes the pop-up 0.3 s after the last one;
    // otherwise it stays until tapped.
    if (stop) {
        co_await engine::WaitForSeconds(0.3f);
        Next();
    } else {
        clickHappen = true;
    }
}

void OpenChestPop::OnDestroy() {
    // Cleared on destruction, so the mark falls however the pop-up comes to its end.
    OpenChestPopMarks::isOpen = false;
}

void SpriteModelSet::SetFlag(const std::string& flagName) {
    // The atlas is looked up on first use and then kept; if it is not found, a later call tries
    // again.
    if (!atlas_) atlas_ = widgets::Atlas::Find(atlas);
    if (!atlas_) return;
    auto* r = gameObject().GetComponent<engine::Renderer>();
    const widgets::SpriteData* d = atlas_->GetSprite(flagName);
    // An unknown sprite hides the renderer and drops the sprite data, while flag keeps the last
    // name that was found.
    if (!d) {
        sd.reset();
        if (r) r->visible = false;
        return;
    }
    sd = *d;
    flag = flagName;
    if (r) {
        r->visible = true;
        r->material = atlas_->mMaterial();
    }
}

// Returns left, right, bottom and top as fractions of the atlas. Sprite rows count from the top
// and texture coordinates from the bottom, hence the 1 minus. In a 512 by 512 atlas, a sprite at x
// 128, y 0, 128 wide and 256 high gives 0.25, 0.5, 0.5, 1. Without a sprite or a usable atlas size
// it returns the whole texture.
std::array<float, 4> SpriteModelSet::BuildNewUv() const {
    if (!sd || !atlas_ || atlas_->textureWidth <= 0 || atlas_->textureHeight <= 0) return {0, 1, 0, 1};
    const float w = static_cast<float>(atlas_->textureWidth), h = static_cast<float>(atlas_->textureHeight);
    return {sd->x / w, (sd->x + sd->width) / w, 1 - (sd->y + sd->height) / h, 1 - sd->y / h};
}

// Registers the badge component along with the pop-up, since DressModel looks for it on the
// model's Arena child.
void RegisterOpenChestPop(engine::ComponentRegistry& r) {
    if (!r.Has("OpenChestPop")) r.Add<OpenChestPop>("OpenChestPop");
    if (!r.Has("SpriteModelSet")) r.Add<SpriteModelSet>("SpriteModelSet");
}
