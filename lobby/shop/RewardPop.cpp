/*
 * Fills the pop-up for one battle result while it is still hidden, then reveals it in timed steps
 * and hands control back to the caller. Open makes the object and passes it to Show, which copies
 * the result, sets up the banner, gold, chest and trophies, and starts Reveal as its last step.
 * Reveal walks through the items that were left active and skips the others, so each Show method
 * decides by activating its item whether that item gets a turn. The revealed flag gates the tap
 * and the back key, and the open flag makes Close run once.
 */
#include "lobby/shop/RewardPop.h"

#include <utility>

#include "core/Outlog.h"
#include "core/StandInLog.h"
#include "core/TextTool.h"
#include "session/LobbyMarks.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Tween.h"

namespace {

using namespace shopui;

// Null when the path or the component is missing. Say, Gradient and SayLimit accept that null, so
// most callers pass the result straight on.
widgets::Label* LabelAt(engine::GameObject* item, std::string_view path) {
    engine::Transform* t = At(item, path);
    return t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
}

widgets::Sprite* SpriteAt(engine::GameObject* item, std::string_view path) {
    engine::Transform* t = At(item, path);
    return t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
}

// A language key on a translated label, the text itself on a plain one.
void Say(widgets::Label* l, const std::string& text) {
    if (!l) return;
    // The cast picks the route at run time, so one call serves both kinds of label and the
    // template decides which texts get translated.
    if (auto* t = dynamic_cast<LocalizedLabel*>(l)) t->SetText(text);
    else l->SetTextRaw(text);
}

void Gradient(widgets::Label* l, engine::Color top, engine::Color bottom) {
    if (!l) return;
    l->applyGradient = true;
    l->gradientTop = top;
    l->gradientBottom = bottom;
}

// An item at its limit: the large muted text in place of the amount.
void SayLimit(widgets::Label* l, const std::string& text) {
    if (!l) return;
    l->fontSize = 50;
    Gradient(l, RewardPop::LIMIT_FONT_TOP_COLOR, RewardPop::LIMIT_FONT_BOTTOM_COLOR);
    Say(l, text);
}

void SetAlpha(engine::GameObject* go, float a) {
    if (auto* w = go ? go->GetComponent<widgets::Widget>() : nullptr) w->SetAlpha(a);
}

// The item's contents fade in from this child.
engine::GameObject* Bg(engine::GameObject* item) {
    engine::Transform* t = At(item, "SpriteBg");
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// Also looked up with the result's title for the effect colour of the title's copy, which is why
// the titles are among the names.
engine::Color RewardPop::d_color(const std::string& name) {
    if (name == "Red") return widgets::Rgba(255, 0, 80, 255);
    if (name == "Yellow") return widgets::Rgba(248, 214, 123, 255);
    if (name == "Gray") return widgets::Rgba(227, 227, 227, 255);
    if (name == "VICTORY") return widgets::Rgba(216, 157, 81, 255);
    if (name == "DEFEAT") return widgets::Rgba(135, 135, 135, 255);
    return widgets::Rgba(255, 255, 255, 255);  // "White", "DRAW"
}

void RewardPop::Deserialize(const engine::Fields& f) {
    // This fills the members named in Visit. EndShowType is not one of them, so it is read by hand
    // below.
    f.Read(*this);
    // A list of paths from the template's root, one per result value.
    EndShowType.clear();
    const auto& j = f.json();
    // JSON that is no object gives the end iterator, so the one test below covers it and a missing
    // key alike.
    auto it = j.is_object() ? j.find("EndShowType") : j.end();
    if (it == j.end() || !it->is_array()) return;
    for (const auto& p : *it) {
        engine::Transform* t = p.is_string() ? transform().Find(p.get<std::string>()) : nullptr;
        if (!t) Outlog::Warn(f.source() + ": EndShowType names a missing child");
        // A missing child still takes its place as an empty entry, because the index is the result
        // value. With the second of three paths missing, result 2 still finds the third object.
        EndShowType.emplace_back(t ? &t->gameObject() : nullptr);
    }
}

RewardPop* RewardPop::Open(const BattleRewardShow& what, std::function<void()> close) {
    RewardPop* pop = MakePop<RewardPop>(TEMPLATE, what.parent);
    // When the template cannot be made, the close action is not run here. The caller has to see
    // the null and go on by itself.
    if (pop) pop->Show(what, std::move(close));
    return pop;
}

void RewardPop::Show(const BattleRewardShow& what, std::function<void()> close) {
    // A copy, because Reveal reads the result again long after the caller's reference may have
    // ended. Title gives "VICTORY" for 1, "DEFEAT" for 0 and "DRAW" for any other value, such as
    // 2.
    shown = Shown{what, Title(what.win)};
    lastShown = shown;
    parent = transform().parent();
    closeAction = std::move(close);
    open = true;
    revealed = false;
    current = this;
    StandInLog::Get().Add("RewardPop::Show", shown.title + " gold " + std::to_string(shown.gold) + " chest " +
                                                 std::to_string(shown.chestQuality) + (shown.slotsFull ? " full" : ""));

    if (spriteTemp) spriteTemp->SetActive(what.showBg);
    // Taps stay off until Reveal has run to its end. The handler bound below tests the revealed
    // flag as well.
    SetCloseTouch(false);

    // These two starting values hold for a draw. A win replaces both, a loss only the colour.
    const char* banner = DEFEAT_LOGO;
    std::string colour = "White";
    if (what.win == 1) {
        banner = VICTORY_LOGO;
        colour = "Yellow";
    } else if (what.win == 0) {
        colour = "Gray";
        if (auto* l = LabelAt(itemCup.get(), "SpriteBg/LabelNum")) l->color = d_color("Red");
    } else if (auto* l = LabelAt(itemCup.get(), "SpriteBg/LabelNum")) {
        l->color = d_color("White");
    }
    if (spriteRB) spriteRB->spriteName = banner;
    for (widgets::Label* l : {labelResult.get(), labelResultCopy.get()})
        Say(l, shown.title);
    if (labelResult) labelResult->color = d_color(colour);
    for (widgets::Sprite* s : {spriteRC0.get(), spriteRC1.get()})
        if (s) s->color = d_color(colour);
    if (labelResultCopy) labelResultCopy->effectColor = d_color(shown.title);

    // Each of the three makes its item's contents transparent and decides whether the item is
    // active. Reveal relies on both.
    ShowGold(what.gold);
    ShowChest(shown);
    ShowCup(what.score, what.win == 1, what.mvp);

    if (labelResult)
        if (engine::Transform* group = labelResult->transform().parent()) group->gameObject().SetActive(false);
    for (const auto& o : EndShowType)
        if (o) o->SetActive(false);
    // Set after the colour assignments above, since the colours from d_color come with full alpha.
    if (spriteRC0) spriteRC0->SetAlpha(0.3f);
    if (spriteRC1) spriteRC1->SetAlpha(0.4f);
    Say(labelContinue.get(), "");

    if (btnClose) {
        // The handler keeps a reference it can test instead of a bare pointer, so a press that
        // comes after the pop-up has gone does nothing.
        engine::Ref<RewardPop> self(this);
        widgets::EventTrigger::Get(btnClose.get())->onPress.push_back([self] {
            if (self && self->revealed) self->Close();
        });
    }
    // Started last, because the routine works from the active states and the copied result set
    // above.
    StartCoroutine(Reveal());
}

void RewardPop::ShowGold(int gold) {
    engine::GameObject* item = itemGold.get();
    if (!item) return;
    // The sign carries the case: 0 hides the item, a negative amount stands for the reached limit,
    // and a positive one is shown, 120 as "x120".
    if (gold == 0) {
        item->SetActive(false);
        return;
    }
    // Transparent before it is activated, so the contents don't show ahead of their turn in
    // Reveal.
    SetAlpha(Bg(item), 0);
    item->SetActive(true);
    widgets::Label* label = LabelAt(item, "SpriteBg/LabelNum");
    if (gold < 0) {
        if (auto* icon = SpriteAt(item, "SpriteBg/SpriteIcon")) icon->spriteName = "s_gold_not";
        SayLimit(label, "Reward limit reached");
    } else if (label) {
        Gradient(label, VICTORY_FONT_TOP_COLOR, VICTORY_FONT_BOTTOM_COLOR);
        label->SetTextRaw("x" + std::to_string(gold));
    }
}

void RewardPop::ShowChest(const Shown& s) {
    engine::GameObject* item = itemChest.get();
    if (!item) return;
    item->SetActive(s.win == 1);
    SetAlpha(Bg(item), 0);
    // Anything but a win leaves the item inactive, so the reveal spends no time on it.
    if (s.win != 1) return;
    widgets::Sprite* pic = SpriteAt(item, "SpriteBg/SpriteChest");
    engine::Transform* chest = pic ? &pic->transform() : nullptr;
    widgets::Label* label = LabelAt(item, "SpriteBg/LabelNum");
    if (s.slotsFull) {
        if (pic) pic->spriteName = "s_chest_not";
        // Qualified because inside this class the plain name Shown means the nested struct, not
        // the helper function.
        shopui::Shown(chest, "SpriteMvp", false);
        shopui::Shown(chest, "SpriteArena", false);
        SayLimit(label, "Chest slots full");
        // Leaves before the holiday and MVP looks, which belong to a chest that was really
        // received.
        return;
    }
    if (pic) pic->spriteName = "s_chest_" + std::to_string(s.chestQuality);
    if (engine::Transform* badge = At(chest, "SpriteArena")) {
        // Qualities 7 and 8 carry no arena badge, and neither does an arena of 0 or below.
        const bool on = s.chestQuality != 7 && s.chestQuality != 8 && s.chestArena > 0;
        badge->gameObject().SetActive(on);
        if (on) SetChestArenaImg(badge->gameObject().GetComponent<widgets::Sprite>(), s.chestArena, s.chestQuality);
    }
    // A holiday name that could leave its folder gives no holiday look.
    const std::string look = Festival::LookName(s.festival);
    // Takes the sprite name as its argument, so it has to come after the line that sets it from
    // the quality.
    if (pic && !look.empty()) ShowFestival(pic, look, pic->spriteName, 3);
    if (engine::Transform* mvp = At(chest, "SpriteMvp")) {
        mvp->gameObject().SetActive(s.mvp);
        if (s.mvp) ShowSpecialMVP(mvp);
    }
    if (label) {
        Gradient(label, VICTORY_FONT_TOP_COLOR, VICTORY_FONT_BOTTOM_COLOR);
        label->SetTextRaw("x1");
    }
}

void RewardPop::ShowCup(int score, bool victory, bool mvp) {
    // Stored before any early return, so the change is recorded even when it is 0 or the template
    // has no trophy item.
    TopInfoMarks::scoreChangeByBattle = score;
    engine::GameObject* item = itemCup.get();
    if (!item) return;
    if (score == 0) {
        item->SetActive(false);
        return;
    }
    SetAlpha(Bg(item), 0);
    item->SetActive(true);
    widgets::Label* label = LabelAt(item, "SpriteBg/LabelNum");
    if (score > 0 && mvp)
        if (auto* icon = SpriteAt(item, "SpriteBg/SpriteIcon"))
            icon->spriteName = TextTool::Instance().IsChinese() ? "reward_cup_mvp_zh" : "reward_cup_mvp";
    if (!label) return;
    // A negative number brings its own minus sign, so only the plus is added: 30 gives "+30" and
    // -12 gives "-12".
    label->SetTextRaw(score > 0 ? "+" + std::to_string(score) : std::to_string(score));
    // The gradient follows the outcome and not the sign of the score.
    if (victory) Gradient(label, VICTORY_FONT_TOP_COLOR, VICTORY_FONT_BOTTOM_COLOR);
    else Gradient(label, DEFEAT_FONT_TOP_COLOR, DEFEAT_FONT_BOTTOM_COLOR);
}

void RewardPop::SetCloseTouch(bool on) {
    if (auto* c = btnClose ? btnClose->GetComponent<widgets::BoxCollider>() : nullptr) c->SetEnabled(on);
}

// With all three items active the waits add up to about 2.8 seconds: 0.1 and 1.0 at the start,
// then 0.8 for the trophies, 0.6 for the chest and 0.3 for the gold. A hidden item takes its share
// out of the sum.
engine::Routine RewardPop::Reveal() {
    co_await engine::WaitForSeconds(0.1f);
    if (labelResult)
        if (engine::Transform* group = labelResult->transform().parent()) group->gameObject().SetActive(true);
    // The server's result value picks the object; one outside the list shows none.
    const int win = shown.win;
    if (win >= 0 && static_cast<size_t>(win) < EndShowType.size()) {
        // An empty entry is a child already reported missing in Deserialize, so it is passed over
        // without a second warning.
        if (EndShowType[static_cast<size_t>(win)]) EndShowType[static_cast<size_t>(win)]->SetActive(true);
    } else {
        Outlog::Warn("reward pop-up: no result look for result " + std::to_string(win));
    }
    co_await engine::WaitForSeconds(1.0f);
    co_await RevealItem(itemCup.get(), 0.5f);
    co_await RevealItem(itemChest.get(), 0.3f);
    co_await RevealItem(itemGold.get(), 0.0f);
    SetCloseTouch(true);
    revealed = true;
    Say(labelContinue.get(), "Click on the screen to continue");
}

engine::Routine RewardPop::RevealItem(engine::GameObject* item, float fade) {
    // An item hidden by its Show method ends here at once, without sound or wait.
    if (!item || !item->activeSelf()) co_return;
    UIServices::PlayOE("ChestOpenCards");
    if (engine::GameObject* bg = Bg(item)) {
        // With a fade of 0 the alpha is set directly and no tween is started.
        if (fade > 0) {
            auto* t = widgets::TweenAlpha::Begin(bg, fade, 1);
            t->from = 0;
            t->method = widgets::TweenMethod::EaseIn;
        } else {
            SetAlpha(bg, 1);
        }
    }
    // Waits for the tween to finish, then holds a short pause before the next item's turn.
    co_await engine::WaitForSeconds(fade);
    co_await engine::WaitForSeconds(0.3f);
}

void RewardPop::Close() {
    if (!open) return;
    // Lowered before the action runs, so a second call, even one made from inside the action,
    // returns at the top.
    open = false;
    // Moved out of the member first, so the closure stays alive while it runs even if the action
    // destroys this pop-up.
    auto action = std::move(closeAction);
    closeAction = nullptr;
    StandInLog::Get().Add("RewardPop::Close");
    engine::Ref<RewardPop> self(this);
    if (action) action();
    // The action may already have destroyed the pop-up or asked for it, so both are tested before
    // destroying it here.
    if (self && !gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void RegisterRewardPop(engine::ComponentRegistry& r) {
    if (!r.Has("RewardPop")) r.Add<RewardPop>("RewardPop");
}
