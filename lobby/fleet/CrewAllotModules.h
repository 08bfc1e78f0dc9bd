/*
 * Declares the pane's state and the methods that work on it, with one deck open at a time. An
 * index names that deck, a vector of strings holds its seats, and another index names a seat
 * within the deck. The colour is not stored but travels as a plain int through the grid and
 * seat-editing methods, and the same int picks entries from the three-entry tables. Work that
 * spans frames is declared as engine::Routine and the rest as ordinary calls.
 */
#pragma once
// Tab 0 of the crew menu: one deck at a time as three grids of ten seat cells
// (one per crew colour), a deck selector with renaming, "Remove all", and on
// the right the deck's bonus summary or a seat's editing panel. The pane
// edits a working copy of the deck; every change is written at once into the
// profile and the device's copy, which is sent to the lobby when the pane goes.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "session/Player.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class CrewAllotModules : public BasePop, public BackClickHandler {
public:
    // These values are array positions: they pick entries in CellsDic, CELL_PREFIX,
    // CELL_PREFIX_NEW, CREW_BG, CHANGE_CREW_BG and cellGrids. Renumbering one means reordering
    // those tables with it.
    static constexpr int GRAY_INDEX = 0, WHITE_INDEX = 1, BLUE_INDEX = 2;
    // Three colours of ten cells make 30 seats. CellsDic spells out positions 0 to 9 for each
    // colour, so a change here has to be repeated in its three lists.
    static constexpr int CELLS = 10;  // cells per colour grid
    // The cell positions each colour's grid shows: cell k holds the colour's k-th seat.
    static inline const std::array<std::vector<int>, 3> CellsDic{std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                                std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                                std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    static inline const std::array<std::string, 3> CELL_PREFIX{"sailor_gray_", "sailor_white_", "sailor_blue_"};
    static constexpr const char* LOCKED_CELL_SUFFIX = "lock";
    // The art names do not follow the colour constants. Index 1 is WHITE_INDEX but takes the
    // "blue" picture, and index 2 is BLUE_INDEX but takes the "violet" one; CREW_BG and
    // CHANGE_CREW_BG are shifted the same way. Pick a sprite by index, not by matching the
    // colour's name.
    static inline const std::array<std::string, 3> CELL_PREFIX_NEW{"crew_icon_bg_gray", "crew_icon_bg_blue",
                                                                   "crew_icon_bg_violet"};
    static inline const std::array<std::string, 3> CREW_BG{"crew_bg_gray", "crew_bg_blue", "crew_bg_violet"};
    static inline const std::array<std::string, 3> CHANGE_CREW_BG{"choose_crew_bg_gray", "choose_crew_bg_blue",
                                                                  "choose_crew_bg_violet"};
    static constexpr const char* SELECT_DECK = "choose_btn_p";
    static constexpr const char* NOT_SELECT_DECK = "choose_btn_n";
    static constexpr const char* SELECT_LEVEL = "sailor_lv_tab_select_1";
    static constexpr const char* NOT_SELECT_LEVEL = "sailor_lv_tab_select_0";
    static constexpr const char* PROPERTY_TEMPLATE = "OutsiderPrefab/ItemCrewProperty";
    static constexpr const char* SELECT_TEMPLATE = "OutsiderPrefab/ItemAllotSelect";
    static constexpr const char* ENTRY_TEMPLATE = "OutsiderPrefab/ItemSingleArchives";
    static constexpr const char* CHANGE_TEMPLATE = "OutsiderPrefab/ItemAllotChange";
    static constexpr const char* DETAIL_TEMPLATE = "OutsiderPrefab/ItemAllotDetail";
    static constexpr const char* DETAIL_W_TEMPLATE = "OutsiderPrefab/ItemAllotDetail_Wendrift";
    static constexpr const char* REPLACE_TEMPLATE = "OutsiderPrefab/ItemAllotReplace";
    static constexpr const char* REPLACE_SELECT_TEMPLATE = "OutsiderPrefab/ItemAllotReplaceSelect";
    static constexpr const char* RENAME_TEMPLATE = "OutsiderPrefab/PopCrewRename";

    engine::Ref<engine::GameObject> itemRight, btnSelect, btnUnloadAll, gridDeck, spriteSelect, gridGray, gridWhite,
        gridBlue;

    // Indexed by colour: 0 gray, 1 white, 2 blue.
    std::array<engine::Ref<engine::GameObject>, 3> cellGrids;
    // Names the deck that the strings in selectDeck belong to. Both are public, so code that
    // changes one must keep the other in step, or edits would land in the wrong deck.
    int selectDeckIndex = 0;
    // One crew key per seat, where the position matters. CrewDealPop::SendDestroy empties a deck's
    // seat by clearing its string in place, so an unfilled seat is an empty string and not a
    // missing element. Erasing an element would shift the seats behind it.
    std::vector<std::string> selectDeck;
    int selectOrderIndex = 0;
    bool decksHasShow = false;
    bool isShowRepalce = false;
    engine::Ref<engine::GameObject> itemAllotReplace;
    engine::Ref<engine::Transform> guideParent;
    bool isGuideShow = false;
    bool guideFinish = false;

    std::string GetChildPoolName() override { return "CrewAllotModules"; }
    void Deserialize(const engine::Fields& f) override;
    void Update() override;
    void OnDestroy() override;
    void BackClick() override;

    void Show(MasterControlBase* mc);
    void InitData();
    void InitUI();
    void InitDisplayCells(int color);
    void SetSelectDeck(int deckIndex);
    void RefreshDecks();
    void RefreshDecksData();
    void InitDecks() {
        RefreshDecks();
        RefreshDecksData();
    }
    // An entry can be std::nullopt as well as an empty string, and the two are different values.
    // Test for a value before reading the key; RefreshCrewCell takes the same optional type, so an
    // entry can be handed on unchanged.
    std::vector<std::optional<std::string>> GetCrewKeysByColor(int color) const;
    void RefreshCrewCells(int color);
    void RefreshCrewCell(int orderIndex, const std::optional<std::string>& crewKey, int color);
    void ShowNextLevel();
    int GetNextLevelOrderIndex(int color) const;
    int GetNextUnmountedOrderIndex(int color) const;
    int GetNextUnmountedCrewIndex() const;
    void ShowCrewProperty();
    void RefreshProperty(engine::Transform* rows, engine::Transform* total, int captionLevel);
    void ShowSelectSpriteOnCell(int color);
    void DisabledSelectSpriteOnCell();
    void SaveSelectDeck();
    bool CheckSelectDeckChange() const;
    Player::CrewCounts GetSelectDeckDic() const;
    void UnloadAllCellValue();
    void CallbackUnloadAll();
    void HideAllotGuide();
    // Static, so it cannot read the pane's own selection: the caller passes both the button grid
    // and the chosen level.
    static void RefreshMenuLevel(engine::Transform* gridLevel, int levelIndex);

    // Seat editing.
    std::vector<std::pair<std::string, int>> GetSelectAllotCrew(int color, const std::string& currentCrew) const;
    void ChangeSelectCellValue(int color, const std::string& crewKey);
    void ShowAllotSelect(int color);
    void ShowNextSelectCell(int selectColor);
    void ShowAllotChange(int color, const std::string& crewKey);
    void AddItemAllotDetail(engine::Transform* parent, const std::string& crewKey, int color);
    void AddItemAllotDetail_Wendrift(engine::Transform* parent, const std::string& crewKey, int color);
    void ShowAllotReplace(int color, const std::string& crewKey);
    void RefreshAllotReplaceSelect(engine::Transform* itemSelect, const std::string& crewKey, int color);
    void AddAllotReplaceSelect(engine::Transform* parent, engine::Transform* itemSelect, int color,
                               const std::string& currentCrewKey);
    void DestroyAllotReplace();

    engine::Transform* Cell(int color, int orderIndex) const;
    engine::Transform* DeckEntry(int i) const;

private:
    void BindDecksEvent();
    void BindCellsEvent(int color);
    void PressCell(int color, int k);
    void OpenRename(int deck);
    void ChooseCrew(const std::string& key, int color);
    // One list entry of a crew; clicking it runs `act`.
    engine::Transform* AddEntry(engine::Transform* grid, const std::string& key, int count, int color,
                                std::function<void()> act);
    engine::Routine ShowAllotGuide();
    // The grid comes by value because a coroutine copies its parameters into its frame. A
    // reference parameter could dangle once the routine has been suspended and the caller has
    // returned.
    engine::Routine ResetGridSelectOnReplace(engine::Ref<engine::GameObject> grid);
    engine::Routine CloseDecksAtFrameEnd();
    void CloseDecks();
    bool saved_ = false;  // the device copy was sent on the way out
};
