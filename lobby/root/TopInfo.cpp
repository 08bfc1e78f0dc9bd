/*
 * Paints the lobby's top bar from the player's profile and wires its buttons. Init draws each
 * part, binds the clicks and starts the slide-in, and the notice loops begin once that slide has
 * ended. The number on show is kept in a record field such as goldRecord, and the animated
 * counters roll on from that record, so painting a number also sets where the next roll begins.
 * Gains that still wait to be played sit in static counters and are taken off the profile's
 * figure. The mark refreshers work only while their static flag is raised, and lower it as they
 * run.
 */
#include "lobby/root/TopInfo.h"

#include "core/ServerText.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/LobbyPage.h"
#include "lobby/root/MasterControl.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/profile/SetPop.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "lobby/shop/LeagueRewardPop.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"
#include "widgets/Grid.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Table.h"
#include "widgets/Tween.h"

void TopInfo::Deserialize(const engine::Fields& f) {
    f.GetRef("itemTween", itemTween);
    f.GetRef("menuPlayerInfo", menuPlayerInfo);
    f.GetRef("menuArena", menuArena);
    f.GetRef("menuDebirs", menuDebirs);
    f.GetRef("menuGold", menuGold);
    f.GetRef("menuGem", menuGem);
    f.GetRef("menuSet", menuSet);
    f.GetRef("menuEmail", menuEmail);
    f.GetRef("itemLevel", itemLevel);
    f.GetRef("receiveOnline", receiveOnline);
}

// The cast is unchecked, so masterControl must hold a MasterControl, as Init stores it. While it
// is empty this gives null, which callers test for.
MasterControl* TopInfo::root() const { return static_cast<MasterControl*>(masterControl.get()); }

// Looked up afresh on each call and null without a root or a player, so a routine asks again after
// a wait instead of keeping the old pointer.
Player* TopInfo::profile() const {
    MasterControl* mc = root();
    return mc ? mc->player.get() : nullptr;
}

// A null holder gives null, so callers can pass an unset reference straight in and test only the
// result.
engine::Transform* TopInfo::Part(engine::GameObject* holder, const char* name) {
    return holder ? FindChild(&holder->transform(), name) : nullptr;
}

// A LocalizedLabel takes the text through SetText, a plain Label takes it raw. A missing part or
// label is passed over without a word.
void TopInfo::SetLabel(engine::GameObject* holder, const char* name, const std::string& key) {
    engine::Transform* t = Part(holder, name);
    if (auto* l = t ? t->gameObject().GetComponent<LocalizedLabel>() : nullptr) l->SetText(key);
    else if (auto* plain = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr) plain->SetTextRaw(key);
}

void TopInfo::SetMark(engine::GameObject* button, bool on) {
    if (engine::Transform* m = Part(button, "SpriteMark")) m->gameObject().SetActive(on);
}

void TopInfo::SetCollider(engine::GameObject* go, bool on) {
    if (auto* c = go ? go->GetComponent<widgets::BoxCollider>() : nullptr) c->SetEnabled(on);
}

engine::GameObject* TopInfo::Effect(engine::GameObject* holder, const char* name) {
    engine::Transform* t = Part(holder, name);
    return t ? &t->gameObject() : nullptr;
}

std::string TopInfo::ConvertNumberToSpecialFormat(int number) { return GameConfig::ConvertNumberToSpecialFormat(number); }

// --- start -----------------------------------------------------------------------------

