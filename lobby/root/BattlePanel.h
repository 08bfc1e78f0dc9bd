#pragma once
// Page 4 of the lobby, where it normally opens: the battle-chest slots with
// their unlock timers, diamond prices and actions; the quest, achievement,
// sign-in and battle record shortcuts with their badges (players past
// training); the "Training Progress" banner (players in training). The first
// page made after each load of the lobby scene also runs the lobby entry
// pop-up queue (BattlePanelQueue.cpp).
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "lobby/root/LobbyPage.h"
#include "session/LobbyMarks.h"
#include "ui/LocalizedLabel.h"

struct OpenChestRes;
struct ResultChest;

class BattlePanel : public LobbyPage, public BackClickHandler {
public:
    static constexpr const char* CHEST_UNLOCK = "battle_chest_unlock";
    static constexpr const char* CHEST_LOCKED = "battle_chest_locked";
    static constexpr const char* CHEST_WAIT = "battle_chest_wait";
    static constexpr const char* CHEST_OPEN = "battle_chest_open";
    static constexpr const char* CHEST_ITEM = "OutsiderPrefab/ItemGoldenChest";
    static constexpr const char* CHEST_POP = "OutsiderPrefab/PopGoldenChest";

    // Set by the root at each load of the lobby scene: the next page runs the entry queue.
    static inline bool isFirstLoad = false;
    static inline bool isGuideShow = false;
    static inline bool& isLogin = BattlePanelMarks::isLogin;
    static inline bool& nameGuide = BattlePanelMarks::nameGuide;
    static inline bool& loginTP = BattlePanelMarks::loginTP;
    static inline bool& warnBinding = BattlePanelMarks::warnBinding;
    static inline bool& hasFestival = BattlePanelMarks::hasFestival;
    static inline bool& hasLevelTips = BattlePanelMarks::hasLevelTips;
    static inline bool& recieveOrReview = BattlePanelMarks::recieveOrReview;
    static inline bool& showSign = BattlePanelMarks::showSign;
    static inline bool& achMarkRefresh = BattlePanelMarks::achMarkRefresh;
    static inline bool& signMarkRefresh = BattlePanelMarks::signMarkRefresh;
    static inline bool& taskMarkRefresh = BattlePanelMarks::taskMarkRefresh;
    static inline bool& continueShowRecord = BattlePanelMarks::continueShowRecord;
    static inline int& GCAnimationIndex = BattlePanelMarks::GCAnimationIndex;
    static inline int& costGem = BattlePanelMarks::costGem;

    engine::Ref<engine::GameObject> itemTweenLT, itemTweenRT, itemTweenLB, itemCrown, itemAch, itemSign, itemRecord,
        tableGet;
    engine::Ref<LocalizedLabel> m_MissionNumber;
    engine::Ref<engine::GameObject> nowChest, lockPop;
    int c_index = 0;
    bool isGCCD = false;
    std::string nowGuide;
    int nowGuideIndex = -1;
    std::vector<engine::Vector3> v_begin{{-520, 0, 0}, {330, 0, 0}};
    std::vector<engine::Vector3> v_end{{0, 0, 0}, {0, 0, 0}};

    std::string GetChildPoolName() override { return "BattlePanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Init(MasterControl* mc) override;
    void HideSelf() override;
    void ShowCountDown() override;
    void RefreshGoldOrGemStatus() override { RefreshGridLeftBottom(); }
    void OnDestroy() override;
    void BackClick() override {}

    void RefreshGridLeftBottom();
    void ShowGuide();
    void HideGuide();
    void Open(const std::shared_ptr<OpenChestRes>& r);
    void RefreshGetChest(int g_index);
    void ShowBattleRecord();
    void Cancel();
    void SetChestQuality(int s_index) { c_index = s_index; }

    // The state sprite a chest of the list shows now.
    static std::string ChestState(const ResultChest& c, bool anotherUnlocking);
    // The quest badge's count.
    int QuestBadge() const;
    // An entry pop-up flag still set when its pop-up has gone; cleared, logged (tests).
    static inline int staleBusyFlags = 0;

private:
    engine::Routine Entry();
    engine::Routine EntryQueue();
    engine::Routine WaitBusy(bool* flag, engine::Ref<engine::GameObject> pop);
    // Holds a due pop-up back while the lobby waits behind its loading mask.
    engine::Routine WaitAnswers();
    engine::Routine WaitBusy2(bool* a, engine::Ref<engine::GameObject> popA, bool* b, engine::Ref<engine::GameObject> popB);
    engine::Routine GoldenChestCountdown(int slot);
    engine::Routine PlayGetChest(int g);
    template <class Pop>
    engine::GameObject* OpenSmallPop(bool* flag);
    void ShowTrainingBanner();
    void SlideIn();
    void BuildChestItem(int slot);
    void TapChest(int slot);
    // A ready chest opens at once, at no diamond cost.
    void BtnChestOpenEvent(int slot);
    void RefreshAchBadge();
    void RefreshSignBadge();
    void RefreshTaskBadge();
    void SendGuide();
    engine::Transform* Slot(int i) const;
    engine::RoutineHandle countdown_, getChest_;
    // The slot the won chest is flying to: rebuilds keep it empty until it lands.
    int landing_ = -1;
};
