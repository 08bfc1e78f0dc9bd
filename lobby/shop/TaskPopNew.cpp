/*
 * Runs the pop-up that lists the day's quests and the reward steps for daily and weekly points.
 * Show and later changes start the Changing coroutine, which fills the quest rows, then counts
 * curTotal up to toTotal and draws steps as they are reached. Claims go to the server; a reply
 * replaces the whole daily record in the profile, and a new Changing run draws from it.
 * FixedUpdate drives a once-a-second Tick and watches the record's refreshTs for the change of
 * day.
 */
#include "lobby/shop/TaskPopNew.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/GameTime.h"
#include "core/ShipOutside.h"
#include "core/Outlog.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "lobby/shop/ShopWidgets.h"
#include "platform/analytics/TrellumSDK.h"
#include "platform/AnalyticsReport.h"
#include "ui/OutsiderValue.h"
#include "ui/UIRevRes.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

using namespace shopui;

template <class T> T* On(engine::Transform* root, std::string_view path) {
    engine::Transform* t = At(root, path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Returns a snapshot decoded from the profile's raw JSON, so a caller that keeps it across a claim
// holds old values. Without a profile or a JSON object it is a default Daily.
Daily Current() {
    Daily d;
    auto p = PlayerSession::Profile();
    if (p && p->daily && p->daily->raw.is_object()) kh_record::ReadRecord(p->daily->raw, d);
    return d;
}

void Store(Player& p, const Daily& d) { p.daily = ResultDaily::FromJson(nlohmann::json(d)); }

// Every list: a claim binding also answers a drag's end, and a step that
// falls back below its threshold (a new day) must claim nothing.
void Unbind(engine::Transform* t) {
    auto* e = t ? t->gameObject().GetComponent<widgets::EventTrigger>() : nullptr;
    if (!e) return;
    for (auto* l : {&e->onPress, &e->onRelease, &e->onClick, &e->onDragStart, &e->onDrag, &e->onDragOver,
                    &e->onDragOut, &e->onDragEnd, &e->onDrop, &e->onScrollTaken, &e->onDoubleClick})
        l->clear();
}

// Translates first and fills in the arguments second, so a translation has to keep the {0} and {1}
// places.
std::string Formatted(const std::string& key, std::vector<std::string> args) {
    return UIServices::Format(UIServices::Translate(key), args);
}

// An arena outside the reward's gold list counts as 0 gold instead of reading past the end.
int GoldAt(const TaskReward& r, int arena) {
    return arena >= 0 && static_cast<size_t>(arena) < r.gold.size() ? r.gold[static_cast<size_t>(arena)] : 0;
}

}  // namespace

std::vector<TaskPopNew::DailyTaskStatus> TaskPopNew::Ordered(const std::vector<DailyTask>& quests,
                                                             const std::vector<int>& finish,
                                                             const std::function<int(const std::string&)>& counter) {
    std::vector<DailyTaskStatus> out;
    for (size_t i = 0; i < quests.size(); ++i) {
        DailyTaskStatus s;
        s.index = static_cast<int>(i);
        s.task = quests[i];
        s.total = counter ? counter(s.task.data.column) : 0;
        const bool claimed = std::find(finish.begin(), finish.end(), s.index) != finish.end();
        // With a condition of 3, a counter of 2 gives 1; a counter of 5 gives 2, or 0 once the
        // index is in finish. The counter is tested first, so a claimed quest whose counter has
        // fallen back shows as in progress.
        s.status = s.total < s.task.data.condition ? 1 : claimed ? 0 : 2;
        out.push_back(std::move(s));
    }
    // The status doubles as the sort key, highest first. The sort must be stable to keep quests of
    // equal status in index order.
    std::stable_sort(out.begin(), out.end(), [](const DailyTaskStatus& a, const DailyTaskStatus& b) {
        return a.status > b.status;
    });
    return out;
}

TaskPopNew::StepLook TaskPopNew::LookOf(uint32_t claimedMask, size_t i, int shown, int threshold) {
    // The range test has to come first, as shifting a 32-bit value by 32 or more is undefined. A
    // claimed bit outranks the points: with mask 5, step 2 is Claimed even when shown is below its
    // threshold.
    if (i < MAX_STEPS && (claimedMask & (1u << i))) return StepLook::Claimed;
    if (shown < threshold) return StepLook::Below;
    return StepLook::Open;
}

// For a width of 401, half is 201. An x of -800 is then held at -759 and stays mirrored, an x of
// 800 is past 759 and becomes 399 unmirrored, and an x between the two limits is kept.
std::pair<float, bool> TaskPopNew::HintX(float x, float bubbleWidth) {
    const float half = std::ceil(bubbleWidth * 0.5f);
    if (x < half - 960) return {half - 960, true};
    if (x > 960 - half) return {600 - half, false};
    return {x, true};
}

int TaskPopNew::WeekTotal(int earlierDays, int today) {
    // Added in 64 bits, because 2147483647 earlier points plus 10 today would overflow an int; the
    // clamp then gives 2147483647.
    const int64_t sum = static_cast<int64_t>(earlierDays) + today;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TaskPopNew* TaskPopNew::Open(engine::Transform* parent, MasterControlBase* mc) {
    TaskPopNew* pop = MakePop<TaskPopNew>(TEMPLATE, parent);
    if (pop) pop->Show(mc);
    return pop;
}

void TaskPopNew::Show(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    if (labelTitle) labelTitle->SetText("Quest");
    // Set before Tick runs, which compares the record's day end with it; FixedUpdate would also
    // take a stale value for a change of day.
    lastRefreshTs = Current().refreshTs;
    engine::Ref<TaskPopNew> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    if (btnDisable) BtnBindEvent(widgets::EventTrigger::Get(btnDisable.get()), close, "");
    if (btnClose)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), close, "ClickBtn", false, "_p");
    TaskUpdateChanging(true);
    PopAnimation();
    count = 0;
    Tick();
    MasterSeam::SwitchCamera(false);
}

