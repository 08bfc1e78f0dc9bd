/*
 * Shows one player's card and carries out what the viewer may do from it. OpenView blanks the card
 * and fills it from the viewer's own profile or from a fetched one; Fill then writes the parts in
 * order and stops early where data is lacking. The clan and player ids it stores are what the
 * buttons later act on. Promote, demote and kick each ask first, then send the request and set
 * updateplayer, which BackWindow hands to the window manager on leaving.
 */
#include "lobby/personal/profile/PlayerWindowView.h"

#include <algorithm>
#include <cctype>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/mail/GemGift.h"
#include "session/JobAdapter.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

using namespace personal;

namespace {
// Without a profile, or when its statistic isn't an object, this gives the score of a freshly made
// record. The mail button's grey look and GiftMail both use it, so the two agree on who is locked
// out.
int ViewerHighScore() {
    auto p = PlayerSession::player;
    Statistic s;
    if (p && p->statistic.is_object()) kh_record::ReadRecord(p->statistic, s);
    return s.score;
}
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void PlayerWindowView::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Fill may stop halfway, so whatever it doesn't reach must already be blank or hidden here;
// otherwise the card would mix in the previous player's ship, clan or buttons.
void PlayerWindowView::Reset() {
    clanId.clear();
    for (auto* l : {&labelName, &labelTag, &labelScore, &labelWin, &labelMvp, &labelHighScore, &labelCrystal,
                    &labelLevel, &labelExp, &labelShipName, &labelPower, &labelClanName, &labelClanJob})
        SetPlain(l->get(), "");
    if (auto* bar = Comp<widgets::ProgressBar>(expBar.get(), "")) bar->SetValue(0);
    for (auto* s : {&spriteRegion, &spriteArena, &spriteShip, &spriteShipBg, &spriteShipType, &spriteShipLv,
                    &spriteStar})
        SetSprite(s->get(), "");
    for (auto* b : {&emailBtn, &promoteBtn, &demoteBtn, &kickBtn, &clanBtn, &expBar, &clanGroup}) SetActive(b->get(), false);
}

void PlayerWindowView::OpenView(const std::string& id) {
    if (id.empty()) return;
    Reset();
    updateplayer = false;
    // Counted up before the own-card case as well, so that a reply still on its way can't
    // overwrite the viewer's own card. Opening A takes ticket 1 and B ticket 2; A's late reply
    // then finds opened_ at 2 and is dropped.
    const uint64_t ticket = ++opened_;
    auto own = PlayerSession::player;
    if (own && id == own->id) {
        Fill(*own);
        return;
    }
    engine::Ref<PlayerWindowView> self(this);
    OutsiderIO::GetUserInfo([self, ticket](std::shared_ptr<Player> p) {
        // Only the reply for the card that is open now fills it.
        if (self && p && self->opened_ == ticket) self->Fill(*p);
    }, id);
}

void PlayerWindowView::ShowIn() { gameObject().SetActive(true); }
void PlayerWindowView::ShowOut() { gameObject().SetActive(false); }

// Expects a card blanked by Reset. The order matters at the two early returns: without a crew
// captain only the name and tag appear, and without a valid current ship the card ends after the
// statistics, with the mail and clan buttons still hidden.
void PlayerWindowView::Fill(const Player& p) {
    clanId = p.clan;
    playerId = p.id;
    SetPlain(labelName.get(), p.name);
    SetPlain(labelTag.get(), p.tag);
    const ShipOutside& t = ShipOutsideDB::shipOutside;

    const Crew& crew = p.crew;
    const bool hasCrew = static_cast<bool>(crew.caption);
    if (!hasCrew) {
        Outlog::Debug("player card: no crew captain, the card stops here");
        return;
    }
    const Caption& cap = *crew.caption;
    if (cap.level <= 0) {
        SetPlain(labelLevel.get(), "");
        SetActive(expBar.get(), false);
    } else {
        SetPlain(labelLevel.get(), "Lv." + std::to_string(cap.level));
        const int need = t.GetViewCrewExp(cap.level);
        const size_t prev = static_cast<size_t>(cap.level - 1);
        // The entry at level - 1 is taken off the total to show progress within the level. With
        // crewExp {0, 100, 300}, level 2 and exp 180, before is 100 and shown is 80; if need is
        // 200, the text reads 80/200 and the bar stands at 0.4. A level beyond the table takes off
        // nothing, and a total below the entry shows 0.
        const int before = prev < t.crewExp.size() ? t.crewExp[prev] : 0;
        const int shown = std::max(0, cap.exp - before);
        auto* bar = Comp<widgets::ProgressBar>(expBar.get(), "");
        // A need of zero or less is treated as the top level, which also keeps the division below
        // from dividing by zero.
        if (need <= 0) {
            if (bar) bar->SetValue(1);
            SetText(labelExp.get(), "MAX");
        } else {
            // Only the bar is clamped; with shown at 250 and need at 200 it is full while the text
            // still reads 250/200.
            if (bar) bar->SetValue(std::clamp(static_cast<float>(shown) / static_cast<float>(need), 0.f, 1.f));
            SetPlain(labelExp.get(), std::to_string(shown) + "/" + std::to_string(need));
        }
        SetActive(expBar.get(), true);
    }
    SetPlain(labelScore.get(), std::to_string(p.score));
    SetActive(crystalGroup.get(), false);
    SetText(labelClanJob.get(), JobAdapter::Instance().GetJobName(p.job));
    SetSprite(spriteRegion.get(), p.region);
    SetSprite(spriteArena.get(), "top_arena_" + std::to_string(p.arena));
    Statistic st;
    if (p.statistic.is_object()) kh_record::ReadRecord(p.statistic, st);
    SetPlain(labelWin.get(), std::to_string(st.win));
    SetPlain(labelMvp.get(), std::to_string(st.mvp));
    SetPlain(labelHighScore.get(), std::to_string(st.score));

    const Dock& dock = p.dock;
    // One index serves both the player's ships and the ship table, so it has to fit the two of
    // them.
    if (dock.current < 0 ||
        static_cast<size_t>(dock.current) >= dock.ships.size() ||
        static_cast<size_t>(dock.current) >= t.shipsBase.size()) {
        Outlog::Debug("player card: no current ship, the card stops here");
        return;
    }
    const int i = dock.current;
    const Ship& ship = dock.ships[static_cast<size_t>(i)];
    const ShipBase& base = t.shipsBase[static_cast<size_t>(i)];
    SetPlain(labelShipName.get(), base.name);
    SetSprite(spriteShip.get(), "arena_" + Lower(base.name));
    // Comes after SetSprite so that the size is taken from the new picture.
    if (auto* s = Comp<widgets::Sprite>(spriteShip.get(), "")) s->MakePixelPerfect();
    SetSprite(spriteStar.get(), "star_" + std::to_string(base.quality));
    SetSprite(spriteShipBg.get(), "ship_choose_bg_" + std::to_string(base.quality));
    // A category outside the table leaves the type icon blank, as Reset set it.
    if (base.category >= 0 && static_cast<size_t>(base.category) < t.shipsCategory.size())
        SetSprite(spriteShipType.get(), t.shipsCategory[static_cast<size_t>(base.category)].img);
    std::vector<bool> active(ship.active.begin(), ship.active.end());
    SetPlain(labelPower.get(), std::to_string(ClanWindowMag::GetCurrentShipPower(active, i, ship.level)));
    // A ship level below 1 counts as 1: with a baseLevel of 3, levels 0 and 1 both give
    // "ship_lv_4".
    SetSprite(spriteShipLv.get(), "ship_lv_" + std::to_string(base.baseLevel + std::max(1, ship.level)));
    if (auto* s = Comp<widgets::Sprite>(spriteShipLv.get(), "")) s->MakePixelPerfect();

    // Relies on clanId, which was stored at the top of Fill.
    SetBtnByJob(p);
    auto own = PlayerSession::player;
    const bool ownCard = own && p.id == own->id;
    SetActive(emailBtn.get(), !ownCard);
    // Greyed, not switched off: a touch shows why.
    if (auto* s = Comp<widgets::Sprite>(emailBtn.get(), "")) s->isGrey = ViewerHighScore() < EMAIL_UNLOCK_SCORE;

    if (clanId.empty()) {
        SetActive(clanGroup.get(), false);
        SetPlain(labelClanName.get(), "");
        // Takes back the job name written further up, before the clan was looked at.
        SetPlain(labelClanJob.get(), "");
    } else {
        SetActive(clanGroup.get(), true);
        SetPlain(labelClanName.get(), p.clanName);
        SetText(labelClanJob.get(), JobAdapter::Instance().GetJobName(p.job));
    }
}

// Also run with the reply to a promotion or demotion, so playerJob and the buttons follow the new
// job. The three job buttons are hidden first, so that each early return leaves none of them
// showing.
void PlayerWindowView::SetBtnByJob(const Player& p) {
    playerJob = p.job;
    for (auto* b : {&promoteBtn, &demoteBtn, &kickBtn}) SetActive(b->get(), false);
    if (clanId.empty()) {
        SetActive(clanBtn.get(), false);
        return;
    }
    SetActive(clanBtn.get(), true);
    auto own = PlayerSession::player;
    const JobAdapter& jobs = JobAdapter::Instance();
    // The job buttons need a viewer who is someone else in the same clan, whose job passes
    // AllowSetting and for whom MatchJob gives false.
    const bool officer = own && p.id != own->id && clanId == own->clan && !jobs.MatchJob(p.job, own->job) &&
                         jobs.AllowSetting(own->job);
    if (!officer) return;
    SetActive(promoteBtn.get(), true);
    // Kick and demote exclude each other: a recruit can be kicked, while a member of another job
    // has to be demoted first.
    SetActive(kickBtn.get(), jobs.IsRecruit(p.job));
    SetActive(demoteBtn.get(), !jobs.IsRecruit(p.job));
}

void PlayerWindowView::procTouchUp(engine::GameObject* button) {
    if (!button) return;
    UIServices::PlayOE("ClickBtn");
    // The button is told by its object's name, so renaming one in the prefab cuts off its action
    // without an error; the click sound would still play.
    const std::string& n = button->name;
    if (n == "ClanSelectBtn") {
        if (auto* mag = ClanWindowMag::Get()) mag->OpenWindow(ClanWindowType::Clan, clanId);
    } else if (n == "PromoteBtn") {
        Promote(true);
    } else if (n == "DemoteBtn") {
        Promote(false);
    } else if (n == "KickBtn") {
        Kick();
    } else if (n == "EmailBtn") {
        GiftMail();
    } else if (n == "BackWindowBtn" || n == "CloseWindowBtn" || n == "NonTouchArea") {
        BackWindow();
    }
}

void PlayerWindowView::OnBackClick() {
    Outlog::Debug("player card: back");
    BackWindow();
}

// The manager learns through updateplayer whether a job change or kick was asked for on this card.
// Without a manager the card just hides itself.
void PlayerWindowView::BackWindow() {
    if (auto* mag = ClanWindowMag::Get()) mag->BackWindow(updateplayer);
    else ShowOut();
}

void PlayerWindowView::ShowClanName(const std::string& name) { SetPlain(labelClanName.get(), name); }

void PlayerWindowView::Ask(const char* title, const std::string& text, std::function<void()> yes) {
    // Confirm sends, cancel only closes the question.
    TipTools::ShowDailog(title, text, true, std::move(yes), [] {}, nullptr, false, true);
}

void PlayerWindowView::Promote(bool up) {
    const JobAdapter& jobs = JobAdapter::Instance();
    // The member's own text: the question is marked up, so his name stands in it as written.
    const std::string name = widgets::Label::EscapeSymbols(TextOf(labelName.get()));
    std::string text;
    if (up) {
        text = UIServices::Format(UIServices::Translate("Are you sure to promote {0} to {1}"),
                                  {name, UIServices::Translate(jobs.GetPromoteJobName(playerJob))});
        // Promoting a co-leader costs the viewer his own job, so the question says so before he
        // confirms.
        if (jobs.IsCo_Leader(playerJob)) text += " " + UIServices::Translate("And you will be demoted.");
    } else {
        text = UIServices::Format(UIServices::Translate("Are you sure to demote {0} to {1}"),
                                  {name, UIServices::Translate(jobs.GetDemoteJobName(playerJob))});
    }
    engine::Ref<PlayerWindowView> self(this);
    Ask(up ? "Promote" : "Demote", text, [self, up] {
        // The profile and the card are looked up when the player confirms, not when the question
        // opens, as either may be gone by then.
        auto own = PlayerSession::player;
        if (!self || !own) return;
        // Set before the reply arrives, so that leaving the card early still passes the flag on.
        self->updateplayer = true;
        auto done = [self](std::shared_ptr<Player> r) {
            // An empty reply leaves the job and the buttons as they were.
            if (!self || !r) return;
            SetText(self->labelClanJob.get(), JobAdapter::Instance().GetJobName(r->job));
            self->SetBtnByJob(*r);
        };
        if (up) OutsiderIO::PromoteMemberMsg(done, own->id, self->playerId);
        else OutsiderIO::DemoteMemberMsg(done, own->id, self->playerId);
    });
}

void PlayerWindowView::Kick() {
    const std::string text = UIServices::Format(UIServices::Translate("Are you sure to kick {0} Out of your legion"),
                                                {widgets::Label::EscapeSymbols(TextOf(labelName.get()))});
    engine::Ref<PlayerWindowView> self(this);
    Ask("Kick", text, [self] {
        auto own = PlayerSession::player;
        if (!self || !own) return;
        self->updateplayer = true;
        OutsiderIO::KickMemberMsg([self] {
            // The manager clears its windows even if this card has gone meanwhile; the Ref is
            // needed only for hiding the card itself.
            if (auto* mag = ClanWindowMag::Get()) mag->ClearWindow();
            else if (self) self->ShowOut();
        }, own->id, self->playerId);
    });
}

void PlayerWindowView::GiftMail() {
    // The grey button still takes touches, so the score is tested again here, and a touch below
    // the limit gets a hint naming the score needed.
    if (ViewerHighScore() < EMAIL_UNLOCK_SCORE) {
        const std::vector<std::string> args{std::to_string(EMAIL_UNLOCK_SCORE)};
        if (ClanWindowMag::Get()) ClanWindowMag::ShowHint("MAIL_UNLOCK", args);
        else WarnTip(&transform(), "MAIL_UNLOCK", args);
        return;
    }
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    engine::Ref<PlayerWindowView> self(this);
    // The card hides only if the gift pop-up could be made, so a failure doesn't leave the player
    // with neither. The callback passed along brings the card back.
    if (GiveGiftsPop::Open(&parent->gameObject(), [self] {
            if (self) self->ShowIn();
        }, playerId))
        ShowOut();
}
