// The hub itself: set-up, the start of the battle, the small widgets it
// refreshes each fixed step, the kill feed, short hints and touch dispatch.
#include "battle/hud/BatUISource.h"

#include <algorithm>
#include <cmath>

#include "battle/hud/BattleGuide.h"
#include "battle/hud/HudCommon.h"
#include "battle/hud/SettingBorder.h"
#include "battle/protocol/SyncManager.h"
#include "battle/view/CameraFllow.h"
#include "core/AtlasResource.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ResourceLoader.h"
#include "core/ShowFps.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/NativeMgr.h"
#include "ui/NSpringTween.h"
#include "widgets/All.h"

// --- set-up and start ------------------------------------------------------------------

void BatUISource::Awake() {
    showScro = false;
    isReplay = false;
    if (auto* r = engine::GameObject::Find("UI Root")) root = r;
    SetUpGuideBorder();
    if (auto* t = torpedoUI.get()) {
        // The callback holds an engine::Ref, not a bare this, and looks it up on every hint, so a
        // hint that arrives after the hub is gone is dropped.
        engine::Ref<BatUISource> self(this);
        t->Init([self](const std::string& hint, bool force) {
            if (auto* s = self.get()) s->SetSideHintText(hint, force);
        });
    }
    hud::Show(guideTopBorder.get(), false);
    // The sprite is looked up once here; the touch handlers swap its picture on press and release
    // of the score button.
    if (auto* b = scoreBtn.get()) scoreSprite = b->GetComponent<widgets::Sprite>();
    PrepareMissionTip();
    SetItemChat();
    // Writes the label's text while the hint stays hidden, so later calls only need to switch
    // visibility.
    ShowDetectedHint(false, true);
    // The tag search is a fallback for when nothing has set the camera yet. It has to happen
    // before StartRoutine, which hands this camera's object to the battle start.
    if (!camFllow)
        if (auto* cam = engine::GameObject::FindWithTag("MainCamera")) camFllow = cam->GetComponent<CameraFllow>();
    if (!maskCamera)
        if (auto* m = engine::GameObject::Find("MaskCamera")) maskCamera = m->GetComponent<engine::Camera>();
}

void BatUISource::OnEnable() {
    // The object can be disabled and enabled again during a battle; the flag keeps a second enable
    // from starting the battle twice.
    if (started_) return;
    started_ = true;
    StartCoroutine(StartRoutine());
}

// Runs as a coroutine from OnEnable: half a second of waiting, the battle start, then 0.3 s more
// before the layout fit, so the fit comes about 0.8 s after the first enable. The player and
// camera objects are passed as null when their references are empty.
engine::Routine BatUISource::StartRoutine() {
    co_await engine::WaitForSeconds(0.5f);
    engine::GameObject* pcObj = pc ? &pc->gameObject() : nullptr;
    engine::GameObject* camObj = camFllow ? &camFllow->gameObject() : nullptr;
    FlowSeam::StartBattle(pcObj, &gameObject(), camObj);
    co_await engine::WaitForSeconds(0.3f);
    FitIphoneX();
}

void BatUISource::Update() {
    RunWarning();
    tempTime += engine::Time::deltaTime();
    // The battery is read a little over every two seconds, not every frame. The counter restarts
    // from zero, so the overshoot is not carried into the next interval.
    if (tempTime > 2.0f) {
        tempTime = 0.0f;
        UpdateBattery();
    }
}

void BatUISource::PreloadAtlas() {
    // Only the request matters here, so the returned material is deliberately discarded. Empty
    // names in the list are skipped.
    for (const auto& a : preloadAtlas)
        if (!a.empty()) (void)AtlasResource::GetAtlasMaterial(widgets::Atlas::Find(a).get());
}

// --- refresh ----------------------------------------------------------------------------

int BatUISource::FpsShown(float fps) {
    // NaN and infinity become 0 before rounding, because lround has no usable result for them. The
    // range is then held to 0..99: 59.6 gives 60, 240 gives 99 and -3 gives 0.
    const float v = std::min(std::isfinite(fps) ? fps : 0.0f, 99.0f);
    return static_cast<int>(std::lround(std::max(v, 0.0f)));
}

std::string BatUISource::FpsText(float fps) { return "FPS" + std::to_string(FpsShown(fps)); }

// Only the top is capped: 1250 reads "999ms", while a negative ping would be printed as it is.
std::string BatUISource::PingText(int ping) { return std::to_string(std::min(ping, 999)) + "ms"; }

