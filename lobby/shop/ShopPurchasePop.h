#pragma once
// The one confirmation pop-up for what the shop sells for gold or diamonds:
// a part (of the day, or a ship's part pack), a chest with its contents and
// odds, or a gold pack. It checks the balance (the shortage pop-up when it is
// short), sends the purchase, merges the reply and calls its opener's
// completion.
#include <functional>
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "session/LobbyMarks.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct BuyModuleRes;
struct BuyChestRes;

class ShopPurchasePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopShopPurchase";
    static constexpr int GEM = 3, GOLD = 4;  // CurrencyKind

    // Legion members' donated parts arrived (raised by the top bar): an open
    // part layout redraws its progress. The one shared flag, under its own name.
    static inline bool& toRefresh = ShopPurchasePopMarks::toRefresh;

    engine::Ref<engine::GameObject> btnDisable, btnClose, itemBuyProp, itemBuyChest, itemBuyGold;
    int c_quality = 0, c_price = 0;
    int w_s_index = 0, w_p_index = 0, w_left = 0;
    std::function<void()> callback;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("itemBuyProp", itemBuyProp);
        v("itemBuyChest", itemBuyChest); v("itemBuyGold", itemBuyGold);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() { return "ShopPurchasePop"; }

    void ShowItemProp(MasterControlBase* mc, int s_index, int p_index, int count, int price, std::function<void()> ac,
                      int index);
    void ShowItemChest(MasterControlBase* mc, const std::string& shopChestKey, int l_index, int p_price, int type,
                       std::function<void()> ac);
    void ShowItemGold(MasterControlBase* mc, int l_index, engine::Vector3 pos, std::function<void()> ac);
    void BackClick() override { Close(); }
    void Close();
    void Update() override;

    // Made under the root; null when the template cannot be made.
    static ShopPurchasePop* Create(MasterControlBase* root);

    // The odds text of one part level of a chest: "" for a sure or absent level.
    static std::string Odds(float value);

    // The parts just bought fly in one icon at a time while the count left
    // falls and the progress rises; true while they fly.
    bool Flying() const { return flight_.running(); }

private:
    void Layout(engine::GameObject* shown);
    void ShowPropData(int now, bool dynamic);
    void BuyModule();
    void SendBuyModule();  // the request as it stands, the balance checked or made up
    void BuyPack();
    void BuyChest();
    void SendBuyChest();
    // What a purchase's reply does to the profile, the analytics and the
    // page behind, kept with the request: the server's answer lands even
    // when the pop-up has gone meanwhile (its back key, its close button).
    struct PartSale {
        int price = 0, ship = 0, slot = 0, count = 0;
        bool pack = false;
        std::function<void()> done;
    };
    struct ChestSale {
        int quality = 0, price = 0;
        std::function<void()> done;
    };
    PartSale PartSaleNow(bool pack) const { return {price_, w_s_index, w_p_index, w_left, pack, callback}; }
    // A refused purchase: the gold and diamonds it carries go to the profile and the top bar.
    template <class R> static void TakeRefusal(const R& r);
    static void TakePart(const BuyModuleRes& r, const PartSale& sale);
    static bool TakeChest(const BuyChestRes& r, const ChestSale& sale);  // false: no profile to take it
    void PartBought(bool pack);
    void ChestBought();
    // The bought chest's reveal under the lobby root; false when none opened.
    static bool RevealChest(MasterControlBase* root, int quality, int price);
    void Exchange();
    engine::Routine PlayPurchase();
    // Each widget of the icon at its template depth plus k.
    void SortDepth(engine::Transform* icon, int k);
    static void Tweens(engine::Transform* icon, bool play);
    engine::RoutineHandle flight_;
    std::map<const void*, int> baseDepth_;
    int index_ = -1;
    int price_ = 0;
    int currency_ = GEM;
    int goldRow_ = 0;
    std::string chestKey_;
    engine::Vector3 flyFrom_;
};
