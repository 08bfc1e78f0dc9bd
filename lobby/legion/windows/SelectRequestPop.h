#pragma once
// The pick of the ship part a member asks the legion for: one row per
// offered ship the player has built (of the two lowest qualities), one
// button per part slot. A part the stock already covers for every level
// step left cannot be asked for.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"

class SelectRequestPop : public BasePop, public BackClickHandler {
public:
    using Choice = std::function<void(int ship, int part)>;
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopSelectRequest";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemRequest";

    // Shown only when no ship can ask: the pick says so rather than opening empty.
    static constexpr const char* NO_SHIP = "None of your ships can ask for parts yet.";

    engine::Ref<LocalizedLabel> labelTitle, labelEmpty;
    engine::Ref<engine::GameObject> gridShip, btnHide, btnClose;

    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("gridShip", gridShip); v("btnHide", btnHide); v("btnClose", btnClose);
        v("labelEmpty", labelEmpty);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "SelectRequestPop"; }

    void Show(Choice ac, MasterControlBase* root);
    void Dispose();
    // The back key closes the pick itself (its template carries the receiver), not the page under it.
    void BackClick() override { Dispose(); }
    // The choice of ship s, slot p: refused ("Reach limit") while the stock covers what is left.
    void Choose(int s, int p);
    // The parts a slot of ship s still needs for all its level steps left.
    static int PartsLeft(int s);

private:
    void Build();
    Choice choice_;
};
