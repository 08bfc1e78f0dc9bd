#pragma once
// The pre-battle ship pick: the scene "ChooseShip" (its "UI Root" carries
// ChooseShip), the pick panel and, when the match message comes, the battle
// information pop-up that loads the battle scene. The server decides every
// pick: taps only send requests, the screen redraws from the echoes.
#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/ResultData.h"
#include "core/MapInfo.h"
#include "engine/Scene.h"
#include "battle/protocol/ReadyGameData.h"
#include "engine/Object.h"
#include "ui/BasePanel.h"
#include "widgets/All.h"

namespace all_msg { class PB_WS_SC_ShipData; class PB_WS_SC_CrewData; }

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
    static constexpr const char* DECK_TEMPLATE = "OutsiderPrefab/ItemSelectDeck";
    static constexpr const char* MATE_TEMPLATE = "OutsiderPrefab/ItemShipSelect_teammate";
    static constexpr const char* MODEL_PREFIX = "Prefab/Ships/uShip_";
    static constexpr int NONE = -100;

    engine::Ref<engine::GameObject> itemTop, itemCenter, itemBottom, itemGuideSelect, btnConfirm;
    engine::Ref<widgets::Label> labelTime, labelTA;
    // The own chat bubble and the line shown instead of the deck chooser.
    engine::Ref<engine::GameObject> itemChatMsg, m_hintLabel;

    std::vector<PlayerInfoPtr> allyInfo;
    int selfIndex = -1;
    int selectShipIndex = -1;
    int selectDeckIndex = -1;
    bool guideHasShow = false;
    bool decksHasShow = false;     // the deck list is open
    bool decksUnableHide = false;  // a property box is held open
    std::map<uint32_t, engine::Ref<engine::GameObject>> itemChatDic;  // in-battle id to bubble
    int lastIndex = NONE;
    engine::Ref<engine::GameObject> mainCamera;  // carries the orbit
    // Seconds still shown by the countdown (0 when it has ended or never ran).
    int countdown = 0;
    // The map card's picture and route line as authored: a card filled again
    // (the own record came late) is sized from these, not from the last fill.
    std::array<int, 4> mapCardAuthored{};
    bool mapCardSized = false;

    // The camera orbit of the scene's main camera is the hangar's (a lobby
    // feature): the lobby fills this to aim it at a ship of size (w, h) on its stand.
    static inline std::function<void(engine::GameObject* camera, engine::Transform* stand, int shipId, float w, float h)>
        orbitShip;
    // Where a pick goes: the battle link by default.
    static inline std::function<void(uint32_t playerId, uint32_t shipId, uint32_t deckIdx, bool confirm)> send;

    template <class V> void Visit(V& v) {
        v("itemTop", itemTop); v("itemCenter", itemCenter); v("itemBottom", itemBottom);
        v("itemGuideSelect", itemGuideSelect); v("btnConfirm", btnConfirm);
        v("labelTime", labelTime); v("labelTA", labelTA);
        v("itemChatMsg", itemChatMsg); v("m_hintLabel", m_hintLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void PostShipData(bool isConfirm, int shipId, int deckIdx);
    bool GetConfirmState() const;
    // Fills a ship card (type, star, level, name, power) for a ship, its level and active parts.
    static void RefreshShipInfo(engine::GameObject* card, int shipId, int level, const std::vector<bool>& parts);

    void ShowCurrentMsg(uint32_t playerId, const std::string& text);
    int GetSelectDeckPropertyValue() const;
    void RefreshGridDeck();
    void ShowDeckProperty(int deck, engine::GameObject* box);
    void CheckHideDecks();
    void RefreshItemInfo();
    void SetChat();
    void SetItemMap();

    static constexpr int CREW_COEFFICIENT = 2;
    // A deck's ten crew values as shown (each doubled), in the property order.
    static std::array<int, 10> CrewValues(const all_msg::PB_WS_SC_CrewData& c);
    // Local y of the property box beside deck row i.
    static float DeckPropertyY(int deck) { return -70.0f * static_cast<float>(deck) - 33.0f; }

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
    void BuildTopRow();
    void RefreshTopPicks();
    void RefreshVoices();
    void ShowModel(int shipId);
    void ShowSelection();
    void RefreshConfirm();
    engine::Routine CountDown(int n);
    engine::GameObject* Center(std::string_view path) const;
    const all_msg::PB_WS_SC_CrewData* OwnCrew(int deck) const;
    void BindDecks();
    void RegisterBubbles();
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
    void OnDestroy() override;

    void Show(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy,
              std::function<void()> cb, const std::string& scene);

    struct Size { int width, height; };
    // The map texture's size for a map of w by h on a card authored t wide
    // (and tH high); a square map, or one without a size, keeps the authored size.
    static Size MapTextureSize(float w, float h, int t, int tH);
    // Ceiling of the mean trophies; 0 for an empty team.
    static int TrophyAvg(const std::vector<ResultDataPtr>& team);
    // The map card: its name and the mode's goal for the viewer's team, the
    // minimap sized to the map and turned for the viewer's side, the side's
    // marks under marksParent and, in the escort mode, the payload's route.
    static void FillMapCard(engine::GameObject* card, const MapInfo* map, const std::string& mapName, int mode,
                            int team, engine::GameObject* marksParent);
    static constexpr const char* ROW_TEMPLATE = "OutsiderPrefab/ItemBattleInfo";
    static constexpr int ROWS = 5;
    static constexpr engine::Color ally_bg{1.0f / 255, 171.0f / 255, 237.0f / 255, 1};
    static constexpr engine::Color enemy_bg{183.0f / 255, 0, 0, 1};
    static constexpr engine::Color shelf_bg{86.0f / 255, 206.0f / 255, 251.0f / 255, 1};
    static constexpr engine::Color ship_bg_shelf{0, 123.0f / 255, 193.0f / 255, 1};
    static constexpr engine::Color ship_bg_enemy{128.0f / 255, 0, 0, 1};

private:
    void FillTeam(engine::GameObject* panel, const std::vector<ResultDataPtr>& team, engine::Color rowColour);
    void SetBar();
    engine::Routine Load();
    // The battle scene's load while it is held back behind the bar.
    std::shared_ptr<engine::SceneLoadOperation> load_;
};

void RegisterChooseShipComponents(engine::ComponentRegistry& r);
