#pragma once
// The hall page's league window: the weekly player league (tab 0) and the
// monthly legion league (tab 1). Depending on the server's answer it shows
// a season chest to claim, an introduction, a one-time level-change panel
// or the season board with its countdown; at the season's end (plus 5 s)
// it reloads itself once.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/ButtonInterface.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

struct LeaguePlayers;
struct LeagueClans;
struct ClanInfo;
struct Player;

class LeagueModule : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/LeagueModule";
    static constexpr const char* ITEM_LOADING = "OutsiderPrefab/ItemLoadingLine";
    static constexpr const char* ITEM_BOARD = "OutsiderPrefab/ItemBoard";
    static constexpr const char* ITEM_ROW = "OutsiderPrefab/ItemLeagueClan";
    static constexpr const char* ITEM_CHEST = "OutsiderPrefab/ItemChestOpen";
    static constexpr const char* ITEM_RANK_UP = "OutsiderPrefab/ItemRankUp";
    static constexpr const char* ITEM_INTRO = "OutsiderPrefab/ItemIntroduce";
    static constexpr const char* ITEM_NO_LEGION = "OutsiderPrefab/ItemNoLegion";
    static constexpr const char* POP_INTRODUCE = "OutsiderPrefab/PopIntroduce";
    static constexpr float ROW_HEIGHT = 105;

    static inline const std::array<std::string, 3> R_NAME = {"MemFirst", "MemSecond", "MemThird"};
    static inline const std::array<engine::Color, 3> R_Color = {
        engine::Color{0.9490196f, 0.7372549f, 0.1764706f, 1}, engine::Color{0.4745098f, 0.90588236f, 0.9254902f, 1},
        engine::Color{0.79607844f, 0.6039216f, 0.23921569f, 1}};
    static constexpr const char* CELL_SELECT = "Memboxself";
    static constexpr const char* CELL_NORMAL = "Membox";
    static constexpr const char* RANK_UP = "LeagueUp";
    static constexpr const char* RANK_DRAW = "LeagueDraw";
    static constexpr const char* RANK_DOWN = "LeagueDown";
    static constexpr const char* REWARD_GOLD = "gold";
    static constexpr const char* REWARD_GEM = "gem";

    // The seasons' ends plus 5 s (server seconds; 0: no board counts down).
    // The lobby root's background queries share them.
    static int64_t& my_end_time;
    static int64_t& legion_end_time;

    int selectIndex = 0;
    engine::Ref<widgets::Label> labelTime;
    engine::Ref<engine::GameObject> spriteSec;

    std::string GetChildPoolName() override { return "LeagueModule"; }
    void Deserialize(const engine::Fields& f) override;

    void Show(MasterControlBase* mc, int whichMenu);
    void ShowSelectContent();
    void RefreshMyLeague();
    void RefreshLegionLeague();
    void HandleMyLeagueData(const LeaguePlayers& r);
    void HandleClanLeagueData(const LeagueClans& r);
    void ShowBoardPanel(const LeaguePlayers& r);
    void ShowBoardPanel(const LeagueClans& r);
    void ShowBoardSelf(engine::Transform* self, int level);
    void ShowRankInfo(engine::Transform* row, int order, int lastRank);
    engine::Routine ScrollCenter(engine::Ref<engine::GameObject> grid, int own, int count);
    void ShowChestOpenPanel(int level);
    void ShowExtraReward(engine::Transform* extra, engine::Transform* chestPanel);
    engine::Routine ShowRankUpPanel(int curLvl, int lastLvl);
    engine::Routine ShowRankUpAnimation(engine::Ref<engine::GameObject> panel, int curLvl, int lastLvl);
    engine::Routine ShowRankDownAnimation(engine::Ref<engine::GameObject> panel, int curLvl, int lastLvl);
    void ShowIntroPanel(const std::string& title, const std::string& line1, const std::string& line2);
    void ShowItemNoLegion();
    // A league reply that failed or never came: the loading line ends and a
    // retry stands in its place.
    void ShowLoadFailed();
    int GetRewardNum(int level) const;
    void ShowRewardNum(widgets::Label* label, int level) const;
    void ShowLoading(engine::Transform* parent);
    void DestroyLoading(engine::Transform* parent);
    void InitData() {}

    // The level a league reply names, within the arena table (0 when empty).
    static int ClampLevel(int level);
    // The reward list's entry of the level, the nearest entry when the level
    // lies outside it; 0 for an empty list.
    static int RewardAt(const std::vector<int>* list, int level);

private:
    MasterControlBase* mc_ = nullptr;
    engine::Ref<engine::GameObject> content_;  // what the window shows now
    engine::RoutineHandle countDown_;
    // The end (plus 5 s) the board on display counts to, 0 without a board: the lobby
    // root's tick may take the shared end first, and its reply only sets the marks.
    int64_t boardEnd_ = 0;
    engine::Routine ShowLeagueCountDown();
    engine::GameObject* Create(const char* path);
    void Claim();
    void FillRow(engine::Transform* row, int n, bool own, int lastRank, const std::string& region, int won, int score);
    void OpenCard(bool legion, const std::string& id);
    void StartScroll(engine::Transform* board, int own, int count);
    template <class Reply> void ShowLevel(const Reply& r, bool legion);
    template <class Entry, class Names>
    void BuildBoard(int llvl, const std::vector<Entry>& entries, bool legion, Names names);
};

// One league entry (player or legion) as a card; no window creates it.
struct LeagueMemInfo {
    int index = 0;
    std::string id, name, clan, clanName, region;
    int score = 0;
};

class LeagueMemBox : public ButtonInterface {
public:
    static inline const engine::Vector3 originNamePos{-275, 15, 0};
    engine::Ref<widgets::Sprite> box, posDrop, regionFlag;
    engine::Ref<widgets::Label> posLabel, nameLabel, regionLabel, scoreLabel;
    std::string id, clan;

    template <class V> void Visit(V& v) {
        v("box", box); v("posDrop", posDrop); v("posLabel", posLabel); v("regionFlag", regionFlag);
        v("nameLabel", nameLabel); v("regionLabel", regionLabel); v("scoreLabel", scoreLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const LeagueMemInfo& info);
    void procTouchUp(engine::GameObject* button) override;
    void Reset();
};

// A league's emblem and name by its index into the rank names.
class LeagueRankBox : public engine::Component {
public:
    engine::Ref<widgets::Sprite> RankIcon;
    engine::Ref<widgets::Label> rankName, hintLabel;
    template <class V> void Visit(V& v) { v("RankIcon", RankIcon); v("rankName", rankName); v("hintLabel", hintLabel); }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(int i);
};