BatUISource::NetLook BatUISource::NetworkLook(int level, bool lan, bool& known) {
    // Maps a level to a picture and a fill. On a local network the level picks the sprite and the
    // fill stays full; otherwise one sprite is used and the fill carries the level. Level 2 gives
    // "wifi_2" at 1.0 or "4g_good" at 0.6. The backdrop name is set before the switch, so it is
    // valid for any level.
    NetLook l;
    l.drop = lan ? "wifi_bad" : "4g_bad";
    known = true;
    switch (level) {
        // Level 0 only empties the fill; changeSprite stays unset, so the widget keeps the sprite
        // it had.
        case 0: l.fill = 0.0f; break;
        case 1:
        case 2:
        case 3:
            l.changeSprite = true;
            if (lan) {
                l.sprite = "wifi_" + std::to_string(level);
                l.fill = 1.0f;
            } else {
                l.sprite = "4g_good";
                l.fill = level == 1 ? 0.35f : level == 2 ? 0.6f : 1.0f;
            }
            break;
        // An unlisted level clears known, which tells RunProfiler to leave the signal widget as it
        // was and update just the backdrop.
        default: known = false; break;
    }
    return l;
}

std::string BatUISource::ScoreTimeText(int sec) {
    // The argument counts tenths of a second despite its name: 754 gives 754 / 600 = 1 minute and
    // 75 % 60 = 15 seconds, so "1:15". Negative input reads "0:00", and the remainder under a
    // second is cut, not rounded.
    sec = std::max(sec, 0);
    const int m = sec / 600, s = (sec / 10) % 60;
    return std::to_string(m) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void BatUISource::RunProfiler() {
    const bool lan = NativeMgr::Instance().IsLocalAreaNetwork();
    const int level = SyncManager::Instance().GetNetLevel();
    // The look is a table of the level and the kind of network: worked out
    // again only when one of them changes, not every step.
    if (!netLook_.set || level != netLook_.level || lan != netLook_.lan) {
        // The whole cache entry is replaced first, then NetworkLook fills its known flag through
        // the reference while its return value becomes the look. Both therefore belong to the same
        // level and network kind.
        netLook_ = {true, level, lan, false, {}};
        netLook_.look = NetworkLook(level, lan, netLook_.known);
    }
    const NetLook& look = netLook_.look;
    const bool known = netLook_.known;
    // The cached look is still applied on every call; only working it out is skipped.
    hud::SetSprite(wifiDrop.get(), look.drop);
    if (auto* w = wifi.get(); w && known) {
        if (look.changeSprite) w->spriteName = look.sprite;
        w->SetFillAmount(look.fill);
    }
    // Resets the tint to white but keeps the current alpha, so a fade set elsewhere on these
    // widgets survives.
    for (widgets::Widget* w : {static_cast<widgets::Widget*>(wifi.get()), static_cast<widgets::Widget*>(pingLabel.get())})
        if (w) w->color = {1, 1, 1, w->color.a};
    // The two texts are written when the number they show changes (or their
    // label is another one, or its text was written elsewhere); the text is
    // only made then.
    auto write = [](widgets::Label* l, int number, std::string (*text)(int), ShownText& was) {
        // Three things must match to skip the write: the same label, the same number, and a label
        // text equal to the one stored after the last write. The text comparison is what catches a
        // change made by other code.
        if (!l || (l == was.label && number == was.asked && l->text() == was.shown)) return;
        hud::SetText(l, text(number));
        // The text is read back from the label instead of keeping the string just made, so the
        // next comparison is against what the label really holds.
        was = {l, number, l->text()};
    };
    // The rate is rounded before the comparison, so 59.8 and 60.1 count as the same number and
    // cause no rewrite. FpsText rounds and clamps again, which changes nothing for a whole number
    // in 0..99.
    write(fpsLabel.get(), FpsShown(ShowFps::f_Fps), [](int fps) { return FpsText(static_cast<float>(fps)); }, fpsShown_);
    // The cap is applied before the comparison too: a ping moving from 1200 to 1500 stays 999 and
    // the label is left alone.
    write(pingLabel.get(), std::min(SyncManager::Instance().GetPing(), 999), PingText, pingShown_);
}

void BatUISource::UpdateScoreTime(int sec) {
    // Needs a match point of at least 1 and the profiler setting. The clock text is then handed to
    // ShowFps to display, and the speed label is blanked.
    if (matchPoint < 1 || !GameConfig::GetSHOWPROFILER()) return;
    if (ShowFps::instance) ShowFps::instance->gTime = ScoreTimeText(sec);
    hud::SetText(speed.get(), "");
}

void BatUISource::RunReborn(int reborn) {
    auto* l = reBorn.get();
    if (!l) return;
    // Showing and hiding use different limits. A hidden label opens only for a positive count,
    // while a visible one stays through 0 and closes below it. The run 3, 2, 1, 0, -1 shows 3 to 0
    // and then hides, and a steady 0 never opens the label.
    if (l->gameObject().activeSelf()) {
        if (reborn < 0) hud::Show(&l->gameObject(), false);
        else l->SetTextRaw(std::to_string(reborn));
        return;
    }
    if (reborn > 0) {
        l->SetTextRaw(std::to_string(reborn));
        hud::Show(&l->gameObject(), true);
    }
}

void BatUISource::RunBattleLevel(int batLevel, int reborn) {
    // The first call takes the level already reached as the baseline, so entering a battle at
    // level 4 plays no level-up. From then on only a rise between two calls counts.
    if (!levelSeen_) {
        levelSeen_ = true;
        lastBattleLevel = std::max(lastBattleLevel, batLevel);
    }
    if (levelUpPlaying) {
        // While the animation plays, this branch just waits for it to stop, then hides it and
        // frees the state for the next level-up. A missing animation counts as finished.
        if (!levelUpAnim || !levelUpAnim->isPlaying()) {
            if (auto* a = levelUpAnim.get()) hud::Show(&a->gameObject(), false);
            levelUpPlaying = false;
        }
    } else if (reborn <= 0 && lastBattleLevel < batLevel) {
        // The full effect plays only when the player is not waiting to be reborn. A rise during
        // that wait goes to the branch that sets levelUnplayed_.
        hud::SetKey(levelUpLabel.get(), "Battle Level Up");
        if (auto* a = levelUpAnim.get()) hud::Restart(&a->gameObject());
        hud::PlaySE("LevelUpFx");
        if (auto* light = levelUPMoveLight.get()) {
            hud::Show(&light->gameObject(), true);
            light->SetAlpha(1.0f);
        }
        if (auto* t = levelUPMoveTrans.get()) {
            // The light goes back to its local origin before its world position is read, because
            // that position is the destination when there is no player UI or badge. With a badge,
            // the light flies to the badge's world position.
            t->transform().SetLocalPosition({0, 0, 0});
            engine::Vector3 dest = t->transform().position();
            if (auto* ui = playerUI.get())
                if (auto* badge = ui->battleLevel.get()) dest = badge->transform().position();
            engine::Ref<BatUISource> self(this);
            // The badge is refreshed from the tween's callback, not at the start, so the new level
            // appears together with the light's move. The callback checks the hub again because it
            // may be gone by then.
            NSpringPos::Begin(t, 0.7f, dest, 0.5f, [self] {
                auto* s = self.get();
                if (!s) return;
                if (auto* ui = s->playerUI.get()) ui->ReadyRefresh();
                if (auto* light = s->levelUPMoveLight.get()) hud::Show(&light->gameObject(), false);
            }, TweenType::Linear, true);
        }
        levelUpPlaying = true;
        levelUnplayed_ = false;
    } else if (lastBattleLevel < batLevel) {
        // lastBattleLevel is overwritten at the end of this call, so the next call would no longer
        // see the rise. The flag remembers it.
        levelUnplayed_ = true;
    }
    // Catches the badge up without the animation. Say the level went from 2 to 3 during a rebirth
    // wait: if the badge stands at 2 with target 3, it is refreshed and the flag cleared. If its
    // target is still 2, neither test passes and the flag stays for the next step.
    if (levelUnplayed_ && !levelUpPlaying) {
        auto* ui = playerUI.get();
        if (!ui) {
            levelUnplayed_ = false;
        } else if (ui->GetCurLevel() < ui->GetToLevel()) {
            ui->ReadyRefresh();
            levelUnplayed_ = false;
        } else if (ui->GetToLevel() >= batLevel) {
            levelUnplayed_ = false;  // the label took it on its own
        }
    }
    lastBattleLevel = batLevel;
}

void BatUISource::ShownNumber::Set(widgets::Label* l, int v) {
    if (!l) return;
    // written is a bare pointer used only for comparison, and the reference in label proves that
    // the object is still alive. Without that second test, a new label created at a dead one's
    // address could pass for already written. Text changed by other code is not noticed here.
    if (l == written && v == value && label.get() == l) return;
    hud::SetKey(l, std::to_string(v));
    label = l;
    written = l;
    value = v;
}

void BatUISource::UpdateKDA(int k, int d, int a) {
    // The three labels are found once under their group, not by name each step.
    engine::GameObject* item = itemKDA.get();
    static constexpr const char* kNames[3] = {"LabelKill", "LabelDead", "LabelAssist"};
    // A new search happens when the group object changes or when a label that was written has
    // since died. A label that was never found does not trigger one, so a missing child costs no
    // search each step.
    if (item != kdaItem_ || std::any_of(std::begin(kda_), std::end(kda_), [](const ShownNumber& n) {
            return n.written && !n.label.get();
        })) {
        kdaItem_ = item;
        // The null written pointer makes the following Set write the number even if the value
        // equals the initial 0.
        for (int i = 0; i < 3; ++i) kda_[i] = {hud::ChildComp<widgets::Label>(item, kNames[i]), nullptr, 0};
    }
    const int v[3] = {k, d, a};
    for (int i = 0; i < 3; ++i) kda_[i].Set(kda_[i].label.get(), v[i]);
}

void BatUISource::UpdateKillScore(int self, int enemy) {
    killScore_[0].Set(selfScore.get(), self);
    killScore_[1].Set(enemyScore.get(), enemy);
}

void BatUISource::UpdateUI(int sec, int, int, bool, int reborn, int batLevel, int killCount, int deadCount,
                           int assistCount, int selfTeamKillCount, int enemyTeamKillCount) {
    // The caller's sec is passed on unchanged, in tenths of a second. The unnamed parameters are
    // not used. reborn feeds both the countdown and the level-up, which holds its effect back
    // while the count is positive.
    RunProfiler();
    UpdateScoreTime(sec);
    RunReborn(reborn);
    RunBattleLevel(batLevel, reborn);
    UpdateKDA(killCount, deadCount, assistCount);
    UpdateKillScore(selfTeamKillCount, enemyTeamKillCount);
}

void BatUISource::SetRegion(const std::string& r) {
    hud::SetText(regionLabel.get(), r);
    // The backdrop is hidden through its alpha, so an empty region leaves no bare plate behind.
    hud::SetAlpha(regionDrop, r.empty() ? 0.0f : 1.0f);
}

void BatUISource::UpdateBattery() {
    const bool charging = NativeMgr::Instance().GetBatteryStatus();
    const float level = NativeMgr::Instance().GetBatteryLevel();
    hud::SetAlpha(batteryFill, 1.0f);
    // The charging mark shows at half alpha only while there is still something to charge. At 0.6
    // on the charger the mark is at 0.5 and the fill at 0.6; at 1.0 the mark goes and the fill is
    // full.
    hud::SetAlpha(batteryCharge, charging && level < 1.0f ? 0.5f : 0.0f);
    if (auto* f = batteryFill.get()) f->SetFillAmount(charging && level >= 1.0f ? 1.0f : level);
}

// --- kill feed ----------------------------------------------------------------------------

engine::GameObject* BatUISource::TakeKillTip(bool chat, widgets::Table& grid) {
    // Each round removes one spare of the wanted kind, so the loop ends with a live row or with
    // none of that kind left. Then a new row is created, which can fail, and the caller checks for
    // null.
    while (!spareTips_.empty()) {
        // The newest spare of the kind first; dead ones (their holder went) are dropped.
        auto it = std::find_if(spareTips_.rbegin(), spareTips_.rend(), [chat](const KillTipRow& r) { return r.chat == chat; });
        if (it == spareTips_.rend()) break;
        engine::GameObject* g = it->go.get();
        // erase needs a forward iterator, and base() of a reverse iterator points one element past
        // it. Stepping on by one first gives the element itself: for the last row, next(it).base()
        // is end() - 1. The object was fetched before this, since erasing invalidates the
        // iterator.
        spareTips_.erase(std::next(it).base());
        if (!g || g->destroyPending()) continue;
        g->transform().SetParent(&grid.transform(), false);
        g->SetActive(true);
        return g;
    }
    return ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "killTip", &grid.transform());
}

