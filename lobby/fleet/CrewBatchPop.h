#pragma once
// Mass dismissal: one row per crew level; a chosen row dismisses the free
// copies (those no deck uses) of its level's crew, or of the ones picked in
// its details, in one "destroyCrew" that sends the decks unchanged.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class CrewBatchPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopCrewBatch";
    static constexpr const char* DETAIL_TEMPLATE = "OutsiderPrefab/PopCrewSaleDetail";
    static constexpr const char* LEVEL_ICON_PREFIX = "sell_sailor_lv";
    engine::Ref<engine::GameObject> labelTitle, labelDesc, btnDisable, btnClose, gridLevel, btnBatchSale;
    // Per level row: none (not chosen) or the chosen keys, aligned with the level's free crew ("" unchosen).
    std::vector<std::optional<std::vector<std::string>>> allLevelKeys;
    std::function<void()> callback;
    engine::Vector3 m_endPos{};

    std::string GetChildPoolName() override { return "CrewBatchPop"; }
    void Deserialize(const engine::Fields& f) override;
    void BackClick() override { Close(); }
    void Show(MasterControlBase* mc, std::function<void()> cb, engine::Vector3 endPos);
    void Close();
    void ToggleRow(int level);
    void RefreshQuantity(int level);
    // Every row unchosen and counted again from the profile's free crews.
    void ClearRows();
    void RefreshPrice();
    void BatchSale();
    // Crew key to free copies over the chosen rows.
    std::vector<std::pair<std::string, int>> Chosen() const;
    engine::Transform* Row(int level) const;

private:
    void OpenDetail(int level);
    void Send();
};

// The crews of one level a mass dismissal row takes, each chosen or not.
class CrewSaleDetailPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* ITEM_TEMPLATE = "OutsiderPrefab/ItemSelectArchives";
    engine::Ref<engine::GameObject> labelTitle, btnDisable, btnClose, gridSelect, btnConfirm, btnCancel;
    std::vector<std::string> levelKeys;
    std::vector<std::string> selectKeys;  // the row's list as it opened
    std::vector<bool> selectStatus;
    int crewLevel = 0;
    std::function<void(int)> callback;
    engine::Ref<CrewBatchPop> owner;  // holds the row list edited here

    std::string GetChildPoolName() override { return "CrewSaleDetailPop"; }
    void Deserialize(const engine::Fields& f) override;
    void BackClick() override { Close(); }
    void Show(MasterControlBase* mc, CrewBatchPop* batch, int level, std::function<void(int)> cb);
    void Toggle(int i);
    void Confirm();
    void Close();

private:
    engine::Routine ResetScrollLater();
};
