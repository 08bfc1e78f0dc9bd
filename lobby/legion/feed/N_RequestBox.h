#pragma once
// The feed card of a part request: other members give parts by tapping it.
// The card decides what the player is offered (not the own request, under
// the per-request cap, parts in stock, daily budget left, no new-member
// cooldown) and gathers taps into batches, one "donate" per batch, closed
// half a second after the last tap or as soon as it reaches the limit. The
// server keeps the authority over every count.
#include <memory>
#include <string>

#include "engine/Object.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "session/records/SubRecords.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/Sprite.h"

class N_RequestBox : public N_BaseBox {
public:
    static constexpr float BATCH_SECONDS = 0.5f;

    std::shared_ptr<RequestMsg> rmsg;
    int shipId = 0, partIndex = 0, partQuality = 0;
    int curMax = 10;
    int maxDonate = 0;
    int donateRef = 0;
    int donateCount = 0;
    double lastDonateTime = 0;

    engine::Ref<widgets::Label> nameLabel, receivedLabel, ownDonatedLabel, ownStockLabel, closeLabel, RefNum,
        countdownCaption, countdownLabel, shipNameLabel, partNameLabel;
    engine::Ref<widgets::Sprite> donateBtn, partIcon;
    // The part's look by the ship's quality, and the ship's category.
    engine::Ref<widgets::Sprite> partBgRect, partBgCircle, partStar, shipIcon;
    engine::Ref<widgets::EventTrigger> donateTrigger, nameTrigger;
    engine::Ref<widgets::ProgressBar> receivedBar;
    engine::Ref<engine::GameObject> ownStock;
    // The information dialog: the day's donation budget used and the time to its reset.
    engine::Ref<engine::GameObject> hintDiag;
    engine::Ref<widgets::Label> hintUsedLabel, hintResetLabel;
    engine::Ref<widgets::EventTrigger> infoTrigger;

    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("nameLabel", nameLabel); v("receivedLabel", receivedLabel); v("ownDonatedLabel", ownDonatedLabel);
        v("ownStockLabel", ownStockLabel); v("closeLabel", closeLabel); v("RefNum", RefNum);
        v("countdownCaption", countdownCaption); v("countdownLabel", countdownLabel);
        v("shipNameLabel", shipNameLabel); v("partNameLabel", partNameLabel); v("donateBtn", donateBtn);
        v("partIcon", partIcon); v("donateTrigger", donateTrigger); v("nameTrigger", nameTrigger);
        v("receivedBar", receivedBar); v("ownStock", ownStock); v("hintDiag", hintDiag);
        v("hintUsedLabel", hintUsedLabel); v("hintResetLabel", hintResetLabel); v("infoTrigger", infoTrigger);
        v("partBgRect", partBgRect); v("partBgCircle", partBgCircle); v("partStar", partStar); v("shipIcon", shipIcon);
    }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
    void N_FixedUpdate() override;
    // Notes a finger put down while the information dialog is shown, for the next step.
    void Update() override;
    void DonateRequest();
    // Shows the information dialog when it is hidden, filled.
    void ShowInformation();
    bool InformationShown() const;

    // 0: fits; 1: no budget or used up; 2: new-member cooldown; 4: less left than one part costs.
    static int CheckDaily(int arena, int donates, int64_t donateTs, int cost);
    // The player's parts of that ship and slot.
    static int Stock(int shipId, int slot);

private:
    void Refresh();
    void SendBatch(int count);
    void FillInformation();
    bool pressedAtStep_ = false;
    bool pressedWhileShown_ = false;
};
