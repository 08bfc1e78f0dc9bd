/*
 * Asks, before a match that cannot bring its rewards, whether to play anyway or to open a chest
 * first. Show picks one chest and keeps only its slot in c_index; Offered reads that slot anew
 * from the profile each time. costGem ties the steps together: it is recounted every second for an
 * unfinished chest, checked against the player's diamonds and sent with the request. A successful
 * reply updates the profile, starts the reveal and the match and closes the window, while a
 * refusal takes over the server's state and may leave the window open.
 */
#include "lobby/root/LimitPop.h"

#include <algorithm>
#include <cmath>

#include "core/GameTime.h"
#include "engine/Registry.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/NoReplyRoad.h"
#include "lobby/root/TopInfo.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/records/ReplyRecords.h"
#include "platform/AnalyticsReport.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"
#include "widgets/LabelEffect.h"

namespace {

// A null object gives null, so calls can be chained and only the last result needs a test.
engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Quality 0 together with arena 0 marks the guide chest, which gets its own duration.
bool IsGuide(const ResultChest& c) { return c.quality == 0 && c.arena == 0; }

// Time until a started chest is finished, zero or less once it is. With a duration of 3600 and ts
// 1000, the clock at 2000 leaves 2600; a clock behind ts, say 900, would give 3700 and is capped
// at 3600. Chests with ts 0 must be sorted out before the call.
int64_t Left(const ResultChest& c, int64_t now) {
    const int64_t d = OutsiderValue::ChestDuration(c.quality, IsGuide(c));
    return std::min(d, c.ts + d - now);
}

}  // namespace

void LimitPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// A finished chest wins at once, as it opens for free; otherwise it is the unstarted chest of the
// lowest quality. Unstarted qualities 2 and 1 followed by a finished chest give index 2; without
// the finished one, index 1. If all are running, or the list is empty, the result is 0.
int LimitPop::GetLowerChest(const std::vector<ResultChest>& chests, int64_t now) {
    int index = 0;
    int best = -1;
    bool any = false;
    for (size_t i = 0; i < chests.size(); ++i) {
        const ResultChest& c = chests[i];
        if (c.ts <= 0) {
            // The strict comparison keeps the first of several chests with equal quality.
            if (!any || c.quality < best) {
                best = c.quality;
                index = static_cast<int>(i);
                any = true;
            }
        } else if (Left(c, now) <= 0) {
            return static_cast<int>(i);
        }
    }
    return index;
}

// An unstarted chest costs its full duration, a running one only the time left, a finished one
// nothing. unitPrice is the time that one diamond covers, 600 if the profile gives none. A started
// unit is paid in full: at 600, a rest of 600 costs 1 and a rest of 601 costs 2.
int LimitPop::ChestPrice(const ResultChest& chest, int unitPrice, int64_t now) {
    const int64_t d = OutsiderValue::ChestDuration(chest.quality, IsGuide(chest));
    const int64_t left = chest.ts <= 0 ? d : Left(chest, now);
    if (left <= 0) return 0;
    const float p = static_cast<float>(unitPrice > 0 ? unitPrice : 600);
    return static_cast<int>(std::ceil(static_cast<float>(left) / p));
}

ResultChest LimitPop::Offered() const {
    const Player* p = mc ? mc->player.get() : nullptr;
    // Since one branch is a temporary, the whole expression yields a temporary vector; the const
    // reference keeps it alive until the return, which hands out a copy of the chest.
    const auto& chests = p ? lobbydata::ChestsOf(*p) : std::vector<ResultChest>{};
    // An index outside the list, such as 0 with no chests, gives a default chest instead of
    // reading past the end.
    return c_index >= 0 && c_index < static_cast<int>(chests.size()) ? chests[static_cast<size_t>(c_index)]
                                                                      : ResultChest{};
}

