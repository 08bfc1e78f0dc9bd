/*
 * Runs a scrolling message list where every accepted message has a light entry holding its
 * measured height and position, while real cards are attached only to entries inside the visible
 * window. Add measures a message on an inactive template copy, places the entry under the running
 * length and appends it. RefreshView then has UpdateBoxShow draw cards from a pool sorted by kind
 * and hand back those that left the window. Entries, their positions and curLength describe one
 * layout, so they have to change together. The request button, the chat input and the clan header
 * are also updated here.
 */
#include "lobby/legion/older/ChatPanelView.h"

#include "engine/Registry.h"

#include <algorithm>
#include <cmath>

#include "core/Outlog.h"
#include "core/TextTool.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/feed/FeedText.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NDragPanel.h"
#include "ui/NSpringTween.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"

namespace {

struct KindInfo {
    msgBoxType kind;
    const char* name;
};
// The order must match the fabs and copies arrays in MakePools, which are read with the same
// index.
constexpr KindInfo KINDS[] = {
    {msgBoxType::chat, "ChatBox"},         {msgBoxType::sys, "MsgBox"},
    {msgBoxType::request, "RequestBox"},   {msgBoxType::ask, "AskBox"},
    {msgBoxType::askconfirm, "AskConfirmBox"}, {msgBoxType::teambattle, "TeamBattleBox"},
    {msgBoxType::battleres, "BattleResBox"},
};

// Gives 0 for a missing card, a card without msgbase or one without a box sprite; MakePools takes
// 0 as a reason not to prefill that kind.
int BoxHeight(engine::GameObject* card) {
    msgbase* b = card ? card->GetComponent<msgbase>() : nullptr;
    return b && b->box ? b->box->height : 0;
}

}  // namespace

void ChatPanelView::Deserialize(const engine::Fields& f) {
    NDragPanel::Deserialize(f);
    f.Read(*this);
}

void ChatPanelView::Start() {
    NYScrollDragPanel::Start();
    if (!requestBtn) return;
    // The callbacks capture a Ref and test it on each press or release instead of relying on a
    // bare this.
    engine::Ref<ChatPanelView> self(this);
    widgets::EventTrigger* t = widgets::EventTrigger::Get(&requestBtn->gameObject());
    t->onPress.push_back([self] {
        if (self) self->PressRequest();
    });
    t->onRelease.push_back([self] {
        if (self) self->ReleaseRequest();
    });
}

// Picks the card kind from the message type, and for AskClan also from its status: 0 gives ask, 1
// and 2 give askconfirm. An AskClan message of another class, or with another status, maps to none
// and so gets no entry.
msgBoxType ChatPanelView::GetBaseMsgType(const BaseMsg& m) {
    switch (static_cast<BaseMsgType>(m.msgType)) {
    case BaseMsgType::Chat: return msgBoxType::chat;
    case BaseMsgType::Join:
    case BaseMsgType::Leave:
    case BaseMsgType::Kick:
    case BaseMsgType::Promote:
    case BaseMsgType::Demote: return msgBoxType::sys;
    case BaseMsgType::Request: return msgBoxType::request;
    case BaseMsgType::AskClan: {
        auto* a = dynamic_cast<const AskLegionMsg*>(&m);
        if (!a) return msgBoxType::none;
        if (a->status == 0) return msgBoxType::ask;
        return a->status == 1 || a->status == 2 ? msgBoxType::askconfirm : msgBoxType::none;
    }
    case BaseMsgType::TeamBattle: return msgBoxType::teambattle;
    case BaseMsgType::BattleResult: return msgBoxType::battleres;
    default: return msgBoxType::none;
    }
}

