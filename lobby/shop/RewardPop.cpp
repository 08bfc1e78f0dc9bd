#include "lobby/shop/RewardPop.h"

#include "core/StandInLog.h"

void RewardPop::Show(int win, bool hasNext, int score, int crystal, int gold, bool slotsFull, int chestQuality,
                     int chestArena, int playerArena, bool mvp, const std::string& festival, bool showBg,
                     std::function<void()> close) {
    shown = Shown{win,        hasNext,     score, crystal,  gold,   slotsFull,  chestQuality,
                  chestArena, playerArena, mvp,   festival, showBg, Title(win)};
    closeAction = std::move(close);
    open = true;
    current = this;
    StandInLog::Get().Add("RewardPop::Show", shown.title + " gold " + std::to_string(gold) + " chest " +
                                                 std::to_string(chestQuality) + (slotsFull ? " full" : ""));
}

void RewardPop::Close() {
    if (!open) return;
    open = false;
    auto action = std::move(closeAction);
    closeAction = nullptr;
    StandInLog::Get().Add("RewardPop::Close");
    if (action) action();
}
