/*
 * Fills the legion feed with cards and keeps its scroll position, header and buttons current.
 * InitView empties the table and rebinds the input; repeated Refresh calls then take waiting
 * records from ChatMsgData, and Add turns them into cards. Until the backlog has run dry Refresh
 * works in batches with the loading bar up, afterwards it takes one record per call. Scrolling is
 * either a jump (ReposionScroll) or a spring (MoveScrollView), and movingToBottom_ tells whether a
 * running spring should keep chasing the newest card. Callbacks that can outlive the panel hold an
 * engine::Ref and check it before use.
 */
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/feed/FeedText.h"

#include <cmath>
#include <typeinfo>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "widgets/SpringPosition.h"
#include "widgets/Widget.h"

namespace {
using feed_text::SetKey;
using feed_text::SetPlain;
using feed_text::Show;
// Switches only the collider, so the button stays visible but takes no taps. A missing object or
// collider is ignored.
void Enable(engine::GameObject* g, bool on) {
    if (!g) return;
    if (auto* c = g->GetComponent<widgets::BoxCollider>()) c->SetEnabled(on);
}
// The view's own binding on the chat input's focus, told apart from others'
// so that a rebuilt view replaces it rather than adding a second one.
struct SelectBinding {
    engine::Ref<N_ChatPanelView> view;
    engine::Ref<widgets::InputField> input;
    void operator()(bool selected) const {
        if (N_ChatPanelView* v = view.get()) v->SelectInput(input.get(), selected);
    }
};
}  // namespace

void N_ChatPanelView::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Puts the panel back to its loading state. The buttons disabled or hidden here come back in
// ShowBtn, once the backlog is in.
void N_ChatPanelView::InitView(MasterControlBase* mc) {
    Enable(infoBtn.get(), false);
    Enable(teamMatchBtn.get(), false);
    masterControl = mc;
    hasInit = false;
    if (widgets::Table* t = table.get()) {
        // The loop ends only because DestroyImmediate lowers childCount at once; a deferred
        // destroy would leave the count unchanged and never finish.
        engine::Transform& tt = t->transform();
        while (tt.childCount() > 0) engine::DestroyImmediate(&tt.GetChild(tt.childCount() - 1)->gameObject());
        // The mask becomes a child of the table like the cards, so it counts in childCount and is
        // the last child while no card exists.
        if (!tableMaskFab.empty())
            if (auto tpl = engine::Resources::LoadTemplate(tableMaskFab)) {
                engine::GameObject* mask = tpl->Instantiate(&tt);
                mask->name = "tablemask";
                mask->transform().SetLocalPosition({0, 0, 0});
                mask->transform().SetLocalScale({1, 1, 1});
            }
    }
    Show(loadingbar.get(), true);
    if (widgets::InputField* in = chatBtn.get()) {
        in->defaultText.clear();
        engine::Ref<N_ChatPanelView> self(this);
        // Submit is assigned whole, dropping what was bound before, while onSelect below loses
        // only this view's own binding and keeps other listeners.
        in->onSubmit = {[self] {
            if (N_ChatPanelView* v = self.get()) v->SendChatMsg();
        }};
        std::erase_if(in->onSelect, [](const std::function<void(bool)>& f) {
            return f.target_type() == typeid(SelectBinding);
        });
        in->onSelect.push_back(SelectBinding{self, engine::Ref<widgets::InputField>(in)});
    }
    if (clanIcon.get()) clanIcon->spriteName.clear();
    SetPlain(clanName.get(), "");
    SetPlain(clanScore.get(), "");
    if (clanOnline.get()) clanOnline->SetTextRaw("");
    if (widgets::EventTrigger* t = requestTrigger.get()) {
        t->onPress.clear();
        t->onRelease.clear();
    }
    Show(requestBtn.get(), false);
    Show(chatBtn.get(), false);
    SetKey(scrollDownHint.get(), "Scroll Down");
}

