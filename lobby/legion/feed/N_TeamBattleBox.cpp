/*
 * Shows one battle team in the feed and lets players join, leave or start it. Init collects the
 * slots and draws the team; later changes pass through UpdateBox, either from a reply or when a
 * step finds needUpdate set. Each step also refreshes the join button and switches the card
 * between its waiting and its running look. The join, leave and start requests answer later, so
 * their callbacks look the card up again through a Ref, while FlowSeam holds the player's own team
 * id across cards.
 */
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "lobby/legion/feed/FeedText.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/BasePanel.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "ui/XUIManage.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"

namespace {
// The enabled cards as plain pointers that own nothing. OnEnable and OnDisable keep the list true,
// so a card must leave it before it is destroyed.
std::vector<N_TeamBattleBox*>& LiveCards() {
    static std::vector<N_TeamBattleBox*> cards;
    return cards;
}

// Empty without a profile; UpdateBox tests for that before looking for the player among the
// members.
std::string OwnId() {
    auto p = PlayerSession::Profile();
    return p ? p->id : std::string();
}

void SetText(widgets::Label* l, const std::string& key) { feed_text::SetKey(l, key); }
void SetActive(engine::GameObject* go, bool on) { feed_text::Show(go, on); }
}  // namespace

void N_TeamBattlePlayer::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Setting keep marks the slot as taken in this pass; UpdateBox clears the mark and empties the
// slots that did not get one.
void N_TeamBattlePlayer::Fill(const std::string& playerId, const TeamPlayerMsg& m) {
    id = playerId;
    keep = true;
    // Filter changes the message it runs on, so it works on a copy and the team data keeps the
    // name as received.
    TeamPlayerMsg shown = m;
    shown.Filter();
    feed_text::SetPlain(nameLabel.get(), shown.name);  // a player's name, as entered and filtered
    if (widgets::Sprite* s = flagIcon.get()) s->spriteName = m.region;
    if (engine::GameObject* b = slotBtn.get())
        if (auto* c = b->GetComponent<widgets::BoxCollider>()) c->SetEnabled(true);
    SetActive(emptyIcon.get(), false);
    SetActive(emptyDrop.get(), false);
    SetActive(shipPanel.get(), true);
}

// The cleared id is what marks a slot as free for AllowJoin, and the disabled collider stops taps
// on it.
void N_TeamBattlePlayer::Empty() {
    id.clear();
    keep = false;
    // Name and flag sit beside the ship panel: a mate who left must not stay named.
    feed_text::SetPlain(nameLabel.get(), "");
    if (widgets::Sprite* s = flagIcon.get()) s->spriteName.clear();
    if (engine::GameObject* b = slotBtn.get())
        if (auto* c = b->GetComponent<widgets::BoxCollider>()) c->SetEnabled(false);
    SetActive(shipPanel.get(), false);
    SetActive(emptyIcon.get(), true);
    SetActive(emptyDrop.get(), true);
}