void TopInfo::Init(MasterControl* mc) {
    // Must come first: each refresh below reaches the player through this pointer.
    masterControl = mc;
    // Raising the three flags makes the next mark refreshes work out the marks anew for this bar,
    // which starts with them hidden.
    emailMarkRefresh = true;
    setMarkRefresh = true;
    arenaMarkRefresh = true;
    RefreshName();
    for (const char* fx : {"ParticleEffectUp", "ParticleEffectAdd"})
        if (auto* e = Effect(itemLevel.get(), fx)) e->SetActive(false);
    // A negative argument stands for the profile's own value, here and in the calls below.
    RefreshCrewExpNotPlay(-1, -1);
    RefreshArena();
    RefreshScoreByInit();
    Player* p = profile();
    const bool crewOpen = p && p->CheckCrewOpen(-1);
    for (const char* part : {"SpriteIcon", "LabelNum"})
        if (engine::Transform* t = Part(menuDebirs.get(), part)) t->gameObject().SetActive(crewOpen);
    // Kept because EnableTopMenus must not turn on the collider of a button whose icon is hidden.
    debirsShown_ = crewOpen;
    SetCollider(menuDebirs.get(), crewOpen);
    RefreshDebirsNotPlay(-1);
    if (auto* e = Effect(menuDebirs.get())) e->SetActive(false);
    if (auto* e = Effect(menuGold.get())) e->SetActive(false);
    RefreshGoldNotPlay(-1);
    if (auto* e = Effect(menuGem.get())) e->SetActive(false);
    RefreshGemNotPlay(-1);
    // The mail button appears only above arena 0, the same test RefreshEmailMark makes before it
    // touches the mark.
    const bool mail = p && p->arena > 0;
    if (engine::Transform* icon = Part(menuEmail.get(), "SpriteEmail")) icon->gameObject().SetActive(mail);
    mailShown_ = mail;
    SetCollider(menuEmail.get(), mail);
    SetMark(menuArena.get(), false);
    SetMark(menuSet.get(), false);
    SetMark(menuEmail.get(), false);
    if (receiveOnline) receiveOnline->SetActive(false);
    // Sets the bar at its start point before SlideIn runs, so the slide covers the way from y 100
    // to y -3.
    if (itemTween) itemTween->transform().SetLocalPosition(V_BEGIN);
    BindButtons();
    StartCoroutine(SlideIn());
}

engine::Routine TopInfo::SlideIn() {
    // The loops wait for the slide, so no notice drops from a bar that is still moving.
    co_await SlideBarIn(itemTween, V_END);
    StartNoticeLoops();
}

void TopInfo::BindButtons() {
    // Each handler holds this reference and tests it on the click, then looks up the root or
    // profile at that moment, not the one known when it was bound.
    engine::Ref<TopInfo> self(this);
    auto bind = [](engine::GameObject* b, std::function<void()> action) {
        if (b) BtnBindChangeEvent(widgets::EventTrigger::Get(b), std::move(action), "ClickBtn", false, "_p");
    };
    bind(menuPlayerInfo.get(), [self] {
        Player* p = self ? self->profile() : nullptr;
        ClanWindowMag* w = ClanWindowMag::Get();
        if (p && w) w->OpenWindow(ClanWindowType::Player, p->id);
    });
    bind(menuArena.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) LeagueRewardPop::Open(&mc->transform(), mc);
    });
    bind(menuSet.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) SetPop::Open(&mc->gameObject(), mc);
    });
    bind(menuEmail.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) EmailPop::Open(&mc->gameObject(), mc);
    });
    bind(menuDebirs.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) mc->ForwardCrewItem(1);
    });
    bind(menuGold.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) mc->ForwardShopItem(4);
    });
    bind(menuGem.get(), [self] {
        if (MasterControl* mc = self ? self->root() : nullptr) mc->ForwardShopItem(3);
    });
}

// --- set at once ---------------------------------------------------------------------

void TopInfo::RefreshName() {
    Player* p = profile();
    if (engine::Transform* t = Part(menuPlayerInfo.get(), "LabelName"))
        // The captain's own text, shown as written, as his card shows it.
        if (auto* l = t->gameObject().GetComponent<widgets::Label>()) l->SetTextAsWritten(p ? p->name : std::string());
    if (engine::Transform* t = Part(menuPlayerInfo.get(), "SpriteRegion"))
        if (auto* s = t->gameObject().GetComponent<widgets::Sprite>()) s->spriteName = p ? p->region : std::string();
}

int TopInfo::LevelSize(int level) { return ShipOutsideDB::shipOutside.GetViewCrewExp(level); }

// Takes the level's starting total off the total exp. With steps {0, 100, 300}, level 2 and 150
// exp, the index is 1 and the result is 50. A level past the table uses the last step; level 0 or
// an empty table returns the total unchanged.
int TopInfo::ViewExp(int level, int totalExp) {
    const auto& steps = ShipOutsideDB::shipOutside.crewExp;
    if (level <= 0 || steps.empty()) return totalExp;
    const size_t i = std::min(static_cast<size_t>(level), steps.size()) - 1;
    return totalExp - steps[i];
}

// Gives 0 without a player or a captain, so the bar can be drawn before either is there.
int TopInfo::CaptainLevel() const {
    Player* p = profile();
    if (!p) return 0;
    const Crew c = lobbydata::CrewOf(*p);
    return c.caption ? c.caption->level : 0;
}

int TopInfo::CaptainExp() const {
    Player* p = profile();
    if (!p) return 0;
    const Crew c = lobbydata::CrewOf(*p);
    return c.caption ? ViewExp(c.caption->level, c.caption->exp) : 0;
}