void BatUISource::RetireKillTip(KillTipRow row) {
    engine::GameObject* g = row.go.get();
    if (!g || g->destroyPending()) return;
    // The holder is made on first use and kept inactive under the hub, so spare rows stay hidden
    // and share the hub's lifetime.
    if (!spareHolder_) {
        engine::GameObject* h = engine::GameObject::Create("KillTipSpares");
        h->transform().SetParent(&transform(), false);
        h->SetActive(false);
        spareHolder_ = h;
    }
    // Moving the row out of the grid matters as well as hiding it: the grid then no longer has it
    // as a child when it is laid out again.
    g->transform().SetParent(&spareHolder_->transform(), false);
    g->SetActive(false);
    spareTips_.push_back(std::move(row));
}

void BatUISource::AddKillTip(const std::string& killer, const std::string& target) {
    auto* grid = killTipGrid.get();
    if (!grid) return;
    // An empty target marks a chat line instead of a kill. Spares are kept apart by this flag, so
    // a row is reused only for its own kind.
    const bool chat = target.empty();
    engine::GameObject* line = TakeKillTip(chat, *grid);
    if (!line) return;
    // A reused row still carries the rotation and faded alpha of its last showing, so both are
    // reset before the new fade begins.
    line->transform().SetLocalEulerAngles({0, 0, 0});
    if (auto* tip = line->GetComponent<UIKillTip>()) tip->SetKill(target, killer);
    hud::SetAlpha(line, 1.0f);
    NSpringAlpha::Begin(line, 1.0f, 0.0f, 9.0f, TweenType::EaseIn);
    // Every showing gets its own number, because the same object can come back while an old timer
    // is still pending. If a row shown as use 5 is pushed out and returns as use 8, the timer for
    // 5 finds no match and only lays the grid out again.
    const std::uint64_t use = ++tipUses_;
    engine::Ref<BatUISource> self(this);
    engine::Ref<engine::GameObject> shown(line);
    // Ten seconds on, the row leaves the feed (unless it already left, or was
    // shown again since).
    Invoke([self, shown, use] {
        auto* s = self.get();
        if (!s) return;
        auto it = std::find_if(s->killTips_.begin(), s->killTips_.end(),
                               [&](const KillTipRow& r) { return r.use == use && r.go == shown; });
        if (it != s->killTips_.end()) {
            KillTipRow row = std::move(*it);
            s->killTips_.erase(it);
            s->RetireKillTip(std::move(row));
        }
        s->ReposKillGrid();
    }, 10.0f);
    killTips_.push_back({line, use, chat});
    // Rows already gone (a reset) leave the list: nothing is retired twice.
    killTips_.erase(std::remove_if(killTips_.begin(), killTips_.end(),
                                   [](const KillTipRow& r) { return !r.go || r.go->destroyPending(); }),
                    killTips_.end());
    // The helper uses its argument without a null check, so it relies on the dead rows having been
    // removed just above. A row without a widget counts as height 0.
    auto height = [](engine::GameObject* g) {
        auto* w = g->GetComponent<widgets::Widget>();
        return w ? w->height : 0;
    };
    int sum = 0;
    for (const auto& r : killTips_) sum += height(r.go.get());
    // Rows are stored in the order shown, so the front is the oldest. With a limit of 100 and four
    // rows of 30, the sum is 120; one row is retired and 90 remains.
    while (sum > maxTipSize && !killTips_.empty()) {
        KillTipRow oldest = std::move(killTips_.front());
        killTips_.erase(killTips_.begin());
        sum -= height(oldest.go.get());
        RetireKillTip(std::move(oldest));
    }
    grid->Reposition();
}