void LimitPop::Show(MasterControl* root, bool onlyChest, std::function<void()> ac) {
    mc = root;
    SetMasterControl(root, 1);
    if (labelTitle) labelTitle->SetTextRaw(UIServices::Translate(onlyChest ? "Chest slots full" : "Reward limit reached"));
    if (labelInfo)
        labelInfo->SetTextRaw(UIServices::Translate(onlyChest ? "Cannot receive chest from battle,\nplay anyway?"
                                                              : "Cannot receive rewards from battle,\nplay anyway?"));
    callback = std::move(ac);
    const Player* p = mc ? mc->player.get() : nullptr;
    // One reading of the clock for the whole choice.
    const int64_t now = GameTime::getTime();
    c_index = p ? GetLowerChest(lobbydata::ChestsOf(*p), now) : 0;
    const ResultChest chest = Offered();
    engine::GameObject* open = btnOpen ? &btnOpen->gameObject() : nullptr;
    auto* caption = Child(open, "LabelOpen");
    // The test of ts is needed: for an unstarted chest with ts 0, Left would give the duration
    // minus the clock, far below zero, and the chest would look finished.
    const bool finished = chest.ts > 0 && Left(chest, now) <= 0;
    if (!finished) {
        // Not started, or (every slot running) still running: it costs diamonds either way.
        if (auto* l = caption ? caption->GetComponent<widgets::Label>() : nullptr)
            l->SetTextRaw(UIServices::Translate("Open now"));
        // Called once directly, because the repeating call first comes a second later and the
        // button would show its authored price until then.
        RefreshChestPrice();
        InvokeRepeating([this] { RefreshChestPrice(); }, 1.0f, 1.0f);
    } else {
        // With a price of 0 the diamond check in PressOpen passes for any balance that is not
        // negative.
        costGem = 0;
        // A free opening: the open button looks like the continue button.
        auto* own = open ? open->GetComponent<widgets::Sprite>() : nullptr;
        auto* look = btnConfirm ? btnConfirm->GetComponent<widgets::Sprite>() : nullptr;
        if (own && look) {
            // The atlas is copied together with the name, since a sprite name is looked up in its
            // own atlas.
            own->atlasName = look->atlasName;
            own->spriteName = look->spriteName;
        }
        if (auto* l = caption ? caption->GetComponent<widgets::Label>() : nullptr) {
            l->SetTextRaw(UIServices::Translate("OPEN"));
            l->color = engine::Color{180.0f / 255, 249.0f / 255, 5.0f / 255, 1};
            widgets::LabelEffect::Set(caption, widgets::LabelEffect::Style::Shadow);
            // The caption moves to the button's origin because the price table that shared the
            // space is switched off below.
            caption->transform().SetLocalPosition({0, 0, 0});
        }
        if (auto* price = Child(open, "TablePrice")) price->SetActive(false);
    }
    if (auto* pic = spriteChest ? spriteChest->GetComponent<widgets::Sprite>() : nullptr) {
        pic->spriteName = ChestImg(chest.quality);
        engine::GameObject* badge = Child(spriteChest.get(), "SpriteArena");
        SetChestArenaImg(badge ? badge->GetComponent<widgets::Sprite>() : nullptr, chest.arena, chest.quality);
        ShowFestival(pic, chest.festival, pic->spriteName, 0);
    }
    if (auto* mvp = Child(spriteChest.get(), "SpriteMvp")) {
        ShowSpecialMVP(&mvp->transform());
        mvp->SetActive(chest.mvp);
    }
    if (auto* bn = btnConfirm ? Child(&btnConfirm->gameObject(), "LabelBN") : nullptr)
        if (auto* l = bn->GetComponent<widgets::Label>()) l->SetTextRaw(UIServices::Translate("Continue"));
    if (btnDisable) btnDisable->onPress.push_back([this] { Close(); });
    BtnBindChangeEvent(btnClose.get(), [this] { Close(); }, "ClickBtn", false, "");
    // Playing on leaves the chest untouched and hands the stored callback to the match.
    BtnBindChangeEvent(btnConfirm.get(), [this] {
        if (mc) mc->StartMatch(callback);
        Close();
    }, "ClickBtn", false, "");
    BtnBindChangeEvent(btnOpen.get(), [this] { PressOpen(); }, "ClickBtn", false, "");
    PopAnimation();
}

void LimitPop::RefreshChestPrice() {
    const Player* p = mc ? mc->player.get() : nullptr;
    const int unit = p ? lobbydata::DailyOf(*p).unitPrice : 0;
    // costGem is updated before the early return, so PressOpen works with the latest price even
    // when the label needs no change.
    costGem = ChestPrice(Offered(), unit, GameTime::getTime());
    if (costGem == shownPrice) return;
    shownPrice = costGem;
    engine::GameObject* table = btnOpen ? Child(&btnOpen->gameObject(), "TablePrice") : nullptr;
    if (auto* label = Child(table, "LabelPrice"))
        if (auto* l = label->GetComponent<widgets::Label>()) l->SetTextRaw(AutoAddComma(costGem));
    // A price with fewer digits is narrower, so the table has to lay out its icon and label again.
    if (auto* t = table ? table->GetComponent<widgets::Table>() : nullptr) t->Reposition();
}

