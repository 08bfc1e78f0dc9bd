/*
 * Fills the cards of the older feed: chat, system lines, battle results, part requests, join
 * requests and team battles. A card's SetBox() runs the base SetBox() first, then writes the
 * message into whichever widgets the template has, so a missing widget is skipped. Cards are
 * reused for other messages, which is why SetBox() also resets colours, colliders and click
 * actions. Later changes reach request and team cards through UpdateBox(), where originParent, if
 * set, can turn an update down. Clicks that open a player go through OpenPlayer().
 */
#include "lobby/legion/older/OlderCards.h"

#include "engine/Registry.h"

#include <algorithm>
#include <cctype>

#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Input.h"
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/feed/FeedText.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"

namespace {
using feed_text::SetKey;
using feed_text::SetPlain;
using feed_text::SetRaw;

// Empty without a profile, so a caller that compares ids has to think of empty ids on both sides.
std::string OwnId() {
    auto p = PlayerSession::Profile();
    return p ? p->id : std::string();
}
void OpenPlayer(const std::string& id) {
    if (id.empty()) return;
    if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Player, id);
}
// Assigns the click list instead of adding to it, so a reused card doesn't also run the action of
// its former message. An object without an EventTrigger is left alone.
void OnClick(engine::GameObject* go, std::function<void()> action) {
    if (!go) return;
    if (auto* t = go->GetComponent<widgets::EventTrigger>()) t->onClick = {std::move(action)};
}
template <class T> void OnClick(const engine::Ref<T>& c, std::function<void()> action) {
    if (c) OnClick(&c->gameObject(), std::move(action));
}
void Show(engine::GameObject* g, bool on) { feed_text::Show(g, on); }
void Collider(engine::GameObject* g, bool on) {
    if (!g) return;
    if (auto* c = g->GetComponent<widgets::BoxCollider>()) c->SetEnabled(on);
}
// Null for an id outside the ship table; ids come from messages, so callers must check.
const ShipBase* ShipRow(int id) {
    const auto& b = ShipOutsideDB::shipOutside.shipsBase;
    return id >= 0 && id < static_cast<int>(b.size()) ? &b[static_cast<std::size_t>(id)] : nullptr;
}
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 names can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// ------------------------------------------------------------ chat bubble

void ChatBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ChatBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    auto chat = std::dynamic_pointer_cast<ChatMsg>(msg);
    if (!chat) return;
    widgets::Sprite* bg = box.get();
    widgets::Label* text = msgLabel.get();
    widgets::Label* name = nameLabel.get();
    // The text goes in first, because its height, read just below, sizes the bubble and places the
    // name.
    SetPlain(text, chat->msg);
    // Without the check for an empty id, a message with no id would count as the player's own
    // while no profile is loaded.
    const bool own = !chat->id.empty() && chat->id == OwnId();
    const int textH = text ? text->height : 0;
    if (bg) {
        bg->spriteName = own ? "bubble_you" : "bubble_other";
        auto s = bg->transform().localScale();
        // Own bubbles are mirrored by a negative x scale. Taking the absolute value first keeps a
        // reused card from flipping back on each second use.
        bg->transform().SetLocalScale({own ? -std::abs(s.x) : std::abs(s.x), s.y, s.z});
        // The bubble grows with the text and is then raised by half its height, so its lower edge
        // stays put. With a baseBoxSize of 40 and a text height of 60 it is 100 high and centred
        // at y 50.
        bg->height = baseBoxSize + textH;
        auto p = bg->transform().localPosition();
        bg->transform().SetLocalPosition({p.x, static_cast<float>(bg->height) / 2, p.z});
    }
    if (text) {
        auto p = text->transform().localPosition();
        text->transform().SetLocalPosition({p.x, static_cast<float>(textH) / 2, p.z});
    }
    if (name) {
        const float w = bg ? static_cast<float>(bg->width) : 0.f;
        // The name stands 30 outside the bubble's edge, to the right for own messages and to the
        // left for others. A width of 400 gives x 230 or -230.
        const float x = own ? w * 0.5f + 30 : -(w * 0.5f) - 30;
        name->transform().SetLocalPosition({x, static_cast<float>(textH) / 2 - static_cast<float>(baseNameOffset), 0});
        if (own) {
            name->color = {1, 1, 1, 1};
            SetKey(name, "You");
        } else {
            name->color = {0, 1, 1, 1};
            SetPlain(name, chat->name);
        }
        std::string who = chat->id;
        OnClick(&name->gameObject(), [who] { OpenPlayer(who); });
    }
}

