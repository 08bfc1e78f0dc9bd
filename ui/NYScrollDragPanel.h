#pragma once
// The vertical list for long feeds: a drag panel inside a clipping panel; on
// release it glides on with the last drag speed and settles within the
// content's bounds, reporting whether it rests at the top or the bottom.
// Items are records that may or may not carry their shown box, so that a
// list creates boxes only for the records in view and recycles the others.
//
// Layout: the content's top is at local y 0 and items go downward; an item of
// height h is placed at y = -h/2 - finalLength - offset, after which the
// length grows by h + 2 * offset.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "ui/NDragPanel.h"
#include "ui/NSpringTween.h"
#include "widgets/Panel.h"

// One item: its data, its place in the content and, while in view, its box.
template <class TBox, class TMsg>
class CommonNYScrollBase {
public:
    engine::Ref<TBox> baseBox;
    TMsg baseMsg{};
    engine::Vector3 position;
    int height = 0;
    float minpos = 0;  // upper edge, measured downward from the content's top
    float maxpos = 0;  // lower edge, the same way

    CommonNYScrollBase() = default;
    CommonNYScrollBase(TMsg msg, engine::Vector3 pos, int h) : baseMsg(std::move(msg)), height(h) { Place(pos); }
    virtual ~CommonNYScrollBase() = default;

    int GetHeight() const { return height; }
    engine::Vector3 GetPos() const { return position; }
    virtual void Refresh() {}
    virtual void SetPos(engine::Vector3 pos) {
        Place(pos);
        if (TBox* b = baseBox.get()) b->transform().SetLocalPosition(pos);
    }
    // Overlaps the window up..bottom (edges measured downward from the top).
    bool shouldShow(float up, float bottom) const {
        if (maxpos < up) return false;
        return minpos <= bottom;
    }

private:
    void Place(engine::Vector3 pos) {
        position = pos;
        minpos = -pos.y - static_cast<float>(height) / 2;
        maxpos = -pos.y + static_cast<float>(height) / 2;
    }
};

// Index range [first, last) of records overlapping the window, for records in
// display order (top first), found by bisection.
template <class Rec>
std::pair<std::size_t, std::size_t> VisibleRange(const std::vector<Rec>& recs, float up, float bottom) {
    auto edge = [](const Rec& r) -> const auto& { if constexpr (requires { r->maxpos; }) return *r; else return r; };
    auto first = std::partition_point(recs.begin(), recs.end(), [&](const Rec& r) { return edge(r).maxpos < up; });
    auto last = std::partition_point(first, recs.end(), [&](const Rec& r) { return edge(r).minpos <= bottom; });
    return {static_cast<std::size_t>(first - recs.begin()), static_cast<std::size_t>(last - recs.begin())};
}

// The same range, found by walking from the last frame's range: a scrolled
// list moves a few records per frame, so the cost stays flat however long the
// list is and only the records near the window are touched. A jump of more
// than a few records falls back to bisection.
template <class Rec>
std::pair<std::size_t, std::size_t> VisibleRange(const std::vector<Rec>& recs, float up, float bottom,
                                                 std::pair<std::size_t, std::size_t> hint) {
    auto edge = [](const Rec& r) -> const auto& { if constexpr (requires { r->maxpos; }) return *r; else return r; };
    constexpr int kWalk = 16;
    const std::size_t n = recs.size();
    int steps = 0;
    std::size_t f = std::min(hint.first, n);
    while (f > 0 && edge(recs[f - 1]).maxpos >= up)
        if (--f, ++steps > kWalk) return VisibleRange(recs, up, bottom);
    while (f < n && edge(recs[f]).maxpos < up)
        if (++f, ++steps > kWalk) return VisibleRange(recs, up, bottom);
    std::size_t l = std::clamp(hint.second, f, n);
    while (l > f && edge(recs[l - 1]).minpos > bottom)
        if (--l, ++steps > kWalk) return VisibleRange(recs, up, bottom);
    while (l < n && edge(recs[l]).minpos <= bottom)
        if (++l, ++steps > kWalk) return VisibleRange(recs, up, bottom);
    return {f, l};
}