void TaskPopNew::TaskUpdateChanging(bool isForce) {
    // The earlier run is stopped first, so that two runs do not both advance curTotal. One stopped
    // in mid-count leaves isChanging true, which the next run reads.
    if (taskChanging) StopCoroutine(taskChanging);
    taskChanging = StartCoroutine(Changing(isForce));
}

engine::Routine TaskPopNew::Changing(bool isForce) {
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    const Daily d = Current();
    toTotal = d.statistic ? d.statistic->total : 0;
    engine::Transform* grid = gridTask ? &gridTask->transform() : nullptr;
    // Rows are kept from run to run and only the shortfall is created. A failed creation has to
    // leave the loop, since the child count would not grow and the loop would not end.
    while (grid && static_cast<size_t>(grid->childCount()) < so.dailyTask.size()) {
        engine::GameObject* row = ResourceLoader::CreateAndInitObject(ITEM, grid);
        if (!row) break;
        row->name = std::to_string(grid->childCount() - 1);
    }
    Relayout(grid);
    // Rows are filled in display order, so row k is usually not quest k; the quest's own index
    // travels in the status for the claim.
    const auto list = Ordered(so.dailyTask, d.finish, [](const std::string& c) { return MasterSeam::GetTaskTotal(c); });
    auto* scroll = On<widgets::ScrollView>(&transform(), "SpriteBg/ScrollView");
    engine::Ref<TaskPopNew> self(this);
    for (size_t k = 0; grid && k < list.size() && static_cast<int>(k) < grid->childCount(); ++k) {
        engine::Transform* row = grid->GetChild(static_cast<int>(k));
        const DailyTaskStatus& s = list[k];
        const DailyTaskData& q = s.task.data;
        Text(row, "Title", s.task.info.title);
        if (auto* l = On<LocalizedLabel>(row, "Desc")) l->SetText(s.task.info.desc, {std::to_string(q.condition)});
        Raw(row, "Reward", "x" + std::to_string(q.value));
        Shown(row, "Progress", s.status != 2);
        // A claimable quest loses its button once the day is over, and its progress text stays
        // hidden as well.
        Shown(row, "GetBtn", s.status == 2 && !dayOver);
        if (s.status == 2) {
            // A drag that starts on the button still scrolls the list.
            if (auto* drag = On<widgets::DragScrollView>(row, "GetBtn")) drag->scrollView = scroll;
            Text(row, "GetBtn/Label", "Claim");
            // Copied out because the click handler outlives list, which belongs to this run of the
            // coroutine.
            const int index = s.index;
            engine::Transform* from = At(row, "Reward/RewardIcon");
            if (engine::Transform* btn = At(row, "GetBtn"))
                BtnBindScrollItemEvent(widgets::EventTrigger::Get(&btn->gameObject()),
                                       [self, index, from] {
                                           if (self) self->ClaimQuest(index, from);
                                       },
                                       "ClickBtn", "_p");
        } else if (s.status == 1) {
            Text(row, "Progress/ProgressTitle", "Progress");
            if (auto* l = On<LocalizedLabel>(row, "Progress")) {
                l->SetDLabel(false);
                // A count below zero (a broken reply) is none done yet.
                l->SetTextRaw(std::to_string(std::max(0, std::min(s.total, q.condition))) + "/" + std::to_string(q.condition));
            }
        } else {
            Raw(row, "Progress/ProgressTitle", "");
            if (auto* l = On<LocalizedLabel>(row, "Progress")) {
                l->SetDLabel(true);
                l->SetText("Completed");
            }
        }
    }
    engine::Transform* bg = At(&transform(), "SpriteBg");
    Text(bg, "Liveness/livenessTitle", "Today Quest Points");
    Text(bg, "WeeklyLiveness/WeekTotal", "Week Quest Points");
    // Wide: the points are the server's and may sit at either end of their range.
    const double totalRise = std::max(std::ceil((static_cast<double>(toTotal) - curTotal) / 2.0), 1.0);
    // Leaves the loop below at least one step to make. Were both totals 50, it would end at its
    // first check with no reward step drawn; starting from 49 gives one pass that draws at 50.
    if (isForce || curTotal == toTotal) curTotal = toTotal - 1;
    // These masks last for one run and record which steps have already been drawn as reached, so a
    // new run binds them afresh.
    uint32_t dailyRewHandle = 0, weeklyRewHandle = 0;
    // An unforced run waits a second before counting, unless it took over from a run that was
    // already counting.
    if (!isForce && !isChanging) co_await engine::WaitForSeconds(1.0f);
    isChanging = true;
    bool isRefreshOnce = false;
    while (true) {
        co_await engine::WaitForEndOfFrame{};
        if (curTotal >= toTotal) {
            isChanging = false;
            // Dropped at the end, so that the next TaskUpdateChanging does not try to stop a
            // finished run.
            taskChanging = {};
            co_return;
        }
        // Going from 10 to 50, totalRise is 20 points a second: a frame of 0.25 s adds 5, and one
        // of 0.02 s adds 1, as 0.4 is rounded up. Without the rounding, short frames would add
        // nothing once cast to int.
        const double step = std::ceil(static_cast<double>(engine::Time::deltaTime()) * totalRise);
        curTotal = isForce ? toTotal : static_cast<int>(std::min(static_cast<double>(curTotal) + step, static_cast<double>(toTotal)));
        DrawSteps(isForce, isRefreshOnce, dailyRewHandle, weeklyRewHandle);
        isRefreshOnce = true;
    }
}

