#pragma once
// A table: children in cells sized by their content, in rows of a given
// number of columns.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "widgets/Sorting.h"
#include "widgets/Widget.h"

namespace widgets {

class Table : public engine::Component {
public:
    enum class Direction { Down, Up };
    friend constexpr std::array<std::string_view, 2> FieldNames(Direction) {
        return {"Down", "Up"};
    }
    int columns = 0;  // 0: one row
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    bool hideInactive = true;
    Vector2 padding;
    // Where the laid-out block sits on the table's origin (top left: it grows
    // right and down from there; top right: it grows leftwards), and where a
    // cell smaller than its row and column sits inside them.
    Pivot pivot = Pivot::TopLeft;
    Pivot cellAlignment = Pivot::TopLeft;
    bool repositionNow = false;
    ChildComparison onCustomSort;
    std::function<void()> onReposition;

    std::vector<engine::Transform*> GetChildList() const;
    void Reposition();
    void Start() override { Reposition(); }
    void OnEnable() override { repositionNow = true; }
    void Update() override;
    template <class V> void Visit(V& v) {
        v("columns", columns); v("direction", direction); v("sorting", sorting); v("hideInactive", hideInactive);
        v("padding", padding); v("pivot", pivot); v("cellAlignment", cellAlignment);
    }
    void Deserialize(const engine::Fields& f) override;
};

}  // namespace widgets