// Runs its body once, on the first message that passes the checks in GenerateBox. Each kind gets
// one template copy, kept out of the pool for measuring and cloning, plus a stock of ready cards.
void ChatPanelView::MakePools() {
    if (poolsMade_) return;
    poolsMade_ = true;
    engine::GameObject* holder = engine::GameObject::Create("PoolParent", &transform());
    holder->transform().SetLocalPosition({0, 0, 0});
    // The holder stays inactive, so template copies and pooled cards below it are not shown.
    holder->SetActive(false);
    poolParent = &holder->transform();
    const std::string* fabs[] = {&chatBoxFab, &msgBoxFab, &requestBoxFab, &askBoxFab, &askConfirmBoxFab,
                                 &teamBattleBoxFab, &battleresBoxFab};
    engine::Ref<engine::GameObject>* copies[] = {&mChatBoxFab, &mMsgBoxFab, &mRequestBoxFab, &mAskBoxFab,
                                                 &mAskConfirmBoxFab, &mTeamBattleBoxFab, &mBattleResBoxFab};
    const float clipH = clip().h;
    for (std::size_t i = 0; i < std::size(KINDS); ++i) {
        if (fabs[i]->empty()) continue;
        auto t = engine::Resources::LoadTemplate(*fabs[i]);
        if (!t) continue;
        engine::GameObject* copy = t->Instantiate(poolParent.get());
        copy->name = KINDS[i].name;
        *copies[i] = copy;
        if (!copy->GetComponent<msgbase>()) continue;
        const int h = BoxHeight(copy);
        if (h <= 0) continue;
        // Enough cards to cover the clip height, plus one for cards cut at the edges: a clip of
        // 800 and a card of 150 give ceil(5.33) + 1 = 7.
        const int n = static_cast<int>(std::ceil(clipH / static_cast<float>(h))) + 1;
        for (int k = 0; k < n; ++k) {
            engine::GameObject* c = engine::Instantiate(copy, poolParent.get());
            c->name = KINDS[i].name;
            pools.emplace_back(KINDS[i].kind, c);
        }
    }
}

engine::GameObject* ChatPanelView::FabOf(msgBoxType kind) const {
    switch (kind) {
    case msgBoxType::chat: return mChatBoxFab.get();
    case msgBoxType::sys: return mMsgBoxFab.get();
    case msgBoxType::request: return mRequestBoxFab.get();
    case msgBoxType::ask: return mAskBoxFab.get();
    case msgBoxType::askconfirm: return mAskConfirmBoxFab.get();
    case msgBoxType::teambattle: return mTeamBattleBoxFab.get();
    case msgBoxType::battleres: return mBattleResBoxFab.get();
    default: return nullptr;
    }
}

// Fills the shared template copy so that its box height can be read. The next message of the same
// kind overwrites it, so the caller has to measure straight away.
engine::GameObject* ChatPanelView::Filled(msgBoxType kind, const Msg& m) {
    engine::GameObject* fab = FabOf(kind);
    msgbase* b = fab ? fab->GetComponent<msgbase>() : nullptr;
    if (!b) return nullptr;
    // measureOnly is raised just around SetBox, and originParent is cleared because no entry owns
    // this copy.
    b->measureOnly = true;
    b->originParent = nullptr;
    b->SetBox(m);
    b->measureOnly = false;
    return fab;
}

// Returns null for messages that get no card: null ones, types outside 0 to 9, statuses that are
// not accepted, and kinds without a usable template. On success curLength has already grown, so
// the caller must append the entry or the layout keeps a gap.
ChatPanelView::Entry ChatPanelView::GenerateBox(const Msg& m) {
    if (!m || m->msgType > 9 || m->msgType < 0) return nullptr;
    if (auto* a = dynamic_cast<const AskLegionMsg*>(m.get()); a && m->msgType == 7 && (a->status < 0 || a->status > 2))
        return nullptr;
    if (auto* t = dynamic_cast<const TeamBattleMsg*>(m.get()); t && t->status != 0) return nullptr;
    MakePools();
    const msgBoxType kind = GetBaseMsgType(*m);
    engine::GameObject* fab = Filled(kind, m);
    if (!fab) return nullptr;
    float x = 0;
    if (m->msgType == 0) {
        auto me = PlayerSession::Profile();
        // Type 0 messages sit on the right when the sender is the player, otherwise on the left,
        // also while no profile is loaded.
        x = me && me->id == m->id ? rightOffset : leftOffset;
    }
    const int h = BoxHeight(fab);
    // The position is the card's centre, measured downwards. With a finalLength of 110, an offset
    // of 5 and a height of 100, y is -50 - 110 - 5 = -165, and the slot takes 100 + 2 * 5 = 110.
    auto e = std::make_shared<msgbaseop>(m, engine::Vector3{x, static_cast<float>(-(h / 2) - finalLength() - offset), 0}, h);
    e->boxKind = kind;
    curLength() += h + 2 * offset;
    return e;
}

