#pragma once
// The order in which grids and tables lay out their children.
#include <functional>
#include <string>
#include <vector>

#include "engine/Transform.h"

namespace engine { class Fields; }

namespace widgets {

enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };
// Negative when a goes before b, as the screens write their comparisons.
using ChildComparison = std::function<int(engine::Transform* a, engine::Transform* b)>;

// Children in layout order: destroyed ones left out, inactive ones when asked, sorted.
std::vector<engine::Transform*> SortedChildren(const engine::Transform& t, bool hideInactive, Sorting sorting,
                                               const ChildComparison& custom);
// The "sorting" field by its name; `s` when absent or unknown.
Sorting ReadSorting(const engine::Fields& f, Sorting s);

}  // namespace widgets
