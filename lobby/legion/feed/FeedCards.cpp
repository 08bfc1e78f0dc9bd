/*
 * Fills the feed's cards from their decoded records and wires their taps. Each card's Init runs
 * the base Init first, casts the record to the type it shows, and stops there if the record is of
 * another type. Text from players is escaped before it is joined with colour tags, so a name can't
 * bring in markup of its own. N_AskBox goes further than the others: it sends the member's answer
 * to the server and keeps its buttons in step with his rights and with the state of that request.
 * Click handlers hold copied ids or an engine::Ref, so they don't depend on a local record
 * pointer.
 */
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/feed/FeedText.h"

#include <algorithm>

#include "ui/UIServices.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "core/TextTool.h"
#include "session/JobAdapter.h"
#include "session/OutsiderIO.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "widgets/BoxCollider.h"

namespace {
// Empty when there is no profile, so a caller that compares ids should rule out an empty one, as
// the chat bubble does.
std::string OwnId() {
    auto p = PlayerSession::Profile();
    return p ? p->id : std::string();
}
std::string OwnClan() {
    auto p = PlayerSession::Profile();
    return p ? p->clan : std::string();
}
void OpenPlayer(const std::string& id) {
    if (id.empty()) return;
    if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Player, id);
}
using feed_text::SetKey;
using feed_text::SetPlain;
// Adds to the current position, so a repeated call moves the object further.
void Move(engine::Transform* t, float dx) {
    if (!t) return;
    auto p = t->localPosition();
    t->SetLocalPosition({p.x + dx, p.y, p.z});
}
widgets::EventTrigger* TriggerOn(engine::GameObject* go) {
    return go ? go->GetComponent<widgets::EventTrigger>() : nullptr;
}
engine::Transform* Child(engine::Transform* t, const char* name) { return t ? t->Find(name) : nullptr; }
template <class T>
T* ChildComponent(engine::Transform* t, const char* name) {
    engine::Transform* c = Child(t, name);
    return c ? c->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

// ------------------------------------------------------------ chat bubble

void N_ChatBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// The text is set first, because its height decides the bubble's: 60 high gives a bubble of 96,
// while 40 or less keeps the template's. Own messages are mirrored and shifted one way, those of
// others the other way. The shifts start from the template's positions, so a second Init on the
// same card would add them again.
void N_ChatBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    auto chat = std::dynamic_pointer_cast<ChatMsg>(msg);
    if (!chat) return;
    widgets::Sprite* bg = box.get();
    widgets::Label* name = nameLabel.get();
    widgets::Label* text = msgLabel.get();
    SetPlain(text, chat->msg);
    SetKey(identityLabel.get(), JobAdapter::Instance().GetJobName(chat->job));
    if (bg && text && text->height > 40) bg->height = text->height + 36;
    if (bg) bg->spriteName = "chat_bg";
    float shift = 0;
    const float width = bg ? static_cast<float>(bg->width) : 0.f;
    if (!chat->id.empty() && chat->id == OwnId()) {
        if (bg) {
            auto s = bg->transform().localScale();
            // Negating the absolute value mirrors the bubble whatever sign its scale had; a plain
            // negation would turn a mirrored one back.
            bg->transform().SetLocalScale({-std::abs(s.x), s.y, s.z});
        }
        if (name) {
            name->color = {1, 1, 1, 1};
            name->pivot = widgets::Pivot::Left;
            auto p = name->transform().localPosition();
            // With a bubble 300 wide the name goes to x 180, and the shift of 30 below takes it to
            // 210. For another player it is -140 and then -210, so both names end up equally far
            // from the middle.
            name->transform().SetLocalPosition({width * 0.5f + 30, p.y, p.z});
            SetKey(name, "You");
        }
        shift = 30;
    } else {
        if (name) {
            name->color = {0, 1, 1, 1};
            name->pivot = widgets::Pivot::Right;
            auto p = name->transform().localPosition();
            name->transform().SetLocalPosition({width * -0.5f + 10, p.y, p.z});
            SetPlain(name, chat->name);
        }
        shift = -70;
    }
    if (text) text->color = {1, 1, 1, 1};
    Move(bg ? &bg->transform() : nullptr, shift);
    Move(name ? &name->transform() : nullptr, shift);
    Move(text ? &text->transform() : nullptr, shift);
    if (name)
        if (widgets::EventTrigger* t = TriggerOn(&name->gameObject())) {
            if (auto* c = name->gameObject().GetComponent<widgets::BoxCollider>()) {
                // Over the printed name, wherever the pivot puts it.
                const auto sz = name->printedSize();
                const auto po = name->pivotOffset();
                c->size = {sz.x, sz.y, 0};
                // Moves the box from the pivot to the middle of the text. For a printed size of
                // 120 by 20, a pivot offset of (0, 0.5) gives a centre of (60, 0), and (1, 0.5)
                // gives (-60, 0).
                c->center = {(0.5f - po.x) * sz.x, (0.5f - po.y) * sz.y, 0};
            }
            std::string id = chat->id;
            // Assigning the list replaces any handlers it held, so a tap opens one player window
            // and not several.
            t->onClick = {[id] { OpenPlayer(id); }};
        }
}

