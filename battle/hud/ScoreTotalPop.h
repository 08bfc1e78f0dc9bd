#pragma once
// The score board of a battle, both sides in five rows each: the final board
// after the game over (outcome, map, duration, date, likes, chat bubbles and
// the data page, its OK button leaves for the lobby), the live board behind
// the HUD's score button (rows re-sorted by their live value every frame),
// and the replay board.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/hud/ResultData.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/XUIManage.h"
#include "ui/BasePop.h"
#include "widgets/All.h"
#include "widgets/All.h"

struct BattleResulteRes;
class Btn;
namespace engine {
class Template;
}

class ScoreTotalPop : public BasePop, public BackClickHandler {
public:
    static constexpr int TEAM_LIMIT = 5;
    static constexpr int SELF_INDEX = 0;
    static constexpr int ENEMY_INDEX = 1;
    static constexpr const char* ALLY_BG_PIC = "list_player_blue";
    static constexpr const char* ENEMY_BG_PIC = "list_player_red";
    static constexpr const char* VICTORY_PIC = "victory_title_bg";
    static constexpr const char* DEFEAT_PIC = "defeat_title_bg";
    static constexpr const char* DATA_ICON = "newScor_nor";
    static constexpr const char* OVERVIEW_ICON = "switch_overview_logo";
    static constexpr const char* VOICE_HEAR = "btn_hear_enabled";
    static constexpr const char* VOICE_SPEAK = "btn_speak_enabled";
    static constexpr const char* CHAT_LEAVE = "logo_exit";
    static constexpr const char* MVP_VICTORY_LOGO_EN = "total_mvp_logo";
    static constexpr const char* MVP_VICTORY_LOGO_CN = "total_mvp_logo";
    static constexpr const char* MVP_DEFEAT_LOGO_EN = "total_svp_logo";
    static constexpr const char* MVP_DEFEAT_LOGO_CN = "total_svp_logo";
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopScoreTotal";
    static constexpr const char* ROW_TEMPLATE = "OutsiderPrefab/ItemScore";
    static constexpr engine::Color ALLY_NAME_COLOR{15.0f / 255, 200.0f / 255, 209.0f / 255, 1};
    static constexpr engine::Color ENEMY_NAME_COLOR{253.0f / 255, 81.0f / 255, 81.0f / 255, 1};

    static inline bool notGetBattleResult = false;
    static inline bool notShowScoreTotal = false;

    engine::Ref<widgets::EventTrigger> btnClose;
    engine::Ref<widgets::EventTrigger> btnSwitch;
    engine::Ref<widgets::Label> labelResult, labelMap, labelTime, labelDate;
    engine::Ref<engine::GameObject> itemSelf, itemEnemy, tableResult, spriteMV, spriteMD, itemChat, continueLabel;
    engine::Ref<Btn> btn;
    // [0]: the own side won; [1]: the enemy side won; absent on the live board.
    std::optional<std::array<bool, 2>> result;
    std::map<std::int64_t, int> itemResultDic;  // row (instance id) -> record id
    std::map<uint32_t, engine::Ref<engine::GameObject>> itemChatDic;
    std::map<int, ResultDataPtr> playerDataDic;
    ResultDataPtr selfData;
    engine::Color ship_bg_shelf{0, 123.0f / 255, 193.0f / 255, 1};
    engine::Color ship_bg_enemy{128.0f / 255, 0, 0, 1};
    std::vector<engine::Color> shipColor{{128.0f / 255, 140.0f / 255, 148.0f / 255, 1},
                                         {24.0f / 255, 128.0f / 255, 209.0f / 255, 1},
                                         {154.0f / 255, 25.0f / 255, 244.0f / 255, 1},
                                         {228.0f / 255, 106.0f / 255, 32.0f / 255, 1}};
    // Whether the board is the live one (no outcome) and whether it is a replay's.
    bool isOver = false;
    bool isReplay = false;
    // The board's shown outcome and scores (the demo and tests read them).
    int shownOwnScore = 0, shownEnemyScore = 0;

    std::string GetChildPoolName() override { return "ScoreTotalPop"; }

    // --- pure rules ---
    // "mm:ss" of a duration in seconds; empty for 0 or less.
    static std::string GetSpecialTimeFormat(int time);
    // Final board order: higher MVP score, then the MVP, then the name by a fixed collation (stable).
    static void SetResultOrderByScore(std::vector<ResultDataPtr>& self, std::vector<ResultDataPtr>& enemy);
    static bool NameBefore(const std::string& a, const std::string& b);
    static bool CheckIsInGuide();