// Chooses the prefab and object name for a record. No value means no card: an unlisted type, a
// type 16 status outside 0 to 2, or an empty prefab path.
std::optional<N_ChatPanelView::CardKind> N_ChatPanelView::KindOf(const BaseMsg& m) const {
    auto kind = [](const std::string& fab, const char* name) -> std::optional<CardKind> {
        if (fab.empty()) return std::nullopt;
        return CardKind{fab, name};
    };
    // A record that is not an AskLegionMsg counts as status 0, so a type 7 record of another class
    // would get the askBox.
    const int status = [&] {
        auto* a = dynamic_cast<const AskLegionMsg*>(&m);
        return a ? a->status : 0;
    }();
    switch (m.msgType) {
        case 0: return kind(chatBoxFab, "chatBox");
        case 1: case 2: case 3: case 4: case 5: case 10: case 11: case 14: return kind(msgBoxFab, "msgBox");
        case 6: return kind(requestBoxFab, "requestBox");
        case 7: return status == 0 ? kind(askBoxFab, "askBox") : kind(askConfirmBoxFab, "askconfirmBox");
        case 8: return kind(teamBattleBoxFab, "teambattleBox");
        case 9: return kind(battleresBoxFab, "battlerResBox");
        case 16: {
            auto* a = dynamic_cast<const AskLegionMsg*>(&m);
            auto me = PlayerSession::Profile();
            // A pending challenge sent by the player's own clan becomes a line without buttons,
            // and one from another clan gets the askBox with accept and refuse. Without a profile
            // it counts as foreign.
            const bool ours = a && me && a->msg.sourceId == me->clan;
            if (status == 0) return ours ? kind(askConfirmBoxFab, "askconfirmBox") : kind(askBoxFab, "askBox");
            if (status == 1 || status == 2) return kind(askConfirmBoxFab, "askconfirmBox");
            return std::nullopt;
        }
        case 17: return kind(challengeBoxFab, "challengeBox");
        case 18: return kind(askConfirmBoxFab, "askconfirmBox");
        default: return std::nullopt;
    }
}

// Makes the card if the record has one, then applies the record's side effects. Those run even
// when no card was made, so a rename still reaches the header without a prefab.
void N_ChatPanelView::Add(const std::shared_ptr<BaseMsg>& m) {
    if (!m) return;
    widgets::Table* t = table.get();
    if (std::optional<CardKind> k = KindOf(*m); k && t) {
        if (auto tpl = engine::Resources::LoadTemplate(k->fab)) {
            engine::GameObject* go = tpl->Instantiate(&t->transform());
            go->name = k->name;
            InitBoxTransform(go);
            if (auto* card = go->GetComponent<N_BaseBox>()) {
                engine::Ref<N_ChatPanelView> self(this);
                // N_BaseBox calls this after the card has been detached and destroyed, so the
                // layout in ResetTable already closes the gap.
                card->Init(m, [self] {
                    if (N_ChatPanelView* v = self.get()) v->ResetTable();
                });
                if (m->msgType == 6 || m->msgType == 8) card->SetMasterControl(masterControl.get());
            }
        }
    }
    if (m->msgType == static_cast<int>(BaseMsgType::ReName)) {
        if (auto sys = std::dynamic_pointer_cast<SysMsg>(m)) {
            // The profile must change first, because UpdateClanNameAndRegion takes the name from
            // it and only the region from its argument.
            if (auto me = PlayerSession::Profile()) me->clanName = sys->msg.name;
            UpdateClanNameAndRegion(sys->msg.region);
        }
    } else if (m->msgType == static_cast<int>(BaseMsgType::AskChallenge)) {
        auto a = std::dynamic_pointer_cast<AskLegionMsg>(m);
        if (a && a->status == static_cast<int>(AskChallengeStatus::notExist))
            TextTool::Instance().ShowWarnTip(nullptr, "LEGION_NOT_EXISTS", {});
    }
    // Layout comes before FollowNewest, which aims at the last card's position and would otherwise
    // read the unplaced zero from InitBoxTransform.
    if (t) t->Reposition();
    FollowNewest();
}

void N_ChatPanelView::InitBoxTransform(engine::GameObject* card) {
    card->transform().SetLocalScale({1, 1, 1});
    card->transform().SetLocalPosition({0, 0, 0});
}

void N_ChatPanelView::RepositionTable() {
    if (table.get()) table->Reposition();
}

// Runs after a card has left. Whether the feed is at the bottom is judged on the new layout here,
// unlike in Refresh, which asks before adding.
void N_ChatPanelView::ResetTable() {
    RepositionTable();
    FollowNewest();
    if (ScrollIsBottom()) ReposionScroll();
}