void BatUISource::ReposKillGrid() {
    killTips_.erase(std::remove_if(killTips_.begin(), killTips_.end(),
                                   [](const KillTipRow& r) { return !r.go || r.go->destroyPending(); }),
                    killTips_.end());
    if (auto* g = killTipGrid.get()) g->Reposition();
}

// --- forwarded events ------------------------------------------------------------------------

void BatUISource::ShowKillName(const std::string& nick, int rate, int reward) {
    // The hit sound comes before the lesson check, so it is heard even when the notice itself is
    // held back.
    hud::PlaySE("HitImpact");
    // A lesson being read holds the top middle: the notice would lie under its border.
    if (engine::GameObject* lesson = guideTopBorder.get(); lesson && lesson->activeInHierarchy()) return;
    if (auto* s = startUI.get()) s->GiveWayToNotice();
    if (auto* k = killPanel.get()) k->ShowKill(nick, rate, reward);
}

void BatUISource::ShowKillAch(const std::string& ach) {
    if (auto* k = killPanel.get()) k->ShowKillNumber(ach);
}

void BatUISource::ShowAllKIll(const std::string& msg) {
    if (auto* k = killPanel.get()) k->ShowAllKill(msg);
}

void BatUISource::ShowEnemyHit(int hit, int mghit, int tphit, int fthit, int dbhit) {
    auto* k = killPanel.get();
    if (!k) return;
    // The counts are independent, so one call can raise several notices. Zero or negative counts
    // raise none.
    if (hit > 0) k->ShowHit(hit);
    if (mghit > 0) k->ShowMGHit(mghit);
    if (tphit > 0) k->ShowTPHit(tphit);
    if (fthit > 0) k->ShowFTHit(fthit);
    if (dbhit > 0) k->ShowDBHit(dbhit);
}