void TopInfo::RefreshCrewExpNotPlay(int levelValue, int expValue) {
    // The records are set before drawing, since the labels and the bar below read them and RollExp
    // later starts from them.
    levelRecord = levelValue < 0 ? CaptainLevel() : levelValue;
    expRecord = expValue < 0 ? CaptainExp() : expValue;
    SetLabel(itemLevel.get(), "LabelLevel", UIServices::Translate("Lv.") + std::to_string(levelRecord));
    const int size = LevelSize(levelRecord);
    auto* bar = itemLevel ? itemLevel->GetComponent<widgets::ProgressBar>() : nullptr;
    // A size of 0 or less marks the last level: the bar is full and reads MAX, and the division
    // below is never reached with zero.
    if (size <= 0) {
        if (bar) bar->SetValue(1);
        SetLabel(itemLevel.get(), "LabelExp", "MAX");
    } else {
        if (bar) bar->SetValue(static_cast<float>(expRecord) / static_cast<float>(size));
        SetLabel(itemLevel.get(), "LabelExp", std::to_string(expRecord) + "/" + std::to_string(size));
    }
}

// Hides both change marks and draws the league without the change not yet played: at arena 5 with
// arenaUp 1 the icon is that of 4, until LeagueChange swaps it.
void TopInfo::RefreshArena() {
    if (engine::Transform* change = Part(menuArena.get(), "ItemArenaChange")) {
        for (const char* mark : {"ArenaUp", "ArenaDown"})
            if (engine::Transform* t = change->Find(mark)) t->gameObject().SetActive(false);
    }
    Player* p = profile();
    if (engine::Transform* icon = Part(menuArena.get(), "ArenaIcon"))
        SetArenaImage(icon->gameObject().GetComponent<widgets::Sprite>(), (p ? p->arena : 0) - arenaUp);
}

void TopInfo::RefreshArenaByLeague(int p_score, int p_arena) {
    Player* p = profile();
    // An equal score ends here, so the arena passed in is then not stored either.
    if (!p || p_score == p->score) return;
    p->UpdateLeagueArenaInfo(p_score, p_arena);
    RefreshArena();
    RefreshScoreByInit();
}

void TopInfo::RefreshScoreByInit() {
    if (auto* e = Effect(menuArena.get())) e->SetActive(false);
    // The score comes before the progress, because the bar's fill is worked out from scoreRecord.
    RefreshScoreNotPlay(-1);
    RefreshScoreProgress(arenaUp);
}

void TopInfo::RefreshScoreNotPlay(int value) {
    Player* p = profile();
    // Shows the score from before the battle: 1030 with a waiting change of 30 gives 1000, and 980
    // with a change of -20 gives 1000 as well.
    scoreRecord = value < 0 ? (p ? p->score : 0) - scoreChangeByBattle : value;
    SetLabel(menuArena.get(), "LabelNum", std::to_string(scoreRecord));
}

void TopInfo::RefreshScoreProgress(int arenaDiff) {
    Player* p = profile();
    const auto& leagues = ShipOutsideDB::shipOutside.arenaInfo;
    // arenaDiff is the number of leagues still to be played, negative for a drop, so the bar is
    // measured against the league on show and not the profile's.
    const int league = std::max(0, (p ? p->arena : 0) - arenaDiff);
    float fill = 1;
    // With thresholds 400 and 800, a score of 500 fills 100/400, or 0.25. The last league has no
    // next threshold and stays full, as does a pair of equal thresholds, which would divide by
    // zero.
    if (static_cast<size_t>(league) + 1 < leagues.size()) {
        const int from = leagues[static_cast<size_t>(league)].arena;
        const int to = leagues[static_cast<size_t>(league) + 1].arena;
        fill = to > from ? static_cast<float>(scoreRecord - from) / static_cast<float>(to - from) : 1.0f;
    }
    if (engine::Transform* t = Part(menuArena.get(), "ProgressArena"))
        if (auto* bar = t->gameObject().GetComponent<widgets::ProgressBar>()) bar->SetValue(fill);
}

// Reads the fill back from the widget. The score rolls call this right after RefreshScoreProgress
// to see whether a league's edge is reached.
float TopInfo::ScoreProgress() const {
    engine::Transform* t = menuArena ? menuArena->transform().FindDeep("ProgressArena") : nullptr;
    auto* bar = t ? t->gameObject().GetComponent<widgets::ProgressBar>() : nullptr;
    return bar ? bar->value() : 0;
}

