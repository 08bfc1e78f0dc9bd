/*
 * Stacks request cards downward in a scrolling list and fills the slots of a request-choice row.
 * Add has GenerateBox place a card below the running length and then extend it; Remove takes the
 * same amount off and pulls later cards up, so both must agree on height plus twice offset.
 * InitSlots passes an operation to one RequestSlot, which keeps the ids and callback for Click.
 */
#include "lobby/legion/older/RequestPanelView.h"

#include "engine/Registry.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/legion/older/OlderCards.h"
#include "ui/NDragPanel.h"
#include "ui/NSpringTween.h"
#include "ui/UIServices.h"

namespace {
int CardHeight(const msgbase* b) { return b && b->box ? b->box->height : 0; }
}  // namespace

void RequestPanelView::Deserialize(const engine::Fields& f) {
    NDragPanel::Deserialize(f);
    f.Read(*this);
}

// Returns null for other record kinds or an unusable template, and Add skips those, so positions
// in _boxes need not match positions in the list passed in.
engine::Ref<msgbase> RequestPanelView::GenerateBox(const std::shared_ptr<BaseMsg>& m) {
    if (!m || m->msgType != static_cast<int>(BaseMsgType::Request) || requestBoxFab.empty()) return nullptr;
    auto t = engine::Resources::LoadTemplate(requestBoxFab);
    if (!t) return nullptr;
    engine::GameObject* go = t->Instantiate(&content()->transform());
    auto* card = go->GetComponent<RequestBox>();
    if (!card) {
        engine::DestroyImmediate(go);
        return nullptr;
    }
    const int h = CardHeight(card);
    // Must be set before the length grows. With h 100, offset 5 and finalLength 0 the card sits at
    // -50 - 0 - 5 = -55 and the length gains 110; at finalLength 110 the next one lands at -165.
    go->transform().SetLocalPosition({0, static_cast<float>(-(h / 2) - finalLength() - offset), 0});
    NDragView* d = go->GetComponent<NDragView>();
    if (!d) d = go->AddComponent<NDragView>();
    d->yPanel = this;
    card->SetBox(m);
    go->transform().SetLocalScale({1, 1, 1});
    curLength() += h + 2 * offset;
    return engine::Ref<msgbase>(card);
}

void RequestPanelView::Add(const std::vector<std::shared_ptr<BaseMsg>>& list) {
    // Sampled before the cards go in, so a reader who has scrolled up is not dragged down by new
    // entries.
    const bool wasBottom = isBottom();
    for (const auto& m : list)
        if (auto b = GenerateBox(m)) _boxes.push_back(b);
    if (wasBottom) ScrollDwon();
}

void RequestPanelView::ScrollDwon() {
    const Clip c = clip();
    // The second term is a floor for short lists. With c.h 400, c.oy 0 and offset 5, a length of
    // 1000 gives 805, while a length of 100 gives -95 and the floor of 200 wins.
    const float y = std::max(static_cast<float>(finalLength()) - 0.5f * c.h + c.oy + static_cast<float>(offset),
                             0.5f * c.h + c.oy);
    engine::GameObject* go = content();
    const engine::Vector3 p = go->transform().localPosition();
    NSpringPos::Begin(go, std::fabs(y - p.y) > c.h ? 0.5f : 0.2f, {p.x, y, p.z}, TweenType::EaseOut, false);
    SetIsBottom(true);
}

void RequestPanelView::Remove(int start, int count) {
    const int n = static_cast<int>(_boxes.size());
    if (start < 0 || start >= n || count <= 0) return;
    count = std::min(count, n - start);
    int shift = 0;
    for (int i = start; i < start + count; ++i) {
        msgbase* b = _boxes[static_cast<std::size_t>(i)].get();
        shift += CardHeight(b) + 2 * offset;
        if (b) engine::DestroyImmediate(&b->gameObject());
    }
    curLength() -= shift;
    _boxes.erase(_boxes.begin() + start, _boxes.begin() + start + count);
    // The list grows towards negative y, so closing the gap means adding: after 110 is removed, a
    // card at -165 moves to -55.
    for (std::size_t i = static_cast<std::size_t>(start); i < _boxes.size(); ++i)
        if (msgbase* b = _boxes[i].get()) {
            auto p = b->transform().localPosition();
            b->transform().SetLocalPosition({p.x, p.y + static_cast<float>(shift), p.z});
        }
    if (isBottom()) ScrollDwon();
}

void RequestPanelView::Clear() {
    for (auto& b : _boxes)
        if (b) engine::DestroyImmediate(&b->gameObject());
    _boxes.clear();
    curLength() = 0;
}

// ------------------------------------------------------------ request-choice row

void RequestSlot::Deserialize(const engine::Fields& f) { f.Read(*this); }

void RequestSlot::UpdateRequestSlot(const RequestSlotOp& op) {
    shipId = op.shipId;
    partIndex = op.partIndex;
    cb = op.action;
    if (slotBackDrop) slotBackDrop->spriteName = op.slotBackDrop;
    if (slotIcon) slotIcon->spriteName = op.slotIcon;
    if (slotNum)
        slotNum->SetTextRaw(op.slotActive ? std::to_string(op.slotCur)
                                          : std::to_string(op.slotCur) + "/" + std::to_string(op.slotMax));
    const float r = op.slotMax > 0 ? std::clamp(static_cast<float>(op.slotCur) / static_cast<float>(op.slotMax), 0.f, 1.f)
                                   : 0.f;
    auto show = [](engine::GameObject* g, bool on) {
        if (g) g->SetActive(on);
    };
    // At zero both markers are hidden, even for an active slot, and the bar keeps its old sprite
    // with nothing filled. For an inactive slot, 3 of 10 gives the blue frame with slotDisable
    // shown, and 10 of 10 gives ExpInFrame with slotEnhance shown too.
    if (r == 0) {
        show(slotDisable.get(), false);
        show(slotEnhance.get(), false);
    } else if (op.slotActive) {
        show(slotDisable.get(), false);
        show(slotEnhance.get(), false);
        if (slotpb) slotpb->spriteName = "ExpYellowFrame";
    } else {
        show(slotDisable.get(), true);
        if (slotpb) slotpb->spriteName = r >= 1 ? "ExpInFrame" : "ExpBlueFrame";
        show(slotEnhance.get(), r >= 1);
    }
    if (slotpb) slotpb->SetFillAmount(r);
    if (slotBtn) {
        engine::Ref<RequestSlot> self(this);
        // The handle is tested because a click may arrive after the slot is gone. Assigning a
        // fresh list keeps repeated updates from adding a second handler.
        slotBtn->onClick = {[self] {
            if (self) self->Click();
        }};
    }
}

void RequestSlot::Click() {
    UIServices::PlayOE("ClickBtn");
    if (cb) cb(shipId, partIndex);
}

void ItemRequest::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ItemRequest::InitSlots(int index, const RequestSlotOp& op) {
    if (requestSlots.empty())
        for (RequestSlot* s : gameObject().GetComponentsInChildren<RequestSlot>(true)) requestSlots.emplace_back(s);
    if (index < 0 || index >= static_cast<int>(requestSlots.size())) return;
    if (RequestSlot* s = requestSlots[static_cast<std::size_t>(index)].get()) s->UpdateRequestSlot(op);
}