void BatUISource::ShowPlayerHit(int hit) {
    if (hit > 0)
        if (auto* k = killPanel.get()) k->ShowDamageHit(hit);
}

void BatUISource::ShowDangerUI(float ang, float hpLerp, all_msg::GUN_TYPE type) {
    if (auto* d = danger.get()) d->Show(ang, hpLerp, type);
    // The broken-glass fade plays only at 40 percent health or less, the limit included, while the
    // direction marker appears for any hit.
    if (hpLerp <= 0.4f)
        if (auto* b = brokenGalssAlpha.get())
            if (auto* t = b->GetComponent<NSpringAlpha>()) t->Play();
}

void BatUISource::ShowTerrainWarning(float ang) {
    if (auto* d = danger.get()) d->ShowTerrainArrow(ang);
}

void BatUISource::CloseTerrainWarning() {
    if (auto* d = danger.get()) d->CloseTerrainArrow();
}

void BatUISource::ShowMsgHint(const std::string& msg, bool disableSE) {
    auto pd = PlayerSession::Profile();
    // This message is recognised by its exact text, so the caller's string must stay identical. It
    // skips the level check and the sound, adds the dark effect, and stops appearing once the
    // player's wins exceed guideRound.
    if (msg == "Teammates won't be damaged") {
        if (hud::ProfileWins() > GameConfig::guideRound) return;
        if (auto* k = killPanel.get()) k->ShowMsgHint(msg);
        if (auto* d = danger.get()) d->ShowDark();
        return;
    }
    // Other hints need a loaded profile of at least level 1; without one, neither the sound nor
    // the text appears.
    if (!pd || pd->level < 1) return;
    if (!disableSE) hud::PlaySE("TouchWarn");
    if (auto* k = killPanel.get()) k->ShowMsgHint(msg);
}

