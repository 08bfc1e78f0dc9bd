/*
 * Holds the scrolling list that turns request records into cards, and the row whose slots report a
 * choice through a callback. For the row, the caller fills a RequestSlotOp and gives it to
 * InitSlots, which forwards it to the slot at that index. UpdateRequestSlot copies the ids and the
 * action, so Click still works after the operation itself is gone.
 */
#pragma once
// The older list of part requests only, and the older request-choice row
// (a ship's part slots with the parts held against the cap of a request).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "lobby/legion/older/msgbase.h"
#include "session/records/SubRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

class RequestPanelView : public NYScrollDragPanel<engine::Ref<msgbase>, std::shared_ptr<BaseMsg>> {
public:
    std::string requestBoxFab;  // the card template
    int idx = 0;
    template <class V> void Visit(V& v) {
        v("requestBoxFab", requestBoxFab); v("clipPanel", clipPanel); v("offset", offset);
    }
    void Deserialize(const engine::Fields& f) override;

    void Add(const std::vector<std::shared_ptr<BaseMsg>>& list) override;
    // Both arguments refer to card positions. A start outside the list does nothing and a count
    // past the end is cut: with 5 cards, start 3 and count 4 remove two.
    void Remove(int start, int count) override;
    void Clear() override;
    engine::Ref<msgbase> GenerateBox(const std::shared_ptr<BaseMsg>& m) override;
    void ScrollDwon();
    int Count() const { return static_cast<int>(_boxes.size()); }
};

struct RequestSlotOp {
    std::string slotBackDrop, slotIcon;  // sprite names
    int slotMax = 0, slotCur = 0;
    // When set, the label shows slotCur alone, as in 7 instead of 7/10, and a bar that is not
    // empty takes the yellow frame.
    bool slotActive = false;
    int shipId = 0, partIndex = 0;
    std::function<void(int ship, int slot)> action;
};

class RequestSlot : public ButtonInterface {
public:
    engine::Ref<widgets::EventTrigger> slotBtn;
    engine::Ref<widgets::Sprite> slotBackDrop, slotIcon, slotpb;
    engine::Ref<widgets::Label> slotNum;
    engine::Ref<engine::GameObject> slotDisable, slotEnhance;
    int shipId = 0, partIndex = 0;
    std::function<void(int ship, int slot)> cb;
    template <class V> void Visit(V& v) {
        v("slotBtn", slotBtn); v("slotBackDrop", slotBackDrop); v("slotIcon", slotIcon); v("slotpb", slotpb);
        v("slotNum", slotNum); v("slotDisable", slotDisable); v("slotEnhance", slotEnhance);
    }
    void Deserialize(const engine::Fields& f) override;
    void UpdateRequestSlot(const RequestSlotOp& op);
    void Click();
};

class ItemRequest : public ButtonInterface {
public:
    engine::Ref<widgets::Label> shipName, shipTypeName;
    engine::Ref<widgets::Sprite> shipTypeIcon, shipTypeStar;
    // Collected by InitSlots while still empty and then kept, so slots added to the row later are
    // not picked up.
    std::vector<engine::Ref<RequestSlot>> requestSlots;  // the row's slots in child order
    template <class V> void Visit(V& v) {
        v("shipName", shipName); v("shipTypeName", shipTypeName); v("shipTypeIcon", shipTypeIcon);
        v("shipTypeStar", shipTypeStar);
    }
    void Deserialize(const engine::Fields& f) override;
    void InitSlots(int index, const RequestSlotOp& op);
};