// ------------------------------------------------------------ system line

void N_SysBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// The name is escaped before the colour tags go around it; escaping the finished string would
// break the tags too. "Ann" becomes "[FDE383FF]Ann[-] ", with a blank in front if asked for.
std::string N_SysBox::Name(const std::string& name, bool leadingBlank) {
    return std::string(leadingBlank ? " " : "") + "[FDE383FF]" + widgets::Label::EscapeSymbols(name) + "[-] ";
}

void N_SysBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    auto sys = std::dynamic_pointer_cast<SysMsg>(msg);
    if (!sys) return;
    const int type = sys->msgType;
    // For types 3 to 5 the tap opens the player named in the inner msg, the one the action was
    // done to; for the rest it opens the player the line itself names.
    id = (type >= 3 && type <= 5) ? sys->msg.id : sys->id;
    if (box.get()) {
        box->spriteName = "notify_bg";
        if (widgets::EventTrigger* t = TriggerOn(&box->gameObject())) {
            std::string who = id;
            t->onClick = {[who] { OpenPlayer(who); }};
        }
    }
    widgets::Label* l = msgLabel.get();
    // The template's backdrop holds one line with its margin around it.
    const int oneLine = l ? l->height : 0;
    // Must be measured before the text is set, as a wrapped line changes the label's height. A
    // backdrop of 50 around a label of 30 gives a margin of 20, so a text that wraps to 60 gets a
    // backdrop of 80.
    const int margin = box.get() ? box->height - oneLine : 0;
    switch (static_cast<BaseMsgType>(type)) {
        case BaseMsgType::Join: SetKey(l, "{0} joined the legion", {Name(sys->name)}); break;
        case BaseMsgType::Leave: SetKey(l, "{0} quit the legion", {Name(sys->name)}); break;
        case BaseMsgType::Kick:
            SetKey(l, "{0} was kicked out of the legion by {1}", {Name(sys->msg.name), Name(sys->name, true)});
            break;
        case BaseMsgType::Promote:
            SetKey(l, "{0} was promoted by {1}", {Name(sys->msg.name), Name(sys->name, true)});
            break;
        case BaseMsgType::Demote:
            SetKey(l, "{0} was demoted by {1}", {Name(sys->msg.name), Name(sys->name, true)});
            break;
        case BaseMsgType::Leader: SetKey(l, "{0} has been promoted to Leader", {Name(sys->name)}); break;
        case BaseMsgType::Clear: SetKey(l, "{0} was kicked out of the legion", {Name(sys->name)}); break;
        case BaseMsgType::ReName: SetKey(l, "The legion info is updated by {0}", {Name(sys->name, true)}); break;
        default: break;
    }
    // Long names wrap the line: the backdrop and its tap area grow with it.
    if (widgets::Sprite* bg = box.get(); bg && l && l->height > oneLine) {
        bg->height = l->height + margin;
        if (auto* c = bg->gameObject().GetComponent<widgets::BoxCollider>())
            c->size = {c->size.x, static_cast<float>(bg->height), c->size.z};
    }
}