// The first pass of a run draws each step found in the layout; later passes take just the steps
// that the rising count has newly reached. Counting from 10 with thresholds 20 and 40, both are
// first drawn as below, then the first is redrawn once at 20 and the second once at 40.
void TaskPopNew::DrawSteps(bool, bool isRefreshOnce, uint32_t& dailyRewHandle, uint32_t& weeklyRewHandle) {
    const ShipOutside& so = ShipOutsideDB::shipOutside;
    const std::vector<TaskReward>& dailyRevs = so.dailyRewards;
    const std::vector<TaskReward>& weeklyRevs = so.weeklyRewards;
    const Daily d = Current();
    engine::Transform* bg = At(&transform(), "SpriteBg");
    // The last entry's threshold is the full length of the bar, so the table has to be in rising
    // order. At 30 points of 120 the bar stands at 0.25; an empty table shows it full and avoids a
    // division by zero.
    const int maxLiveness = dailyRevs.empty() ? 0 : dailyRevs.back().progress;
    Raw(bg, "Liveness/livenessValue", std::to_string(curTotal));
    if (auto* bar = On<widgets::ProgressBar>(bg, "Progress"))
        bar->SetValue(maxLiveness > 0 ? std::clamp(static_cast<float>(curTotal) / static_cast<float>(maxLiveness), 0.0f, 1.0f) : 1.0f);
    const uint32_t dailyBits = d.statistic ? static_cast<uint32_t>(d.statistic->progress) : 0;
    const int dailyArena = d.statistic ? d.statistic->arena : 0;
    for (size_t i = 0; i < dailyRevs.size() && i < MAX_STEPS; ++i) {
        const TaskReward& r = dailyRevs[i];
        if (isRefreshOnce && (curTotal < r.progress || (dailyRewHandle & (1u << i)))) continue;
        engine::Transform* step = At(bg, "Progress/Reward_" + std::to_string(i));
        if (!step) continue;
        // Shown before DrawStep, which hides it again for a step still below its threshold.
        Shown(step, "Point", true);
        DrawStep(false, i, step, At(step, "Icon"), r, dailyBits, curTotal, dailyArena, dailyRewHandle);
        Raw(step, "Label", std::to_string(r.progress));
    }
    // Uses the moving curTotal, not the final one, so the week's number climbs together with the
    // day's: 120 earlier points and a count at 30 show 150.
    const int weekTotal = WeekTotal(d.weekly ? d.weekly->total : 0, curTotal);
    Raw(bg, "WeeklyLiveness/WeekTotal/Label", std::to_string(weekTotal));
    const uint32_t weeklyProgress = d.weekly ? static_cast<uint32_t>(d.weekly->progress) : 0;
    const int weeklyArena = d.weekly ? d.weekly->arena : 0;
    for (size_t i = 0; i < weeklyRevs.size() && i < MAX_STEPS; ++i) {
        const TaskReward& r = weeklyRevs[i];
        if (isRefreshOnce && (weekTotal < r.progress || (weeklyRewHandle & (1u << i)))) continue;
        engine::Transform* step = At(bg, "WeeklyLiveness/StepRew_" + std::to_string(i));
        if (!step) continue;
        Raw(step, "", "[C6FF00]" + std::to_string(r.progress) + "[-] Collect");
        DrawStep(true, i, step, At(step, "Reward"), r, weeklyProgress, weekTotal, weeklyArena, weeklyRewHandle);
    }
}

