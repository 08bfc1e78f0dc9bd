#include "lobby/shop/RewardPop.h"

#include "core/StandInLog.h"

void RewardPop::Show(const BattleRewardShow& what, std::function<void()> close) {
    shown = Shown{what, Title(what.win)};
    closeAction = std::move(close);
    open = true;
    current = this;
    StandInLog::Get().Add("RewardPop::Show", shown.title + " gold " + std::to_string(shown.gold) + " chest " +
                                                 std::to_string(shown.chestQuality) + (shown.slotsFull ? " full" : ""));
}

void RewardPop::Close() {
    if (!open) return;
    open = false;
    auto action = std::move(closeAction);
    closeAction = nullptr;
    StandInLog::Get().Add("RewardPop::Close");
    if (action) action();
}
