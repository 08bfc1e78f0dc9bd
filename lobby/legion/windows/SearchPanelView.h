#pragma once
// The legion tab's legion list: the legions the lobby recommends for the
// player, or the result of a search by name and by the advanced filters
// (member range, trophy requirement, region). Only the cards of the visible
// part of the list exist; the others wait in a pool. A card opens the
// legion's information window.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "session/records/SubRecords.h"
#include "ui/Btn.h"
#include "ui/ButtonInterface.h"
#include "ui/LocalizedLabel.h"
#include "lobby/legion/windows/PooledCardList.h"
#include "widgets/Grid.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

// One legion card of the list.
class ClanBox : public ButtonInterface {
public:
    engine::Ref<widgets::Sprite> box, badgeIcon;
    engine::Ref<widgets::Label> nameLabel, memberLabel, scoreLabel;
    std::string clan;

    template <class V> void Visit(V& v) {
        v("box", box); v("badgeIcon", badgeIcon); v("nameLabel", nameLabel); v("memberLabel", memberLabel);
        v("scoreLabel", scoreLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const ClanInfo& info);
    int Height() const { return box ? box->height : 0; }
    void procTouchUp(engine::GameObject* button) override;
};

class ClanBoxOp : public CommonNYScrollBase<ClanBox, ClanInfo> {
public:
    std::string clan;
    ClanBoxOp(ClanInfo info, engine::Vector3 pos, int h)
        : CommonNYScrollBase(std::move(info), pos, h), clan(baseMsg.id) {}
};

class SearchPanelView : public PooledCardList<ClanBox, ClanBoxOp, ClanInfo> {
public:
    static constexpr int MEM_MIN = 1, MEM_MAX = 100;
    static constexpr int POINT_MAX = 50000, POINT_STEP = 500;
    static constexpr const char* NOT_FOUND = "Not Find the eligible Legion";
    static constexpr const char* REGION_POP = "OutsiderPrefab/PopSelectRegion";
    static constexpr const char* ANY_REGION = "UN";

    std::string clanBoxFab;  // the card template
    engine::Ref<engine::GameObject> mClanBoxFab;  // its copy "ClanBox" in the pool holder; every card copies it
    engine::Ref<widgets::InputField> searchInput;
    engine::Ref<widgets::Label> inputHintLabel;
    engine::Ref<LocalizedLabel> hintMsg;
    engine::Ref<widgets::Sprite> searchLoupe;
    engine::Ref<engine::GameObject> loadingbar, ShowAdSearchPanel, advPanelTrans;
    engine::Ref<widgets::Sprite> advSearchArw, m_lineBg;
    engine::Ref<widgets::Grid> advSearchGrid;
    engine::Ref<engine::GameObject> regionGo;
    engine::Ref<widgets::Label> minMemLabel, maxMemLabel, pointReqLabel;
    engine::Ref<Btn> minMemLeftArrow, minMemRightArrow, maxMemLeftArrow, maxMemRightArrow, pointReqLeftArrow,
        pointReqRightArrow;
    engine::Ref<LocalizedLabel> onOpenLabel, offOpenLabel;
    engine::Ref<widgets::Sprite> onOpenSprite, offOpenSprite;
    engine::Ref<widgets::Sprite> locIconSprite;
    engine::Ref<LocalizedLabel> locIconLabel;

    int minMem = MEM_MIN;
    int maxMem = MEM_MAX;
    int pointReq = 0;
    bool pubOpen = false;
    engine::Vector3 advSearchOpenPos{0, 450, 0};
    float clickWaitTime = 0.1f;
    engine::Ref<Btn> pressBtn;
    float clickCountTime = 0;
    // Stepper presses not yet stepped for, oldest first: every press steps
    // at least once, however many come between two fixed steps.
    std::deque<engine::Ref<Btn>> pressesSinceStep;
    static constexpr std::size_t MAX_QUEUED_PRESSES = 32;

    template <class V> void Visit(V& v) {
        NDragPanel::Visit(v);
        v("clipPanel", clipPanel); v("clanBoxFab", clanBoxFab); v("searchInput", searchInput);
        v("inputHintLabel", inputHintLabel); v("searchLoupe", searchLoupe); v("hintMsg", hintMsg);
        v("loadingbar", loadingbar); v("ShowAdSearchPanel", ShowAdSearchPanel); v("advPanelTrans", advPanelTrans);
        v("advSearchArw", advSearchArw); v("m_lineBg", m_lineBg); v("advSearchGrid", advSearchGrid);
        v("regionGo", regionGo); v("minMemLabel", minMemLabel); v("minMemLeftArrow", minMemLeftArrow);
        v("minMemRightArrow", minMemRightArrow); v("maxMemLabel", maxMemLabel); v("maxMemLeftArrow", maxMemLeftArrow);
        v("maxMemRightArrow", maxMemRightArrow); v("pointReqLabel", pointReqLabel);
        v("pointReqLeftArrow", pointReqLeftArrow); v("pointReqRightArrow", pointReqRightArrow);
        v("onOpenLabel", onOpenLabel); v("offOpenLabel", offOpenLabel); v("onOpenSprite", onOpenSprite);
        v("offOpenSprite", offOpenSprite); v("locIconSprite", locIconSprite); v("locIconLabel", locIconLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;

    // readyShow: a member's view, which waits for a search; otherwise the
    // recommended list is asked for at once.
    void InitView(bool readyShow);
    void Search();
    void RefreshView();
    void OpenAdSearch();
    void CloseAdSearch(bool force);
    void OpenLocationSelect();
    void UpdateBox(const std::vector<ClanInfo>& list);
    void SwitchPubOpen() { SetPubOpen(!pubOpen); }
    void AndroidRes(const std::string& text);
    void minMemPlus() { SetMinMem(minMem + 1); }
    void minMemRed() { SetMinMem(minMem - 1); }
    void maxMemPlus() { SetMaxMem(maxMem + 1); }
    void maxMemRed() { SetMaxMem(maxMem - 1); }
    void pointReqPlus() { SetPointReq(pointReq + POINT_STEP); }
    void pointReqRed() { SetPointReq(pointReq - POINT_STEP); }

    void SetMinMem(int v);
    void SetMaxMem(int v);
    void SetPointReq(int v);
    void SetPubOpen(bool on);
    // The chosen region's code ("UN": any).
    std::string RegionCode() const;
    bool AdSearchOpen() const;
    bool Filtered() const;
    // On losing the focus, the search text loses the toolkit's markup.
    void StripSearch(bool selected);

protected:
    engine::Ref<engine::GameObject>& MasterCard() override { return mClanBoxFab; }

private:
    void StepButton(Btn* b);
    void Step(float dt);
    std::array<Btn*, 6> Steppers() const;
    void InputHint();
    bool inited_ = false;
};
