/*
 * Holds the settings of a cell layout and ties it to the component's life. Start lays the children
 * out at once, while enabling only raises repositionNow and leaves the work to the next Update.
 * Changing a setting moves nothing by itself: call Reposition or set repositionNow afterwards.
 */
#pragma once
// A grid: children in equal cells, in lines of a given length.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "widgets/Sorting.h"
#include "widgets/Widget.h"

namespace widgets {

class Grid : public engine::Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    friend constexpr std::array<std::string_view, 2> FieldNames(Arrangement) {
        return {"Horizontal", "Vertical"};
    }
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    Pivot pivot = Pivot::TopLeft;
    int maxPerLine = 0;  // 0: one line
    // The step from one cell to the next, whatever the size of the children in them.
    float cellWidth = 200, cellHeight = 200;
    bool animateSmoothly = false;
    bool hideInactive = false;
    bool keepWithinPanel = false;
    bool repositionNow = false;
    ChildComparison onCustomSort;
    // Called at the end of each Reposition; with animateSmoothly in play, the children may still
    // be on their way.
    std::function<void()> onReposition;

    // Children in layout order (filtered and sorted).
    std::vector<engine::Transform*> GetChildList() const;
    void Reposition();
    void Start() override { Reposition(); }
    void OnEnable() override { repositionNow = true; }
    void Update() override;
    template <class V> void Visit(V& v) {
        v("arrangement", arrangement); v("sorting", sorting); v("pivot", pivot); v("maxPerLine", maxPerLine);
        v("cellWidth", cellWidth); v("cellHeight", cellHeight); v("hideInactive", hideInactive);
        v("animateSmoothly", animateSmoothly);
    }
    void Deserialize(const engine::Fields& f) override;
};

}  // namespace widgets