// ------------------------------------------------------------ battle result

void BattleResSlot::Deserialize(const engine::Fields& f) { f.Read(*this); }
void N_Battleresbox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Sorts in place, with mvp players first and then by falling score; equal ones keep their order.
// The result says whether to show the badge: a lone player must be mvp himself, and among several
// at least one must be and at least one not. For A (5), B (3, mvp) and C (9) the order is B, C, A
// and the result is true.
bool N_Battleresbox::SortPlayers(std::vector<BattleResPlayer>& players) {
    if (players.empty()) return false;
    if (players.size() == 1) return players[0].mvp;
    std::stable_sort(players.begin(), players.end(), [](const BattleResPlayer& a, const BattleResPlayer& b) {
        if (a.mvp != b.mvp) return a.mvp;
        return a.mvp_score > b.mvp_score;
    });
    bool any = std::any_of(players.begin(), players.end(), [](const auto& p) { return p.mvp; });
    bool notAll = std::any_of(players.begin(), players.end(), [](const auto& p) { return !p.mvp; });
    return any && notAll;
}

// Result 1 is a victory, 0 a defeat and 2 a draw. Other values leave the label as it was.
void N_Battleresbox::ResultWord(widgets::Label* word, int result) {
    if (!word || result < 0 || result > 2) return;
    SetKey(word, result == 1 ? "VICTORY" : result == 0 ? "DEFEAT" : "DRAW");
    word->applyGradient = true;
    word->gradientBottom = result == 1 ? engine::Color{245 / 255.f, 204 / 255.f, 124 / 255.f, 1}
                                       : engine::Color{75 / 255.f, 75 / 255.f, 75 / 255.f, 1};
}

void N_Battleresbox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    auto res = std::dynamic_pointer_cast<BattleResultMsg>(msg);
    if (!res) return;
    // Collected only while the list is empty, so a second Init doesn't add the same rows again.
    if (slots.empty() && grid.get())
        for (BattleResSlot* s : grid->gameObject().GetComponentsInChildren<BattleResSlot>(true)) slots.emplace_back(s);
    const int result = res->msg.result;
    widgets::Label* word = resLabel.get();
    ResultWord(word, result);
    // Sorts the record's own list, so this has to come before the rows are filled from it below.
    const bool mvp = SortPlayers(res->msg.players);
    if (drakDrop.get()) drakDrop->spriteName = result == 1 ? "ResSucDrop" : "ResFailDrop";
    if (word)
        word->color = result == 1 ? engine::Color{0.972549f, 0.94509804f, 0.5921569f, 1}
                                  : engine::Color{0.80784315f, 0.80784315f, 0.80784315f, 1};
    if (widgets::Sprite* badge = mvpSprite.get()) {
        badge->gameObject().SetActive(mvp);
        if (mvp) badge->spriteName = result == 1 ? "total_mvp_logo" : "total_svp_logo";
    }
    const auto& players = res->msg.players;
    for (size_t i = 0; i < slots.size(); ++i) {
        BattleResSlot* s = slots[i].get();
        if (!s) continue;
        // Rows beyond the players are hidden: with 5 rows and 3 players, rows 3 and 4 go off.
        // Players beyond the rows get none.
        if (i >= players.size()) {
            s->gameObject().SetActive(false);
            continue;
        }
        s->gameObject().SetActive(true);
        SetPlain(s->nameLabel.get(), players[i].name);
        if (s->flagIcon.get()) s->flagIcon->spriteName = players[i].region;
        if (widgets::EventTrigger* t = s->trigger.get()) {
            std::string who = players[i].user_id;
            t->onClick = {[who] { OpenPlayer(who); }};
        }
    }
    if (widgets::Grid* g = grid.get()) {
        g->SetEnabled(true);
        // Laid out last, once it is settled which rows are visible.
        g->Reposition();
    }
}

