#pragma once
// Tab 2 of the crew menu: four recruit offers bought with one "buyCrew" each
// (gold or diamonds; offer 2 also free once the daily timer has run out, with
// a countdown until then), the guarantee counters, and the reveal of the
// recruited crews.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class CrewGainModules : public BasePop, public BackClickHandler {
public:
    static constexpr engine::Color FREE_COLOR = widgets::Rgba(190, 214, 46, 255);
    static constexpr int freeIndex = 2;
    static constexpr const char* REWARD_TEMPLATE = "OutsiderPrefab/PopCrewReward";

    engine::Ref<engine::GameObject> gridOpen, GoldNum;
    int crewIdx = 0;
    bool isGuideShow = false;

    std::string GetChildPoolName() override { return "CrewGainModules"; }
    void Deserialize(const engine::Fields& f) override;
    void BackClick() override;

    void Show(MasterControlBase* mc);
    void InitUI() { InitGridOpen(); }
    void InitGridOpen();
    void RefreshGainDesc(int gainIndex);
    // The offer's buy button (on release, with its sound and pressed sprite).
    void BindBtnBuyEvent(engine::GameObject* button, int gainIndex, int price, int currency);
    void RefreshFreeGain();
    void RefreshGold();
    static bool CheckHasFree();
    void Press(int gainIndex, int price, int currency);
    void CallbackBuy();
    engine::Transform* Offer(int i) const;
    // The offer's price and currency (4 gold when it has a gold price, else 3 diamonds).
    static int GetGemOrGoldPrice(int gainIndex);
    static int GetGemOrGoldType(int gainIndex);

private:
    engine::Routine FreeCrewCountdown();
    engine::Routine ShowGainGuide();
    engine::RoutineHandle countdown_;
};

class CrewRewardPop : public BasePop, public BackClickHandler {
public:
    engine::Ref<engine::GameObject> labelTitle, animationCrewGain, spriteBg, gridReward, btnConfirm;
    std::vector<std::string> crewKeys;

    std::string GetChildPoolName() override { return "CrewRewardPop"; }
    void Deserialize(const engine::Fields& f) override;
    void Show(MasterControlBase* mc, const std::vector<std::string>& keys);
    void InitUI();
    void Close();
    void BackClick() override { Close(); }

private:
    engine::Routine PlayReward();
};
