#pragma once
// The trophy road: every arena as a step along one horizontal road with its
// badge, trophy threshold and reward (a map that opens there, or a ship part
// claimed once), the bar of the player's trophies, and the claim of the step
// the server offers.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/ProgressBar.h"

class LeagueRewardPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopLeagueReward";
    static constexpr const char* REWARD_MAP = "map";
    static constexpr const char* REWARD_PART = "part";
    static constexpr const char* REWARD_PART_COLLECTING_BG = "rank_now_bg";
    static constexpr const char* REWARD_PART_COLLECTED_BG = "rank_enable_bg";
    static constexpr const char* REWARD_PART_COLLECT_BG = "rank_enable_bg";
    static constexpr const char* ITEM_BG = "item_bg_";
    static constexpr float STEP_WIDTH = 430;
    static constexpr float SHIP_FRAME_X = 1652, SHIP_FRAME_STEP = 2150, SHIP_FRAME_Y = 380;

    engine::Ref<engine::GameObject> btnClose, itemThumb, itemArenaIcon, itemRewardPart, itemRewardMap,
        itemRewardShipFrame;
    engine::Ref<LocalizedLabel> labelTitle, labelDesc;
    engine::Ref<widgets::ProgressBar> progressReward;
    // The road's scroll position from its start (0) to its end (1).
    float scrollBar = 0;
    std::vector<engine::Color> ship_choose_colors;
    std::vector<int> rewardShip;

    template <class V> void Visit(V& v) {
        v("btnClose", btnClose); v("labelTitle", labelTitle); v("labelDesc", labelDesc); v("itemThumb", itemThumb);
        v("progressReward", progressReward); v("itemArenaIcon", itemArenaIcon); v("itemRewardPart", itemRewardPart);
        v("itemRewardMap", itemRewardMap); v("itemRewardShipFrame", itemRewardShipFrame);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    // Its look-ups share the room list's pool.
    std::string GetChildPoolName() override { return "RoomModule"; }

    void Show(MasterControlBase* mc);
    void BackClick() override { Close(); }
    void Close();

    static LeagueRewardPop* Open(engine::Transform* parent, MasterControlBase* mc);

    // The bar's and the scroll's values (n arenas, thresholds by arena); equal
    // thresholds or a single arena divide nothing.
    static float ShowRewardProgress(int arena, int score, const std::vector<int>& thresholds);
    static float ShowScrollProgress(int k, bool hasReward, int score, const std::vector<int>& thresholds);

private:
    bool claiming_ = false;
    void InitItemArenaIcon();
    void AddReward(engine::Transform* holder, int i, int threshold);
    void RefreshRewardPart(engine::Transform* part, int i);
    void AddShipFrame();
    void Claim(int i);
    engine::Routine Collect(int i);
};

void RegisterLeagueRewardPop(engine::ComponentRegistry& r);