// Gives the step's target one of three bindings: the hint while below the threshold, the claim
// while open, and none once claimed.
void TaskPopNew::DrawStep(bool weekly, size_t i, engine::Transform* step, engine::Transform* target, const TaskReward& r,
                          uint32_t bits, int shown, int arena, uint32_t& handle) {
    const StepLook look = LookOf(bits, i, shown, r.progress);
    Shown(step, "Task", look == StepLook::Open);
    Shown(step, "Mark", look == StepLook::Claimed);
    Shown(step, "RedPoint", look == StepLook::Open);
    if (look == StepLook::Below) {
        if (!weekly) Shown(step, "Point", false);
        BindRewardHint(target, weekly, r.progress, GoldAt(r, arena));
        return;
    }
    // Set for open and claimed steps alike; DrawSteps then leaves them alone for the rest of the
    // run and does not bind them again each frame.
    handle |= 1u << i;
    Unbind(target);
    // Its hint's release went with the old binding: a hint held up now would stay.
    const bool hintHeld = target && hintFor_.get() == target;
    if (hintHeld) SwitchHintMsg(target, false, weekly, r.progress, 0);
    if (look == StepLook::Claimed) {
        if (!weekly && shown < r.progress) Outlog::Debug("Task Liveness Data Error");
        return;
    }
    if (!target) return;
    engine::Ref<TaskPopNew> self(this);
    const int index = static_cast<int>(i);
    // A finger that pressed for the hint lets go to read no more: that release claims
    // nothing; the step's next press does.
    auto forHint = std::make_shared<bool>(hintHeld);
    auto* trigger = widgets::EventTrigger::Get(&target->gameObject());
    BtnBindChangeEvent(trigger,
                       [self, weekly, index, target, forHint] {
                           if (std::exchange(*forHint, false)) return;
                           if (self) self->ClaimStep(weekly, index, target);
                       },
                       "ClickBtn", false, "_p");
    // A new press clears the flag, so it swallows no more than the release of the press that was
    // held when the step opened.
    trigger->onPress.push_back([forHint] { *forHint = false; });
}

// Reports each threshold above the old total and up to the new one: going from 20 to 60 with steps
// at 20, 40 and 60 reports 40 and 60. An unchanged total reports nothing.
void TaskPopNew::TotalTrellumData(int oldTotal, int newTotal) {
    for (const TaskReward& r : ShipOutsideDB::shipOutside.dailyRewards)
        if (oldTotal < r.progress && r.progress <= newTotal) TrellumSDK::TrackDailyQuest(r.progress);
}

