#pragma once
// The achievements: long-term goals on the player's lifetime counters, each
// in three tiers of three stars. A row shows its progress toward the next
// stage or its claim button; a claim plays the star (or, for the first two
// rows, the all-stars) animation and then rolls the bar toward the next stage.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/ScrollView.h"

struct AchievementInfo;

class AchPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopAch";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemAch";
    static constexpr int BINDING_INDEX = 0;
    static constexpr int TEAM_INDEX = 1;
    // The binding's and the legion's rows: no tier, and one claim lights all three stars.
    static bool OneClaimRow(int index) { return index == BINDING_INDEX || index == TEAM_INDEX; }

    engine::Ref<engine::GameObject> btnDisable, btnClose;
    engine::Ref<LocalizedLabel> labelTitle;
    engine::Ref<widgets::ScrollView> scrollItemAch;
    std::vector<std::string> ach_num;
    std::vector<engine::Color> ach_color;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("labelTitle", labelTitle);
        v("scrollItemAch", scrollItemAch);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    std::string GetChildPoolName() override { return "AchPop"; }

    void Show(MasterControlBase* mc);
    void BackClick() override { Close(); }
    void Close();
    void OnDestroy() override;

    // Made under parent and shown; null when the template cannot be made.
    static AchPop* Open(engine::Transform* parent, MasterControlBase* mc);

    // A stage's target and reward (s from 0 to 8; s above 8 reads tier III, star 3). Past the
    // last stage its table holds (a table of fewer tiers) it is complete and reads as that stage.
    struct Stage {
        int tier = 0, star = 0, target = 0, gem = 0;
        bool complete = false;
    };
    static Stage StageOf(const AchievementInfo& info, int s);
    // The tracker's name of a claim that reached stage s; empty for none.
    static std::string TotalTrellumData(const std::string& type, int s);

private:
    bool claiming_ = false;
    engine::Transform* Row(int index) const;
    void RefreshItemAch(int index, bool animated);
    void ShowStar(engine::Transform* bg, int s);
    static void LightStars(engine::Transform* bg, int tier, int lit);
    void Claim(int index);
    engine::Routine ClaimReward(int index);
    engine::Routine ShowStarAniamtion(engine::Transform* bg, int s, bool last);
    engine::Routine ShowSpecialAnimation(engine::Transform* bg);
    engine::Routine ShowProgressAniamtion(int index, int n, int m);
    engine::Routine ResetScroll();
};

void RegisterAchPop(engine::ComponentRegistry& r);
