/*
 * Fills the legion window from two independent requests and carries out the viewer's actions on
 * that legion. OpenView blanks the window, then asks for the profile, which lands in UpdateClan,
 * and the member list, which lands in UpdateBox; neither relies on the other having arrived.
 * UpdateClan also stores the id that the later actions send and decides which buttons show. Button
 * presses come in through procTouchUp by object name, with join and leave passing a confirmation
 * first. Their replies meet in the static UpdatePlayer, which rewrites the profile before it
 * refreshes the screens and clears the window stack.
 */
#include "lobby/legion/windows/ClanWindowView.h"

#include <algorithm>

#include "core/ServerText.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/LegionState.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "session/JobAdapter.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "session/ResponsePackage.h"
#include "platform/analytics/TrellumSDK.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Raw(widgets::Label* l, const std::string& text) {
    if (!l) return;
    // Legion names, descriptions and tags are the players' own.
    l->SetTextAsWritten(text);
}

// Gives 0 when the daily record or an integer "clanTs" is missing. UpdateClan compares the current
// time with this value, so 0 reads as no waiting time.
int64_t ClanWaitEnd(const Player& me) {
    if (!me.daily || !me.daily->raw.is_object()) return 0;
    auto it = me.daily->raw.find("clanTs");
    return it != me.daily->raw.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// A missing or non-integer score counts as 0, so a legion with any requirement above 0 then shows
// the trophy hint.
int Trophies(const Player& me) {
    if (!me.statistic.is_object()) return 0;
    auto it = me.statistic.find("score");
    return it != me.statistic.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

// ------------------------------------------------------------ row

void MemberBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Writes one member into the row. Marks that depend on the member are switched both on and off, so
// a row that is filled again keeps no medal or online point from its previous member.
void MemberBox::SetBox(const PlayerMember& m) {
    if (posLabel) posLabel->SetTextRaw(std::to_string(m.idx));
    Raw(nameLabel.get(), m.name);
    if (jobLabel) jobLabel->SetText(JobAdapter::Instance().GetJobName(m.job));
    if (scoreLabel) scoreLabel->SetTextRaw(std::to_string(m.score));
    if (onlinePoint) {
        // Status 0 hides the point, 1 shows the online logo, and any other value shows the battle
        // logo.
        onlinePoint->gameObject().SetActive(m.status != 0);
        onlinePoint->spriteName = m.status == 1 ? "online_logo" : "inbattle_logo";
    }
    if (arenaIcon) arenaIcon->spriteName = "top_arena_" + std::to_string(m.arena);
    if (locIcon) locIcon->spriteName = m.region;
    // Reads one activity counter, giving 0 when the record, the key or an integer value is absent,
    // so the labels still get a number.
    auto count = [&](const char* k) {
        if (!m.activeDegree.is_object()) return 0;
        auto it = m.activeDegree.find(k);
        return it != m.activeDegree.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    if (donateLabel) donateLabel->SetTextRaw(std::to_string(server_text::Count(count("donate"), "member donations")));
    if (battleLabel) battleLabel->SetTextRaw(std::to_string(server_text::Count(count("battle"), "member battles")));
    if (posBack) {
        static const char* medals[] = {"MemFirst", "MemSecond", "MemThird"};
        // The range test also guards the array below: idx 1 takes medals[0], idx 3 takes
        // medals[2], and idx 4 hides the back without touching the array.
        const bool medal = m.idx >= 1 && m.idx <= 3;
        posBack->gameObject().SetActive(medal);
        if (medal) posBack->spriteName = medals[m.idx - 1];
    }
    member = m.id;
}

void MemberBox::procTouchUp(engine::GameObject*) {
    UIServices::PlayOE("ClickBtn");
    // The id is set at the end of SetBox, so a row that was never filled opens nothing.
    if (member.empty()) return;
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->OpenWindow(ClanWindowType::Player, member);
}

// ------------------------------------------------------------ window

void ClanWindowView::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ClanWindowView::Awake() { MakePool(memberBoxFab, "MemberBox"); }

// With counts that server_text::Count leaves as they are, 37 gives "[FEE384]37[-] / 100" and 100
// gives "[FEE384]100 / 100[-]". The colour tags need supportEncoding on the label, which
// UpdateClan switches on first.
std::string ClanWindowView::MemberText(int members) {
    const std::string n = std::to_string(server_text::Count(members, "legion members", FULL)), full = std::to_string(FULL);
    if (members < FULL) return "[FEE384]" + n + "[-] / " + full;
    return "[FEE384]" + n + " / " + full + "[-]";
}

// Numbering has to come between the two steps, so that idx stays the trophy rank while the row
// position depends on presence. Scores 90 (offline), 70 and 50 (both online) are numbered 1, 2, 3
// and come out as 70, 50, 90, so the top medal sits on the last row. Stable algorithms keep equal
// scores in the order received.
std::vector<PlayerMember> ClanWindowView::Order(std::vector<PlayerMember> members) {
    std::stable_sort(members.begin(), members.end(),
                     [](const PlayerMember& a, const PlayerMember& b) { return a.score > b.score; });
    for (std::size_t i = 0; i < members.size(); ++i) members[i].idx = static_cast<int>(i) + 1;
    std::stable_partition(members.begin(), members.end(), [](const PlayerMember& m) { return m.status != 0; });
    return members;
}

// Hiding the buttons matters beyond looks: `clan` keeps its earlier id until UpdateClan runs, so a
// button left visible could act on the legion shown before.
void ClanWindowView::ResetView() {
    if (badgeIcon) badgeIcon->spriteName.clear();
    for (widgets::Label* l : {nameLabel.get(), descLabel.get(), scoreLabel.get(), donateLabel.get(),
                              requiredLabel.get(), tagLabel.get(), memberLabel.get()})
        if (l) l->SetTextRaw("");
    for (LocalizedLabel* l : {typeLabel.get(), locationLabel.get(), hintLabel.get(), afkLabel.get()})
        if (l) l->SetText("");
    for (engine::GameObject* b : {messageBtn.get(), settingBtn.get(), leaveBtn.get(), joinBtn.get(),
                                  requestJoinBtn.get(), challengeBtn.get()})
        Show(b, false);
    Clear();
    if (clipPanel) ResetToTop();
}

// An empty id leaves the window untouched, while a missing profile leaves it blank, because the
// reset comes first. Both callbacks test their reference to the window before using it, as an
// answer may come after the window has gone.
void ClanWindowView::OpenView(const std::string& id) {
    if (id.empty()) return;
    Awake();
    updateclan = false;
    ResetView();
    auto me = PlayerSession::Profile();
    if (!me) return;
    engine::Ref<ClanWindowView> self(this);
    OutsiderIO::FindClanMsg(
        [self](std::shared_ptr<ClanInfo> c) {
            // A record that names no legion is no answer about this one: the
            // window stays as reset, not a stranger's legion (with its challenge).
            if (self && c && !c->id.empty()) self->UpdateClan(*c);
        },
        me->id, id);
    OutsiderIO::ListMemberMsg(
        [self](std::vector<PlayerMember> list) {
            if (self) self->UpdateBox(std::move(list));
        },
        me->id, id);
}

void ClanWindowView::UpdateClan(const ClanInfo& info) {
    // Stored before the profile is checked. Join, RequestChallenge and the settings button send
    // this id rather than the one given to OpenView.
    clan = info.id;
    auto me = PlayerSession::Profile();
    if (!me) return;
    if (hintLabel) hintLabel->SetText("");
    const bool noClan = me->clan.empty();
    const bool open = LegionState::ClanIsOpen(*me);
    // One hint at most is shown, and the first match wins: with 900 trophies against a requirement
    // of 1000, the trophy hint hides the fact that the legion is also locked or full. The hint
    // does not influence the buttons below.
    if (noClan && open && hintLabel) {
        if (Trophies(*me) < info.requirement)
            hintLabel->SetText("{0} trophies is required to join the Legion.", {std::to_string(info.requirement)});
        else if (info.publish == 2) hintLabel->SetText("The Legion is locked to anyone.");
        else if (GameTime::getTime() < ClanWaitEnd(*me))
            hintLabel->SetText("Can't join a new legion for a while after been kicked");
        else if (info.members >= FULL) hintLabel->SetText("Legion is full");
    }
    const bool own = !noClan && me->clan == info.id;
    const bool officer = JobAdapter::Instance().AllowSetting(me->job);
    const bool inTeam = FlowSeam::HasInTeam();
    // The join buttons depend on the policy: 0 joins directly, 1 asks, and 2 shows neither. Both
    // need a viewer without a legion.
    Show(joinBtn.get(), noClan && info.publish == 0 && open);
    Show(requestJoinBtn.get(), noClan && info.publish == 1 && open);
    Show(leaveBtn.get(), own && !inTeam);
    Show(settingBtn.get(), own && officer && !inTeam);
    // The list holds ids of challenging legions, so finding the viewer's own there means a
    // challenge already stands and the button stays hidden.
    const bool challenged = std::find(info.challenges.begin(), info.challenges.end(), me->clan) != info.challenges.end();
    Show(challengeBtn.get(), !noClan && !own && officer && !challenged);
    Show(messageBtn.get(), false);

    Raw(nameLabel.get(), info.name);
    Raw(descLabel.get(), info.description);
    if (scoreLabel) scoreLabel->SetTextRaw(std::to_string(info.score));
    if (donateLabel) donateLabel->SetTextRaw(std::to_string(server_text::Count(info.donations, "legion donations")));
    if (typeLabel) typeLabel->SetText(ClanInfo::GetPubType(info.publish));
    if (requiredLabel) requiredLabel->SetTextRaw(std::to_string(info.requirement));
    if (locationLabel) {
        const auto& table = ShipOutsideDB::shipOutside.region;
        auto it = table.find(info.region);
        // A region missing from the table is shown by its code instead of a name.
        locationLabel->SetText(it != table.end() ? it->second.name : info.region);
    }
    Raw(tagLabel.get(), info.tag);
    if (afkLabel) afkLabel->SetText("{0} Week(s)", {std::to_string(info.afk)});
    if (badgeIcon) badgeIcon->spriteName = info.region;
    if (memberLabel) {
        memberLabel->supportEncoding = true;  // the colour is ours, the numbers are plain
        memberLabel->SetTextRaw(MemberText(info.members));
    }
}

// Rebuilds the rows from scratch. The viewer's position is looked up after ordering, because the
// scroll offset depends on the displayed row, not on the trophy rank.
void ClanWindowView::UpdateBox(std::vector<PlayerMember> members) {
    Clear();
    std::vector<PlayerMember> ordered = Order(std::move(members));
    auto me = PlayerSession::Profile();
    int own = 0;
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (me && ordered[i].id == me->id) {
            own = static_cast<int>(i);
            break;
        }
    Add(ordered);
    // `own` stays 0 when the viewer is not in the list, so a stranger's legion opens at its top.
    // Row index 6 moves the content by 6 * 110 - 275 = 385, and index 5 or less does not move it.
    // The visible boxes are then updated for the new position.
    if (own >= 6) {
        engine::Transform& c = content()->transform();
        const engine::Vector3 p = c.localPosition();
        c.SetLocalPosition({0, p.y + static_cast<float>(own * ROW_STEP - ROW_LEAD), 0});
        UpdateBoxShow();
    }
}

void ClanWindowView::RefreshView() {
    if (!_boxes.empty()) UpdateBoxShow();
}

void ClanWindowView::BackWindow() {
    // Hands on whether a join, leave or challenge was sent since OpenView. The flag is set when
    // sending, so it is true even if the request later fails.
    if (ClanWindowMag* w = ClanWindowMag::Get()) w->BackWindow(updateclan);
}

// Dispatches on the object's name, so renaming a button object in the layout silently disconnects
// it here. The sound plays for unknown names too.
void ClanWindowView::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    UIServices::PlayOE("ClickBtn");
    const std::string& n = button->name;
    engine::Ref<ClanWindowView> self(this);
    if (n == "ClanSettingBtn") {
        // Demoted since the window was filled: the settings would open empty
        // and could not be saved, so the player is told here instead.
        auto me = PlayerSession::Profile();
        if (me && !JobAdapter::Instance().AllowSetting(me->job)) {
            Show(settingBtn.get(), false);
            ClanWindowMag::ShowHint("{0} was demoted by {1}", {TextTool::Instance().LanguageForUI("You"), ""});
            return;
        }
        if (ClanWindowMag* w = ClanWindowMag::Get()) w->OpenWindow(ClanWindowType::Setting, clan);
    } else if (n == "JoinClanBtn" || n == "ClanRequestJoinBtn") {
        const bool ask = n == "ClanRequestJoinBtn";
        // The same Join() serves both buttons; only the wording differs. The dialog's callback
        // tests the window reference, since the answer may come after the window has gone.
        TipTools::ShowDailog(ask ? "Request Join" : "Join",
                             ask ? "Are you sure to request join this legion" : "Are you sure to join this legion", true,
                             [self] {
                                 if (self) self->Join();
                             },
                             [] {}, nullptr, false, true);
    } else if (n == "LeaveClanBtn") {
        TipTools::ShowDailog("Leave", "Are you sure to leave your legion", true,
                             [self] {
                                 if (self) self->Leave();
                             },
                             [] {}, nullptr, false, true);
    } else if (n == "RequestChallengeBtn") {
        RequestChallenge();
    } else if (n == "BackWindowBtn" || n == "CloseWindowBtn" || n == "NonTouchArea") {
        BackWindow();
    }
}

void ClanWindowView::RequestChallenge() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    updateclan = true;
    // The reply handler captures no window: the hint goes through the static
    // ClanWindowMag::ShowHint. An unsuccessful or empty reply shows nothing.
    OutsiderIO::RequestChallengeMsg(
        [](std::shared_ptr<ChallengeRes> r) {
            if (r && r->success) ClanWindowMag::ShowHint("MAIL_SUCCESS");
        },
        me->id, clan);
}

void ClanWindowView::Leave() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    updateclan = true;
    OutsiderIO::LeaveClanMsg(
        [](std::shared_ptr<ResponsePackage> p) {
            if (p) UpdatePlayer(p);
        },
        me->id);
}