void TopInfo::RefreshDebirsNotPlay(int value) {
    Player* p = profile();
    // Debris has no waiting counter, so the profile's figure is taken whole.
    debirsRecord = value < 0 ? (p ? p->dust : 0) : value;
    SetLabel(menuDebirs.get(), "LabelNum", ConvertNumberToSpecialFormat(static_cast<int>(server_text::Count(debirsRecord, "dust"))));
}

void TopInfo::RefreshGoldNotPlay(int value) {
    Player* p = profile();
    // Holds back gold not yet played: 1500 with 200 from quests and 300 from battle shows 1000.
    // The roll later covers the gap from goldRecord to the full figure.
    goldRecord = value < 0 ? (p ? p->gold : 0) - goldAddByTask - goldAddByBattle : value;
    SetLabel(menuGold.get(), "LabelNum", ConvertNumberToSpecialFormat(static_cast<int>(server_text::Count(goldRecord, "gold"))));
}

void TopInfo::RefreshGemNotPlay(int value) {
    Player* p = profile();
    gemRecord = value < 0 ? (p ? p->gem : 0) : value;
    SetLabel(menuGem.get(), "LabelNum", ConvertNumberToSpecialFormat(static_cast<int>(server_text::Count(gemRecord, "diamonds"))));
}

// --- marks -----------------------------------------------------------------------------

void TopInfo::RefreshEmailMark() {
    Player* p = profile();
    // Returns before the flag is lowered, so while mail is still closed the request for a refresh
    // is kept until it opens.
    if (!p || p->arena <= 0 || !emailMarkRefresh) return;
    emailMarkRefresh = false;
    auto& store = KeelhornFileMgr::Instance();
    const bool rewards = p->reward.is_array() && !p->reward.empty();
    SetMark(menuEmail.get(), rewards || store.LoadHasEmail() || store.LoadHasPayment());
    if (!EmailPopMarks::hasGiftMail) return;
    // Lowered before the request goes out, so the refreshes that run while the reply is pending
    // don't send it again.
    EmailPopMarks::hasGiftMail = false;
    engine::Ref<TopInfo> self(this);
    OutsiderIO::GetPlayerAccountMsg(
        [self](std::shared_ptr<RechargeRes> r) {
            if (!r || !r->success || !self) return;
            if (Player* pl = self->profile()) pl->UpdateRechargeInfo(*r);
            // Rolls from the diamonds on show to the updated profile; with no start point the
            // icons fly from the world origin.
            self->RefreshGem(nullptr);
        },
        p->id);
}

void TopInfo::RefreshSetMark() {
    Player* p = profile();
    if (!setMarkRefresh) return;
    setMarkRefresh = false;
    SetMark(menuSet.get(), !KeelhornFileMgr::Instance().LoadHasGuideRudder() && p && p->controlTips);
}

void TopInfo::RefreshArenaMark() {
    Player* p = profile();
    if (!arenaMarkRefresh) return;
    arenaMarkRefresh = false;
    SetMark(menuArena.get(), p && p->CheckArenaRoadHasReward());
}

void TopInfo::RefreshGemBySpecial() {
    // A rename marks the name and flag as well as the diamonds.
    if (TopInfoMarks::nameRefresh) {
        TopInfoMarks::nameRefresh = false;
        RefreshName();
    }
    // Tested after the name, so a rename is shown even when no diamond refresh is due.
    if (!gemSpecialRefresh) return;
    gemSpecialRefresh = false;
    RefreshGemNotPlay(-1);
}

// --- greying ---------------------------------------------------------------------------

void TopInfo::DisableTopMenus() {
    // The look and the touch are switched separately: the sprites here, the colliders below.
    // EnableTopMenus has to restore both.
    DisableSprite(&transform(), false);
    for (auto* b : {menuPlayerInfo.get(), menuArena.get(), menuSet.get(), menuEmail.get(), menuDebirs.get(),
                    menuGold.get(), menuGem.get()})
        SetCollider(b, false);
}

void TopInfo::EnableTopMenus() {
    RestoreSprite(&transform(), false);
    for (auto* b : {menuPlayerInfo.get(), menuArena.get(), menuSet.get(), menuGold.get(), menuGem.get()})
        SetCollider(b, true);
    // The mail and debris buttons take touches only where the bar shows them.
    SetCollider(menuEmail.get(), mailShown_);
    SetCollider(menuDebirs.get(), debirsShown_);
}