void N_ChatPanelView::Refresh() {
    ChatMsgData& data = ChatMsgData::Instance();
    if (!hasInit) {
        // The collider height of the scroll view's parent serves as the visible height in the
        // spring targets below.
        if (scrollView.get())
            if (engine::Transform* above = scrollView->transform().parent())
                if (auto* c = above->gameObject().GetComponent<widgets::BoxCollider>()) scrollOffset = c->size.y;
        if (!data.Initialized()) return;
        // Only an empty queue ends the loading, not a full batch. With a batch size of 10, 25
        // records finish in the third call (10, 10, 5), and 20 also need a third call, which finds
        // nothing.
        for (int made = 0; made < CHACE_READ_COUNT; ++made) {
            std::shared_ptr<BaseMsg> m = data.GetWaitMsg();
            if (!m) return InitComplate();
            Add(m);
        }
        return;
    }
    if (std::shared_ptr<BaseMsg> m = data.GetWaitMsg()) {
        // Read at the bottom before the card came: the new card lies under
        // the lower edge until the feed follows it.
        const bool follow = ScrollIsBottom();
        Add(m);
        if (follow) ReposionScroll();
    }
    UpdateOnlinePlayer();
    RefreshView();
}

void N_ChatPanelView::InitComplate() {
    hasInit = true;
    // Must be set before ShowBtn, whose RefreshView runs SmoothScrollView and uses the flag up.
    showSmooth = true;
    ShowBtn();
}

void N_ChatPanelView::ShowBtn() {
    Show(requestBtn.get(), true);
    Show(chatBtn.get(), true);
    Enable(infoBtn.get(), true);
    Enable(teamMatchBtn.get(), true);
    RefreshView();
}

void N_ChatPanelView::SetOnline(const std::string& num) {
    // The count is escaped so that brackets in it cannot break the colour tag around it.
    if (clanOnline.get()) clanOnline->SetTextRaw("[FEE483]" + widgets::Label::EscapeSymbols(num) + "[-]");
}

void N_ChatPanelView::UpdateOnlinePlayer() {
    if (!MasterSeam::takeOnlineCount) return;
    // Each count replaces the one before: counts that piled up while the
    // page was closed are history, and only the newest is shown.
    std::optional<std::string> newest;
    while (std::optional<std::string> n = MasterSeam::takeOnlineCount()) newest = std::move(n);
    if (newest) {
        // Kept so that UpdateClan can write the count again after InitView has blanked the label.
        onlineMemNum = *newest;
        SetOnline(onlineMemNum);
    }
}

// Runs once per loading, when showSmooth is set: jumps to the newest card, then springs to the
// player's own team card if there is a team. The loading bar stays up a moment longer to cover the
// jump.
void N_ChatPanelView::SmoothScrollView() {
    if (!showSmooth) return;
    RepositionTable();
    ReposionScroll();
    showSmooth = false;
    if (FlowSeam::HasInTeam()) MoveToTeamBox();
    engine::Ref<N_ChatPanelView> self(this);
    FlowSeam::DelayInvoke(
        [self] {
            if (N_ChatPanelView* v = self.get()) Show(v->loadingbar.get(), false);
        },
        0.1f);
    // With no delayInvoke hook set, the bar is hidden right here instead of after the delay.
    if (!FlowSeam::delayInvoke) Show(loadingbar.get(), false);
}

// The mask counts too: with it, 15 cards make 16 children and allow scrolling; without it, 16
// cards are needed.
bool N_ChatPanelView::AllowScroll() const { return table.get() && table->transform().childCount() > 15; }

void N_ChatPanelView::SetDownHint() {
    if (AllowScroll()) Show(scrollDownHint.get(), !ScrollIsBottom());
}

void N_ChatPanelView::RefreshView() {
    // Comes first because it may move the feed, and SetDownHint below judges the position that
    // results.
    SmoothScrollView();
    SetKey(teamBattleLabel.get(), FlowSeam::HasInTeam() ? "Waiting for Teammate" : "Team Battle");
    SetDownHint();
    RefreshRequestButton();
}

// The button is ready only when the arena's row allows at least one request and no waiting time is
// left; otherwise it turns grey and the timer shows. Without a profile nothing changes.
void N_ChatPanelView::RefreshRequestButton() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    int64_t requestTs = 0;
    // The object check is needed because value() throws on JSON that is not an object. With no
    // daily data the timestamp stays 0.
    if (me->daily && me->daily->raw.is_object()) requestTs = me->daily->raw.value("requestTs", int64_t{0});
    const std::string wait = OutsiderValue::TimeFormatNext(requestTs, GameConfig::RequestTime, 0);
    int allowed = 0;
    const auto& rows = ShipOutsideDB::shipOutside.arenaRequest;
    // An arena outside the table, or a row with fewer than two entries, leaves allowed at 0 and so
    // the button grey.
    if (me->arena >= 0 && me->arena < static_cast<int>(rows.size()) && rows[me->arena].size() > 1)
        allowed = rows[me->arena][1];
    const bool ready = allowed >= 1 && wait.empty();
    Show(requestIcon.get(), ready);
    Show(requestHintLabel.get(), ready);
    if (ready) SetKey(requestHintLabel.get(), "Request\nParts");
    Show(requestTsLabel.get(), !ready);
    Show(requestTsIcon.get(), !ready);
    Show(requestMark.get(), ready);
    if (requestTsLabel.get()) requestTsLabel->SetTextRaw(wait);
    if (requestBtn.get()) requestBtn->isGrey = !ready;
}