void ChatPanelView::Add(const std::vector<Msg>& list) {
    // Read before appending, so that a reader at the bottom follows new messages while one who
    // scrolled up keeps the place and only gets the hint.
    const bool wasBottom = isBottom();
    bool added = false;
    for (const Msg& m : list)
        if (Entry e = GenerateBox(m)) {
            _boxes.push_back(std::move(e));
            added = true;
        }
    if (wasBottom) {
        ScrollDwon(true);
    } else if (added && scrollDownHint) {
        scrollDownHint->gameObject().SetActive(true);
        feed_text::SetKey(scrollDownHint.get(), "New Message");
    }
}

void ChatPanelView::SetIsBottom(bool v) {
    // Leaving on an unchanged value also keeps the "New Message" text set by Add from being
    // replaced by "Scroll Down" while the reader stays away from the bottom.
    if (v == _isBottom) return;
    _isBottom = v;
    if (!scrollDownHint) return;
    scrollDownHint->gameObject().SetActive(!v);
    if (!v) feed_text::SetKey(scrollDownHint.get(), "Scroll Down");
}

void ChatPanelView::Refresh(const std::vector<Msg>& list) {
    // The other overload empties its list, so it works on a copy here; the non-const argument is
    // what selects that overload.
    std::vector<Msg> copy = list;
    Refresh(copy);
}

// Swaps in newer versions of messages already listed, matched by both idx and msgType, and refills
// a card that is on display. Messages without a matching entry are dropped, and the caller's list
// is empty afterwards.
void ChatPanelView::Refresh(std::vector<Msg>& list) {
    for (const Msg& m : list) {
        if (!m) continue;
        for (auto& e : _boxes) {
            if (!e->baseMsg || e->baseMsg->idx != m->idx || e->baseMsg->msgType != m->msgType) continue;
            e->baseMsg = m;
            if (msgbase* b = e->baseBox.get()) b->SetBox(m);
            break;
        }
    }
    list.clear();
}

// Attaches a card to an entry, from the pool if one of its kind is free, otherwise cloned from the
// template copy. If neither is possible the entry stays without a card, and UpdateBoxShow tries
// again on its next pass.
void ChatPanelView::GenerateBase(msgbaseop& e) {
    if (e.boxKind == msgBoxType::none) return;
    engine::GameObject* card = nullptr;
    for (auto it = pools.begin(); it != pools.end(); ++it) {
        if (it->type != e.boxKind) continue;
        card = it->go.get();
        // The erase invalidates the iterator, so the loop has to end here.
        pools.erase(it);
        break;
    }
    if (!card) {
        engine::GameObject* fab = FabOf(e.boxKind);
        if (!fab) return;
        card = engine::Instantiate(fab, poolParent.get());
        card->name = fab->name;
    }
    msgbase* b = card->GetComponent<msgbase>();
    if (!b) {
        engine::Destroy(card);
        return;
    }
    card->transform().SetParent(&content()->transform(), false);
    card->transform().SetLocalPosition(e.GetPos());
    // These two kinds get their entry before SetBox runs; GiveBack clears the link so that a
    // pooled card does not point at an old entry.
    if (e.type == BaseMsgType::Request || e.type == BaseMsgType::TeamBattle) b->SetParent(&e);
    // Needed for every card, since a pooled one still carries its former message and a fresh clone
    // the last one measured.
    b->SetBox(e.baseMsg);
    for (widgets::BoxCollider* c : card->GetComponentsInChildren<widgets::BoxCollider>(true)) {
        // A reused card already has its NDragView, so one is added only where missing; yPanel ties
        // drags on the card to this list.
        NDragView* d = c->gameObject().GetComponent<NDragView>();
        if (!d) d = c->gameObject().AddComponent<NDragView>();
        d->yPanel = this;
    }
    card->transform().SetLocalScale({1, 1, 1});
    card->SetActive(true);
    e.baseBox = b;
}

// Detaches the entry's card and keeps it for later entries of the same kind, so clones made when
// the pool ran dry stay in it too. Does nothing for an entry without a card.
void ChatPanelView::GiveBack(msgbaseop& e) {
    msgbase* b = e.baseBox.get();
    e.baseBox = nullptr;
    if (!b) return;
    b->originParent = nullptr;
    if (e.boxKind == msgBoxType::none || !poolParent) {
        engine::Destroy(&b->gameObject());
        return;
    }
    b->transform().SetParent(poolParent.get(), false);
    pools.emplace_back(e.boxKind, &b->gameObject());
}