void ClanWindowView::Join() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    updateclan = true;
    OutsiderIO::JoinClanMsg(
        [](std::shared_ptr<ResponsePackage> p) {
            if (!p) return;
            // A missing errorCode or the integer 0 goes on as a success. Any other value,
            // including the text "0", clears the window stack and leaves the profile alone. An
            // empty reply does neither.
            const auto* code = (*p)["errorCode"];
            if (code && !(code->is_number_integer() && code->get<int>() == 0)) {
                if (ClanWindowMag* w = ClanWindowMag::Get()) w->ClearWindow();
                return;
            }
            TrellumSDK::TrackEvent(TrellumSDK::LEGION_JOIN);
            UpdatePlayer(p);
        },
        me->id, clan);
}

void ClanWindowView::UpdatePlayer(const std::shared_ptr<ResponsePackage>& reply) {
    auto me = PlayerSession::Profile();
    if (!me || !reply) return;
    HallPanelMarks::hasJoinOrLeaveLegion = true;
    // Must be copied before the profile is cleared below, because the hint is shown only if the
    // legion differs from this one.
    const std::string before = me->clan;
    FlowSeam::LeaveClan();
    // The local legion state goes whether or not a flow is there to drop it:
    // the feed of the old legion must not show under the new one.
    me->clan.clear();
    me->clanName.clear();
    me->job = -1;
    ChatMsgData::Instance().Reset();
    // Applied after the clearing, so what the reply sets is not wiped again. An empty legion
    // afterwards reads as having quit, a different one as having joined.
    if (LegionState::ApplyClanReply(*me, reply->data)) {
        MasterSeam::RefreshTopClan();
        if (me->clan != before)
            ClanWindowMag::ShowHint(me->clan.empty() ? "{0} quit the legion" : "{0} joined the legion",
                                    {TextTool::Instance().LanguageForUI("You")});
    }
    ClanWindowMag* w = ClanWindowMag::Get();
    // The refresh runs after the profile has its new state, so the rebuilt screens read the new
    // legion. Without a window manager these steps are skipped, but the profile is still updated.
    if (w && w->refreshClan) w->refreshClan();
    if (w) w->ClearWindow();
    if (w && w->mastercontrol) MasterSeam::CheckChallengeListRefresh();
}