// ------------------------------------------------------------ legion challenge

void N_ChallengeBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Shows the challenge from the reader's side: his own legion is the ally whether it sent or
// received the challenge. One face is lit for status 0, 1 or 3, and none for any other status.
void N_ChallengeBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    auto c = std::dynamic_pointer_cast<AskLegionMsg>(msg);
    if (!c) return;
    const AskConfirmMsg& m = c->msg;
    const bool weChallenge = m.sourceId == OwnClan();
    auto side = [](engine::Transform* t, const std::string& region, const std::string& name) {
        if (auto* flag = ChildComponent<widgets::Sprite>(t, "SpriteFlag")) flag->spriteName = region;
        SetPlain(ChildComponent<widgets::Label>(t, "LabelTeamName"), name);
    };
    if (!weChallenge) {
        side(teamEnemy.get(), m.sourceRegion, m.sourceName);
        side(teamAlly.get(), m.targetRegion, m.targetName);
    } else {
        side(teamEnemy.get(), m.targetRegion, m.targetName);
        side(teamAlly.get(), m.sourceRegion, m.sourceName);
    }
    auto face = [](engine::Transform* t, bool on) {
        if (t) t->gameObject().SetActive(on);
    };
    face(itemReady.get(), c->status == 0);
    SetKey(ChildComponent<widgets::Label>(itemReady.get(), "LabelReady"), c->status == 0 ? "CHALLENGE_WAIT" : "");
    face(itemBattle.get(), c->status == 1);
    SetKey(ChildComponent<widgets::Label>(itemBattle.get(), "LabelBattle"),
           c->status == 1 ? "Battle in progress" : "");
    face(itemResult.get(), c->status == 3);
    if (c->status == 3) {
        auto* win = ChildComponent<widgets::Label>(itemResult.get(), "LabelWin");
        auto* defeat = ChildComponent<widgets::Label>(itemResult.get(), "LabelDefeat");
        // The challenging legion is team 1. If winner is 1, the challenger reads "VICTORY" and the
        // challenged legion "DEFEAT"; with 2 it is the reverse.
        const bool weAreTeam1 = weChallenge;
        if (c->winner == 1) {
            if (weAreTeam1) SetKey(win, "VICTORY");
            else SetKey(defeat, "DEFEAT");
        } else if (c->winner == 2) {
            if (weAreTeam1) SetKey(defeat, "DEFEAT");
            else SetKey(win, "VICTORY");
        } else {
            // Any other winner value counts as a draw, which shares the label used for defeats.
            SetKey(defeat, "DRAW");
        }
    }
    if (widgets::EventTrigger* t = btnChallenge.get())
        t->onClick = {[] {
            UIServices::PlayOE("ClickBtn");
            ClanWindowMag* mag = ClanWindowMag::Get();
            // Forwarded only if the legion window and its master control exist; otherwise the tap
            // just plays its sound.
            if (mag && mag->mastercontrol.get()) MasterSeam::ForwardLegionChallenge();
        }};
}

// ------------------------------------------------------------ join and challenge asks