void N_ChatPanelView::UpdateClan(const ClanInfo& c) {
    if (clanIcon.get()) clanIcon->spriteName = c.region;
    SetPlain(clanName.get(), c.name);
    SetPlain(clanScore.get(), std::to_string(c.score));
    SetOnline(onlineMemNum);
}

void N_ChatPanelView::UpdateClanNameAndRegion(const std::string& region) {
    if (clanIcon.get()) clanIcon->spriteName = region;
    auto me = PlayerSession::Profile();
    SetPlain(clanName.get(), me ? me->clanName : std::string());
}

// Cards are added at the end, so the last child is the newest, or the mask when there are no
// cards.
engine::Transform* N_ChatPanelView::GetLastBox() const {
    widgets::Table* t = table.get();
    if (!t || t->transform().childCount() == 0) return nullptr;
    return t->transform().GetChild(t->transform().childCount() - 1);
}

bool N_ChatPanelView::ScrollIsBottom() const {
    engine::Transform* last = GetLastBox();
    widgets::ScrollView* s = scrollView.get();
    // With nothing to measure the feed counts as being at the bottom, so the first card is
    // followed.
    if (!last || !s) return true;
    // Where the newest card starts (its top edge, also for a card that hangs
    // from its middle), against the lower edge of what the feed shows: the
    // table does not start at the top of the clip.
    const widgets::Box b = widgets::CalculateRelativeBounds(s->transform(), *last);
    // A card with no measurable height has its own position used instead, converted into the
    // scroll view's space so both sides compare in the same units.
    const float top =
        b.yMax > b.yMin ? b.yMax : s->transform().worldToLocalMatrix().MultiplyPoint3x4(last->position()).y;
    // With the lower edge at -300, a newest card starting at -280 counts as bottom even if it runs
    // on below the edge; one starting at -310 does not.
    return top >= s->clipBox().yMin;
}

// Jumps to the end without a spring. The table is laid out first because the scroll bounds come
// from the card positions.
void N_ChatPanelView::ReposionScroll() {
    if (table.get()) table->Reposition();
    if (widgets::ScrollView* s = scrollView.get()) {
        s->RestrictWithinBounds(true);
        s->SetDragAmount(0, 1);
    }
}

float N_ChatPanelView::SpringStrength(int children) {
    // Short feeds still move: the spring never drops to a standstill.
    return static_cast<float>(std::max(5, 5 * (children / 10)));
}

void N_ChatPanelView::MoveScrollView(float posY) {
    widgets::ScrollView* s = scrollView.get();
    // Cleared on entry so that any other move, such as the one to the team card, stops the chase
    // of the newest card. MoveToBottom therefore sets the flag only after this call.
    movingToBottom_ = false;
    // Cards that fit the feed rest at its top, as a drag leaves them: there is nowhere to move.
    if (!s || !s->shouldMove()) return;
    const int n = table.get() ? table->transform().childCount() : 0;
    widgets::SpringPosition::Begin(&s->gameObject(), {0, posY, 0}, SpringStrength(n));
}

void N_ChatPanelView::MoveToBottom() {
    engine::Transform* last = GetLastBox();
    if (!last) return;
    auto* card = last->gameObject().GetComponent<N_BaseBox>();
    const float h = card ? static_cast<float>(card->GetBoxHeight()) : 0.f;
    // Aims to bring the last card's lower end to the bottom of the view. With the card at y -1200,
    // a height of 80 and scrollOffset 600, the target is 1200 - (300 - 80) = 980.
    MoveScrollView(std::abs(last->localPosition().y) - (0.5f * scrollOffset - h));
    // Set even if MoveScrollView found nothing to move; FollowNewest clears it when no spring is
    // running.
    movingToBottom_ = true;
}

// Aims a spring that is still running at the card that is now last. Once the spring has stopped
// the flag drops, so later cards do not pull a reader who has scrolled away.
void N_ChatPanelView::FollowNewest() {
    if (!movingToBottom_ || !scrollView.get()) return;
    auto* spring = scrollView->gameObject().GetComponent<widgets::SpringPosition>();
    if (spring && spring->enabled()) MoveToBottom();
    else movingToBottom_ = false;
}