void N_TeamBattleBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void N_TeamBattleBox::OnEnable() {
    auto& l = LiveCards();
    // The search keeps a card from being listed twice.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void N_TeamBattleBox::OnDisable() { std::erase(LiveCards(), this); }

// Returns a copy, so a card enabled or disabled while the caller walks the list does not disturb
// the walk.
std::vector<N_TeamBattleBox*> N_TeamBattleBox::Live() { return LiveCards(); }

// The leader is the member whose player id equals the real team id. None when that member is not
// in the data.
std::optional<int> N_TeamBattleBox::GetLeaderArena(const TeamBattleMsg& m) {
    auto it = m.teamData.find(m.GetRealTeamId());
    if (it == m.teamData.end()) return std::nullopt;
    return it->second.arena;
}

// Below 10 the gap may be at most 2: a leader in 5 takes 3 to 7 and refuses 8. When both are at 10
// or above the gap does not matter, so 10 and 15 fit, but 9 and 12 do not.
bool N_TeamBattleBox::CheckCanJoinByArenaGap(int leaderArena, int playerArena) {
    if (leaderArena >= 10 && playerArena >= 10) return true;
    return std::abs(leaderArena - playerArena) < 3;
}

// Lists the leagues within two of the given one, cut to the table: 5 gives 3 to 7, 1 gives 1 to 3.
// Starting at 1 or above also keeps the level index from going negative; league 3 uses level entry
// 2 and league 4 starts again at 0.
std::string N_TeamBattleBox::AdmittedLeagues(int a) {
    const auto& arenas = ShipOutsideDB::shipOutside.arenaInfo;
    const int last = static_cast<int>(arenas.size()) - 1;
    std::string out;
    for (int i = std::max(1, a - 2); i <= std::min(last, a + 2); ++i) {
        if (!out.empty()) out += ",";
        out += UIServices::Translate(arenas[i].name) + BasePanel::ARENA_LEVELS[(i - 1) % 3];
    }
    return out;
}

// An empty id has to be refused first, as it would match any free slot.
bool N_TeamBattleBox::CheckInTeam(const std::string& playerId) const {
    if (playerId.empty()) return false;
    for (const auto& s : slots)
        if (s.get() && s->id == playerId) return true;
    return false;
}

// Sets both sides of a button: the collider decides whether it takes taps, the grey sprite shows
// it.
void N_TeamBattleBox::SetButtonEnabled(engine::GameObject* b, bool on) {
    if (!b) return;
    if (auto* c = b->GetComponent<widgets::BoxCollider>()) c->SetEnabled(on);
    if (auto* s = b->GetComponent<widgets::Sprite>()) s->isGrey = !on;
}

// Slots are emptied before anything else is drawn, so a card set up again does not show members of
// its former team.
void N_TeamBattleBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    tbmsg = std::dynamic_pointer_cast<TeamBattleMsg>(msg);
    // The slots are looked up once, inactive ones included, and kept in the order found, since a
    // member's idx points into this list. Those beyond the team size are cut off.
    if (slots.empty()) {
        engine::GameObject* row = grids.get() ? &grids->gameObject() : &gameObject();
        for (N_TeamBattlePlayer* p : row->GetComponentsInChildren<N_TeamBattlePlayer>(true)) slots.emplace_back(p);
        if (static_cast<int>(slots.size()) > GameConfig::TeamBattleNum) slots.resize(GameConfig::TeamBattleNum);
    }
    for (auto& s : slots)
        if (s.get()) s->Empty();
    SetText(titleLabel.get(), "Team Battle");
    if (!tbmsg) {
        if (rawData) rawData->destory = true;  // no team behind it: nothing to show
        return;
    }
    UpdateBox(*tbmsg);
    SetText(localLabel.get(), tbmsg->matchRegion == 0 ? "Local" : "Global");
    BindRegionIndicator();
    RefreshJoinButton();
}

// Shows the team's region and explains it on a press; it does not change it.
void N_TeamBattleBox::BindRegionIndicator() {
    engine::GameObject* indicator = switchBtn.get();
    if (!indicator) return;
    widgets::EventTrigger* trig = widgets::EventTrigger::Get(indicator);
    // The lists are cleared first because Init can run again, and handlers added twice would show
    // the hint twice.
    trig->onPress.clear();
    trig->onRelease.clear();
    trig->onDragEnd.clear();
    engine::Ref<N_TeamBattleBox> self(this);
    trig->onPress.push_back([self] {
        N_TeamBattleBox* card = self.get();
        if (!card || !card->tbmsg) return;
        UIServices::PlayOE("ClickBtn");
        card->TintRegionIndicator(PRESSED_GREY);
        // A global team matches far and wide; both teams are told how the mode is chosen.
        if (card->tbmsg->matchRegion != 0)
            ClanWindowMag::ShowHint("{0}\n{1}", {UIServices::Translate("GLOBAL_MATCH_TIPS_0"),
                                                 UIServices::Translate("GLOBAL_MATCH_TIPS_1")});
        else
            ClanWindowMag::ShowHint("GLOBAL_MATCH_TIPS_1");
    });
    auto white = [self] {
        if (N_TeamBattleBox* card = self.get()) card->TintRegionIndicator(engine::Color{1, 1, 1, 1});
    };
    // Both ways a press can end restore the colour; a finger dragged off the button would
    // otherwise leave it grey.
    trig->onRelease.push_back(white);
    trig->onDragEnd.push_back(white);
}

