#pragma once
// A vertical drag list of records of which only the visible ones have a card:
// cards scrolled out go back to a pool under an inactive "PoolParent" and are
// reused; the pool starts with one more card than fit into the clip height.
// TBox is the card (SetBox with the record, Height from its background), TOp
// the list entry made for a record.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "ui/NDragPanel.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/BoxCollider.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

template <class TBox, class TOp, class TMsg>
class PooledCardList : public NYScrollDragPanel<std::shared_ptr<TOp>, TMsg> {
    using Base = NYScrollDragPanel<std::shared_ptr<TOp>, TMsg>;

public:
    engine::Ref<engine::GameObject> mBoxFab;  // the master card every card copies, unless a list keeps its own
    engine::Ref<engine::Transform> poolParent;
    std::vector<engine::Ref<engine::GameObject>> pools;

    void Add(const std::vector<TMsg>& list) override {
        for (const TMsg& m : list)
            if (auto rec = GenerateBox(m)) this->_boxes.push_back(std::move(rec));
    }
    // The entry for a record, placed below the list so far; none without a card template.
    std::shared_ptr<TOp> GenerateBox(const TMsg& info) override {
        engine::GameObject* master = MasterCard().get();
        TBox* card = master ? master->template GetComponent<TBox>() : nullptr;
        if (!card) return nullptr;
        card->SetBox(info);
        const int h = card->Height();
        auto rec = std::make_shared<TOp>(
            info, engine::Vector3{0, static_cast<float>(-(h / 2) - this->finalLength() - this->offset), 0}, h);
        this->curLength() += h + 2 * this->offset;
        return rec;
    }
    // Cards for the entries in view, back to the pool for the others.
    void UpdateBoxShow() {
        if (!poolMade_ && MasterCard()) {
            poolMade_ = true;
            if (TBox* b = MasterCard()->template GetComponent<TBox>()) FillPool(this->clip().h, b->Height());
            MakeDragArea();
        }
        const auto [up, bottom] = this->Window();
        for (auto& rec : this->_boxes) {
            const bool in = rec->shouldShow(up, bottom);
            if (in && !rec->baseBox) GenerateBase(*rec);
            else if (!in && rec->baseBox) GiveBack(*rec);
        }
    }
    void Remove(int start, int count) override {
        auto& boxes = this->_boxes;
        const int n = static_cast<int>(boxes.size());
        if (start < 0 || count <= 0 || start >= n) return;
        count = std::min(count, n - start);
        int shift = 0;
        for (int i = start; i < start + count; ++i) {
            auto& rec = boxes[static_cast<std::size_t>(i)];
            shift += rec->GetHeight() + 2 * this->offset;
            GiveBack(*rec);
        }
        this->curLength() -= shift;
        boxes.erase(boxes.begin() + start, boxes.begin() + start + count);
        for (std::size_t i = static_cast<std::size_t>(start); i < boxes.size(); ++i) {
            engine::Vector3 p = boxes[i]->GetPos();
            p.y += static_cast<float>(shift);
            boxes[i]->SetPos(p);
        }
    }
    void Clear() override {
        for (auto& rec : this->_boxes) GiveBack(*rec);
        Base::Clear();
    }
    void Replace() override {
        this->curLength() = 0;
        for (auto& rec : this->_boxes) {
            const float h = static_cast<float>(rec->GetHeight());
            rec->SetPos({0, -static_cast<float>(this->finalLength()) - 0.5f * h - static_cast<float>(this->offset), 0});
            this->curLength() += rec->GetHeight() + 2 * this->offset;
        }
    }

protected:
    // Where the master copy of the card template is kept.
    virtual engine::Ref<engine::GameObject>& MasterCard() { return mBoxFab; }
    // The pool holder and the master copy of the card template, named `name`.
    void MakePool(const std::string& fab, const std::string& name) {
        if (poolParent) return;
        engine::GameObject* pool = engine::GameObject::Create("PoolParent", &this->transform());
        pool->transform().SetLocalPosition({0, 0, 0});
        pool->SetActive(false);
        poolParent = &pool->transform();
        cardName_ = name;
        if (fab.empty()) return;
        if (auto t = engine::Resources::LoadTemplate(fab)) {
            MasterCard() = t->Instantiate(poolParent.get());
            MasterCard()->name = name;
        }
    }

private:
    engine::GameObject* NewCard() {
        engine::GameObject* c = engine::Instantiate(MasterCard().get(), poolParent.get());
        c->name = cardName_;
        return c;
    }
    void FillPool(float clipHeight, int cardHeight) {
        if (cardHeight <= 0) return;
        const int n = static_cast<int>(std::ceil(clipHeight / static_cast<float>(cardHeight))) + 1;
        for (int i = 0; i < n; ++i) pools.emplace_back(NewCard());
    }
    void GenerateBase(TOp& rec) {
        engine::GameObject* card = nullptr;
        while (!pools.empty() && !card) {
            card = pools.front().get();
            pools.erase(pools.begin());
        }
        if (!card && MasterCard()) card = NewCard();
        if (!card) return;
        TBox* box = card->template GetComponent<TBox>();
        if (!box) {
            engine::Destroy(card);
            return;
        }
        card->transform().SetParent(&this->content()->transform(), false);
        card->transform().SetLocalPosition(rec.GetPos());
        box->SetBox(rec.baseMsg);
        // Dragging a card drags the list.
        for (widgets::BoxCollider* c : card->template GetComponentsInChildren<widgets::BoxCollider>(true)) {
            NDragView* d = c->gameObject().template GetComponent<NDragView>();
            if (!d) d = c->gameObject().template AddComponent<NDragView>();
            d->yPanel = this;
        }
        card->transform().SetLocalScale({1, 1, 1});
        card->SetActive(true);
        rec.baseBox = box;
    }
    void GiveBack(TOp& rec) {
        TBox* box = rec.baseBox.get();
        rec.baseBox = nullptr;
        if (!box || !poolParent) return;
        box->transform().SetParent(poolParent.get(), false);
        pools.emplace_back(&box->gameObject());
    }
    // A touch area over the whole clip, under the cards, so a drag that starts in the gap between two
    // cards (or below the last) drags the list as a drag on a card does. It stays with the clip.
    void MakeDragArea() {
        widgets::Panel* p = this->clipPanel.get();
        if (!p || p->transform().Find("DragArea")) return;
        const engine::Vector4 r = p->finalClipRegion();
        auto* go = engine::GameObject::Create("DragArea");
        go->layer = p->gameObject().layer;
        go->transform().SetParent(&p->transform(), false);
        go->transform().SetLocalPosition({r.x, r.y, 0});
        auto* w = go->template AddComponent<widgets::Widget>();
        w->SetDimensions(static_cast<int>(r.z), static_cast<int>(r.w));
        w->depth = -100;
        go->template AddComponent<widgets::BoxCollider>();
        go->template AddComponent<NDragView>()->yPanel = this;
        go->transform().SetAsFirstSibling();
    }
    bool poolMade_ = false;
    std::string cardName_;
};
