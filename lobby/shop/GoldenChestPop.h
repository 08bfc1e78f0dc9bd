#pragma once
// The battle page's pop-up for a chest slot that is not ready: what the chest
// holds and its odds, and one action by the slot's state: start its timer
// (unlock), open it at once for the full price while another unlocks (lock),
// or open it for what the time left costs (wait, with a live countdown).
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/BattleResultApply.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct OpenChestRes;

class GoldenChestPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopGoldenChest";
    static constexpr int GEM = 3;  // CurrencyKind
    using OpenAction = std::function<void(std::shared_ptr<OpenChestRes>)>;

    engine::Ref<engine::GameObject> btnDisable, btnClose, itemUnlock, itemLock, itemWait;
    int w_index = 0, w_quality = 0, w_price = 0;
    OpenAction open;
    std::function<void()> show, callback;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("itemUnlock", itemUnlock); v("itemLock", itemLock);
        v("itemWait", itemWait);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() override { return "GoldenChestPop"; }

    void ShowUnlock(MasterControlBase* mc, int quality, int index, std::function<void()> g_show, std::function<void()> ac);
    void ShowLock(MasterControlBase* mc, int quality, int index, OpenAction c_open, std::function<void()> ac);
    void ShowWait(MasterControlBase* mc, int index, const ResultChest& chest, std::function<void()> g_show,
                  OpenAction c_open, std::function<void()> ac);
    // The other chest finished unlocking: this slot may start its own.
    void ChangeLockToUnlock();
    void BackClick() override { Dismiss(); }

    // Made under parent; null when the template cannot be made.
    static GoldenChestPop* Create(engine::Transform* parent);

private:
    bool unlocking_ = false;
    void Begin(MasterControlBase* mc, int index, engine::GameObject* shown);
    void FillCommon();
    void BindUnlock(engine::Transform* button);
    void StartUnlock();
    void OpenNow(int price);
    void Dismiss();
    void Close();
    void ShowPrice(engine::Transform* item, int price, int& lastShown);
    ResultChest Chest() const;
    engine::Routine LockPrice();
    engine::Routine WaitCountDown(ResultChest chest);
    engine::RoutineHandle timer_;
    int lastPrice_ = -1;
    int waitPrice_ = 0;
};

// A chest pop-up of its own that nothing opens yet.
class GetChestPop : public BasePop {};

void RegisterGoldenChestPop(engine::ComponentRegistry& r);