template <class TBox, class TMsg>
class NYScrollDragPanel : public NDragPanel {
public:
    std::vector<TBox> _boxes;
    int _curLength = 0;
    bool draginFit = true;
    engine::Ref<widgets::Panel> clipPanel;
    float dragAcer = 100;
    int baseLength = 0;
    int offset = 10;
    bool _isBottom = true;
    bool _isTop = true;

    std::vector<TBox>& boxes() { return _boxes; }
    int finalLength() const { return _curLength + baseLength; }
    void SetFinalLength(int v) { _curLength = v; }
    // The laid-out length that subclasses grow and shrink as they place items.
    int& curLength() { return _curLength; }
    virtual bool isBottom() const { return _isBottom; }
    virtual void SetIsBottom(bool v) { _isBottom = v; }
    virtual bool isTop() const { return _isTop; }
    virtual void SetIsTop(bool v) { _isTop = v; }

    virtual void Add(const std::vector<TMsg>& list) {
        for (const TMsg& m : list) {
            if constexpr (requires { m == nullptr; }) {
                if (m == nullptr) continue;
            }
            _boxes.push_back(GenerateBox(m));
        }
    }
    virtual void Refresh(const std::vector<TMsg>&) {}
    virtual void Insert(const TMsg& info, int index) {
        if (index >= 0 && index < static_cast<int>(_boxes.size()))
            _boxes.insert(_boxes.begin() + index, InsertGenerateBox(info, index));
        else
            _boxes.push_back(GenerateBox(info));
    }
    virtual void Remove(int, int) {}
    virtual void Clear() {
        _boxes.clear();
        _curLength = 0;
    }
    virtual void Replace() {}
    virtual TBox GenerateBox(const TMsg&) { return TBox{}; }
    virtual TBox InsertGenerateBox(const TMsg&, int) { return TBox{}; }

    // The clip area: centre y, height, and the clip offset's y.
    struct Clip {
        float cy = 0, h = 0, oy = 0;
    };
    Clip clip() const {
        const widgets::Panel* p = clipPanel.get();
        if (!p) return {};
        const engine::Vector4 r = p->finalClipRegion();
        return {r.y, r.w, p->clipOffset.y};
    }
    // Content y at which its top meets the top of the clip area, and at which
    // its bottom (with the margin) meets the bottom.
    float TopBound() const {
        const Clip c = clip();
        return c.h / 2 + c.oy + c.cy;
    }
    float BottomBound() const {
        const Clip c = clip();
        return std::max(TopBound(), static_cast<float>(finalLength()) - c.h / 2 + c.oy + c.cy + static_cast<float>(offset));
    }
    // The visible window for shouldShow, measured downward from the content's top.
    std::pair<float, float> Window() const {
        const Clip c = clip();
        const float y = content()->transform().localPosition().y;
        const float up = y - (c.h / 2 + c.oy + c.cy);
        return {up, up + c.h};
    }

    void DragStart() override {
        if (draginFit && clip().h > static_cast<float>(finalLength())) return;
        NDragPanel::DragStart();
    }

    void DragEnd() override {
        NDragPanel::DragEnd();
        const float top = TopBound(), max = BottomBound();
        const engine::Vector3 p = content()->transform().localPosition();
        float dest;
        if (p.y < top) dest = top;
        else if (p.y > max) dest = max;
        else dest = std::clamp(p.y + dragAmount.y * lastDragSpeed.y * dragAcer, top, max);
        SetIsBottom(dest == max);
        SetIsTop(dest == top);
        const float time = std::fabs(dest - p.y) > clip().h ? 0.5f : 0.2f;
        NSpringPos::Begin(content(), time, {p.x, dest, p.z}, TweenType::EaseOut, false);
    }

    // The list's top shown: the content placed at its top bound at once.
    void ResetToTop() {
        engine::GameObject* c = content();
        if (auto* t = c->GetComponent<NSpringPos>()) t->isPlay = false;
        engine::Vector3 p = c->transform().localPosition();
        p.y = TopBound();
        c->transform().SetLocalPosition(p);
        SetIsTop(true);
        SetIsBottom(p.y == BottomBound());
    }

protected:
    engine::GameObject* content() const { return target ? target.get() : &gameObject(); }
};
