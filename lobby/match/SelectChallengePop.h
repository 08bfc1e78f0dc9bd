#pragma once
// The legions that accepted a challenge of the player's legion: from here a
// challenge room is created against one of them, or, with the rank to manage
// the legion, one is taken off the list. Opening it clears the red mark.
#include <functional>
#include <string>
#include <vector>

#include "session/records/SubRecords.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class SelectChallengePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopSelectChallenge";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemChallengeLegion";
    static constexpr int WRAP_ITEM_NUM = 10;

    engine::Ref<engine::GameObject> labelTitle, labelEmpty, itemLoading, grid, btnClose, btnHide;
    std::vector<ClanInfo> challengeLegions;
    std::string selectLegionId, selectLegionName;
    std::function<void()> createRoomCallback;

    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("labelEmpty", labelEmpty); v("itemLoading", itemLoading); v("grid", grid);
        v("btnClose", btnClose); v("btnHide", btnHide);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "SelectChallengePop"; }

    void Show(MasterControlBase* mc, std::function<void()> onCreated);
    void BackClick() override { Close(); }

    static SelectChallengePop* Open(engine::GameObject* parent);

private:
    void Fill();
    void FillItem(engine::GameObject* item, const ClanInfo& c);
    void BindItem(engine::GameObject* item, int row);
    // The legion an item object shows now; none when hidden.
    const ClanInfo* ShownBy(int row) const;
    void Removed(const std::string& id);
    void StoreSeen();
    void Close();
};
