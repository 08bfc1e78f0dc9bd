/*
 * Fills a pooled list of legion cards from server replies and runs the filter panel that narrows
 * the search. InitView resets the filters and may start a search; Search empties the list and
 * sends one of three requests, whose reply reaches UpdateBox. Entries added there get their cards
 * later, when RefreshView calls UpdateBoxShow. RefreshView also advances the stepper buttons by a
 * fixed 0.1, so it has to be called at that pace. Callbacks hold a handle to the view and test it
 * first, since a reply can come after the view is gone.
 */
#include "lobby/legion/windows/SearchPanelView.h"

#include <algorithm>
#include <cmath>

#include "core/ServerText.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/Tween.h"

namespace {

constexpr float PANEL_MOVE = 0.2f;
constexpr widgets::Color LOUPE_IDLE = widgets::Rgba(102, 146, 167);
constexpr widgets::Color BLACK{0, 0, 0, 1};
constexpr widgets::Color WHITE{1, 1, 1, 1};

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// For a component, its object is switched. A GameObject pointer picks the overload above, because
// a plain function wins over a template on an equal match.
template <class T> void Show(T* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

// A stepper button: live, or disabled and greyed.
void Live(Btn* b, bool on) {
    if (!b) return;
    b->SetEnable(on);
    if (auto* c = b->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(on);
    if (auto* s = b->gameObject().GetComponent<widgets::Sprite>()) s->isGrey = !on;
}

void Number(widgets::Label* l, int v) {
    if (l) l->SetTextRaw(std::to_string(v));
}

// A code missing from the table is shown as the code itself.
std::string RegionName(const std::string& code) {
    const auto& table = ShipOutsideDB::shipOutside.region;
    auto it = table.find(code);
    return it != table.end() ? it->second.name : code;
}

}  // namespace

// ------------------------------------------------------------ card

void ClanBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Runs on reused cards and also on the master card, where GenerateBox uses it before measuring the
// height. A field that differs between legions must therefore be written on each call, or the
// previous legion's value stays visible.
void ClanBox::SetBox(const ClanInfo& info) {
    if (badgeIcon) badgeIcon->spriteName = info.region;
    // Names are the players' own: shown as entered.
    if (nameLabel) {
        nameLabel->supportEncoding = false;
        nameLabel->SetTextRaw(info.name);
    }
    if (memberLabel) memberLabel->SetTextRaw(std::to_string(server_text::Count(info.members, "legion members", SearchPanelView::MEM_MAX)) + "/" + std::to_string(SearchPanelView::MEM_MAX));
    if (scoreLabel) scoreLabel->SetTextRaw(std::to_string(info.score));
    clan = info.id;
}

void ClanBox::procTouchUp(engine::GameObject*) {
    UIServices::PlayOE("ClickBtn");
    // A card not yet given a legion plays the click sound but opens nothing.
    if (clan.empty()) return;
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->OpenWindow(ClanWindowType::Clan, clan);
}

// ------------------------------------------------------------ view

void SearchPanelView::Deserialize(const engine::Fields& f) { f.Read(*this); }

void SearchPanelView::Awake() {
    // InitView calls Awake too, so this guard keeps a second run from adding another onSelect
    // handler.
    if (inited_) return;
    inited_ = true;
    // The master card must exist before Add, as GenerateBox makes no entry without it.
    MakePool(clanBoxFab, "ClanBox");
    if (searchInput) {
        engine::Ref<SearchPanelView> self(this);
        // No markup of the toolkit goes into a search.
        searchInput->onSelect.push_back([self](bool on) {
            if (self) self->StripSearch(on);
        });
    }
}

void SearchPanelView::StripSearch(bool selected) {
    // Acts only on losing the focus, so the text is not changed under the player while typing.
    if (!selected && searchInput) searchInput->SetValue(TextTool::StripSymbols(searchInput->value()));
}

void SearchPanelView::InitView(bool readyShow) {
    Awake();
    Show(hintMsg.get(), false);
    // Labels and arrows are set directly because the setters further down return at once when the
    // value is unchanged, as on the first opening. They also come first because ShowBounds leaves
    // the button away from the reached bound as it was.
    Number(minMemLabel.get(), MEM_MIN);
    Number(maxMemLabel.get(), MEM_MAX);
    Number(pointReqLabel.get(), 0);
    Live(minMemLeftArrow.get(), false);
    Live(minMemRightArrow.get(), true);
    Live(maxMemLeftArrow.get(), true);
    Live(maxMemRightArrow.get(), false);
    Live(pointReqLeftArrow.get(), false);
    Live(pointReqRightArrow.get(), true);
    Show(regionGo.get(), !GameConfig::FLAG_FILTER);
    if (widgets::Grid* g = advSearchGrid.get()) {
        // With the region row hidden, the cells grow from 90 to 120 high; Reposition then lays the
        // grid out anew.
        g->cellHeight = GameConfig::FLAG_FILTER ? 120.f : 90.f;
        g->Reposition();
    }
    if (locIconSprite) locIconSprite->spriteName = ANY_REGION;
    if (locIconLabel) locIconLabel->SetText(RegionName(ANY_REGION));
    SetMinMem(MEM_MIN);
    SetMaxMem(MEM_MAX);
    SetPointReq(0);
    SetPubOpen(false);
    CloseAdSearch(true);
    // Presses left from an earlier showing must not step the freshly reset filters.
    pressBtn = nullptr;
    pressesSinceStep.clear();
    engine::Ref<SearchPanelView> self(this);
    for (Btn* b : Steppers())
        if (b) {
            engine::Ref<Btn> btn(b);
            // Assigning the whole handler list, rather than appending, keeps one press from being
            // queued twice after a second InitView. Presses beyond the queue limit are dropped.
            widgets::EventTrigger::Get(&b->gameObject())->onPress = {[self, btn] {
                if (self && self->pressesSinceStep.size() < MAX_QUEUED_PRESSES) self->pressesSinceStep.push_back(btn);
            }};
        }
    if (!readyShow) Search();
}

// The arrow's flip is the only record of the panel being open, so OpenAdSearch and CloseAdSearch
// must both set it. Without an arrow the panel counts as closed and the filters never apply.
bool SearchPanelView::AdSearchOpen() const { return advSearchArw && advSearchArw->flip != widgets::Flip::Horizontally; }

// The chosen region is stored as the icon's sprite name; an empty name counts as any region.
std::string SearchPanelView::RegionCode() const {
    return locIconSprite && !locIconSprite->spriteName.empty() ? locIconSprite->spriteName : ANY_REGION;
}

bool SearchPanelView::Filtered() const {
    // Filter values outlast the closing of the panel but count only while it is open. As UpdateBox
    // closes it, a repeated search is unfiltered unless the panel is opened again.
    if (!AdSearchOpen()) return false;
    return RegionCode() != ANY_REGION || minMem > MEM_MIN || maxMem < MEM_MAX || pointReq > 0;
}

void SearchPanelView::Search() {
    Clear();
    Show(loadingbar.get(), true);
    auto me = PlayerSession::Profile();
    if (!me) return;
    engine::Ref<SearchPanelView> self(this);
    auto reply = [self](std::vector<ClanInfo> list) {
        if (self) self->UpdateBox(list);
    };
    // A search that ends without an answer takes its indicator away; the
    // list stays empty until the next search.
    auto ended = [self] {
        if (self) Show(self->loadingbar.get(), false);
    };
    const std::string text = searchInput ? searchInput->value() : std::string();
    // Active filters come first and are sent along with the text, even an empty one. Without them,
    // empty text asks for the recommended legions and other text searches by name over the full
    // ranges. "UN" is sent as "GLOBAL".
    if (Filtered()) {
        const std::string code = RegionCode();
        OutsiderIO::SearchClanMsg(reply, me->id, text, code == ANY_REGION ? "GLOBAL" : code, minMem, maxMem, pointReq,
                                  false, ended);
    } else if (text.empty()) {
        OutsiderIO::ListClanMsg(reply, me->id, me->score, me->region, ended);
    } else {
        OutsiderIO::SearchClanMsg(reply, me->id, text, "GLOBAL", MEM_MIN, MEM_MAX, 0, false, ended);
    }
}

void SearchPanelView::UpdateBox(const std::vector<ClanInfo>& list) {
    Show(loadingbar.get(), false);
    CloseAdSearch(false);
    // Cleared again although Search did so already: a second reply then replaces the first list
    // instead of extending it.
    Clear();
    if (list.empty()) {
        if (hintMsg) {
            hintMsg->SetText(NOT_FOUND);
            Show(hintMsg.get(), true);
        }
        return;
    }
    Show(hintMsg.get(), false);
    // Copied because the reply is const and each entry gets its position in the list written into
    // idx.
    std::vector<ClanInfo> entries = list;
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].idx = static_cast<int>(i);
    Add(entries);
    ResetToTop();
}

void SearchPanelView::RefreshView() {
    InputHint();
    Step(0.1f);
    // The pool is filled on the first UpdateBoxShow, so it is not built before there are entries
    // to show.
    if (!_boxes.empty()) UpdateBoxShow();
}

void SearchPanelView::InputHint() {
    widgets::InputField* in = searchInput.get();
    if (!in) return;
    const bool selected = in->isSelected();
    const bool typing = selected || !in->value().empty();
    if (inputHintLabel) inputHintLabel->gameObject().SetActive(!typing);
    if (searchLoupe) searchLoupe->color = typing ? WHITE : LOUPE_IDLE;
}

void SearchPanelView::AndroidRes(const std::string& text) {
    // Logs only the length, keeping the typed text out of the log.
    Outlog::Debug("search input: " + std::to_string(text.size()) + " bytes");
    if (!searchInput) return;
    // The text goes in before the focus is dropped, so the stripping on focus loss works on the
    // new text.
    searchInput->SetValue(text);
    searchInput->RemoveFocus();
}

// ------------------------------------------------------------ filters

// A stepper row at its value: the button towards a reached bound goes dead
// and greyed, the other keeps its state; in between both are live.
static void ShowBounds(int v, int lo, int hi, Btn* dec, Btn* inc) {
    if (v <= lo) Live(dec, false);
    else if (v >= hi) Live(inc, false);
    else {
        Live(dec, true);
        Live(inc, true);
    }
}

void SearchPanelView::SetMinMem(int v) {
    // The early return also keeps the two member setters from calling each other without end.
    if (v == minMem) return;
    minMem = std::clamp(v, MEM_MIN, MEM_MAX);
    Number(minMemLabel.get(), minMem);
    ShowBounds(minMem, MEM_MIN, MEM_MAX, minMemLeftArrow.get(), minMemRightArrow.get());
    // The lower bound pushes the upper one along: with both at 40, a plus gives minMem 41,
    // SetMaxMem(41) follows, and there 41 < 41 is false, so it stops.
    if (minMem > maxMem) SetMaxMem(minMem);
}

void SearchPanelView::SetMaxMem(int v) {
    if (v == maxMem) return;
    maxMem = std::clamp(v, MEM_MIN, MEM_MAX);
    Number(maxMemLabel.get(), maxMem);
    ShowBounds(maxMem, MEM_MIN, MEM_MAX, maxMemLeftArrow.get(), maxMemRightArrow.get());
    // The mirror case: with both at 40, a minus gives maxMem 39 and pulls minMem down to 39.
    if (maxMem < minMem) SetMinMem(maxMem);
}

void SearchPanelView::SetPointReq(int v) {
    if (v == pointReq) return;
    // At 49800 a plus asks for 50300 and is held at 50000, which also turns the plus button off.
    pointReq = std::clamp(v, 0, POINT_MAX);
    Number(pointReqLabel.get(), pointReq);
    ShowBounds(pointReq, 0, POINT_MAX, pointReqLeftArrow.get(), pointReqRightArrow.get());
}

void SearchPanelView::SetPubOpen(bool on) {
    pubOpen = on;
    if (onOpenLabel) {
        onOpenLabel->SetText("ON");
        // The chosen side has black text with its sprite shown, the other white text without one.
        onOpenLabel->color = on ? BLACK : WHITE;
    }
    if (offOpenLabel) {
        offOpenLabel->SetText("OFF");
        offOpenLabel->color = on ? WHITE : BLACK;
    }
    Show(onOpenSprite.get(), on);
    Show(offOpenSprite.get(), !on);
}

void SearchPanelView::StepButton(Btn* b) {
    if (!b) return;
    // Buttons are told apart by their object names, so these must match the template; a button
    // with another name does nothing.
    const std::string& n = b->gameObject().name;
    if (n == "BeginRedBtn") minMemRed();
    else if (n == "BeginPlusBtn") minMemPlus();
    else if (n == "ToRedBtn") maxMemRed();
    else if (n == "ToPlusBtn") maxMemPlus();
    else if (n == "PointRedBtn") pointReqRed();
    else if (n == "PointPlusBtn") pointReqPlus();
}

// Entries may be null, so callers test each one.
std::array<Btn*, 6> SearchPanelView::Steppers() const {
    return {minMemLeftArrow.get(), minMemRightArrow.get(), maxMemLeftArrow.get(), maxMemRightArrow.get(),
            pointReqLeftArrow.get(), pointReqRightArrow.get()};
}

// Handles at most one button step per call. While pressBtn is set that button alone is followed,
// and new presses wait in the queue until it is let go.
void SearchPanelView::Step(float dt) {
    if (!pressBtn) {
        pressBtn = nullptr;
        // The oldest press not yet stepped for: still held, it is followed from
        // the next step on; already let go, it steps now, once.
        while (!pressesSinceStep.empty()) {
            engine::Ref<Btn> b = pressesSinceStep.front();
            pressesSinceStep.pop_front();
            // A press on a destroyed or hidden button is dropped without using up this call.
            if (!b || !b->gameObject().activeInHierarchy()) continue;
            // Only the newest press can be followed as a hold. With more presses behind it, it
            // steps at once, so three quick taps are worked off over three calls.
            if (b->isPressed && pressesSinceStep.empty()) {
                pressBtn = b;
                clickCountTime = 0;
            } else {
                StepButton(b.get());
            }
            return;
        }
        // Catches a button still held though its queued press is already used up, for example
        // because another press was waiting behind it.
        for (Btn* b : Steppers())
            if (b && b->isPressed) {
                pressBtn = b;
                clickCountTime = 0;
                return;
            }
        return;
    }
    clickCountTime += dt;
    // Letting go steps at once without waiting for the timer, so even a short tap counts. A button
    // picked up, seen held in two calls of 0.1 and released by the next steps three times.
    const bool held = pressBtn->isPressed;
    // The float sum of steps is not exact: a hair's margin keeps one step per fixed step.
    if (clickCountTime + 1e-4f >= clickWaitTime || !held) {
        clickCountTime = 0;
        StepButton(pressBtn.get());
        if (!held) pressBtn = nullptr;
    }
}

// ------------------------------------------------------------ advanced panel

void SearchPanelView::OpenAdSearch() {
    // The same button closes an open panel, this time with the slide.
    if (AdSearchOpen()) {
        CloseAdSearch(false);
        return;
    }
    if (advSearchArw) advSearchArw->flip = widgets::Flip::Vertically;
    Show(ShowAdSearchPanel.get(), true);
    Show(m_lineBg.get(), false);
    if (engine::GameObject* p = advPanelTrans.get()) {
        // Removes a closing slide still under way together with its finish handler, which would
        // otherwise hide the panel just opened.
        if (auto* old = p->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
        widgets::TweenPosition::Begin(p, PANEL_MOVE, {0, 0, 0})->method = widgets::TweenMethod::Linear;
    }
}

void SearchPanelView::CloseAdSearch(bool force) {
    if (advSearchArw) advSearchArw->flip = widgets::Flip::Horizontally;
    // Hiding the panel here makes the activeSelf test below fail, so a forced close skips the
    // slide and puts the panel straight at its resting place.
    if (force) Show(ShowAdSearchPanel.get(), false);
    engine::GameObject* p = advPanelTrans.get();
    if (p)
        if (auto* old = p->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    Show(m_lineBg.get(), true);
    if (ShowAdSearchPanel && ShowAdSearchPanel->activeSelf()) {
        if (!p) return;
        engine::Ref<engine::GameObject> panel = ShowAdSearchPanel;
        // Despite its name, advSearchOpenPos is where the closed panel rests, by default 450 above
        // the origin; the open position is the origin.
        auto* t = widgets::TweenPosition::Begin(p, PANEL_MOVE, advSearchOpenPos);
        t->method = widgets::TweenMethod::Linear;
        // The panel stays active until the slide ends, otherwise the movement would not be seen.
        t->SetOnFinished([panel] {
            if (panel) panel->SetActive(false);
        });
    } else if (p) {
        p->transform().SetLocalPosition(advSearchOpenPos);
        widgets::TweenPosition::Begin(p, 0, advSearchOpenPos);
    }
}

void SearchPanelView::OpenLocationSelect() {
    engine::Ref<SearchPanelView> self(this);
    // The choice is written only to the icon and its label; RegionCode reads it back from there,
    // so it takes effect with the next Search.
    MasterSeam::OpenRegionChoice(
        &gameObject(),
        [self](const std::string& code, const std::string& name) {
            if (!self) return;
            if (self->locIconLabel) self->locIconLabel->SetText(name);
            if (self->locIconSprite) self->locIconSprite->spriteName = code;
        },
        "Region", RegionCode());
}
