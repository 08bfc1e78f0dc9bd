// The top bar's animated half: gains fly in as icons and the numbers roll up
// over about ten frames; trophies move the league bar and play the league
// change; captain exp rolls through level-ups; and the three notice loops show
// donations, team battles and legion notices on the banner.
#include <cmath>

#include "core/ShipOutside.h"
#include "engine/Time.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/personal/PushMsgData.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "session/Player.h"
#include "platform/analytics/TrellumSDK.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIRevRes.h"
#include "ui/UIServices.h"
#include "core/GameCoreSeam.h"
#include "core/TextTool.h"
#include "widgets/Tween.h"

namespace {

// These shape the icon flights only. The rolls wait for fixed times of their own, so a longer
// flight needs those waits changed too.
constexpr float SCATTER = 160, FLIGHT = 0.8f, DELAY_UNIT = 0.2f;

engine::Vector3 StartOf(const TopInfo::Points* from) {
    // Copies the point out, so the caller's list need not outlive the call that starts the
    // routine.
    return from && !from->empty() ? from->front() : engine::Vector3{0, 0, 0};
}

// Rounds up so that ten steps cover the whole way: 25 over 10 gives 3, where rounding down would
// give 2 and fall short. Zero or a negative amount gives 0.
int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// Total exp at the start of a level.
int LevelStart(int level) {
    // Uses the same table entry that ViewExp takes off, so LevelStart plus the exp within a level
    // gives the total again.
    const auto& steps = ShipOutsideDB::shipOutside.crewExp;
    if (level <= 0 || steps.empty()) return 0;
    return steps[std::min(static_cast<size_t>(level), steps.size()) - 1];
}

}  // namespace

// Turns a gain into a number of icons that grows ever more slowly: 15 gives 15, 90 gives 30, 500
// gives 35, 5000 gives 50, and above 75000 it stays at 150. The lower bound in each band keeps the
// count from falling where a new divisor sets in. Zero or less comes back as it is, so callers
// test the gain first.
int TopInfo::GetMoveNum(int diff) {
    if (diff <= 20) return diff;
    if (diff <= 100) return std::max(20, diff / 3);
    if (diff <= 1000) return std::max(35, diff / 20);
    if (diff <= 10000) return std::max(50, diff / 100);
    if (diff <= 75000) return std::max(100, diff / 500);
    return 150;
}

// Stops the run in the slot before starting the next, so two rolls never write the same number.
// The new one carries on from the record the old one reached.
void TopInfo::StartCounter(engine::RoutineHandle& slot, engine::Routine r) {
    if (slot) StopCoroutine(slot);
    slot = StartCoroutine(std::move(r));
}

void TopInfo::RestartEffect(engine::GameObject* effect) {
    if (!effect) return;
    // Switched off first, so an effect still on from an earlier run starts from its beginning.
    effect->SetActive(false);
    effect->SetActive(true);
}

void TopInfo::RefreshGold(const Points* from) {
    // Quest gold waits only until gold is played in full.
    goldAddByTask = 0;
    StartCounter(goldRun_, RollCurrency(GOLD, StartOf(from), {}));
}

void TopInfo::RefreshGem(const Points* from) { StartCounter(gemRun_, RollCurrency(GEM, StartOf(from), {})); }

void TopInfo::RefreshDebirs(engine::Vector3 from, engine::Vector3 to) {
    StartCounter(debirsRun_, RollCurrency(DEBIRS, from, to));
}

