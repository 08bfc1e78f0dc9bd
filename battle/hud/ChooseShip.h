#pragma once
// The pre-battle ship pick: the scene "ChooseShip" (its "UI Root" carries
// ChooseShip), the pick panel and, when the match message comes, the battle
// information pop-up that loads the battle scene. The server decides every
// pick: taps only send requests, the screen redraws from the echoes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/ResultData.h"
#include "battle/protocol/ReadyGameData.h"
#include "engine/Object.h"
#include "ui/BasePanel.h"
#include "widgets/All.h"

namespace all_msg { class PB_WS_SC_ShipData; }

class ChooseShip : public engine::Component {
public:
    static constexpr const char* PANEL_TEMPLATE = "OutsiderPrefab/PanelSelectShip";
    static constexpr const char* INFO_TEMPLATE = "OutsiderPrefab/PopBattleInfo";
    int mapId = 0;

    void Start() override;
    void ShowBattleInfoPop(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy, int map);
    void LoadBattleScene();
};

class SelectShipPanel : public BasePanel {
public:
    static constexpr const char* ITEM_TEMPLATE = "OutsiderPrefab/ItemShipSelect";
    static constexpr int NONE = -100;

    engine::Ref<engine::GameObject> itemTop, itemCenter, itemBottom, itemGuideSelect, btnConfirm;
    engine::Ref<widgets::Label> labelTime, labelTA;

    std::vector<PlayerInfoPtr> allyInfo;
    int selfIndex = -1;
    int selectShipIndex = -1;
    int selectDeckIndex = -1;
    bool guideHasShow = false;
    int lastIndex = NONE;
    // Seconds still shown by the countdown (0 when it has ended or never ran).
    int countdown = 0;

    // Where a pick goes: the battle link by default.
    static inline std::function<void(uint32_t playerId, uint32_t shipId, uint32_t deckIdx, bool confirm)> send;

    template <class V> void Visit(V& v) {
        v("itemTop", itemTop); v("itemCenter", itemCenter); v("itemBottom", itemBottom);
        v("itemGuideSelect", itemGuideSelect); v("btnConfirm", btnConfirm);
        v("labelTime", labelTime); v("labelTA", labelTA);
    }
    void Deserialize(const engine::Fields& f) override;
    void Start() override;
    void Update() override;

    void PostShipData(bool isConfirm, int shipId, int deckIdx);
    bool GetConfirmState() const;

    // Own ships highest power first (in place).
    static void SortByPower(std::vector<all_msg::PB_WS_SC_ShipData>& ships);
    // The deck stored for a ship: the last entry with that id, 0 when none.
    static int StoredDeck(const all_msg::PB_WS_SC_PreparePlayerInfo& own, int shipId);
    // Whole seconds of a pick time, rounded up; 0 for none.
    static int CountdownStart(float seconds);

private:
    PlayerInfoPtr Own() const;
    void CopyAllies();
    void BuildOwnRow();
    void ShowSelection();
    void RefreshConfirm();
    engine::Routine CountDown(int n);
};

// The battle information pop-up: the map card, both teams, a tip, and the
// loading bar that holds the battle scene back until it is full.
class BattleInfoPop : public BasePanel {
public:
    engine::Ref<engine::GameObject> itemMap, itemAlly, itemEnemy, itemLoad;
    float progressValue = 0;
    std::function<void()> callback;
    std::string farwardScene;
    int allyTeam = 0;

    template <class V> void Visit(V& v) {
        v("itemMap", itemMap); v("itemAlly", itemAlly); v("itemEnemy", itemEnemy); v("itemLoad", itemLoad);
    }
    void Deserialize(const engine::Fields& f) override;

    void Show(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy,
              std::function<void()> cb, const std::string& scene);

    struct Size { int width, height; };
    // The map texture's size for a map of w by h on a card authored t wide
    // (and tH high); a square map, or one without a size, keeps the authored size.
    static Size MapTextureSize(float w, float h, int t, int tH);
    // Ceiling of the mean trophies; 0 for an empty team.
    static int TrophyAvg(const std::vector<ResultDataPtr>& team);

private:
    void FillTeam(engine::GameObject* panel, const std::vector<ResultDataPtr>& team);
    void SetBar();
    engine::Routine Load();
};

void RegisterChooseShipComponents(engine::ComponentRegistry& r);