// Entries are walked from top to bottom, so when scrolling up a card can be needed before a lower
// entry returns one; GenerateBase then clones another.
void ChatPanelView::UpdateBoxShow() {
    const auto [up, bottom] = Window();
    for (auto& e : _boxes) {
        const bool in = e->shouldShow(up, bottom);
        if (in && !e->baseBox) {
            GenerateBase(*e);
            e->UpdateMsg();
        } else if (!in && e->baseBox) {
            // Must come before GiveBack, which clears the entry's link to its card.
            e->ResetMsgUpdate();
            GiveBack(*e);
        }
    }
}

int ChatPanelView::ShownCards() const {
    int n = 0;
    for (const auto& e : _boxes) n += e->baseBox ? 1 : 0;
    return n;
}

// Takes out a run of entries and closes the gap. Heights of 100 and 60 with an offset of 5 give a
// shift of 110 + 70 = 180, which is taken off the length and added to the y of each later entry.
void ChatPanelView::Remove(int start, int count) {
    const int n = static_cast<int>(_boxes.size());
    if (start < 0 || count <= 0 || start >= n) return;
    // Comparing with n - start keeps start + count within the list and free of overflow for a huge
    // count.
    count = std::min(count, n - start);
    int shift = 0;
    for (int i = start; i < start + count; ++i) {
        auto& e = _boxes[static_cast<std::size_t>(i)];
        shift += e->GetHeight() + 2 * offset;
        e->SetBoxActive(false);
        GiveBack(*e);
    }
    Outlog::Debug("ChatPanelView remove " + std::to_string(start) + " x" + std::to_string(count));
    curLength() -= shift;
    _boxes.erase(_boxes.begin() + start, _boxes.begin() + start + count);
    for (std::size_t i = static_cast<std::size_t>(start); i < _boxes.size(); ++i) {
        engine::Vector3 p = _boxes[i]->GetPos();
        p.y += static_cast<float>(shift);
        _boxes[i]->SetPos(p);
    }
    if (isBottom()) ScrollDwon(true);
    else TestScrollDown();
}

void ChatPanelView::Clear() {
    for (auto& e : _boxes) GiveBack(*e);
    _boxes.clear();
    curLength() = 0;
}

// Lays out all entries anew from their stored heights, keeping each x. The length restarts at 0
// and grows after each entry, by the same formula as in GenerateBox.
void ChatPanelView::Replace() {
    curLength() = 0;
    for (auto& e : _boxes) {
        const int h = e->GetHeight();
        e->SetPos({e->GetPos().x, static_cast<float>(-(h / 2) - finalLength() - offset), 0});
        curLength() += h + 2 * offset;
    }
}

float ChatPanelView::BottomTarget() const { return BottomBound(); }

void ChatPanelView::TweenTo(float y) {
    engine::GameObject* c = content();
    const engine::Vector3 p = c->transform().localPosition();
    // A move longer than the clip height takes 0.5, a shorter one 0.2.
    const float time = std::fabs(y - p.y) > clip().h ? 0.5f : 0.2f;
    NSpringPos::Begin(c, time, {p.x, y, p.z}, TweenType::EaseOut, false);
}

void ChatPanelView::ScrollDwon(bool forceDown) {
    const float y = BottomTarget();
    engine::GameObject* c = content();
    if (forceDown) {
        engine::Vector3 p = c->transform().localPosition();
        p.y = y;
        c->transform().SetLocalPosition(p);
        NSpringPos::Begin(c, 0, p, TweenType::Linear, false);
    } else {
        TweenTo(y);
    }
    // Set as soon as the move starts, so messages added during the tween already count as arriving
    // at the bottom.
    SetIsBottom(true);
}

// Pulls the list back when it stands at or past its bottom, as can happen after Remove: at 500
// with a new bound of 400 it tweens to 400. Above the bottom it leaves the view alone.
void ChatPanelView::TestScrollDown() {
    const float y = BottomTarget();
    if (y > content()->transform().localPosition().y) return;
    TweenTo(y);
    SetIsBottom(true);
}

void ChatPanelView::ScrollToIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_boxes.size())) return;
    const auto& e = _boxes[static_cast<std::size_t>(index)];
    // Adding half the height and the offset turns the centre into the slot's top edge: -165 + 50 +
    // 5 = -110, so the target is TopBound + 110. Entries near the end are held at the bottom
    // bound.
    float y = TopBound() - (e->GetPos().y + static_cast<float>(e->GetHeight() / 2) + static_cast<float>(offset));
    const float bottom = BottomTarget();
    if (y >= bottom) {
        y = bottom;
        SetIsBottom(true);
    }
    TweenTo(y);
}

