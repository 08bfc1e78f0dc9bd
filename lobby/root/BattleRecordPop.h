#pragma once
// The lobby's list of the player's recorded battles, page by page: watched
// ones are marked and show their result, a tap on a row's watch button
// downloads the recording and starts the replay.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "session/records/ReplyRecords.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/All.h"

class BattleRecordPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopBattleRecord";
    static constexpr const char* ROW_TEMPLATE = "OutsiderPrefab/ItemRecord";
    static constexpr const char* LOADING_TEMPLATE = "OutsiderPrefab/ItemLoadingLine";
    static constexpr int SHOW_ITEM_LIMIT = 100;
    static constexpr int WRAP_ITEM_NUM = 5;
    // A first page answered for another page is asked again this many times in a row, no more.
    static constexpr int PAGE_REASK_LIMIT = 1;
    // A row's cell, and the drag distance that moves the list by one row.
    static constexpr float ROW_HEIGHT = 260.0f;
    // The list's height when its scroll area gives none.
    static constexpr float VIEW_HEIGHT = 860.0f;

    engine::Ref<engine::GameObject> btnDisable, btnClose;
    engine::Ref<widgets::Label> labelTitle;
    engine::Ref<engine::GameObject> scrollItemRecord, wrapRecord, itemLoading;
    int pageIndex = 0;
    std::string listVersion;
    bool isInitLoading = false;
    int pageReasks = 0;  // first-page asks made again for a wrong page since the list was last filled
    bool isNextPageLoading = false;
    bool canLoadNextPage = false;
    std::vector<std::string> viewRecord;
    std::vector<Replay> replays;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("labelTitle", labelTitle);
        v("scrollItemRecord", scrollItemRecord); v("wrapRecord", wrapRecord); v("itemLoading", itemLoading);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() const { return "BattleRecordPop"; }

    void Show(MasterControlBase* root);
    void ShowRecordContent();
    // The close button, the backdrop and the back key close it.
    void BackClick() override;
    void OnDestroy() override;

    void ResetWrapRecord();
    void ResetRecordContent();
    void LoadNextRecordPage();
    // The rows show the replays from `first` on (the list scrolled there).
    void ScrollTo(int first);
    int FirstShown() const { return firstShown; }
    // Rows whose whole cell fits in the scroll area; the others wait out of view.
    int VisibleRows() const;
    // A row shown for the replay n (its real index is -n).
    void OnRowShown(engine::GameObject* row, int realIndex);
    void StartReplay(const std::string& battleId);
    void RefreshItemRecordView(engine::GameObject* row, const Replay& r) const;
    bool Watched(const std::string& battleId) const;

private:
    void ApplyRows();
    void FillRow(engine::GameObject* row, const Replay& r);
    // A finger's drag over the list (on its area or on a row's button) moves it by whole rows.
    void DragList(engine::Vector2 d);
    std::vector<engine::Ref<engine::GameObject>> rows;
    int firstShown = 0;
    float dragRest = 0.0f;
};

void RegisterBattleRecordPop(engine::ComponentRegistry& registry);