// ------------------------------------------------------------ system line

void SysBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void SysBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    auto sys = std::dynamic_pointer_cast<SysMsg>(msg);
    if (!sys) return;
    const int t = sys->msgType;
    if (box) box->spriteName = (t == 2 || t == 3 || t == 5) ? "SysMsgBad" : "SysMsgGood";
    // For types 3 to 5 a click opens the player named inside the message, for other types the
    // sender.
    openId = (t >= 3 && t <= 5) ? sys->msg.id : sys->id;
    if (box) {
        std::string who = openId;
        OnClick(box, [who] { OpenPlayer(who); });
    }
    widgets::Label* l = msgLabel.get();
    if (!l) return;
    auto [key, args] = BuildSysInfo(*sys);
    if (key.empty()) return;
    // Names as entered: the line reads no markup.
    SetRaw(l, TextTool::Format(UIServices::Translate(key), args));
    l->supportEncoding = false;
}

// Picks the line's key and its arguments. In the kick, promote and demote lines {0} is the member
// acted on, from m.msg, and {1} is the one who did it, from m itself. Other types give an empty
// key, at which SetBox() stops.
std::pair<std::string, std::vector<std::string>> SysBox::BuildSysInfo(const SysMsg& m) {
    switch (static_cast<BaseMsgType>(m.msgType)) {
    case BaseMsgType::Join: return {"{0} joined the legion", {m.name}};
    case BaseMsgType::Leave: return {"{0} quit the legion", {m.name}};
    case BaseMsgType::Kick: return {"{0} was kicked out of the legion by {1}", {m.msg.name, " " + m.name}};
    case BaseMsgType::Promote: return {"{0} was promoted by {1}", {m.msg.name, " " + m.name}};
    case BaseMsgType::Demote: return {"{0} was demoted by {1}", {m.msg.name, " " + m.name}};
    default: return {};
    }
}

// ------------------------------------------------------------ battle result

void battleresbox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void battleresbox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    auto res = std::dynamic_pointer_cast<BattleResultMsg>(msg);
    if (!res) return;
    // A reference into the message, not a copy: the slots below show the players in whatever order
    // SortPlayers() leaves them.
    auto& players = res->msg.players;
    const bool badge = N_Battleresbox::SortPlayers(players);
    const int result = res->msg.result;
    // The word keeps the template's colour here; only its gradient follows the result.
    N_Battleresbox::ResultWord(resLabel.get(), result);
    // Only result 1 counts as a win for the backdrop; every other value gets the failure sprite.
    if (drakDrop) drakDrop->spriteName = result == 1 ? "ResSucDrop" : "ResFailDrop";
    if (mvpSprite) {
        mvpSprite->gameObject().SetActive(badge);
        mvpSprite->spriteName = TextTool::Instance().IsChinese() ? "total_mvp_logo_zh" : "total_mvp_logo";
    }
    if (!grid) return;
    engine::Transform& g = grid->transform();
    // The slots are the grid's fixed children. With 6 slots and 4 players the last two are hidden;
    // players beyond the last slot aren't shown.
    for (int i = 0; i < g.childCount(); ++i) {
        engine::Transform* slot = g.GetChild(i);
        const bool used = i < static_cast<int>(players.size());
        slot->gameObject().SetActive(used);
        if (!used) continue;
        const BattleResPlayer& p = players[static_cast<std::size_t>(i)];
        if (engine::Transform* n = slot->Find("Name")) SetPlain(n->gameObject().GetComponent<widgets::Label>(), p.name);
        if (engine::Transform* f = slot->Find("Flag"))
            if (auto* s = f->gameObject().GetComponent<widgets::Sprite>()) s->spriteName = p.region;
        // Copied, because the click comes long after this call and must not depend on the message
        // still being there.
        std::string who = p.user_id;
        OnClick(&slot->gameObject(), [who] { OpenPlayer(who); });
    }
    // Enabled, the grid keeps the shown slots laid out.
    grid->SetEnabled(true);
    grid->Reposition();
}

// ------------------------------------------------------------ part request

void RequestBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void RequestBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    auto r = std::dynamic_pointer_cast<RequestMsg>(msg);
    if (!r) return;
    shipId = r->shipId;
    partIndex = r->index;
    if (widgets::Label* n = nameLabel.get()) {
        if (r->id == OwnId()) {
            n->color = {1, 1, 1, 1};
            SetKey(n, "You");
        } else {
            n->color = {0, 1, 1, 1};
            SetPlain(n, r->name);
        }
    }
    std::string who = id;
    OnClick(nameTrigger, [who] { OpenPlayer(who); });
}

// Sets the card's first state from the request itself, while UpdateBox() handles the later
// changes. A ship id outside the table leaves icon and names untouched, and a part index outside
// the ship's list leaves the part name.
void RequestBox::InitBox(const RequestMsg& m) {
    if (const ShipBase* b = ShipRow(m.shipId)) {
        partQuality = b->quality;
        if (partIcon) partIcon->spriteName = "ship_" + Upper(b->name) + "_" + std::to_string(m.index);
        SetKey(shipNameLabel.get(), Upper(b->name));
        if (m.index >= 0 && m.index < static_cast<int>(b->part.size()))
            SetKey(partNameLabel.get(), b->part[static_cast<std::size_t>(m.index)]);
    }
    const int received = m.receive ? m.receive->count : 0;
    // With a max of 10 and 4 received, leftCount is 6 and the label reads "4/ 10".
    leftCount = m.max - received;
    SetRaw(receivedLabel.get(), std::to_string(received) + "/ " + std::to_string(m.max));
    if (donateBtn) donateBtn->spriteName = isPressed ? "GrayNBtn_p" : "GrayNBtn_n";
    // The click holds a Ref and tests it, since the card may be gone by then.
    engine::Ref<RequestBox> self(this);
    OnClick(donateTrigger, [self] {
        if (self) self->Donate();
    });
}

// Applies a push or reply to the shown card. A negative donate keeps the player's own amount,
// which is shown as "x3" for 3 and as nothing for 0.
void RequestBox::UpdateBox(const std::shared_ptr<updateMsg>& m) {
    auto u = std::dynamic_pointer_cast<RequestUpdateMsg>(m);
    if (!u) return;
    if (originParent && !originParent->UpdateMsgConfirm(u)) return;
    if (u->donate >= 0) selfDonate = u->donate;
    SetRaw(ownDonatedLabel.get(), selfDonate > 0 ? "x" + std::to_string(selfDonate) : std::string());
    // A push or reply that leaves the count out (-1) keeps the count shown.
    if (u->count < 0) return;
    // Here count is what is still missing, not what came in: with curMax 10 and count 3 the label
    // reads "7/10" and the bar stands at 0.7.
    leftCount = u->count;
    SetRaw(receivedLabel.get(), std::to_string(curMax - u->count) + "/" + std::to_string(curMax));
    // The check on curMax avoids a division by zero, and the clamp holds the bar within 0 to 1 if
    // count exceeds curMax.
    if (receivedBar && curMax > 0)
        receivedBar->SetValue(std::clamp(static_cast<float>(curMax - u->count) / static_cast<float>(curMax), 0.f, 1.f));
}

void RequestBox::Donate() {
    // Counted as a possible donation; the lobby is asked by the panel, not the card.
    donateRef = 0;
    ++donateCount;
}

void RequestBox::ShowInformation(bool show) { Show(informationDialog.get(), show); }

// Hides the information dialog when a press begins, wherever it lands. Comparing with the last
// frame makes this happen once per press, so a dialog shown while the button is still held stays
// open.
void RequestBox::Update() {
    const bool pressed = engine::Input::GetMouseButton(0);
    if (pressed && !pressedBefore_) ShowInformation(false);
    pressedBefore_ = pressed;
}

// ------------------------------------------------------------ join request

void AskBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Deciding on a join request takes membership in a legion and a job above 0.
bool AskBox::HasRight() {
    auto me = PlayerSession::Profile();
    return me && !me->clan.empty() && me->job > 0;
}

// Chooses both button sprites from the player's right and the held flags. Without the right both
// buttons are grey, though they still show being pressed.
void AskBox::Faces() {
    auto face = [this](const char* normal, const char* pressed, bool held) -> std::string {
        if (isNoRight) return held ? "GrayNBtn_p" : "GrayNBtn_n";
        return held ? pressed : normal;
    };
    if (confirmBtn) confirmBtn->spriteName = face("PromoteBtn", "PromoteBtnDown", confirmHeld_);
    if (refuseBtn) refuseBtn->spriteName = face("DemoteBtn", "DemoteBtnDown", refuseHeld_);
}

void AskBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    if (!msg) return;
    if (msgLabel) {
        SetRaw(msgLabel.get(), TextTool::Format(UIServices::Translate("{0} Request to join."), {msg->name}));
        msgLabel->supportEncoding = false;
    }
    std::string who = msg->id;
    OnClick(nameLabel, [who] { OpenPlayer(who); });
    isNoRight = !HasRight();
    confirmHeld_ = refuseHeld_ = false;
    Faces();
    // Accept() switches both colliders off, so a card reused for another request has to get them
    // back here.
    Collider(confirmBtn ? &confirmBtn->gameObject() : nullptr, true);
    Collider(refuseBtn ? &refuseBtn->gameObject() : nullptr, true);
    engine::Ref<AskBox> self(this);
    // Builds the press and release actions for either button; the member pointer says which held
    // flag to set before the faces are redrawn.
    auto hold = [self](bool AskBox::*held, bool down) {
        return [self, held, down] {
            if (!self) return;
            self.get()->*held = down;
            self->Faces();
        };
    };
    if (confirmTrigger) {
        confirmTrigger->onPress = {hold(&AskBox::confirmHeld_, true)};
        confirmTrigger->onRelease = {hold(&AskBox::confirmHeld_, false)};
    }
    if (refuseTrigger) {
        refuseTrigger->onPress = {hold(&AskBox::refuseHeld_, true)};
        refuseTrigger->onRelease = {hold(&AskBox::refuseHeld_, false)};
    }
    OnClick(confirmTrigger, [self] {
        if (self) self->Accept();
    });
    OnClick(refuseTrigger, [self] {
        if (self) self->Refuse();
    });
}

// Follows a change of the player's job or legion while the card is on show. It redraws only when
// the right has really changed, so calling it often costs little.
void AskBox::Refresh() {
    const bool noRight = !HasRight();
    if (noRight == isNoRight) return;
    isNoRight = noRight;
    Faces();
}

void AskBox::Accept() {
    auto me = PlayerSession::Profile();
    if (!me || me->clan.empty()) return;
    // Asks for the right afresh instead of trusting isNoRight, which is only as new as the last
    // SetBox() or Refresh().
    if (!HasRight()) {
        ClanWindowMag::ShowHint("No permission");
        return;
    }
    // Both go off together, so one request can't be answered twice or both ways from this card.
    Collider(confirmBtn ? &confirmBtn->gameObject() : nullptr, false);
    Collider(refuseBtn ? &refuseBtn->gameObject() : nullptr, false);
}

void AskConfirmBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void AskConfirmBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    auto a = std::dynamic_pointer_cast<AskLegionMsg>(msg);
    if (!a) return;
    // Replaces the id with that of the player who asked to join, so the click below opens the
    // applicant and not the member who decided.
    id = a->msg.id;
    // This label reads markup, for the colour around the deciding member's name. Both names are
    // therefore escaped, or brackets in a name would be taken as tags.
    const std::string head = TextTool::Format(UIServices::Translate("{0} Request to join."),
                                              {widgets::Label::EscapeSymbols(a->msg.name)});
    // Status 1 means accepted; any other value is shown as rejected.
    const std::string tail = TextTool::Format(UIServices::Translate(a->status == 1 ? "Accepted by {0}" : "Rejected by {0}"),
                                              {"[FDE383FF]" + widgets::Label::EscapeSymbols(a->name) + "[-]"});
    if (msgLabel) {
        msgLabel->supportEncoding = true;
        SetRaw(msgLabel.get(), head + tail);
    }
    std::string who = id;
    if (box) OnClick(box, [who] { OpenPlayer(who); });
}

// ------------------------------------------------------------ team battle