void TaskPopNew::ClaimQuest(int index, engine::Transform* from) {
    auto player = PlayerSession::Profile();
    if (!player || index < 0 || static_cast<size_t>(index) >= ShipOutsideDB::shipOutside.dailyTask.size()) return;
    engine::Ref<TaskPopNew> self(this);
    // Taken now, because by the time the reply comes the rows may have been filled in another
    // order.
    const engine::Vector3 at = from ? from->position() : transform().position();
    OutsiderIO::FinishQuestMsg(
        [self, at](std::shared_ptr<Daily> d) {
            auto p = PlayerSession::Profile();
            if (!d || !p) return;
            // Must be read before Store replaces the record, or the gain would come out as zero.
            const Daily old = Current();
            const int oldTotal = old.statistic ? old.statistic->total : 0;
            const int newTotal = d->statistic ? d->statistic->total : 0;
            if (self) self->TotalTrellumData(oldTotal, newTotal);
            Store(*p, *d);
            BattlePanelMarks::taskMarkRefresh = true;
            if (!self) return;
            if (newTotal > oldTotal) {
                engine::Transform* to = At(&self->transform(), "SpriteBg/Liveness/livenessValue");
                // A gain of 35 points is passed to the effect as 20; the total itself still rises
                // by 35.
                UIRevRes::ShowLivenessRev(std::min(newTotal - oldTotal, 20), at, to ? to->position() : at, 160, 0.8f,
                                          0.2f, &self->gameObject());
            }
            self->TaskUpdateChanging(false);
        },
        player->id, index);
}

void TaskPopNew::ClaimStep(bool weekly, int index, engine::Transform* from) {
    auto player = PlayerSession::Profile();
    const auto& table = weekly ? ShipOutsideDB::shipOutside.weeklyRewards : ShipOutsideDB::shipOutside.dailyRewards;
    // The index has to fit both the table and the 32-bit claim mask, since a step past the mask
    // could not be marked as claimed.
    if (!player || index < 0 || static_cast<size_t>(index) >= table.size() || static_cast<size_t>(index) >= MAX_STEPS) return;
    engine::Ref<TaskPopNew> self(this);
    const engine::Vector3 at = from ? from->position() : transform().position();
    auto done = [self, at](int gold, std::shared_ptr<Daily> d) {
        // The claimed step is the profile's even when the pop-up went meanwhile.
        if (!TakeReward(gold, d)) return;
        if (self) self->RewardUpdate(at);
        else MasterSeam::RefreshTopCurrency();
    };
    if (weekly) OutsiderIO::WeeklyRewardMsg(done, player->id, index);
    else OutsiderIO::DailyRewardMsg(done, player->id, index);
}

// Sets gold to the balance in the reply; it does not add to the old one. With no profile or no
// record, neither gold nor record is touched, so the two change together.
bool TaskPopNew::TakeReward(int gold, const std::shared_ptr<Daily>& d) {
    auto p = PlayerSession::Profile();
    if (!p || !d) return false;
    p->SetGold(gold);
    Store(*p, *d);
    BattlePanelMarks::taskMarkRefresh = true;
    return true;
}

void TaskPopNew::RewardUpdate(engine::Vector3 from) {
    MasterSeam::RollCurrencyFrom(true, from);
    // Forced, so the claimed step is redrawn without the one-second wait and loses its claim
    // binding.
    TaskUpdateChanging(true);
}

void TaskPopNew::BindRewardHint(engine::Transform* target, bool weekly, int points, int gold) {
    if (!target) return;
    // Steps are redrawn on each run, so the old listeners go first; otherwise the hint handlers
    // would pile up, some with outdated points and gold.
    Unbind(target);
    auto* e = widgets::EventTrigger::Get(&target->gameObject());
    engine::Ref<TaskPopNew> self(this);
    e->onPress.push_back([self, target, weekly, points, gold] {
        if (self) self->SwitchHintMsg(target, true, weekly, points, gold);
    });
    e->onRelease.push_back([self, target, weekly, points, gold] {
        if (self) self->SwitchHintMsg(target, false, weekly, points, gold);
    });
}