namespace {
// Translates the key first and then fills in the arguments, so names aren't part of the lookup.
// Callers must escape the names they pass.
std::string Composed(const std::string& key, const std::vector<std::string>& args) {
    return TextTool::Format(UIServices::Translate(key), args);
}
std::string Hi(const std::string& name) { return "[FDE383FF]" + widgets::Label::EscapeSymbols(name) + "[-]"; }
void SetComposed(widgets::Label* l, const std::string& text) {
    // Switched on before the text is set, so that the colour tags around names are read as markup
    // and not printed.
    if (l) l->supportEncoding = true;
    feed_text::SetRaw(l, text);
}
void OpenClan(const std::string& id) {
    if (id.empty()) return;
    if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Clan, id);
}
// Returns -1 without a profile, which the rights checks then get as the job.
int OwnJob() {
    auto p = PlayerSession::Profile();
    return p ? p->job : -1;
}
}  // namespace

void N_AskBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// A legion challenge (type 16) needs the right to change settings, any other ask the right to
// handle join requests. The job is read anew on each call, so a promotion or demotion shows at
// once.
bool N_AskBox::Authority() const {
    if (!askMsg) return false;
    return askMsg->msgType == 16 ? JobAdapter::Instance().AllowSetting(OwnJob())
                                 : JobAdapter::Instance().AllowProcJoinAsk(OwnJob());
}

// Grey and tappable are separate things. With the right and nothing sent, the buttons are lit and
// take taps; without the right they are grey but still take taps; after an answer is sent they are
// grey and dead, whatever `live` says.
void N_AskBox::SetButtons(bool live) {
    for (widgets::Sprite* s : {confirmBtn.get(), refuseBtn.get()}) {
        if (!s) continue;
        s->isGrey = !live || sent_;
        // Without the right a tap still tells why; only a sent answer turns the buttons off.
        if (auto* c = s->gameObject().GetComponent<widgets::BoxCollider>()) c->SetEnabled(!sent_);
    }
}

void N_AskBox::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    askMsg = std::dynamic_pointer_cast<AskLegionMsg>(msg);
    if (!askMsg) return;
    hasAuthority = Authority();
    if (askMsg->msgType == 16)
        SetComposed(msgLabel.get(), Composed("CHALLENGE_REQUEST_FROM", {Hi(askMsg->msg.sourceName)}));
    else
        SetComposed(msgLabel.get(), Composed("{0} Request to join.", {widgets::Label::EscapeSymbols(askMsg->name)}));
    // The card can be gone by the time a tap or a reply comes in. The reference is therefore
    // checked at each use, where a captured `this` could dangle.
    engine::Ref<N_AskBox> self(this);
    auto answer = [self](bool accept) {
        return [self, accept] {
            UIServices::PlayOE("ClickBtn");
            if (N_AskBox* b = self.get()) b->Answer(accept);
        };
    };
    if (confirmTrigger.get()) confirmTrigger->onClick = {answer(true)};
    if (refuseTrigger.get()) refuseTrigger->onClick = {answer(false)};
    if (box.get())
        if (widgets::EventTrigger* t = TriggerOn(&box->gameObject())) {
            std::string who = askMsg->id;
            t->onClick = {[who] { OpenPlayer(who); }};
        }
    SetButtons(hasAuthority);
}

// sent_ is checked first, so a second tap can't send a second answer. The right is taken from
// hasAuthority, which N_FixedUpdate keeps current.
void N_AskBox::Answer(bool accept) {
    if (!askMsg || sent_) return;
    if (!hasAuthority) return ClanWindowMag::ShowHint("No permission");
    auto me = PlayerSession::Profile();
    if (!me) return;
    engine::Ref<N_AskBox> self(this);
    // Ended without an answer: the buttons come back, so the member can try again.
    auto again = [self] {
        if (N_AskBox* b = self.get()) {
            b->sent_ = false;
            // Uses the right as it stands now, which may have changed while the request was out.
            b->SetButtons(b->hasAuthority);
        }
    };
    // Set before the request goes out, so that an `again` called from inside it isn't overwritten
    // afterwards.
    sent_ = true;
    if (askMsg->msgType == 16) {
        OutsiderIO::ConfirmChallengeMsg(
            [self, again](std::shared_ptr<ChallengeRes> r) {
                // A reply that refuses is treated like no reply: the buttons come back. Until a
                // good reply arrives the challenge's buttons keep their look, and sent_ alone
                // blocks further taps.
                if (!r || !r->success) return again();
                if (N_AskBox* b = self.get()) b->SetButtons(false);
            },
            me->id, askMsg->msg.sourceId, askMsg->idx, accept, again);
        return;
    }
    // A join answer turns its buttons off at once, since its reply callback does nothing; only
    // `again` can bring them back.
    SetButtons(false);
    OutsiderIO::ConfirmClanMsg([](std::shared_ptr<ResponsePackage>) {}, me->id, askMsg->id, me->clan, askMsg->idx,
                               accept, again);
}

