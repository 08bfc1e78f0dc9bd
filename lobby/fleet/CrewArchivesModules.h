#pragma once
// Tab 1 of the crew menu: a card for every crew member of the crew table
// (portrait, level, name, bonuses, copies owned), filters by level and kind,
// the recruit and dismissal pop-up of a tapped card, and mass dismissal.
#include <array>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class Player;
struct CrewDealRes;

class CrewArchivesModules : public BasePop, public BackClickHandler {
public:
    static constexpr int WHOLE_LEVEL = 0, WHOLE_TYPE = 0;
    static inline const std::array<std::string, 3> CREW_BG{"crew_bg_gray", "crew_bg_blue", "crew_bg_violet"};
    static constexpr const char* CARD_TEMPLATE = "OutsiderPrefab/ItemSingleArchives";
    static constexpr const char* DEAL_TEMPLATE = "OutsiderPrefab/PopCrewDeal";
    static constexpr const char* BATCH_TEMPLATE = "OutsiderPrefab/PopCrewBatch";

    engine::Ref<engine::GameObject> gridArchives, tableFilter, btnBatchSale, GoldNum, logoIcon;
    int selectLevel = WHOLE_LEVEL, selectType = WHOLE_TYPE;

    std::string GetChildPoolName() override { return "CrewArchivesModules"; }
    void Deserialize(const engine::Fields& f) override;
    void BackClick() override;

    void Show(MasterControlBase* mc);
    void RefreshGridArchives();
    void SetSelectLevel(int levelIndex);
    void SetSelectType(int typeIndex);

private:
    void InitFilters();
    void InitCards();
    void OpenDeal(const std::string& key);
    void ApplyFilter(const char* gridName, int selected);
    engine::Routine RefreshGoldLater(float seconds);
    engine::Vector3 EndPos() const;
};

// The "Management Crew" pop-up of one crew member: recruit one more copy for
// dust, or dismiss one, each behind the confirm pop-up.
class CrewDealPop : public BasePop, public BackClickHandler {
public:
    static constexpr int CREW_LIMIT = 10;
    engine::Ref<engine::GameObject> labelTitle, labelName, labelObtained, spriteIcon, m_itemBg, gridValue, btnBuy,
        btnSell, btnClose, btnDisable, animationBuy, animationSell;
    std::string crewKey;
    std::function<void()> callback;
    engine::Vector3 m_endPos{};

    std::string GetChildPoolName() override { return "CrewDealPop"; }
    void Deserialize(const engine::Fields& f) override;
    void OnDestroy() override;
    void BackClick() override { Close(); }

    void Show(MasterControlBase* mc, const std::string& key, std::function<void()> cb, engine::Vector3 endPos);
    void Close();
    void Recruit();
    void Dismiss();
    // The decks that hold the key in as many seats as the player owns copies.
    std::vector<int> AffectedDecks() const;

private:
    void Fill();
    void RefreshSell();
    void SendCreate();
    void SendDestroy(std::vector<int> affected);
    static void TakeRefusedDeal(Player& pl, const CrewDealRes& r, const engine::Ref<CrewDealPop>& self,
                                const std::function<void()>& cb);
    engine::Routine PlayBuy();
    engine::Routine PlaySell();
    bool closed_ = false;
};
