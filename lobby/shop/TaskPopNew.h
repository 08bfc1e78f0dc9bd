#pragma once
// The daily quests: the day's quests with their counters and claims, the
// day's quest points on a bar of reward steps, and the week's points on a
// second row of steps. The server keeps the counters; a claim replaces the
// player's daily record with the reply.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/LobbyRecords.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/Grid.h"

struct Daily;

class TaskPopNew : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopTaskNew";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemTaskNew";
    // Step masks are 32-bit: no step from 32 on can be claimed.
    static constexpr size_t MAX_STEPS = 32;

    engine::Ref<engine::GameObject> btnDisable, btnClose;
    engine::Ref<LocalizedLabel> labelTitle;
    engine::Ref<widgets::Grid> gridTask;

    int curTotal = 0;
    int toTotal = 0;
    int64_t lastRefreshTs = 0;
    // The day shown has ended and its reset has not arrived: its quests can no longer be claimed.
    bool dayOver = false;
    float count = 0;
    bool isChanging = false;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("labelTitle", labelTitle); v("gridTask", gridTask);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() override { return "TaskPopNew"; }

    void Show(MasterControlBase* mc);
    void BackClick() override { Close(); }
    void Close();
    void FixedUpdate() override;
    void OnDestroy() override;

    static TaskPopNew* Open(engine::Transform* parent, MasterControlBase* mc);

    // 2 claimable, 1 in progress, 0 claimed.
    struct DailyTaskStatus {
        int index = 0, status = 0, total = 0;
        DailyTask task;
    };
    // The day's quests in display order: claimable, in progress, claimed,
    // each group by quest index. `counter` gives a column's counter.
    static std::vector<DailyTaskStatus> Ordered(const std::vector<DailyTask>& quests, const std::vector<int>& finish,
                                                const std::function<int(const std::string&)>& counter);
    // Claimed, below its threshold, or reached and open.
    enum class StepLook { Claimed, Below, Open };
    static StepLook LookOf(uint32_t claimedMask, size_t i, int shown, int threshold);
    // The hint bubble's x in its parent's space and whether its background is mirrored.
    static std::pair<float, bool> HintX(float x, float bubbleWidth);
    // The week's points: the earlier days' and today's, held within an int
    // (the server's counters may sit at the top of their range).
    static int WeekTotal(int earlierDays, int today);

private:
    void TaskUpdateChanging(bool isForce);
    engine::Routine Changing(bool isForce);
    void DrawSteps(bool isForce, bool isRefreshOnce, uint32_t& dailyRewHandle, uint32_t& weeklyRewHandle);
    void DrawStep(bool weekly, size_t i, engine::Transform* step, engine::Transform* target, const TaskReward& r,
                  uint32_t bits, int shown, int arena, uint32_t& handle);
    void ClaimQuest(int index, engine::Transform* from);
    void ClaimStep(bool weekly, int index, engine::Transform* from);
    // A step's reply into the profile (false: nothing to take); then, while the
    // pop-up stands, its gold flies from the step and the steps are drawn again.
    static bool TakeReward(int gold, const std::shared_ptr<Daily>& d);
    void RewardUpdate(engine::Vector3 from);
    void BindRewardHint(engine::Transform* target, bool weekly, int points, int gold);
    void SwitchHintMsg(engine::Transform* target, bool show, bool weekly, int points, int gold);
    void Tick();
    void TotalTrellumData(int oldTotal, int newTotal);

    engine::RoutineHandle taskChanging;
    engine::Ref<engine::Transform> hintFor_;  // the step whose hint is up
};

void RegisterTaskPopNew(engine::ComponentRegistry& r);