    void Show(std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, int s_score, int e_score,
              const BattleResulteRes* battleResult, int time);
    void FadeIn(engine::GameObject* bins, std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, bool isOver);
    void FadeOut();
    void ShowOnReplay(std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, int s_score, int e_score,
                      const BattleResulteRes* battleResult, int time);
    void FadeInOnReplay(engine::GameObject* bins, std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, bool isOver);
    void BackClick() override;
    void ShowCurrentMsg(uint32_t id, const std::string& msg);
    // Where the live board's dismissal goes (the HUD hub fills it).
    std::function<void()> onLiveDismiss;

    // The live value of a shown row: 0.7 assists + kills - deaths; -100 for a row without a player.
    float GetKDA(engine::Transform* row) const;

    void Deserialize(const engine::Fields& f) override;

private:
    struct Row {
        engine::Ref<engine::GameObject> go;
        ResultDataPtr data;
        int order = 0;  // creation order within its panel
    };
    struct PanelRows {
        engine::Ref<engine::GameObject> panel;
        engine::Ref<engine::GameObject> gridGo;  // "GridScore", the rows' parent
        engine::Ref<widgets::Grid> grid;
        bool enemy = false;  // the panel named "ItemEnemy"
        std::vector<Row> rows;
        std::vector<ResultDataPtr> players;
    };
    PanelRows panels_[2];
    engine::RoutineHandle refresh_;
    std::vector<std::string> watermarks_;

    void InitData(const std::vector<ResultDataPtr>& self);
    void HideUIByNotOver(bool over);
    void InitItemChat(bool over);
    void InitTopResultByOver(bool isWin, const std::string& resultDesc, const std::string& mapName, int time);
    void InitBtnCloseByOver();
    void InitItem(engine::GameObject* tf, const std::vector<ResultDataPtr>& players, int which, const std::string& scoreBg,
                  bool over);
    void InitItemOnReplay(engine::GameObject* tf, const std::vector<ResultDataPtr>& players, int which,
                          const std::string& scoreBg, bool over);
    // A panel's rows begun anew; the row template, none when the panel has no grid.
    std::shared_ptr<const engine::Template> StartPanel(engine::GameObject* tf, const std::vector<ResultDataPtr>& players,
                                                       int which);
    engine::GameObject* NewRow(PanelRows& p, const engine::Template& tpl, int index, const std::string& scoreBg);
    void FillPlayerRow(Row& r, const ResultDataPtr& pl, int which, bool over);
    void SetItemName(engine::GameObject* nameItem, engine::GameObject* scoreBg, const ResultData& pl);
    void SetItemShip(engine::GameObject* shipItem, const ResultData& pl);
    void SetItemKDA(engine::GameObject* kda, const ResultData& pl);
    engine::Routine RefreshUIByRealTimeData(bool over);
    engine::Routine RefreshUIByRealTimeDataOnReplay(bool over);
    // What both fillings do first (the record maps, the background's receiver, the header) and last.
    void PrepareFill(engine::GameObject* bins, const std::vector<ResultDataPtr>& self, bool over);
    void StartRefresh(engine::Routine routine);
    // The shown rows with their players, as the refresh routines take them.
    std::vector<Row> RegisteredRows() const;
    void InitBtnSwitch(const std::vector<ResultDataPtr>& self, const std::vector<ResultDataPtr>& enemy, bool over);
    void InitScoreData(PanelRows& p);
    void SetItemTag(engine::GameObject* itemTag, const std::vector<ResultDataPtr>& players, int trophySum, bool over);
    void SetGridOrderByKDA(PanelRows& p, bool over);
    void SetItemPraise(engine::GameObject* itemPraise, bool over, const ResultDataPtr& p);
    void RefreshItemPraiseStatus(engine::GameObject* itemPraise, const ResultData& p);
    void RefreshBattleInfoRealTime(engine::GameObject* row, const ResultData& p);
    void RefreshVoiceRealTime(engine::GameObject* row, const ResultData& p, bool over);
    void AddMvpLogo(engine::GameObject* parent, int which, bool isMvp);
    void SetItemMVPScore(engine::GameObject* itemScore, const ResultData& p, bool over);
    void TotalTrellumData(bool isWin, bool isMvp, int killNum, int deadNum);
    void AddResultTextOnReplay(engine::GameObject* parent, const std::string& text, engine::Vector3 position);
    void OnClose();
    bool OverviewShown() const;
};

class ItemScoreAdaptation : public engine::Component {
public:
    engine::Ref<engine::Transform> m_parent;
    int m_num = 0;
    int m_index = 0;

    // The offset of a row at a place (0..4); false from 5 on.
    static bool Offset(int index, int& out);
    void Start() override;
    void Update() override;
    void Deserialize(const engine::Fields& f) override;
};