void TeamBattleSlot::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Shows one member and undoes what Empty() did: the button and its collider come back, the empty
// signs go and the ship panel returns.
void TeamBattleSlot::Fill(const std::string& playerId, const TeamPlayerMsg& m) {
    id = playerId;
    SetPlain(nameLabel.get(), m.name);
    if (shipLevel) shipLevel->spriteName = "ship_lv_" + std::to_string(m.level);
    std::vector<bool> active(m.active.begin(), m.active.end());
    SetRaw(shipPower.get(), std::to_string(ClanWindowMag::GetCurrentShipPower(active, m.shipId, m.level)));
    const ShipBase* b = ShipRow(m.shipId);
    // A ship missing from the table counts as quality 0, which still gives valid numbers for the
    // star and background names.
    const int quality = b ? b->quality : 0;
    if (shipIcon) {
        const auto& cats = ShipOutsideDB::shipOutside.shipsCategory;
        if (b && b->category >= 0 && b->category < static_cast<int>(cats.size()))
            shipIcon->spriteName = cats[static_cast<std::size_t>(b->category)].img;
        shipIcon->transform().SetLocalPosition({-120, quality <= 0 ? 70.f : 75.f, 0});
    }
    if (shipStar) shipStar->spriteName = "star_" + std::to_string(quality);
    if (b) SetKey(shipName.get(), b->name);
    if (flagIcon) flagIcon->spriteName = m.region;
    if (shipPic) shipPic->spriteName = "arena_" + Lower(b ? b->name : std::string());
    if (slotBtn) {
        slotBtn->SetEnabled(true);
        slotBtn->spriteName = "ship_choose_bg_" + std::to_string(quality);
        Collider(&slotBtn->gameObject(), true);
        std::string who = playerId;
        OnClick(&slotBtn->gameObject(), [who] { OpenPlayer(who); });
    }
    Show(emptyIcon.get(), false);
    Show(emptyDrop.get(), false);
    Show(shipPanel.get(), true);
    if (arenaIcon) arenaIcon->spriteName = "top_arena_" + std::to_string(m.arena);
}

// Clears the slot in two strengths. SetBox() passes false while the members aren't known yet,
// which leaves the button's sprite and emptyDrop as they are. BoxRefresh() passes true once the
// place is known to be free, which also hides the button and shows emptyDrop.
void TeamBattleSlot::Empty(bool later) {
    id.clear();
    if (slotBtn) {
        Collider(&slotBtn->gameObject(), false);
        OnClick(&slotBtn->gameObject(), nullptr);
        if (later) slotBtn->SetEnabled(false);
    }
    Show(shipPanel.get(), false);
    Show(emptyIcon.get(), true);
    if (later) Show(emptyDrop.get(), true);
}

void TeamBattleBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Collects the slots once per card, inactive ones included. Their order matters, since
// BoxRefresh() gives slot 0 to the leader.
void TeamBattleBox::FindSlots() {
    if (!slots.empty()) return;
    for (TeamBattleSlot* s : gameObject().GetComponentsInChildren<TeamBattleSlot>(true)) slots.emplace_back(s);
}

// Resets the card, then takes one of three ways: an open team without member data is asked from
// the lobby, an open team with data goes through UpdateBox(), and a battle with data goes through
// UpdateBattleBox(). A battle without data keeps its empty slots.
void TeamBattleBox::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    msgbase::SetBox(msg);
    FindSlots();
    auto t = std::dynamic_pointer_cast<TeamBattleMsg>(msg);
    if (!t) return;
    isbattle = t->isBattle;
    id = t->teamId;
    const auto bar = id.find('|');
    // The part before the bar is the leader's key in the member table: "u42|7" gives "u42". An id
    // without a bar is used whole, while id itself keeps the full text for requests.
    teamId = bar == std::string::npos ? id : id.substr(0, bar);
    members.clear();
    for (auto& s : slots)
        if (s) s->Empty(false);
    SetKey(titleLabel.get(), "Team Battle");
    SetRegion(t->matchRegion);
    for (engine::GameObject* b : {joinBtn.get(), leaveBtn.get(), battleBtn.get()}) OnClick(b, [] {});
    OnClick(switchBtn.get(), [] { ClanWindowMag::ShowHint("Teaming mode: Local/Global by captain selection"); });
    // Stops here so that a card used for measuring sends no request and passes no update to the
    // parent.
    if (measureOnly) return;
    if (!isbattle) {
        if (t->leader.empty()) {
            // A pooled card may show another team by the time the answer comes.
            engine::Ref<TeamBattleBox> self(this);
            OutsiderIO::GetTeamMsg(
                [self, asked = id](std::shared_ptr<updateMsg> u) {
                    if (self && self->id == asked) self->UpdateBox(u);
                },
                id);
        } else {
            UpdateBox(std::make_shared<TeamBattleUpdateMsg>(t->leader, t->ts));
        }
    } else if (!t->leader.empty()) {
        UpdateBattleBox(std::make_shared<TeamBattleUpdateMsg>(t->leader, t->ts));
    }
}

