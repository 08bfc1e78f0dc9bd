#pragma once
// The hall page's rank lists: the players or the legions of one area
// ("LOCAL" or "GLOBAL"), fetched a page at a time as the list scrolls to its
// last entry, in a recycling list of a few rows, with the player's own row
// (or own legion's row) pinned beside it. The server ranks; this only pages
// and shows. A new ranking on the server (another `listVersion`) or a page
// out of order starts the list over.
#include <deque>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/JsonRecord.h"
#include "session/Player.h"
#include "session/records/ReplyRecords.h"
#include "ui/BasePop.h"
#include "ui/WrapList.h"
#include "widgets/Label.h"

// A ranked player as its row shows it: the members a row reads, not a whole
// profile (a list holds up to a hundred thousand of them).
struct RankPlayer {
    std::string id;
    std::string name;
    std::string region;
    std::string clan;
    std::string clanName;
    int score = 0;
    int arena = 0;
    int lastRank = 0;
    KH_RECORD(RankPlayer, id, name, region, clan, clanName, score, arena, lastRank)
};

class RankModule : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/RankModule";
    static constexpr const char* ROW_TEMPLATE = "OutsiderPrefab/ItemRank";
    static constexpr const char* LOADING_TEMPLATE = "OutsiderPrefab/ItemLoadingLine";
    static constexpr int WRAP_ITEM_NUM = 15;
    static constexpr int RANK_SUM_LIMIT = 200;
    // First pages asked for in a row when each answers another page than the first.
    static constexpr int MAX_FIRST_PAGE_ASKS = 3;
    static constexpr const char* RANK_GLOBAL = "GLOBAL";
    static constexpr const char* RANK_LOCAL = "LOCAL";
    static constexpr int MENU_PLAYERS = 2, MENU_LEGIONS = 3;
    static constexpr int LEGION_MEMBER_LIMIT = 100;

    engine::Ref<engine::GameObject> btnGL, selfRank, legionRank, widgetScroll;
    engine::Ref<widgets::Label> hintLabel;
    engine::Ref<WrapList> wrapRank;

    int selectIndex = MENU_PLAYERS;
    std::string area = RANK_LOCAL;
    int pageIndex = 0;
    bool isInitLoading = false;
    bool isNextPageLoading = false;
    bool canLoadNextPage = false;
    std::string listVersion;
    // Entries never move once held, however long the list grows.
    std::deque<RankPlayer> rankPlayers;
    std::deque<ClanInfo> rankLegions;

    template <class V> void Visit(V& v) {
        v("btnGL", btnGL); v("selfRank", selfRank); v("legionRank", legionRank); v("widgetScroll", widgetScroll);
        v("hintLabel", hintLabel); v("wrapRank", wrapRank);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "RankModule"; }

    // whichMenu: 2 players, 3 legions (the hall page's tab).
    void Show(MasterControlBase* mc, int whichMenu);
    // The area switch: "GLOBAL" goes to "LOCAL", anything else to "GLOBAL"; the list starts over.
    void SwitchArea();
    // Starts the list over from the first page of the current area.
    void LoadFirstPage();

    // The replies, as the lobby client hands them over.
    void OnFirstPage(const std::shared_ptr<TopPlayers>& res);
    void OnFirstPage(const std::shared_ptr<TopClans>& res);
    void OnNextPage(const std::shared_ptr<TopPlayers>& res);
    void OnNextPage(const std::shared_ptr<TopClans>& res);
    // The list fills the row object for position i.
    void FillRow(engine::GameObject* row, int i);

    int Entries() const {
        return static_cast<int>(selectIndex == MENU_PLAYERS ? rankPlayers.size() : rankLegions.size());
    }
    // The own rank as the pinned row shows it: rank + 1, or 200 followed by "+" out of the top 200.
    static std::string RankText(int rank);
    // "LabelMemberInfo": the member count out of 100, highlighted.
    static std::string MemberText(int members);
    // The podium marks and the change marker on a cell, for a 0-based position and the previous one.
    static void SetRankMarks(engine::GameObject* cell, int order, int last);

private:
    void ShowLoading();
    void HideLoading();
    void RequestPage(bool first);
    void EndFailed(bool first, int serial);
    // Another page while the last entry held is on a row.
    void MaybeNextPage(int filled);
    // Rows up to what the entries need, the length set and every row filled.
    void LayOut(bool toStart);
    template <class Res> void FirstPage(const std::shared_ptr<Res>& res);
    template <class Res> void NextPage(const std::shared_ptr<Res>& res);
    void FillSelf(int rank, int lastRank, const std::string& region);
    void FillSelfLegion(int rank, int lastRank, const std::string& region, int members, int score);
    template <class Res> bool Fits(const std::shared_ptr<Res>& res) const;
    template <class Res> void AppendEntries(const Res& res);
    int serial_ = 0;  // the current first-page load; a lost page of an earlier one changes nothing
    int firstPageMisses_ = 0;  // first pages in a row that answered another page than the first
};

void RegisterRankModule(engine::ComponentRegistry& registry);
