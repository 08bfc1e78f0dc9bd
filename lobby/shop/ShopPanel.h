#pragma once
// Page 0 of the lobby: one vertical list of sections (free gift or special
// offer, parts of the day, chests, diamonds, gold), built over a few frames,
// that can glide to a section, ticks the daily refresh's countdowns and
// rebuilds its cards when new daily data arrived.
#include <array>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "lobby/service/LobbyMarks.h"
#include "ui/BasePanel.h"
#include "ui/XUIManage.h"

class ShopPanel : public BasePanel, public BackClickHandler {
public:
    static constexpr int partIndex = 0, offerIndex = 1, chestIndex = 2, gemIndex = 3, goldIndex = 4, freeIndex = 5;
    static constexpr int STOCK_FULL = 20;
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
    // The top, diamond and gold sections' own fill (offers, packs).
    static inline std::function<void(ShopPanel&, int section)> fillSection;

    static float GetDiffByOrder(int order);

private:
    engine::Routine Build();
    engine::Routine PlayForward();
    engine::GameObject* MakeSection(int index, const std::string& templ);
    void Title(int index, const std::string& desc);
    void CountDown(int index);
    engine::RoutineHandle forward_;
};
