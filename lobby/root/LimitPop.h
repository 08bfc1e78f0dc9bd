#pragma once
// The chest-slot gate: every slot holds a chest, so the battle's chest (or
// every reward) would be lost. Offers the chest best opened now, or the
// match anyway. Opened by the lobby root before the match pop-up.
#include <cstdint>
#include <functional>
#include <vector>

#include "session/BattleResultApply.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/All.h"

class MasterControl;
class Player;
class LocalizedLabel;
struct OpenChestRes;

class LimitPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopLimit";

    engine::Ref<widgets::EventTrigger> btnDisable, btnClose, btnConfirm, btnOpen;
    engine::Ref<engine::GameObject> spriteChest;
    engine::Ref<widgets::Label> labelTitle, labelInfo;
    int c_index = 0;
    int costGem = 0;
    std::function<void()> callback;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnConfirm", btnConfirm); v("btnOpen", btnOpen);
        v("spriteChest", spriteChest); v("labelTitle", labelTitle); v("labelInfo", labelInfo);
    }
    void Deserialize(const engine::Fields& f) override;

    void Show(MasterControl* mc, bool onlyChest, std::function<void()> ac);
    void BackClick() override { Close(); }
    void Open(const OpenChestRes& res);
    // The opened chest's reply into the profile, with the guide's first opening.
    static void TakeOpened(Player& p, const OpenChestRes& res);

    // The slot to offer at server time now: the first finished chest, else the
    // first of the lowest quality whose timer has not started, else slot 0.
    static int GetLowerChest(const std::vector<ResultChest>& chests, int64_t now);
    // Diamonds for the time a chest has left at now (its whole time when its
    // timer has not started); unitPrice 0 or less counts 600 s a diamond.
    static int ChestPrice(const ResultChest& chest, int unitPrice, int64_t now);

private:
    MasterControl* mc = nullptr;
    int shownPrice = -1;
    ResultChest Offered() const;
    void RefreshChestPrice();
    void PressOpen();
    void ShowBalances();
    void Close();
};
