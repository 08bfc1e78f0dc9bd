/*
 * Maps a long list onto a few row objects. On each late update the scroll depth is turned into the
 * first visible entry, and rows are placed only when that entry changes or a full layout is asked
 * for. The shown_ table remembers which entry each row holds; it must have one element per child
 * before Place runs.
 */
#include "ui/WrapList.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Registry.h"
#include "widgets/Panel.h"
#include "widgets/ScrollView.h"

void WrapList::Deserialize(const engine::Fields& f) { f.Read(*this); }

// An entry beyond a length shortened since the last layout already counts as hidden.
int WrapList::ShownAt(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size())) return -1;
    const int k = shown_[static_cast<size_t>(row)];
    return k >= 0 && k < length_ ? k : -1;
}

int WrapList::LastShown() const {
    int last = -1;
    for (size_t r = 0; r < shown_.size(); ++r) last = std::max(last, ShownAt(static_cast<int>(r)));
    return last;
}

// Grows as the list scrolls up; without a clipping panel the list counts as unscrolled.
float WrapList::Depth() const {
    const widgets::Panel* panel = GetComponentInParent<widgets::Panel>();
    if (!panel || panel->clipping == widgets::Clipping::None) return 0.0f;
    const engine::Vector4 r = panel->finalClipRegion();
    const engine::Vector3 top = panel->transform().TransformPoint({r.x, r.y + r.w / 2, 0});
    return -transform().InverseTransformPoint(top).y;
}

void WrapList::Follow(bool all) {
    // A fill may ask for more entries; a layout it starts waits for this one.
    if (filling_) return;
    const int rows = transform().childCount();
    if (static_cast<int>(shown_.size()) != rows) {
        // INT_MIN matches no entry, so each row is filled once after the number of children
        // changes.
        shown_.assign(static_cast<size_t>(rows), INT_MIN);
        all = true;
    }
    if (rows == 0) {
        first_ = 0;
        return;
    }
    const float step = itemSize > 0 ? itemSize : 1.0f;
    // A row is centred on its position, so the half step moves the switch to its edge: with a step
    // of 100, depth 240 gives entry 2 and depth 260 gives entry 3.
    const double at = std::floor((static_cast<double>(Depth()) + step / 2) / step);
    const int most = std::max(0, length_ - rows);
    // Clamped while still a double, as converting an out-of-range value to int is undefined. With
    // 20 entries and 6 rows the highest first entry is 14.
    const int first = static_cast<int>(std::clamp(at, 0.0, static_cast<double>(most)));
    if (!all && first == first_) return;
    Place(first, all);
}

void WrapList::ToStart() {
    // The view's bounds are the rows': laid out from the first entry, the
    // view's start is the list's.
    if (filling_ || transform().childCount() == 0) return;
    if (static_cast<int>(shown_.size()) != transform().childCount())
        shown_.assign(static_cast<size_t>(transform().childCount()), INT_MIN);
    Place(0, true);
    if (auto* view = GetComponentInParent<widgets::ScrollView>()) view->ResetPosition();
    Follow(true);
}

void WrapList::Place(int first, bool all) {
    const int rows = transform().childCount();
    const float step = itemSize > 0 ? itemSize : 1.0f;
    first_ = first;
    // Collected up front, since onFill may reorder or destroy children while the loop runs.
    std::vector<engine::Ref<engine::GameObject>> objects;
    objects.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) objects.emplace_back(&transform().GetChild(r)->gameObject());
    filling_ = true;
    for (int k = first; k < first + rows; ++k) {
        // With 6 rows and first 3, entries 3 to 8 use rows 3, 4, 5, 0, 1, 2. Moving to first 4
        // changes only row 3, which takes entry 9.
        const int r = k % rows;
        // An unchanged row is skipped even if its data or the length changed; that takes a
        // Relayout.
        if (!all && shown_[static_cast<size_t>(r)] == k) continue;
        shown_[static_cast<size_t>(r)] = k;
        engine::GameObject* row = objects[static_cast<size_t>(r)].get();
        if (!row) continue;
        if (k >= length_) {
            row->SetActive(false);
            continue;
        }
        if (!row->activeSelf()) row->SetActive(true);
        row->transform().SetLocalPosition({0, -static_cast<float>(k) * step, 0});
        if (onFill) onFill(row, k);
    }
    filling_ = false;
}