void BatUISource::ShowDetectedHint(bool isShow, bool isInit) {
    if (isInit) hud::SetKey(hud::ChildComp<widgets::Label>(detectedHint.get(), "LabelDetected"), "BATTLE_DETECTED");
    hud::Show(detectedHint.get(), isShow);
}

void BatUISource::ShowWarning(float f) {
    // Sets the starting value that RunWarning counts down from each frame. Calling it again while
    // the warning is up restarts the countdown.
    warningTime = f;
    if (auto* l = hud::ChildComp<widgets::Label>(warning.get(), "time")) l->SetTextRaw(std::to_string(std::llround(f)));
    hud::Show(warning.get(), true);
    hud::Show(arrow.get(), true);
}

void BatUISource::RunWarning() {
    if (!warning || !warning->activeInHierarchy()) return;
    // The countdown runs only while the warning is visible, and it stops at 0 without closing.
    // Hiding it is left to DisWarning. Rounding to the nearest second means 2.6 reads 3 and 2.4
    // reads 2.
    warningTime = std::max(warningTime - engine::Time::deltaTime(), 0.0f);
    if (auto* l = hud::ChildComp<widgets::Label>(warning.get(), "time"))
        l->SetTextRaw(std::to_string(std::llround(warningTime)));
}

void BatUISource::DisWarning() {
    hud::Show(warning.get(), false);
    hud::Show(arrow.get(), false);
}

// The callback is moved into the coroutine's own parameter because it is used a second later,
// after this call has returned.
void BatUISource::DisMaskBg(std::function<void()> sui) { StartCoroutine(DelayDisMaskBg(std::move(sui))); }

