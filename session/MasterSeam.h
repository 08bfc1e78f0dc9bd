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
#include <vector>

#include "engine/Math.h"

namespace engine { class GameObject; class Transform; }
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
    static inline Action refreshTopDust;      // the top bar's crew dust, without its count-up
    static inline Action refreshTopGem;       // the top bar's diamonds alone, without their count-up
    // The top bar rolls its crew dust up to the profile's, the dust flying from `from` to `to` (world positions).
    static inline std::function<void(engine::Vector3 from, engine::Vector3 to)> rollDust;
    // The top bar rolls the captain's level and exp up to the profile's, flying
    // from the first point given (none: the world origin).
    static inline std::function<void(const std::vector<engine::Vector3>* from)> refreshCrewExp;
    static inline std::function<void(int item)> forwardShopItem;
    static inline std::function<void(int tab)> refreshTip;  // a bottom tab's red mark
    // Where the next diamond fly-in of a store purchase starts (world positions).
    static inline std::function<void(const std::vector<engine::Vector3>&)> setGemPos;
    // The top bar rolls its gold (or diamonds) up to the profile's, the coins flying from `from`.
    static inline std::function<void(bool gold, engine::Vector3 from)> rollCurrencyFrom;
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
    // The part packs of a ship (the shop's pop-up); `done` runs when it closes.
    static inline std::function<void(int ship, Action done)> showShipPack;
    // The lobby's yes-or-close question (title key, text, the confirm action).
    static inline std::function<void(const std::string&, const std::string&, Action)> showConfirm;

    // --- counters, purchases, rooms ---
    static inline std::function<int(const std::string& type)> getTaskTotal;
    static inline std::function<void(const IAPRes&)> refresh;
    static inline Action checkFailOrder;
    static inline Action sendCheckOut;
    static inline Action sendRoomCheckIn;
    static inline Action forwardRoomToBattle;
    static inline Action checkChallengeListRefresh;
    static inline Action updateLegionLeagueData;
    static inline Action refreshTopClan;  // the top bar's legion display
    static inline std::function<void(int score, int arena)> refreshArenaByLeague;  // the top bar after a season
    static inline std::function<void(int page)> forwardMenu;  // the bottom bar's page switch
    // The lobby's region / language pick-one list under a parent: the answer
    // gets the chosen key and its display name (nothing when closed without one).
    using RegionAnswer = std::function<void(const std::string& key, const std::string& name)>;
    static inline std::function<void(engine::GameObject* parent, RegionAnswer answer, const std::string& type,
                                     const std::string& select)>
        openRegionChoice;
    // The next legion online count the push orders queued (none: nothing new).
    static inline std::function<std::optional<std::string>()> takeOnlineCount;
    // Where the root shows its warning tips (the pages' warning label), null without a root.
    static inline std::function<engine::Transform*()> messageArea;

    // The calls.
    static void ShowWhichPanel(int page) { Call(showWhichPanel, page); }
    static void SwitchCamera(bool showScene) { Call(switchCamera, showScene); }
    static void SetShowCurrentIndex(int ship) { Call(setShowCurrentIndex, ship); }
    static void ShowCurrentShip() { Call(showCurrentShip); }
    static void RefreshNowPanelGemOrGold() { Call(refreshNowPanelGemOrGold); }
    static void RefreshTopCurrency() { Call(refreshTopCurrency); }
    static void RefreshTopDust() { Call(refreshTopDust); }
    static void RefreshTopGem() { Call(refreshTopGem); }
    static void RollDust(engine::Vector3 from, engine::Vector3 to) { Call(rollDust, from, to); }
    static void RefreshCrewExp(const std::vector<engine::Vector3>* from) { Call(refreshCrewExp, from); }
    static void ForwardShopItem(int item) { Call(forwardShopItem, item); }
    static void RefreshTip(int tab) { Call(refreshTip, tab); }
    static void SetGemPos(const std::vector<engine::Vector3>& at) { Call(setGemPos, at); }
    static void RollCurrencyFrom(bool gold, engine::Vector3 from) { Call(rollCurrencyFrom, gold, from); }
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
    // False when nothing fills the hook.
    static bool ShowShipPack(int ship, Action done) {
        if (!showShipPack) return false;
        showShipPack(ship, std::move(done));
        return true;
    }
    static int GetTaskTotal(const std::string& type) { return getTaskTotal ? getTaskTotal(type) : 0; }
    static void Refresh(const IAPRes& r) { Call(refresh, r); }
    static void CheckFailOrder() { Call(checkFailOrder); }
    static void SendCheckOut() { Call(sendCheckOut); }
    static void SendRoomCheckIn() { Call(sendRoomCheckIn); }
    static void ForwardRoomToBattle() { Call(forwardRoomToBattle); }
    static void CheckChallengeListRefresh() { Call(checkChallengeListRefresh); }
    static void ShowConfirm(const std::string& title, const std::string& text, Action ac) {
        Call(showConfirm, title, text, std::move(ac));
    }
    static void UpdateLegionLeagueData() { Call(updateLegionLeagueData); }
    static void RefreshTopClan() { Call(refreshTopClan); }
    static void RefreshArenaByLeague(int score, int arena) { Call(refreshArenaByLeague, score, arena); }
    static void ForwardMenu(int page) { Call(forwardMenu, page); }
    static void OpenRegionChoice(engine::GameObject* parent, RegionAnswer answer, const std::string& type,
                                 const std::string& select) {
        Call(openRegionChoice, parent, std::move(answer), type, select);
    }

    // Every hook back to empty (the root is gone; tests).
    static void Clear() {
        messageArea = nullptr;
        showWhichPanel = nullptr;
        switchCamera = nullptr;
        setShowCurrentIndex = nullptr;
        showCurrentShip = nullptr;
        refreshNowPanelGemOrGold = nullptr;
        refreshTopCurrency = nullptr;
        refreshTopDust = nullptr;
        refreshTopGem = nullptr;
        rollDust = nullptr;
        refreshCrewExp = nullptr;
        forwardShopItem = nullptr;
        refreshTip = nullptr;
        setGemPos = nullptr;
        rollCurrencyFrom = nullptr;
        forwardCrewItem = nullptr;
        showShipPack = nullptr;
        forwardLegionChallenge = nullptr;
        backClick = nullptr;
        disableMenus = nullptr;
        enableMenus = nullptr;
        showSelctShipPop = nullptr;
        startMatch = nullptr;
        showMatchPop = nullptr;
        openChestEffect = nullptr;
        showNotEnoughMark = nullptr;
        showConfirm = nullptr;
        getTaskTotal = nullptr;
        refresh = nullptr;
        checkFailOrder = nullptr;
        sendCheckOut = nullptr;
        sendRoomCheckIn = nullptr;
        forwardRoomToBattle = nullptr;
        checkChallengeListRefresh = nullptr;
        updateLegionLeagueData = nullptr;
        openRegionChoice = nullptr;
        refreshTopClan = nullptr;
        refreshArenaByLeague = nullptr;
        forwardMenu = nullptr;
        takeOnlineCount = nullptr;
    }

private:
    template <class F, class... A>
    static void Call(const F& f, A&&... a) {
        if (f) f(std::forward<A>(a)...);
    }
};