// Region 0 lights the local label, any other value the global one.
void TeamBattleBox::SetRegion(int matchRegion) {
    const engine::Color white{1, 1, 1, 1}, grey{160 / 255.f, 160 / 255.f, 160 / 255.f, 1};
    if (localLabel) localLabel->color = matchRegion == 0 ? white : grey;
    if (globalLabel) globalLabel->color = matchRegion == 0 ? grey : white;
    if (switchTrans) {
        auto p = switchTrans->localPosition();
        // SwitchPos isn't a point but two x positions: x for local and y for global. The switch
        // keeps its own height.
        switchTrans->SetLocalPosition({matchRegion == 0 ? SwitchPos.x : SwitchPos.y, p.y, p.z});
    }
}

// Flips the player's own setting, 0 to 1 and anything else to 0, then shows the new value on this
// card.
void TeamBattleBox::SelectRegion() {
    auto me = PlayerSession::Profile();
    if (!me) return;
    const int next = OutsiderIO::MatchRegionValue() == 0 ? 1 : 0;
    me->SetMatchRegion(next);
    SetRegion(next);
}

// For open teams only. The parent is asked first, and an update it turns down leaves the slots as
// they were.
void TeamBattleBox::UpdateBox(const std::shared_ptr<updateMsg>& m) {
    auto u = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(m);
    if (isbattle || !u) return;
    if (originParent && !originParent->UpdateMsgConfirm(u)) return;
    BoxRefresh(u->msgDic);
}

// For battles: the parent is told of the update but has no say, so the slots are always redrawn
// from a valid update.
void TeamBattleBox::UpdateBattleBox(const std::shared_ptr<updateMsg>& m) {
    auto u = std::dynamic_pointer_cast<TeamBattleUpdateMsg>(m);
    if (!u) return;
    if (originParent) originParent->forceUpdateMsg(u);
    BoxRefresh(u->msgDic);
}

// Deals the members out to the slots, leader first and the rest in table order. With three slots,
// teamId "a" and a table of b, a, c, slot 0 shows a, slot 1 shows b and slot 2 shows c. Members
// beyond the last slot are left out.
void TeamBattleBox::BoxRefresh(const kh_record::OrderedMap<std::string>& table) {
    members = kh_record::OrderedMap<std::string>(table);
    FindSlots();
    const int n = static_cast<int>(slots.size());
    auto member = [](const std::string& text) -> std::optional<TeamPlayerMsg> {
        // Parsed without exceptions, so broken text from the lobby yields no member instead of
        // ending the refresh.
        auto r = kh_record::ParseRecord<TeamPlayerMsg>(nlohmann::ordered_json::parse(text, nullptr, false));
        return r ? std::optional<TeamPlayerMsg>(*r) : std::nullopt;
    };
    int next = 0;
    if (auto it = table.find(teamId); it != table.end() && n > 0)
        if (auto m = member(it->second)) {
            if (slots[0]) slots[0]->Fill(it->first, *m);
            next = 1;
        }
    if (next == 0) next = 1;  // the leader's place stays free without a leader
    for (const auto& [pid, text] : table) {
        if (pid == teamId) continue;
        if (next >= n) break;
        auto m = member(text);
        // A record that can't be read uses up no slot; the next readable member takes the place.
        if (!m) continue;
        if (slots[static_cast<std::size_t>(next)]) slots[static_cast<std::size_t>(next)]->Fill(pid, *m);
        ++next;
    }
    for (int i = next; i < n; ++i)
        if (slots[static_cast<std::size_t>(i)]) slots[static_cast<std::size_t>(i)]->Empty(true);
    // The loop above starts at slot 1 at the earliest, so the leader's slot needs its own clearing
    // when the table has no leader.
    if (n > 0 && table.find(teamId) == table.end() && slots[0]) slots[0]->Empty(true);
}

void TeamBattleBox::procTouchUp(engine::GameObject* button) {
    if (button && button == switchBtn.get()) ClanWindowMag::ShowHint("Teaming mode: Local/Global by captain selection");
}
