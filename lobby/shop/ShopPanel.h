#pragma once
// Page 0 of the lobby: one vertical list of sections (free gift or special
// offer, parts of the day, chests, diamonds, gold), built over a few frames,
// that can glide to a section, ticks the daily refresh's countdowns and
// rebuilds its cards when new daily data arrived.
#include <array>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "session/LobbyMarks.h"
#include "ui/BasePanel.h"
#include "ui/XUIManage.h"

struct Daily;
struct IAPRes;
struct Packs;

class ShopPanel : public BasePanel, public BackClickHandler {
public:
    static constexpr int partIndex = 0, offerIndex = 1, chestIndex = 2, gemIndex = 3, goldIndex = 4, freeIndex = 5;
    static constexpr int STOCK_FULL = 20;
    // The shop's star chests, which carry no arena.
    static constexpr int TWO_STAR_CHEST_INDEX = 7, THREE_STAR_CHEST_INDEX = 8;
    static constexpr const char* PREFAB = "OutsiderPrefab/";

    // Outlive the page (the lobby root sets them).
    static inline int& hasOrder = ShopPanelMarks::hasOrder;
    static inline bool& isLoading = ShopPanelMarks::isLoading;
    static inline bool& isRefresh = ShopPanelMarks::isRefresh;

    // What the page asks of others; the purchase pop-ups fill them.
    struct Calls {
        // Ship, slot, count, price, the card's refresh, card index.
        std::function<void(ShopPanel&, int s, int p, int count, int price, std::function<void()> done, int i)> buyPart;
        // Chest key, quality, price, currency, the section's refresh.
        std::function<void(ShopPanel&, const std::string& key, int q, int price, int currency, std::function<void()> done)>
            buyChest;
        // Leaving the page (back key); the lobby root's back road.
        std::function<void()> back;
        std::function<void()> gone;
        // A daily refresh closes the purchase pop-ups the root holds.
        std::function<void()> closePops;
        // Gold row, the card's world position.
        std::function<void(ShopPanel&, int row, engine::Vector3 at)> buyGold;
    };
    static inline Calls calls;

    engine::Ref<engine::GameObject> scrollItem, tableItem;
    std::array<engine::Ref<engine::GameObject>, 6> listMenu{};
    engine::Ref<engine::GameObject> m_shopFreeObj;
    bool isInit = false;
    bool hasRefreshPop = false;
    std::string record;
    float y_loc_pos = 0, y_clip_pos = 0;

    std::string GetChildPoolName() override { return "ShopPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Init(MasterControlBase* mc);
    void HideSelf() override;
    void ShowCountDown() override;
    void RefreshGoldOrGemStatus() override { RefreshPart(); }
    void BackClick() override;
    void OnDestroy() override;

    void ForwardItem();
    void RefreshPart();
    void RefreshChest();
    // The top section (free chest or the day's offer), the diamond packs
    // bought with real money and the gold packs bought with diamonds.
    void AddFree();
    void AddGem();
    void AddGold();
    void RefreshFree();
    void RefreshGem();
    // The diamond section built again in its other form when a holiday began or ended.
    void FollowHoliday();
    // Goods of a paid store order started on this page.
    void RefreshOnShop(const IAPRes& ap);
    static constexpr const char* PAY_DENIED = "Payment temporarily disabled.";

    static float GetDiffByOrder(int order);

private:
    static Daily TodayShop();
    static void EmptyGrid(engine::Transform* grid);
    void RefreshOffer(const Packs& pack);
    void ShowValuePack(engine::Transform* grid, const std::string& key);
    void ShowChestOffer(engine::Transform* grid, const std::string& key, int q);
    void OpenFreeChest();
    void StartPurchase(const std::string& key, engine::Transform* button);
    void RelayoutPage();
    engine::Routine Build();
    engine::Routine PlayForward();
    engine::GameObject* MakeSection(int index, const std::string& templ);
    void Title(int index, const std::string& desc);
    void CountDown(int index);
    engine::RoutineHandle forward_;
};