engine::Routine BatUISource::DelayDisMaskBg(std::function<void()> sui) {
    co_await engine::WaitForSeconds(1.0f);
    // The callback runs before the camera check, so a repeated call still gets its callback even
    // though the mask was already removed.
    if (sui) sui();
    if (!maskCamera) co_return;
    // Once: the loading screen's capture goes with the mask camera.
    FlowSeam::DestoryShoot();
    if (auto* cam = maskCamera.get()) hud::Show(&cam->gameObject(), false);
    maskCamera = nullptr;
}

// --- touches ----------------------------------------------------------------------------

void BatUISource::procTouchDown(engine::GameObject* b) {
    if (!b) return;
    // Touches are dispatched by object name, so renaming one of these objects in the scene
    // silently disconnects it. The scoreboard toggles on press; the release only restores the
    // button's picture.
    if (b->name == "touchMask") {
        SetScroView(false);
    } else if (b->name == "ScoreBtn") {
        hud::SetSprite(scoreSprite.get(), "newScro");
        SetScroView(!showScro);
    }
}

void BatUISource::procTouchUp(engine::GameObject* b) {
    if (!b) return;
    const std::string& n = b->name;
    if (n == "SettingBtn") {
        // An open settings window blocks a second one.
        if (!settingBorder) OpenSettings();
    } else if (n == "singleMode") {
        chooseBorder = nullptr;
    } else if (n == "doubleMode") {
        if (auto* c = chooseBorder.get()) engine::Destroy(c);
        chooseBorder = nullptr;
    } else if (n == "exit") {
        ToEnd();
    } else if (n == "ScoreBtn") {
        hud::SetSprite(scoreSprite.get(), "newScor_nor");
    } else if (n == "ProcGuideCb") {
        // The lesson border is reset by touch only while allowGuideTouch permits it.
        if (allowGuideTouch) ResetTopGuideBorder();
    }
}