void N_TeamBattleBox::TintRegionIndicator(const engine::Color& c) {
    if (auto* s = switchBtn.get() ? switchBtn->GetComponent<widgets::Sprite>() : nullptr) s->color = c;
}

// Flips the player's own match region, not the team's: 0 becomes 1, anything else 0.
void N_TeamBattleBox::SelectRegion() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    me->SetMatchRegion(me->GetMatchRegion() == 0 ? 1 : 0);
}

// Without a profile, a team or a known leader there is nothing to compare, and the answer is no.
bool N_TeamBattleBox::LeagueRefuses() const {
    auto me = PlayerSession::Profile();
    std::optional<int> leader = tbmsg ? GetLeaderArena(*tbmsg) : std::nullopt;
    return me && leader && !CheckCanJoinByArenaGap(*leader, me->arena);
}

void N_TeamBattleBox::RefreshJoinButton() {
    // Live while the player may try; greyed also when the league rule refuses
    // (a tap then says which leagues the team takes).
    SetButtonEnabled(joinBtn.get(), AllowJoin());
    // Has to follow SetButtonEnabled, which writes the grey flag itself. Only the look changes
    // here; the collider stays on so that the tap reaches SelectJoinTeam.
    if (auto* s = joinBtn.get() ? joinBtn->GetComponent<widgets::Sprite>() : nullptr)
        if (LeagueRefuses()) s->isGrey = true;
}

// Needs tbmsg to be set. It accepts the card's own message or a reply; from a reply it moves the
// members over and leaves the card's other team fields alone.
void N_TeamBattleBox::UpdateBox(TeamBattleMsg& m) {
    if (tbmsg && &m != tbmsg.get()) tbmsg->teamData = std::move(m.teamData);
    TeamBattleMsg& team = *tbmsg;
    for (const auto& [pid, member] : team.teamData) {
        // A member whose place lies outside the slots has nowhere to sit.
        if (member.idx < 0 || member.idx >= static_cast<int>(slots.size())) continue;
        if (N_TeamBattlePlayer* s = slots[member.idx].get()) s->Fill(pid, member);
    }
    // Second half of the pass: a slot not filled above is emptied, a filled one loses its mark for
    // the next time. With members at places 0 and 2, slot 1 is cleared.
    for (auto& s : slots) {
        if (!s.get()) continue;
        if (!s->keep) s->Empty();
        else s->keep = false;
    }
    if (widgets::Sprite* badge = spriteTeamArena.get()) {
        std::optional<int> a = GetLeaderArena(team);
        badge->gameObject().SetActive(a.has_value());
        if (a) badge->spriteName = "top_arena_" + std::to_string(*a);
    }
    // All three buttons start hidden, then the player's role brings back the right ones: a member
    // gets leave, the leader leave and battle, anyone else join. The grid is laid out afterwards,
    // once the visible set is known.
    SetActive(joinBtn.get(), false);
    SetActive(leaveBtn.get(), false);
    SetActive(battleBtn.get(), false);
    const std::string me = OwnId();
    if (!me.empty() && team.teamData.find(me) != team.teamData.end()) {
        SetActive(leaveBtn.get(), true);
        SetButtonEnabled(leaveBtn.get(), true);
        if (me == team.GetRealTeamId()) {
            SetActive(battleBtn.get(), true);
            SetButtonEnabled(battleBtn.get(), true);
        }
    } else {
        SetActive(joinBtn.get(), true);
        SetButtonEnabled(joinBtn.get(), true);
    }
    if (widgets::Grid* g = gridBtn.get()) g->Reposition();
}

// Joining needs a team that is not in battle, a player without a team and at least one free slot.
// The league is left to LeagueRefuses.
bool N_TeamBattleBox::AllowJoin() const {
    if (!tbmsg || tbmsg->isBattle || FlowSeam::HasInTeam()) return false;
    for (const auto& s : slots)
        if (s.get() && s->id.empty()) return true;
    return false;
}