// Shows or hides the one hint bubble that the steps share. Hiding uses neither target nor texts,
// which is why DrawStep can pass 0 gold.
void TaskPopNew::SwitchHintMsg(engine::Transform* target, bool show, bool weekly, int points, int gold) {
    engine::Transform* hint = At(&transform(), "SpriteBg/HintPanel/ItemHint");
    if (!hint) return;
    if (!show) {
        hint->gameObject().SetActive(false);
        hintFor_.reset();
        return;
    }
    hintFor_ = engine::Ref<engine::Transform>(target);
    engine::Vector3 p = target->localPosition() + engine::Vector3{215, 94, 0};
    // The point goes from the target's parent space to the world and then into the hint's parent
    // space, because HintX limits and SetLocalPosition work in the latter.
    if (engine::Transform* parent = target->parent()) p = parent->TransformPoint(p);
    if (engine::Transform* hp = hint->parent()) p = hp->InverseTransformPoint(p);
    auto* sprite = hint->gameObject().GetComponent<widgets::Sprite>();
    const auto [x, mirrored] = HintX(p.x, sprite ? static_cast<float>(sprite->width) : 0.0f);
    p.x = x;
    if (p.y < -250) p.y += 20;
    hint->SetLocalPosition(p);
    if (engine::Transform* b = At(hint, "bg")) b->SetLocalEulerAngles({0, mirrored ? 180.0f : 0.0f, 0});
    Raw(hint, "HintMsg",
        Formatted(weekly ? "Weekly active reach [f1a83a]{0}[-] point can receive [f1a83a]{1}[-] gold coins."
                         : "Daily active reach [f1a83a]{0}[-] point can receive [f1a83a]{1}[-] gold coins.",
                  {std::to_string(points), std::to_string(gold)}));
    // Activated after it is placed and filled, so the text and position of the step shown before
    // do not appear.
    hint->gameObject().SetActive(true);
}

void TaskPopNew::Tick() {
    const Daily d = Current();
    const int64_t now = GameTime::getTime();
    engine::Transform* bg = At(&transform(), "SpriteBg");
    Raw(bg, "LabelTime", ShopPanelMarks::isLoading ? "" : OutsiderValue::TimeLeft(d.refreshTs - now, -1, false, false));
    if (engine::Transform* sec = At(bg, "SpriteClock/SpriteSec")) {
        engine::Vector3 e = sec->localEulerAngles();
        // A quarter turn per tick, so the hand goes round once in four ticks.
        sec->SetLocalEulerAngles({e.x, e.y, e.z - 90});
    }
    // At the day's end nothing is claimed until the reset has arrived.
    if (now >= lastRefreshTs && d.refreshTs == lastRefreshTs) dayOver = true;
    if (dayOver && gridTask)
        for (int i = 0; i < gridTask->transform().childCount(); ++i) Shown(gridTask->transform().GetChild(i), "GetBtn", false);
}

void TaskPopNew::FixedUpdate() {
    count += engine::Time::fixedDeltaTime();
    if (count >= 1) {
        // Subtracting keeps the remainder: a count of 1.02 goes on from 0.02, so the ticks do not
        // drift behind the clock.
        count -= 1;
        Tick();
    }
    const int64_t ts = Current().refreshTs;
    if (ts != lastRefreshTs) {
        // While the reset is awaited the lobby moves the passed end on by a few seconds at a time:
        // that is still the old day. The reset itself brings the next day's end, hours away.
        const int64_t now = GameTime::getTime();
        // Needs the old lastRefreshTs, so it comes before the assignment. With an old end of 1000
        // and now at 1002, a new end of 87400 is hours ahead and clears dayOver, while one a few
        // seconds ahead keeps it.
        dayOver = now >= lastRefreshTs && ts - now <= ShopPanelMarks::RESET_RETRY_SECONDS;
        lastRefreshTs = ts;
        // Comes after dayOver is settled, since the new run reads it to decide which claim buttons
        // to show.
        TaskUpdateChanging(true);
    }
}

void TaskPopNew::Close() { engine::Destroy(&gameObject()); }

// Gives back the camera that Show switched off, whether the pop-up was closed by a button or
// destroyed from outside.
void TaskPopNew::OnDestroy() { MasterSeam::SwitchCamera(true); }

void RegisterTaskPopNew(engine::ComponentRegistry& r) {
    if (!r.Has("TaskPopNew")) r.Add<TaskPopNew>("TaskPopNew");
}