// Rolls one currency from the number on show to what the profile holds. The destination argument
// counts for debris only; gold and diamonds fly to the effect on their own button.
engine::Routine TopInfo::RollCurrency(Kind kind, engine::Vector3 from, engine::Vector3 to) {
    Player* p = profile();
    if (!p) co_return;
    auto held = [kind](const Player& q) { return kind == GOLD ? q.gold : kind == GEM ? q.gem : q.dust; };
    int target = held(*p);
    // A reference to the record itself: the show calls below write that record, and this is how
    // the loop moves forward.
    int& shown = kind == GOLD ? goldRecord : kind == GEM ? gemRecord : debirsRecord;
    auto show = [this, kind](int v) {
        if (kind == GOLD) RefreshGoldNotPlay(v);
        else if (kind == GEM) RefreshGemNotPlay(v);
        else RefreshDebirsNotPlay(v);
    };
    const int d = target - shown;
    // Nothing gained, or something spent: the figure is set at once, without icons.
    if (d <= 0) {
        show(target);
        co_return;
    }
    engine::GameObject* holder = kind == GOLD ? menuGold.get() : kind == GEM ? menuGem.get() : menuDebirs.get();
    engine::GameObject* effect = Effect(holder);
    const engine::Vector3 dest = kind == DEBIRS ? to : (effect ? effect->transform().position() : engine::Vector3{});
    const int n = GetMoveNum(d);
    if (kind == GOLD) UIRevRes::ShowGoldRev(n, from, dest, SCATTER, FLIGHT, DELAY_UNIT);
    else if (kind == GEM) UIRevRes::ShowGemRev(n, from, dest, SCATTER, FLIGHT, DELAY_UNIT);
    else UIRevRes::ShowDebirsRev(n, from, dest, SCATTER, FLIGHT, DELAY_UNIT);
    // Lets the icons fly before the number starts to move.
    co_await engine::WaitForSeconds(1.2f);
    RestartEffect(effect);
    co_await engine::WaitForSeconds(0.1f);
    UIServices::PlayOE("BullionRecharge");
    // Fixed at the start: a gain of 95 gives steps of 10, so nine steps reach 90 and the tenth
    // lands on the target.
    const int step = CeilDiv(d, 10);
    while (true) {
        // What the player holds now: a spend shown at once while the icons flew
        // ends the roll there, not on the figure it began for.
        if (Player* q = profile()) target = held(*q);
        // The last step sets the target itself, so the roll can't overshoot. A target that fell
        // below the number on show gives a negative difference and ends here too.
        if (target - shown > step) {
            show(shown + step);
        } else {
            show(target);
            if (effect) effect->SetActive(false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void TopInfo::RefreshScore(const Points* from) { StartCounter(scoreUpRun_, RollScoreUp(StartOf(from))); }

engine::Routine TopInfo::RollScoreUp(engine::Vector3 from) {
    int t = 0;
    // The league change is taken over into t and the static cleared at once, so RefreshArena draws
    // the true league from now on, while this roll still knows how many leagues it has to play.
    if (arenaUp > 0) {
        t = arenaUp;
        arenaUp = 0;
    }
    Player* p = profile();
    if (!p) co_return;
    const int d = p->score - scoreRecord;
    // The effect and the icons are left alone when the score on show is already up to date.
    if (d <= 0) co_return;
    engine::GameObject* effect = Effect(menuArena.get());
    UIRevRes::ShowTrophiesRev(GetMoveNum(d), from, effect ? effect->transform().position() : engine::Vector3{},
                              SCATTER, FLIGHT, DELAY_UNIT);
    co_await engine::WaitForSeconds(1.2f);
    RestartEffect(effect);
    co_await engine::WaitForSeconds(0.1f);
    UIServices::PlayOE("BullionRecharge");
    const int step = CeilDiv(d, 10);
    // The profile is fetched again each frame, since it may have changed or gone during the wait.
    while ((p = profile()) && scoreRecord < p->score) {
        // Capped at the profile's score, so the last step ends exactly on it.
        RefreshScoreNotPlay(std::min(p->score, scoreRecord + step));
        RefreshScoreProgress(t);
        // At arena 5 with t 1 the bar is measured against league 4. Once full, t drops to 0, the
        // bar is redrawn against league 5 and the icon change starts. One pass of the loop crosses
        // one league at most.
        if (ScoreProgress() >= 1.0f && t > 0) {
            --t;
            RefreshScoreProgress(t);
            // Runs in a slot of its own, so the number keeps rolling while the league mark plays.
            StartCounter(leagueUpRun_, LeagueChange(true, t));
        }
        if (scoreRecord >= p->score) break;
        co_await engine::NextFrame{};
    }
    if (effect) effect->SetActive(false);
}

engine::Routine TopInfo::RollScoreDown() {
    int t = 0;
    // Here t is negative: at arena 4 with t -1 the bar is first measured against league 5, the one
    // being left.
    if (arenaUp < 0) {
        t = arenaUp;
        arenaUp = 0;
    }
    Player* p = profile();
    if (!p) co_return;
    // A score on show that is not above the profile's gives step 0, and the loop below is then not
    // entered.
    const int step = CeilDiv(scoreRecord - p->score, 10);
    const auto& leagues = ShipOutsideDB::shipOutside.arenaInfo;
    const int top = leagues.empty() ? 0 : leagues.back().arena;
    while ((p = profile()) && p->score < scoreRecord) {
        RefreshScoreNotPlay(std::max(p->score, scoreRecord - step));
        RefreshScoreProgress(t);
        const float fill = ScoreProgress();
        // An empty bar means the lower edge of the league is reached. The last league is drawn
        // full whatever the score, so leaving it shows only by the score: with its threshold at
        // 4000, a record of 3998 still has a full bar but is below top.
        if (t < 0 && (fill <= 0.0f || (fill >= 1.0f && scoreRecord < top))) {
            ++t;
            RefreshScoreProgress(t);
            StartCounter(leagueDownRun_, LeagueChange(false, t));
        }
        if (p->score >= scoreRecord) break;
        co_await engine::NextFrame{};
    }
}

// Plays the up or down mark and swaps the icon partway through. The t passed in already counts
// this change as done: after two leagues gained at arena 5, the first call has t 1 and shows icon
// 4, the second has t 0 and shows 5.
engine::Routine TopInfo::LeagueChange(bool up, int t) {
    engine::Transform* change = Part(menuArena.get(), "ItemArenaChange");
    engine::Transform* mark = change ? change->Find(up ? "ArenaUp" : "ArenaDown") : nullptr;
    // Off for one frame, so a mark left on by a run that was stopped midway plays again from the
    // start.
    if (mark) mark->gameObject().SetActive(false);
    co_await engine::NextFrame{};
    if (mark) mark->gameObject().SetActive(true);
    co_await engine::WaitForSeconds(up ? 0.6f : 0.3f);
    Player* p = profile();
    if (engine::Transform* icon = Part(menuArena.get(), "ArenaIcon"))
        SetArenaImage(icon->gameObject().GetComponent<widgets::Sprite>(), (p ? p->arena : 0) - t);
    co_await engine::WaitForSeconds(0.9f);
    if (mark) mark->gameObject().SetActive(false);
}

void TopInfo::RefreshCrewExp(const Points* from) { StartCounter(expRun_, RollExp(StartOf(from))); }

engine::Routine TopInfo::RollExp(engine::Vector3 from) {
    Player* p = profile();
    if (!p) co_return;
    const int capLevel = CaptainLevel();
    if (levelRecord < capLevel) p->AutoSaveCrewDecks(false, false);
    // A level on show above the profile's is left as it stands; there is no roll downwards.
    if (capLevel < levelRecord) co_return;
    // Below the captain's level the roll runs to the end of the level on show, and on his own
    // level to his exp. It reads levelRecord at each call, so it must be asked again after a
    // level-up.
    auto limitNow = [this, capLevel] { return levelRecord < capLevel ? LevelSize(levelRecord) : CaptainExp(); };
    int limit = limitNow();
    // Compares totals, so a gain across levels counts in full. With steps {0, 100, 300}, going
    // from level 2 with 150 exp to level 3 with 60 is 360 less 250, a gain of 110 and a step of
    // 11.
    const int gained = (LevelStart(capLevel) + CaptainExp()) - (LevelStart(levelRecord) + expRecord);
    const int step = CeilDiv(gained, 10);
    if (step <= 0) {
        RefreshCrewExpNotPlay(-1, -1);
        co_return;
    }
    UIRevRes::ShowLevelExp(from, itemLevel ? itemLevel->transform().position() : engine::Vector3{}, SCATTER, 0.5f, 0);
    co_await engine::WaitForSeconds(0.4f);
    RestartEffect(Effect(itemLevel.get(), "ParticleEffectAdd"));
    // A limit of 0 ends the roll at once, as on the last level or when the captain stands at the
    // very start of a level.
    while (limit > 0 && expRecord < limit) {
        co_await engine::WaitForSeconds(0.05f);
        expRecord += step;
        if (expRecord < limit) {
            RefreshCrewExpNotPlay(levelRecord, expRecord);
            continue;
        }
        // On the captain's own level the limit was his exp, so reaching it ends the roll and is
        // not a level-up.
        if (levelRecord == capLevel) break;
        UIServices::PlayOE("LevelUpFx");
        RestartEffect(Effect(itemLevel.get(), "ParticleEffectUp"));
        ++levelRecord;
        // Sent for each level crossed, so a gain of three levels reports three times.
        TrellumSDK::TrackCharcterLevel(levelRecord);
        // What the step ran past the level's end is dropped here; the closing refresh sets the
        // exact figures.
        expRecord = 0;
        limit = limitNow();
    }
    // Back to the profile's values, which removes any rounding the steps left in the records.
    RefreshCrewExpNotPlay(-1, -1);
}

void TopInfo::PlayWinGoldOrScore() {
    MasterControl* mc = root();
    const Points start{mc && mc->markCenter ? mc->markCenter->transform().position() : engine::Vector3{}};
    // Quest gold that waits is played with the battle gold, or alone.
    if (goldAddByBattle > 0 || goldAddByTask > 0) {
        // Cleared without repainting: goldRecord still holds the lower number, and that gap is
        // what the roll covers. A refresh with -1 placed before the roll would close it, and
        // nothing would fly.
        goldAddByBattle = 0;
        RefreshGold(&start);
    }
    // The sign picks the roll: a gain flies icons in, a loss only counts down. The waiting change
    // is cleared first, so a later refresh shows the full score.
    if (scoreChangeByBattle > 0) {
        scoreChangeByBattle = 0;
        RefreshScore(&start);
    } else if (scoreChangeByBattle < 0) {
        scoreChangeByBattle = 0;
        StartCounter(scoreDownRun_, RollScoreDown());
    }
}

// --- notices ---------------------------------------------------------------------------

void TopInfo::StartNoticeLoops() {
    // The three loops run side by side and share one banner; ShowNotice makes them take turns.
    StartCoroutine(PullDonateRes());
    StartCoroutine(PullTeamMatchRes());
    StartCoroutine(PullClanTip());
}

// Waits for the banner, slides it down, holds it and slides it back. The arguments are taken by
// value, so they live in the routine through all its waits.
engine::Routine TopInfo::ShowNotice(std::string text, bool isKey, std::vector<std::string> args,
                                    std::function<void()> onShown) {
    while (receiveOnline && receiveOnline->activeSelf()) co_await engine::WaitForSeconds(1.0f);
    if (!receiveOnline) co_return;
    // Marks the banner as taken. There is no wait between the test above and this line, so two
    // loops can't both find it free.
    receiveOnline->SetActive(true);
    if (engine::Transform* d = Part(receiveOnline.get(), "LabelDesc")) {
        if (auto* l = d->gameObject().GetComponent<LocalizedLabel>()) {
            if (isKey) l->SetText(text, args);
            else {
                l->SetDLabel(false);
                l->SetTextRaw(text);
            }
        } else if (auto* plain = d->gameObject().GetComponent<widgets::Label>()) {
            // A plain label does no translating of its own, so a key is translated and its
            // arguments filled in here.
            plain->SetTextRaw(isKey ? UIServices::Format(UIServices::Translate(text), args) : text);
        }
    }
    const engine::Vector3 at = receiveOnline->transform().localPosition();
    // Removes the tween of an earlier slide before a new one begins on the same object.
    if (auto* t = receiveOnline->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
    auto* down = widgets::TweenPosition::Begin(receiveOnline.get(), 0.3f, {at.x, at.y - 120, 0});
    down->method = widgets::TweenMethod::EaseIn;
    down->ignoreTimeScale = false;
    // Called only once the banner is on its way down, so the page behind refreshes with the notice
    // and not while it queues.
    if (onShown) onShown();
    // Counts from the start of the slide, so the banner rests for about 2.7 of these seconds.
    co_await engine::WaitForSeconds(3.0f);
    if (!receiveOnline) co_return;
    if (auto* t = receiveOnline->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
    const engine::Vector3 low = receiveOnline->transform().localPosition();
    // Must go up by as much as it came down, 120, or the banner would drift with each notice.
    auto* up = widgets::TweenPosition::Begin(receiveOnline.get(), 0.3f, {low.x, low.y + 120, 0});
    up->method = widgets::TweenMethod::EaseOut;
    up->ignoreTimeScale = false;
    // Longer than the 0.3 second slide, so the banner is back in place before it is hidden and the
    // next notice may take it.
    co_await engine::WaitForSeconds(0.5f);
    if (receiveOnline) receiveOnline->SetActive(false);
}

engine::Routine TopInfo::PullDonateRes() {
    while (true) {
        std::optional<DonateRevOp> e = PushMsgData::GetDonateRev();
        co_await engine::WaitForSeconds(1.0f);
        if (!e) continue;
        Player* p = profile();
        // Only donations addressed to this player are shown; others are dropped.
        if (!p || e->id != p->id) continue;
        TextTool& text = TextTool::Instance();
        std::vector<std::string> args;
        args.push_back(std::to_string(e->donateCount));
        args.push_back(text.LanguageForLabel(ShipName(e->shipId)));
        args.push_back(text.LanguageForLabel(ShipPropName(e->shipId, e->moduleIdx)));
        args.push_back(widgets::Label::EscapeSymbols(e->name));
        engine::Ref<TopInfo> self(this);
        // Named before the co_await: g++ 12 destroys a capturing temporary of
        // a co_await expression twice, which let the handle go twice.
        std::function<void()> onShown = [self] {
            ShopPurchasePopMarks::toRefresh = true;
            MasterControl* mc = self ? self->root() : nullptr;
            if (mc && mc->bottomMenu && (mc->bottomMenu->CheckIsShop() || mc->bottomMenu->CheckIsShip()))
                mc->RefreshNowPanelGemOrGold();
        };
        // Waits until the notice is over, so this loop asks for its next donation only after that.
        co_await ShowNotice(std::string("{0}x {1}'s {2} Received from {3}"), true, std::move(args), std::move(onShown));
    }
}

engine::Routine TopInfo::PullTeamMatchRes() {
    while (true) {
        std::optional<DonateRevOp> e = PushMsgData::GetNewTeamRev();
        // Someone already in a team gets no call to join one; the entry is dropped, not kept for
        // later.
        if (e && FlowSeam::HasInTeam()) e.reset();
        co_await engine::WaitForSeconds(1.0f);
        if (!e) continue;
        Player* p = profile();
        // The reverse of the donation test: a team battle the player launched himself is not
        // announced to him.
        if (p && e->id == p->id) continue;
        std::vector<std::string> args;
        args.push_back(widgets::Label::EscapeSymbols(e->name));
        co_await ShowNotice(std::string("Legion member {0} has launched a team battle. Join in!"), true, std::move(args),
                            std::function<void()>{});
    }
}

engine::Routine TopInfo::PullClanTip() {
    while (true) {
        std::optional<std::string> kick = PushMsgData::GetKickRev();
        std::optional<std::string> join = PushMsgData::GetJoinRev();
        co_await engine::WaitForSeconds(1.0f);
        if (!kick && !join) continue;
        MasterControl* mc = root();
        // True only with a root and a bottom menu, which is why the branches below use mc without
        // testing it again.
        const bool onLegion = mc && mc->bottomMenu && mc->bottomMenu->CheckIsLegion();
        std::string notice;
        if (join) {
            // The legion page on show is rebuilt for the legion just joined.
            if (onLegion)
                if (auto* clan = dynamic_cast<N_ClanPanel*>(mc->activeMP.get())) clan->InitView();
            notice = *join;
        }
        // Handled after a join, so when both arrive in the same second both take effect, but the
        // banner carries the kick's text.
        if (kick) {
            // Away from the legion page the leaving is done directly; on it, the open panel is
            // told instead.
            if (!onLegion) FlowSeam::LeaveClan();
            else if (auto* clan = dynamic_cast<N_ClanPanel*>(mc->activeMP.get())) clan->KickNotice();
            notice = *kick;
        }
        // Passed as finished text and not as a key, so it is neither translated nor filled with
        // arguments.
        co_await ShowNotice(widgets::Label::EscapeSymbols(notice), false, std::vector<std::string>{}, std::function<void()>{});
    }
}
