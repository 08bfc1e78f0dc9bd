#pragma once
// The part packs of one ship, a slot per part slot: a slot on offer opens the
// purchase confirmation for its pack; once nothing is left to buy and no
// purchase is open the pop-up fades out and closes.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/Sprite.h"

class ShopPurchasePop;

class ShipPackPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopShipPack";
    static constexpr const char* ITEM_BG = "item_bg_";
    static constexpr float FADE_SECONDS = 1.0f;

    engine::Ref<widgets::Sprite> spriteBg;
    engine::Ref<engine::GameObject> itemShopOP, btnCancel;
    engine::Ref<LocalizedLabel> labelTitle;
    int s_index = 0;
    std::function<void()> callback;
    engine::Ref<ShopPurchasePop> itemBuyPart;

    template <class V> void Visit(V& v) {
        v("spriteBg", spriteBg); v("itemShopOP", itemShopOP); v("btnCancel", btnCancel); v("labelTitle", labelTitle);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }

    void Show(MasterControlBase* mc, int shipIndex, std::function<void()> cb);
    void BackClick() override { Close(); }
    void Close();
    void Update() override;
    void OnDestroy() override;

    static ShipPackPop* Open(MasterControlBase* root, int shipIndex, std::function<void()> cb);
    // The ship still has a pack on offer.
    static bool CheckShipHasPack(int s);

private:
    void RefreshSlots();
    void Tap(int slot);
    float fade_ = -1;  // seconds into the fade-out; below 0 none
    bool closed_ = false;
};
