#pragma once
// A vertical list of fixed-height rows over a scroll view that keeps only a
// few row objects (its children) and hands them to the entries as the list
// scrolls: entry k sits at y = -k * itemSize, and row k % rows shows it. Only
// the rows whose entry changed are filled again, so a frame costs the same
// however long the list is.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class WrapList : public engine::Component {
public:
    float itemSize = 100;  // row pitch, downward
    // Fills a row object with the entry at a position.
    std::function<void(engine::GameObject* row, int index)> onFill;

    int length() const { return length_; }
    // Entries the list holds; rows past them are hidden at the next layout.
    void SetLength(int n) { length_ = n < 0 ? 0 : n; }
    // Every row placed and filled anew from the scroll position.
    void Relayout() { Follow(true); }
    // The list shown from its first entry, its scroll view brought back to its start.
    void ToStart();
    // The first entry a row shows.
    int first() const { return first_; }
    // The entry a row shows; -1 when hidden or not laid out.
    int ShownAt(int row) const;
    // The last entry currently shown by a row; -1 when none.
    int LastShown() const;

    void LateUpdate() override { Follow(false); }
    template <class V> void Visit(V& v) { v("itemSize", itemSize); }
    void Deserialize(const engine::Fields& f) override;

private:
    void Follow(bool all);
    void Place(int first, bool all);
    // How far below the list's top the clip area begins, in the list's space.
    float Depth() const;
    std::vector<int> shown_;
    int length_ = 0;
    int first_ = 0;
    bool filling_ = false;
};