void N_TeamBattleBox::N_FixedUpdate() {
    if (!tbmsg) return;
    // The redraw comes before the running check, because UpdateBox shows buttons and the badge
    // again that a running battle hides below.
    if (tbmsg->needUpdate) {
        tbmsg->needUpdate = false;
        UpdateBox(*tbmsg);
    }
    RefreshJoinButton();
    const bool running = tbmsg->isBattle;
    // A running battle leaves only the members on show: free slots are switched off, and
    // hideInactive is set before Reposition so the grid closes the gaps.
    if (running) {
        SetActive(switchBtn.get(), false);
        SetActive(joinBtn.get(), false);
        SetActive(leaveBtn.get(), false);
        SetActive(battleBtn.get(), false);
        SetActive(countDown.get(), false);
        if (spriteTeamArena.get()) spriteTeamArena->gameObject().SetActive(false);
        if (box.get()) box->SetEnabled(false);
        SetText(battleHint.get(), "Battle in progress");
        SetActive(startBattleBg.get(), true);
        if (widgets::Grid* g = grids.get()) {
            g->transform().SetLocalPosition({-20, 0, 0});
            for (auto& s : slots)
                if (s.get() && s->id.empty()) s->gameObject().SetActive(false);
            g->hideInactive = true;
            g->Reposition();
        }
        return;
    }
    SetActive(startBattleBg.get(), false);
    if (widgets::Grid* g = grids.get()) g->transform().SetLocalPosition({50, 47, 0});
    SetActive(countDown.get(), true);
    if (box.get()) box->SetEnabled(true);
    if (battleHint.get()) battleHint->SetTextRaw("");
    if (timeRemainLabel.get())
        timeRemainLabel->SetTextRaw(OutsiderValue::TimeFormatNext(tbmsg->ts, GameConfig::TeamBattleTime, 0));
}

void N_TeamBattleBox::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    const std::string& n = button->name;
    if (n == JOIN) SelectJoinTeam();
    else if (n == LEAVE) LeaveTeam();
    else if (n == BATTLE) BattleReady();
    else if (n.rfind(SLOT, 0) == 0) {
        // The name prefix only tells that some slot was tapped; comparing the button itself finds
        // which one. A free slot opens nothing.
        for (const auto& s : slots)
            if (s.get() && s->slotBtn.get() == button && !s->id.empty()) {
                if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Player, s->id);
                return;
            }
    }
}

// First half of joining: it checks room, challenge and league, then opens the ship choice.
// ConfirmJoinTeam carries on once a ship is picked.
void N_TeamBattleBox::SelectJoinTeam() {
    if (!tbmsg) return;
    if (FlowSeam::CheckInRoom() || FlowSeam::CheckInChallenge()) {
        ClanWindowMag::ShowHint("ROOM_MATCH_ERROR");
        return;
    }
    auto me = PlayerSession::Profile();
    std::optional<int> leader = GetLeaderArena(*tbmsg);
    if (!me || !leader) return;  // no leader to measure against: nothing to join
    if (!CheckCanJoinByArenaGap(*leader, me->arena)) {
        ClanWindowMag::ShowHint("Your league level does not match team's requirements, you need {0}",
                                {AdmittedLeagues(*leader)});
        return;
    }
    engine::Ref<N_TeamBattleBox> self(this);
    MasterSeam::ShowSelctShipPop(
        [self] {
            if (N_TeamBattleBox* card = self.get()) card->ConfirmJoinTeam();
        },
        false);
}

// Profile and team are tested again, since time has passed while the player chose a ship.
void N_TeamBattleBox::ConfirmJoinTeam() {
    auto me = PlayerSession::Profile();
    if (!me || !tbmsg) return;
    // A tentative id stands in while the request is out. The reply replaces it with the real team
    // id, and clear removes it if the join fails.
    if (FlowSeam::joinTeam) FlowSeam::joinTeam("tempID");
    int shipId = 0, deck = 0;
    if (const Dock* dock = &me->dock) {
        shipId = dock->GetLocalCurrent();
        deck = dock->GetCurrentDeck();
    }
    engine::Ref<N_TeamBattleBox> self(this);
    auto clear = [] {
        if (FlowSeam::leaveTeam) FlowSeam::leaveTeam("");
    };
    OutsiderIO::N_JoinTeamMsg(
        [self, clear](std::shared_ptr<TeamBattleMsg> reply) {
            // Unreadable or refused: the tentative team id goes.
            if (!reply || !reply->success) return clear();
            // Runs before the card is looked up, so the player is in the team even if the card has
            // gone.
            if (FlowSeam::joinTeam) FlowSeam::joinTeam(reply->teamId);
            if (N_TeamBattleBox* card = self.get()) {
                reply->Init();
                card->UpdateBox(*reply);
            }
        },
        me->id, shipId, tbmsg->teamId, tbmsg->idx, deck, "", clear);
}