// Repaints only when the right has changed. While an answer is out it just notes the new value, so
// that `again` restores the buttons in the proper state.
void N_AskBox::N_FixedUpdate() {
    if (!askMsg) return;
    bool now = Authority();
    if (now == hasAuthority) return;
    hasAuthority = now;
    if (!sent_) SetButtons(hasAuthority);
}

void N_AskConfirm::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Picks the text and the tap target together, by type, status and which side the own legion is on.
// A record that fits no branch, such as an open challenge sent by another legion, gets an empty
// text and no click.
void N_AskConfirm::Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) {
    N_BaseBox::Init(msg, std::move(onRemove));
    auto a = std::dynamic_pointer_cast<AskLegionMsg>(msg);
    if (!a) return;
    if (box.get()) box->spriteName = "notify_bg";
    const AskConfirmMsg& m = a->msg;
    std::string text;
    std::function<void()> click;
    const std::string ownClan = OwnClan();
    if (a->msgType == 7) {
        text = Composed("{0} Request to join.", {widgets::Label::EscapeSymbols(m.name)});
        if (a->status == 1) text += Composed("Accepted by {0}", {Hi(a->name)});
        else if (a->status == 3) text += Composed("CLAN_ALREADY_JOIN", {widgets::Label::EscapeSymbols(m.name)});
        else text += Composed("Rejected by {0}", {Hi(a->name)});
        // Copies the id into the handler, because `m` refers to the record and the handler may be
        // called long after this method returns.
        click = [id = m.id] { OpenPlayer(id); };
    } else if (a->msgType == 16 && a->status == 0 && m.sourceId == ownClan) {
        text = Composed("CHALLENGE_REQUEST_TO", {Hi(a->name), Hi(m.targetName)});
        click = [id = m.targetId] { OpenClan(id); };
    } else if (a->msgType == 16 && (a->status == 1 || a->status == 2)) {
        // The challenger sees the other legion's name with the verdict. The challenged legion sees
        // who asked, followed by which of its members answered. Either way a tap opens the other
        // legion.
        if (m.sourceId == ownClan) {
            text = Composed("CHALLENGE_REQUEST_CONFIRM",
                            {Hi(m.targetName), UIServices::Translate(a->status == 1 ? "Accept" : "Reject")});
            click = [id = m.targetId] { OpenClan(id); };
        } else {
            text = Composed("CHALLENGE_REQUEST_FROM", {Hi(m.sourceName)}) +
                   Composed(a->status == 1 ? "Accepted by {0}" : "Rejected by {0}", {Hi(a->name)});
            click = [id = m.sourceId] { OpenClan(id); };
        }
    } else if (a->msgType == 18) {
        text = Composed("MSG_RENAME", {widgets::Label::EscapeSymbols(a->name), widgets::Label::EscapeSymbols(m.sourceName)});
        click = [id = a->id] { OpenPlayer(id); };
    }
    SetComposed(msgLabel.get(), text);
    // An empty std::function would throw when called, so a text without a target gets no handler.
    if (box.get() && click)
        if (widgets::EventTrigger* t = TriggerOn(&box->gameObject())) t->onClick = {click};
}
