#pragma once
// The divisions of a league: one row per division with its name and the
// trophies it starts from. Legion league thresholds are ten times the
// player league's, and the lowest legion division starts at 0.
#include <string>

#include "engine/Object.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"

class IntroducePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopIntroduce";
    static constexpr const char* TITLE = "Climb up in the League competitions for even bigger reward!";

    engine::Ref<LocalizedLabel> labelTitle, labelLR, labelLB;
    engine::Ref<engine::GameObject> gridRank, btnDisable, btnClose;

    template <class V> void Visit(V& v) {
        v("labelTitle", labelTitle); v("labelLR", labelLR); v("labelLB", labelLB); v("gridRank", gridRank);
        v("btnDisable", btnDisable); v("btnClose", btnClose);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "IntroducePop"; }

    void Show(MasterControlBase* root, const std::string& title, bool legion);
    void BackClick() override;  // the back key closes it, as its two controls do
    // The first arena of division r (arena 0 is the start, then three levels a division).
    static int DivisionArena(int r);

private:
    void Fill(const std::string& title, bool legion);
};