void BatUISource::Deserialize(const engine::Fields& f) {
    // Each string is the key under which the field is looked up, odd spellings included, so it
    // must match the stored data even if the C++ member is renamed.
    f.GetRef("itemChat", itemChat);
    f.GetRef("itemKDA", itemKDA);
    f.Get("preloadAtlas", preloadAtlas);
    f.GetRef("chooseBorder", chooseBorder);
    f.GetRef("reBorn", reBorn);
    f.GetRef("pc", pc);
    f.GetRef("danger", danger);
    f.GetRef("speed", speed);
    f.GetRef("warning", warning);
    f.GetRef("arrow", arrow);
    f.GetRef("killTipGrid", killTipGrid);
    f.Get("maxTipSize", maxTipSize);
    f.GetRef("wifi", wifi);
    f.GetRef("wifiDrop", wifiDrop);
    f.GetRef("pingLabel", pingLabel);
    f.GetRef("fpsLabel", fpsLabel);
    f.GetRef("guideShow", guideShow);
    f.GetRef("killPanel", killPanel);
    f.GetRef("uiPanel", uiPanel);
    f.GetRef("startUI", startUI);
    f.GetRef("torpedoUI", torpedoUI);
    f.GetRef("battleMap", battleMap);
    f.GetRef("iconGuide", iconGuide);
    f.GetRef("brokenGalssAlpha", brokenGalssAlpha);
    f.GetRef("batteryFill", batteryFill);
    f.GetRef("batteryCharge", batteryCharge);
    f.GetRef("regionLabel", regionLabel);
    f.GetRef("regionDrop", regionDrop);
    f.GetRef("scoreBtn", scoreBtn);
    f.GetRef("guideEnemyDis", guideEnemyDis);
    f.GetRef("levelUpLabel", levelUpLabel);
    f.GetRef("levelUpAnim", levelUpAnim);
    f.GetRef("levelUPMoveLight", levelUPMoveLight);
    f.GetRef("levelUPMoveTrans", levelUPMoveTrans);
    f.GetRef("detectedHint", detectedHint);
    f.GetRef("selfScore", selfScore);
    f.GetRef("enemyScore", enemyScore);
    // Guide texts and mission tip.
    f.GetRef("topModeTrans", topModeTrans);
    f.GetRef("guideTopBorder", guideTopBorder);
    f.GetRef("guideMissionTip", guideMissionTip);
    f.GetRef("guideMissionPb", guideMissionPb);
    f.GetRef("reloadMask", reloadMask);
    f.GetRef("targetMask", targetMask);
    f.GetRef("captureMask", captureMask);
    f.GetRef("battleLevelMask", battleLevelMask);
    f.GetRef("battleLevelExpMask", battleLevelExpMask);
    f.GetRef("SideHintDrop", SideHintDrop);
    // Mode panels.
    f.GetRef("itemAssaultTime", itemAssaultTime);
    f.GetRef("itemAssaultDesc", itemAssaultDesc);
    f.GetRef("itemAssaultPoint", itemAssaultPoint);
    f.GetRef("itemAssaultContest", itemAssaultContest);
    f.GetRef("foothSelfPer", foothSelfPer);
    f.GetRef("foothEmyPer", foothEmyPer);
    f.GetRef("foothSelfPb", foothSelfPb);
    f.GetRef("foothEmyPb", foothEmyPb);
    f.GetRef("foothDrop", foothDrop);
    f.GetRef("foothIcon", foothIcon);
    f.GetRef("foothDropPb", foothDropPb);
    f.GetRef("foothMsgHint", foothMsgHint);
    f.GetRef("foothTimeAdd", foothTimeAdd);
    f.GetRef("foothSelfCount", foothSelfCount);
    f.GetRef("foothEmyCount", foothEmyCount);
    f.GetRef("escortTime", escortTime);
    f.GetRef("escortMission", escortMission);
    f.GetRef("escortShip", escortShip);
    f.GetRef("escortShipIcon", escortShipIcon);
    f.GetRef("escortSpeedGrid", escortSpeedGrid);
    // The list of speed marks has no key of its own. It is built from the grid's children in their
    // order, so the grid reference must be read first.
    if (auto* g = escortSpeedGrid.get())
        for (int i = 0; i < g->transform().childCount(); ++i) escortSpeeds.emplace_back(&g->transform().GetChild(i)->gameObject());
    f.GetRef("escortBackSpeed", escortBackSpeed);
    f.GetRef("escortSpeedNum", escortSpeedNum);
    f.GetRef("escortPbDrop", escortPbDrop);
    f.GetRef("escortPbFront", escortPbFront);
    f.GetRef("escortCapHint", escortCapHint);
    f.GetRef("escortLockTime", escortLockTime);
    f.GetRef("escortLockIcon", escortLockIcon);
    f.GetRef("escortMidIcon", escortMidIcon);
    f.GetRef("escortEndIcon", escortEndIcon);
    f.GetRef("escortLockMsg", escortLockMsg);
    f.GetRef("escortPbBar", escortPbBar);
    f.GetRef("escortTimeAnim", escortTimeAnim);
    f.GetRef("escortTimeAddFxAnim", escortTimeAddFxAnim);
    f.GetRef("escortSpeedBackMark", escortSpeedBackMark);
    f.GetRef("escortSpeedGridMark", escortSpeedGridMark);
    f.GetRef("escortNumberBg", escortNumberBg);
    f.GetRef("escortDrop", escortDrop);
    f.GetRef("escortLockPbBar", escortLockPbBar);
    f.GetRef("escortLockSelf", escortLockSelf);
    f.GetRef("escortLockEnemy", escortLockEnemy);
    f.GetRef("foothUnlockFx", foothUnlockFx);
    f.GetRef("foothCenterFire", foothCenterFire);
    f.GetRef("assaultTrans", assaultTrans);
    f.GetRef("escortTrans", escortTrans);
    f.GetRef("foothTrans", foothTrans);
    f.GetRef("assault_ProgressBg", assault_ProgressBg);
    f.GetRef("pbarDrop", pbarDrop);
    f.GetRef("enemyPb", enemyPb);
    f.GetRef("selfPb", selfPb);
    f.GetRef("enemyPb_bg", enemyPb_bg);
    f.GetRef("selfPb_bg", selfPb_bg);
    // Game over.
    f.GetRef("overUI", overUI);
    f.GetRef("scoreBoard", scoreBoard);
    // Read with Get because it holds a plain value, as do preloadAtlas and maxTipSize; the other
    // fields are object references and go through GetRef.
    f.Get("showFoothBasePos", showFoothBasePos);
    f.GetRef("mvpLabel", mvpLabel);
    f.GetRef("mvpName", mvpName);
    f.GetRef("mvpClanLabel", mvpClanLabel);
    f.GetRef("overStage", overStage);
    f.GetRef("TopComp", TopComp);
    f.GetRef("tempBord", tempBord);
}