void N_TeamBattleBox::LeaveTeam() {
    if (!tbmsg) return;
    // The leader's leave dissolves the team, so he is asked first; another member leaves at once.
    if (OwnId() != tbmsg->GetRealTeamId()) return ConfirmLeaveTeam();
    engine::Ref<N_TeamBattleBox> self(this);
    TipTools::ShowDailog("Leave", "Are you sure you want to team the dissolution?", true,
                         [self] {
                             if (N_TeamBattleBox* card = self.get()) card->ConfirmLeaveTeam();
                         },
                         [] {}, nullptr, false, true);
}

// Leaves without the leader's question. The stored action is run by the reply of a successful
// leave, provided no battle has begun and the card still exists.
void N_TeamBattleBox::AutoLeaveTeam(std::function<void()> done) {
    leaveAction = std::move(done);
    ConfirmLeaveTeam();
}

// The leave request itself, used by LeaveTeam and AutoLeaveTeam.
void N_TeamBattleBox::ConfirmLeaveTeam() {
    if (!tbmsg) return;
    engine::Ref<N_TeamBattleBox> self(this);
    // Drops the local team id and allows going back to the main panel. It runs on any reply, even
    // a refusal, and is also passed as the request's last argument.
    auto after = [] {
        if (XUIManage* x = XUIManage::m_Instance()) x->IsCanBackMainPannel = true;
        if (FlowSeam::leaveTeam) FlowSeam::leaveTeam("");
    };
    OutsiderIO::N_LeaveTeamMsg(
        [self, after](std::shared_ptr<TeamBattleMsg> reply) {
            after();
            if (!reply || !reply->success) return;
            // The battle began before the leave was handled, so the player goes into it and the
            // card is not redrawn.
            if (reply->isBattle) return FlowSeam::ReadyToBattle();
            N_TeamBattleBox* card = self.get();
            if (!card) return;
            reply->Init();
            if (reply->teamData.empty()) {
                // A team of nobody is gone (the leader's leave dissolved it): its card must not
                // stand on offering a join until the feed's line closes it.
                if (card->rawData) card->rawData->destory = true;
            } else {
                card->UpdateBox(*reply);
            }
            if (auto a = std::move(card->leaveAction)) a();
        },
        OwnId(), tbmsg->idx, tbmsg->teamId, after);
}

// The buttons go dead before the request is sent, so a second tap cannot start the match twice
// while the answer is awaited.
void N_TeamBattleBox::BattleReady() {
    if (!tbmsg) return;
    SetButtonEnabled(leaveBtn.get(), false);
    SetButtonEnabled(joinBtn.get(), false);
    SetButtonEnabled(battleBtn.get(), false);
    engine::Ref<N_TeamBattleBox> self(this);
    // Holding the message lets the reply close the team even if the card is gone by then.
    auto team = tbmsg;
    // Refused or unanswered: the team stays and can be started again.
    auto refused = [self] {
        TipTools::ShowDailog("Warning", "TEAM_MATCH_FAILED", true, nullptr, nullptr, [] {}, false, true);
        // Leave and battle are given back here; the join button is set by RefreshJoinButton on
        // each step.
        if (N_TeamBattleBox* card = self.get()) {
            card->SetButtonEnabled(card->leaveBtn.get(), true);
            card->SetButtonEnabled(card->battleBtn.get(), true);
        }
    };
    OutsiderIO::TeamMatchMsg(
        [team, refused](bool ok) {
            if (!ok) return refused();
            // The team's START line may have come first and taken the leader in already (that
            // clears his team id): one battle, one match pop.
            if (FlowSeam::HasInTeam()) FlowSeam::ReadyToBattle();
            team->ts = 0;
            team->destory = true;
        },
        tbmsg->teamId, tbmsg->idx, refused);
}