void ChatPanelView::UpdateRequestBox(int index, const DonateReceive& receive) {
    UpdateRequestBox(index, receive.id, receive.count, receive.donate, receive.ts);
}

void ChatPanelView::UpdateRequestBox(int index, const std::string& targetId, int count, int donate, int64_t ts) {
    if (index < 0 || index >= static_cast<int>(_boxes.size())) return;
    auto& e = _boxes[static_cast<std::size_t>(index)];
    // The id is compared as well as the index, so an index that now points to another entry
    // changes nothing.
    if (e->type != BaseMsgType::Request || e->id != targetId) return;
    e->UpdateMsg(std::make_shared<RequestUpdateMsg>(count, donate, ts));
}

void ChatPanelView::UpdateTeamBattleBox(int index, const std::string& targetId,
                                        const kh_record::OrderedMap<std::string>& msgDic, int64_t ts) {
    if (index < 0 || index >= static_cast<int>(_boxes.size())) return;
    auto& e = _boxes[static_cast<std::size_t>(index)];
    if (e->type != BaseMsgType::TeamBattle) return;
    // Here the id to compare is the teamId inside the message, not the entry's own id.
    auto* t = dynamic_cast<const TeamBattleMsg*>(e->baseMsg.get());
    if (!t || t->teamId != targetId) return;
    e->UpdateMsg(std::make_shared<TeamBattleUpdateMsg>(msgDic, ts));
}

void ChatPanelView::RefreshView() {
    // An empty or absent time label means a request can be made; the button sprite then depends on
    // this and on whether it is pressed.
    const bool ready = !requestTsLabel || requestTsLabel->text().empty();
    if (ready) requestRef = 0;
    else requestRef = 2;
    if (requestBtn)
        requestBtn->spriteName = ready ? (isPressed ? "PromoteBtnDown" : "PromoteBtn")
                                       : (isPressed ? "GrayNBtn_p" : "GrayNBtn_n");
    if (ready) feed_text::SetKey(requestHintLabel.get(), "Request\nParts");
    // Runs before the entries' Refresh, so cards attached in this pass are refreshed in it too.
    UpdateBoxShow();
    for (auto& e : _boxes) e->Refresh();
}

std::string ChatPanelView::GetChatValue() {
    if (!chatBtn) return {};
    bool replaced = false;
    std::string text = TextTool::Instance().Filter(chatBtn->value(), replaced);
    // The filtered text goes back into the input, so the field shows exactly what the caller
    // receives.
    chatBtn->SetValue(text);
    return text;
}

void ChatPanelView::ResetChatValue() {
    if (chatBtn) chatBtn->SetValue("");
}

// Puts the text in unfiltered; GetChatValue filters it when it is read.
void ChatPanelView::AndroidRes(const std::string& text) {
    if (chatBtn) chatBtn->SetValue(text);
}

void ChatPanelView::ResetClan() {
    feed_text::SetPlain(clanName.get(), "");
    feed_text::SetPlain(clanScore.get(), "");
    if (clanIcon) clanIcon->spriteName.clear();
}

void ChatPanelView::UpdateClan(const ClanInfo& c) {
    if (clanIcon) clanIcon->spriteName = c.region;
    feed_text::SetPlain(clanName.get(), c.name);
    feed_text::SetPlain(clanScore.get(), std::to_string(c.score));
    SetClanMemNum(c.members);
}

// The total is never shown below the online count: "7" online with 5 known members gives "7/7",
// with 30 it gives "7/30". Both setters call this, so the two numbers may arrive in either order.
void ChatPanelView::UpdateOnline() {
    int online = 0;
    try {
        online = std::stoi(onlineMemNum);
    } catch (...) {
        // stoi throws on text without a leading number or out of range; the comparison then uses
        // 0.
        online = 0;
    }
    feed_text::SetPlain(clanOnline.get(), onlineMemNum + "/" + std::to_string(std::max(clanMemNum, online)));
}

void ChatPanelView::SetOnlineMemNum(const std::string& num) {
    onlineMemNum = num;
    UpdateOnline();
}

void ChatPanelView::SetClanMemNum(int num) {
    clanMemNum = num;
    UpdateOnline();
}