void LimitPop::PressOpen() {
    const Player* p = mc ? mc->player.get() : nullptr;
    if (!p) return;
    // Checked here first, so a player short of diamonds gets the notice without a request being
    // sent and without the flag being raised.
    if (p->gem < costGem) {
        ShowNotEnough(3, 0, nullptr);
        return;
    }
    // Raised before the request goes out, so that it is already up when the reply handlers below
    // lower it.
    OpenChestPopMarks::isOpen = true;
    // A refusal or a lost reply lowers the flag, else the match would wait for it.
    SendWithNoReply(KH_LOBBY_OP(OpenChestMsg), [] { OpenChestPopMarks::isOpen = false; },
                    [self = engine::Ref<LimitPop>(this), root = engine::Ref<MasterControl>(mc)](
                        std::shared_ptr<OpenChestRes> r) {
                        // While the window lives, Open takes over the reply. A null reply only
                        // lowers the flag, and the window stays for another try.
                        if (self) {
                            if (r) self->Open(*r);
                            else OpenChestPopMarks::isOpen = false;
                            return;
                        }
                        // The gate was closed while the open was out: the server opened the
                        // chest all the same, so the profile takes it (no reveal, no match).
                        OpenChestPopMarks::isOpen = false;
                        Player* pl = root ? root->player.get() : nullptr;
                        if (!r || !r->success || !pl) return;
                        TakeOpened(*pl, *r);
                        if (TopInfo* top = root->topInfo.get()) {
                            top->RefreshGoldNotPlay(-1);
                            top->RefreshGemNotPlay(-1);
                        }
                    },
                    p->id, c_index, costGem);
}

// Shared by both reply paths, so the first opening completes the guide step even if the window was
// closed meanwhile. That step is the one the bottom bar's guide chain waits for first. The server
// message follows SetGameGuide because it carries the updated guide value.
void LimitPop::TakeOpened(Player& p, const OpenChestRes& res) {
    p.UpdateOpenInfo(res);
    if (!p.CheckGuideFinish("open")) {
        p.SetGameGuide("open");
        OutsiderIO::ChangeGuideMsg(nullptr, p.id, p.gameNewGuide);
        AnalyticsReport::PlayerGuideRecord(p.id, p.name, "open_chest");
    }
}

void LimitPop::Open(const OpenChestRes& res) {
    Player* p = mc ? mc->player.get() : nullptr;
    if (!res.success) {
        OpenChestPopMarks::isOpen = false;
        if (!p) return;
        // Refused: the chest may be gone already (opened from another device)
        // or the diamonds fewer than shown. The refusal's slots and balances
        // are the server's; a slot free there leaves the battle's chest a place.
        p->UpdateRefusedOpen(res);
        ShowBalances();
        const auto& chests = lobbydata::ChestsOf(*p);
        // With a free slot the question has lost its reason, so the window closes, without
        // starting a match. If no slot is free it stays open for another choice.
        if (std::any_of(chests.begin(), chests.end(), [](const ResultChest& c) { return c.empty; })) Close();
        return;
    }
    if (!p) return;
    // Read before TakeOpened, which overwrites the balance with the server's.
    const int gemBefore = p->gem;
    TakeOpened(*p, res);
    ShowBalances();
    const ResultChest chest = Offered();
    // The amount reported is the real fall of the balance, not the price shown: 50 before and 38
    // after report 12. A free opening reports nothing.
    if (p->gem < gemBefore) AnalyticsReport::Purchase("battle_" + ChestName(chest.quality), 1, gemBefore - p->gem);
    // The reveal is started before the match. Unlike the refusal above, this branch does not lower
    // OpenChestPopMarks::isOpen itself.
    mc->OpenChestEffect(&mc->gameObject(), chest.quality, ChestOrigin::CHEST_SLOT, chest.arena, costGem, chest.mvp, chest.festival);
    mc->StartMatch(callback);
    Close();
}

// The battle page's gold and diamond state and the top bar, at the profile's values without counting.
void LimitPop::ShowBalances() {
    // mc must not be null. Both calls in Open come after a test of the player, which can only have
    // been reached through mc.
    if (mc->bottomMenu && mc->bottomMenu->CheckIsBattle()) mc->RefreshNowPanelGemOrGold();
    if (TopInfo* top = mc->topInfo.get()) {
        top->RefreshGoldNotPlay(-1);
        top->RefreshGemNotPlay(-1);
    }
}

void LimitPop::Close() { engine::Destroy(&gameObject()); }
