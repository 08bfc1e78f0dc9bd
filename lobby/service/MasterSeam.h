#pragma once
// The lobby root as the features see it. Pages and pop-ups of the match,
// fleet, crew, shop, legion, mail and personal screens call the root's shared
// operations through these hooks, never by including the root or each other;
// the root (lobby/root) fills them when it is created and empties them when it
// goes. An empty hook does nothing and a query answers "none".
#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace engine { class GameObject; }
struct IAPRes;

struct MasterSeam {
    MasterSeam() = delete;
    using Action = std::function<void()>;

    // --- pages ---
    static inline std::function<void(int page)> showWhichPanel;
    static inline std::function<void(bool showScene)> switchCamera;
    static inline std::function<void(int ship)> setShowCurrentIndex;
    static inline Action showCurrentShip;
    static inline Action refreshNowPanelGemOrGold;
    static inline Action refreshTopCurrency;  // the top bar's gold and diamonds, without their count-up
    static inline std::function<void(int item)> forwardShopItem;
    static inline std::function<void(int item)> forwardCrewItem;
    static inline Action forwardLegionChallenge;
    static inline Action backClick;
    static inline Action disableMenus;
    static inline Action enableMenus;

    // --- the road into a battle ---
    static inline std::function<void(Action ac, bool isHost)> showSelctShipPop;
    static inline std::function<void(Action ac)> startMatch;
    static inline Action showMatchPop;

    // --- shared pop-ups ---
    // Opens the chest-opening pop-up under parent and returns it (null when no root).
    static inline std::function<engine::GameObject*(engine::GameObject* parent, int quality, int origin, int arena,
                                                    int cost, bool isMvp, const std::string& holiday)>
        openChestEffect;
    static inline std::function<void(int which, int gem, Action ac)> showNotEnoughMark;

    // --- counters, purchases, rooms ---
    static inline std::function<int(const std::string& type)> getTaskTotal;
    static inline std::function<void(const IAPRes&)> refresh;
    static inline Action checkFailOrder;
    static inline Action sendCheckOut;
    static inline Action sendRoomCheckIn;
    static inline Action forwardRoomToBattle;
    static inline Action checkChallengeListRefresh;
    static inline Action updateLegionLeagueData;
    // The next legion online count the push orders queued (none: nothing new).
    static inline std::function<std::optional<std::string>()> takeOnlineCount;

    // The calls.
    static void ShowWhichPanel(int page) { Call(showWhichPanel, page); }
    static void SwitchCamera(bool showScene) { Call(switchCamera, showScene); }
    static void SetShowCurrentIndex(int ship) { Call(setShowCurrentIndex, ship); }
    static void ShowCurrentShip() { Call(showCurrentShip); }
    static void RefreshNowPanelGemOrGold() { Call(refreshNowPanelGemOrGold); }
    static void RefreshTopCurrency() { Call(refreshTopCurrency); }
    static void ForwardShopItem(int item) { Call(forwardShopItem, item); }
    static void ForwardCrewItem(int item) { Call(forwardCrewItem, item); }
    static void ForwardLegionChallenge() { Call(forwardLegionChallenge); }
    static void BackClick() { Call(backClick); }
    static void DisableMenus() { Call(disableMenus); }
    static void EnableMenus() { Call(enableMenus); }
    static void ShowSelctShipPop(Action ac, bool isHost) { Call(showSelctShipPop, std::move(ac), isHost); }
    static void StartMatch(Action ac) { Call(startMatch, std::move(ac)); }
    static void ShowMatchPop() { Call(showMatchPop); }
    static engine::GameObject* OpenChestEffect(engine::GameObject* parent, int quality, int origin, int arena, int cost,
                                               bool isMvp, const std::string& holiday) {
        return openChestEffect ? openChestEffect(parent, quality, origin, arena, cost, isMvp, holiday) : nullptr;
    }
    static void ShowNotEnoughMark(int which, int gem, Action ac) { Call(showNotEnoughMark, which, gem, std::move(ac)); }
    static int GetTaskTotal(const std::string& type) { return getTaskTotal ? getTaskTotal(type) : 0; }
    static void Refresh(const IAPRes& r) { Call(refresh, r); }
    static void CheckFailOrder() { Call(checkFailOrder); }
    static void SendCheckOut() { Call(sendCheckOut); }
    static void SendRoomCheckIn() { Call(sendRoomCheckIn); }
    static void ForwardRoomToBattle() { Call(forwardRoomToBattle); }
    static void CheckChallengeListRefresh() { Call(checkChallengeListRefresh); }
    static void UpdateLegionLeagueData() { Call(updateLegionLeagueData); }

    // Every hook back to empty (the root is gone; tests).
    static void Clear() {
        showWhichPanel = nullptr;
        switchCamera = nullptr;
        setShowCurrentIndex = nullptr;
        showCurrentShip = nullptr;
        refreshNowPanelGemOrGold = nullptr;
        refreshTopCurrency = nullptr;
        forwardShopItem = nullptr;
        forwardCrewItem = nullptr;
        forwardLegionChallenge = nullptr;
        backClick = nullptr;
        disableMenus = nullptr;
        enableMenus = nullptr;
        showSelctShipPop = nullptr;
        startMatch = nullptr;
        showMatchPop = nullptr;
        openChestEffect = nullptr;
        showNotEnoughMark = nullptr;
        getTaskTotal = nullptr;
        refresh = nullptr;
        checkFailOrder = nullptr;
        sendCheckOut = nullptr;
        sendRoomCheckIn = nullptr;
        forwardRoomToBattle = nullptr;
        checkChallengeListRefresh = nullptr;
        updateLegionLeagueData = nullptr;
        takeOnlineCount = nullptr;
    }

private:
    template <class F, class... A>
    static void Call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }
};
