#pragma once
// The shortage pop-up: too few diamonds sends the player to the shop's
// diamond section; too little gold offers to make it up with diamonds and
// then runs the buying screen's own action, which sends its request again.
#include <functional>
#include <string>

#include "engine/Registry.h"
#include "ui/XUIManage.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"

class NotEnoughPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* NOT_ENOUGH_GEM = "gem_icon";
    static constexpr const char* NOT_ENOUGH_GOLD = "gold";
    static constexpr int GEM = 3;  // CurrencyKind: diamonds; every other value is gold
    static constexpr int DIAMOND_SECTION = 3;

    engine::Ref<engine::GameObject> btnDisable, btnBg, btnClose, btnConfirm, btnGo;
    engine::Ref<widgets::Sprite> spriteIcon;
    engine::Ref<widgets::Table> tablePrice;
    engine::Ref<LocalizedLabel> labelTitle, labelInfo, labelConfirm;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnBg", btnBg); v("btnClose", btnClose); v("btnConfirm", btnConfirm);
        v("btnGo", btnGo); v("spriteIcon", spriteIcon); v("tablePrice", tablePrice); v("labelTitle", labelTitle);
        v("labelInfo", labelInfo); v("labelConfirm", labelConfirm);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }

    // `gem`: the diamond price of the missing gold; `ac`: the buying screen's action (gold only).
    void Show(MasterControlBase* mc, int which, int gem, std::function<void()> ac);
    void BackClick() override { Close(); }
    void Close();

    int which = GEM;
    int gem = 0;

    // Creates the pop-up under the root and shows it; null when the template cannot be made.
    static NotEnoughPop* Open(MasterControlBase* root, int which, int gem, std::function<void()> ac);

private:
    void GoToShop();
    void MakeUp();
    std::function<void()> action_;
};