// Finds the first team-battle card whose team includes the player, or null when there is none or
// no profile.
engine::Transform* N_ChatPanelView::GetSelfTeamBattleBorder() const {
    widgets::Table* t = table.get();
    auto me = PlayerSession::Profile();
    if (!t || !me) return nullptr;
    for (int i = 0; i < t->transform().childCount(); ++i) {
        engine::Transform* c = t->transform().GetChild(i);
        auto* card = c->gameObject().GetComponent<N_TeamBattleBox>();
        if (card && card->GetRawData() && card->GetRawData()->msgType == 8 && card->CheckInTeam(me->id)) return c;
    }
    return nullptr;
}

void N_ChatPanelView::MoveToTeamBox() {
    if (engine::Transform* box = GetSelfTeamBattleBorder())
        MoveScrollView(std::abs(box->localPosition().y) + scrollOffset * (-0.5f) * 0.3f);
}

void N_ChatPanelView::SendChatMsg() {
    widgets::InputField* in = chatBtn.get();
    if (!in) return;
    bool replaced = false;
    std::string line = TextTool::Instance().Filter(in->value(), replaced);
    // The field is emptied before the checks, so the text is gone even when the filter leaves
    // nothing or there is no profile. No card is added here; the feed grows only from ChatMsgData.
    in->SetValue("");
    auto me = PlayerSession::Profile();
    if (line.empty() || !me) return;
    OutsiderIO::SendChatMsg(me->id, line);
}

void N_ChatPanelView::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    if (button->name == SCROLL_DOWN) return MoveToBottom();
    if (button->name != TEAM_BATTLE) {
        // The part request and the legion window are the tab's.
        if (engine::Transform* up = transform().parent())
            if (auto* tab = up->gameObject().GetComponentInParent<ButtonInterface>()) tab->procTouchUp(button);
        return;
    }
    // The order matters: a room or challenge blocks the tap with a hint, an existing team only
    // scrolls to its card, and only a player with neither goes on to choose a ship.
    if (FlowSeam::CheckInRoom() || FlowSeam::CheckInChallenge()) return ClanWindowMag::ShowHint("ROOM_MATCH_ERROR");
    if (FlowSeam::HasInTeam()) return MoveToTeamBox();
    engine::Ref<N_ChatPanelView> self(this);
    MasterSeam::ShowSelctShipPop(
        [self] {
            if (N_ChatPanelView* v = self.get()) v->ShowPassword();
        },
        true);
}

// Asks for nothing: the team is created at once with an empty password.
void N_ChatPanelView::ShowPassword() { ConfirmCreateTeam(""); }

void N_ChatPanelView::SelectInput(widgets::InputField*, bool selected) {
    if (selected) MoveToBottom();
}

void N_ChatPanelView::ConfirmCreateTeam(const std::string& password) {
    auto me = PlayerSession::Profile();
    if (!me) return;
    MoveToBottom();
    // Blocks a second tap while the request is under way; done turns the collider on again for
    // success and failure alike.
    Enable(teamMatchBtn.get(), false);
    // Holds a provisional team id until the answer arrives. done then replaces it with the real
    // id, or undoes it through leaveTeam.
    if (FlowSeam::joinTeam) FlowSeam::joinTeam("readyTeam");
    int shipId = 0, deck = 0;
    if (const Dock* dock = &me->dock) {
        shipId = dock->GetLocalCurrent();
        deck = dock->GetCurrentDeck();
    }
    engine::Ref<N_ChatPanelView> self(this);
    // However it ends, the button comes back; only a created team keeps the id.
    auto done = [self](const std::string& teamId) {
        // The team state is settled before the view is checked, so it comes out right even if the
        // panel was destroyed while waiting.
        if (!teamId.empty()) {
            if (FlowSeam::joinTeam) FlowSeam::joinTeam(teamId);
        } else if (FlowSeam::leaveTeam) {
            FlowSeam::leaveTeam("");
        }
        if (N_ChatPanelView* v = self.get()) Enable(v->teamMatchBtn.get(), true);
    };
    // A missing reply, an unsuccessful one and the failure callback all reach done with an empty
    // id, which takes the leaveTeam path.
    OutsiderIO::N_CreateTeamMsg(
        [done](std::shared_ptr<CreateTeamRes> r) { done(r && r->success ? r->teamId : std::string()); },
        me->id, shipId, deck, password, [done] { done(""); });
}
